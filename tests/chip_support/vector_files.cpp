// Finds and inflates the outside test vectors; see vector_files.h.
#include "chip_support/vector_files.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>

// A set, nonempty ZELK_VECTORS wins; an unset or empty one falls back to the folder beside the
// build's ZELK_SOURCE_DIR.
std::string vector_folder()
{
    const char *env = std::getenv("ZELK_VECTORS");
    if (env && *env)
        return env;
    return std::string(ZELK_SOURCE_DIR) + "/../shared/vectors";
}

std::vector<std::string> vector_files(const char *processor)
{
    std::vector<std::string> names;
    std::string dir = vector_folder() + "/" + processor;
    DIR *d = opendir(dir.c_str());
    if (!d)
        return names;
    // Only names longer than 8 that end in ".json.gz" are kept, which drops "." and "..". The sort
    // makes the order independent of the directory's.
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 8 && n.compare(n.size() - 8, 8, ".json.gz") == 0)
            names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool vector_read(const char *processor, const std::string &file, std::string *text)
{
    std::string path = vector_folder() + "/" + processor + "/" + file;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f)
        return false;
    text->clear();
    char buf[1 << 16];
    int n;
    // gzread gives 0 at the end and -1 on error, so success needs n == 0, no zlib error and some
    // text.
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        text->append(buf, (size_t)n);
    int err = 0;
    gzerror(f, &err);
    gzclose(f);
    return n == 0 && err == Z_OK && !text->empty();
}

std::string vector_test_name(const std::string &file)
{
    // Drops the 8-character suffix, or the whole of a shorter name; the cast keeps isalnum away
    // from negative chars.
    std::string base = file.substr(0, file.size() - std::min<size_t>(file.size(), 8));
    std::string out;
    for (char c : base)
        out += (std::isalnum((unsigned char)c) ? c : '_');
    return out.empty() ? "empty" : out;
}
