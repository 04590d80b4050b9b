// Opening a file for reading only when it is a regular file. A name the
// program reads (the settings file, a state file) may be a named pipe, a
// device or a folder; opening a named pipe for reading waits for a writer
// that may never come, and a folder or device has no contents to read. Such a
// name is treated as a file that cannot be read.
//
// Example: regular_file_open_read("zelk.ini") on a named pipe returns -1 at
// once (it is opened without waiting, seen not to be a regular file and closed).
#pragma once

// A descriptor open for reading (blocking reads, closed on exec), or -1 when
// the path cannot be opened or is not a regular file. The caller closes it.
int regular_file_open_read(const char *path);
