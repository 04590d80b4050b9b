// Runs a harness over files instead of under libFuzzer: each file named (or
// each file in a folder named) is given to LLVMFuzzerTestOneInput once. Built
// beside every harness as replay_NAME for the coverage report
// (scripts/fuzz-coverage.sh) and for stepping through a finding in a
// debugger with any compiler.
//
//   replay_NAME FILE_OR_FOLDER...
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

static bool read_whole(const std::string &path, std::vector<uint8_t> &out)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

static bool unreadable = false;   // a path could not be read: the run fails

// The number of files run under the path; what cannot be read is said on
// standard error.
static long replay(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        unreadable = true;
        return 0;
    }
    if (S_ISDIR(st.st_mode)) {
        long count = 0;
        DIR *d = opendir(path.c_str());
        if (!d) {
            fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            unreadable = true;
            return 0;
        }
        while (const dirent *e = readdir(d))
            if (e->d_name[0] != '.') count += replay(path + "/" + e->d_name);
        closedir(d);
        return count;
    }
    static std::vector<uint8_t> bytes;
    if (!read_whole(path, bytes)) {
        fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        unreadable = true;
        return 0;
    }
    // A copy of exactly the file's size, so that a read past its end is seen.
    std::vector<uint8_t> input(bytes);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    return 1;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
        return 2;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    long count = 0;
    for (int i = 1; i < argc; i++) count += replay(argv[i]);
    fprintf(stderr, "replay: %ld inputs run\n", count);
    return unreadable ? 1 : 0;
}
