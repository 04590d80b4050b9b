// The platform's part in replacing a file whole; see file_replace.h.
#include "core/file_replace.h"

#include <cstdio>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>

int file_sync(int fd) { return _commit(fd); }

int file_give_usual_mode(int) { return 0; }

// rename() on Windows refuses to replace an existing file.
int file_replace(const char *from, const char *to)
{
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : -1;
}

#else
#include <sys/stat.h>
#include <unistd.h>

int file_sync(int fd) { return fsync(fd); }

int file_give_usual_mode(int fd)
{
    mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask);
}

int file_replace(const char *from, const char *to) { return rename(from, to); }

#endif
