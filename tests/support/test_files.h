// Real files for tests: temporary folders (one new empty folder per test under
// the system's temporary folder, removed with everything in it) and whole-file
// reads and writes.
#pragma once
#include <string>

// A new empty folder; "" on failure.
std::string temp_folder_make(void);
// Removes the folder and everything in it (read-only entries included).
void temp_folder_remove(const std::string &folder);

// The whole content of a file, "" when it cannot be read.
std::string file_text(const std::string &path);
// Creates or truncates the file with exactly these bytes; false on failure.
bool file_write(const std::string &path, const std::string &bytes);
bool file_exists(const std::string &path);
