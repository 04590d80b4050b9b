// Where the program finds its files: the folder it was started from holds the
// settings file, the save slot, the debug folders and, when no ROM is named on
// the command line, the ROM.
//
// Example: with the program at /games/zelk, data_path("zelk.ini") gives
// "/games/" + "zelk.ini" = "/games/zelk.ini"; and a folder holding "b.32x",
// "A.32X" and ".32x" makes find_rom_beside_program give "/games/A.32X"
// (upper case sorts first by byte value; ".32x" alone is no name).
#pragma once

constexpr int PATH_LIMIT = 1024;          // every path buffer, terminator included
constexpr int ROM_NAME_LIMIT = 256;       // a kept directory entry name

// The program's folder joined with name, in one shared buffer that every call
// overwrites: use the result at once. Without a known folder the name alone
// (relative to the working directory); a result that would not fit the buffer
// comes back empty, which no file operation accepts, rather than cut short
// into the name of some other file.
const char *data_path(const char *name);

// The smallest-named (by byte value) entry of the program's folder whose name
// has at least 5 characters and ends in ".32x" in any case; null when there is
// none or the folder cannot be read. The result lives in a buffer of its own
// that the next call overwrites.
const char *find_rom_beside_program(void);

// 1 when name is a ROM candidate by the rule above.
int rom_name_candidate(const char *name);
