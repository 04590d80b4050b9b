// Temporary folders for tests that write real files: one new empty folder per
// test under the system's temporary folder, removed with everything in it.
#pragma once
#include <string>

// A new empty folder; "" on failure.
std::string temp_folder_make(void);
// Removes the folder and everything in it (read-only entries included).
void temp_folder_remove(const std::string &folder);
