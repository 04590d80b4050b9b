// Shared helpers of the fuzz harnesses; see fuzz_common.h.
#include "fuzz_common.h"

#include <unistd.h>

std::string fuzz_folder(void)
{
    static std::string folder;
    // An empty folder means none has been made yet, so mkdtemp runs once per process and every
    // later call returns the same path.
    if (folder.empty()) {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelk-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            abort();
        folder = pattern;
    }
    return folder;
}

bool fuzz_write_file(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    // fclose flushes the buffered bytes, so a failure there also means the file was not fully
    // written.
    return fclose(f) == 0 && ok;
}
