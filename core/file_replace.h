// The platform's part in replacing a file whole: a new file is written beside
// the old one, given the mode a newly created file would have, flushed to
// disk, and only then put in the old one's place. Used by the state file and
// the settings file, so that a failed write never destroys the earlier file.
//
// Example: file_replace("zelk.ini.a1B2c3", "zelk.ini") leaves "zelk.ini"
// holding what the temporary file held, whether or not "zelk.ini" existed.
#pragma once

// Flushes the file's data to disk; 0 on success.
int file_sync(int fd);
// Gives a file made by mkstemp (private to its owner) the mode a file created
// by fopen would have; 0 on success. Windows has no such modes.
int file_give_usual_mode(int fd);
// Puts from in to's place, replacing an existing to in one step; 0 on
// success (from is then gone), else -1 and both stay as they were.
int file_replace(const char *from, const char *to);
