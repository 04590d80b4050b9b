// Temporary folders for tests (see temp_folder.h).
#include "support/temp_folder.h"

#include <filesystem>
#include <stdlib.h>
#include <vector>

namespace fs = std::filesystem;

std::string temp_folder_make(void)
{
    std::string pattern = (fs::temp_directory_path() / "zelk-test-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, zero-terminated copy
    // of the pattern.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

void temp_folder_remove(const std::string &folder)
{
    std::error_code ec;
    // Owner rights are added first so that a read-only folder can be emptied. Errors go to ec
    // rather than being thrown.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}
