// Temporary folders for tests (see temp_folder.h).
#include "support/test_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <vector>

namespace fs = std::filesystem;

std::string temp_folder_make(void)
{
    std::string pattern = (fs::temp_directory_path() / "zelk-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so the pattern is copied into a writable,
    // zero-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

void temp_folder_remove(const std::string &folder)
{
    std::error_code ec;
    // Adding owner rights first lets a read-only folder be emptied. Errors go to ec rather than
    // being thrown.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

std::string file_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // When the file cannot be opened, no characters are copied and the result is "".
    text << in.rdbuf();
    return text.str();
}

bool file_write(const std::string &path, const std::string &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close also counts as a failure.
    return fclose(f) == 0 && written;
}

bool file_exists(const std::string &path)
{
    return std::filesystem::exists(path);
}
