// The input record of play mode (-o file): a text file of the pad and analog
// changes per emulated frame, which can be given back as -p options to a
// check-mode run. This module owns the open file; the controls write the
// lines, loading a state ends the record.
#pragma once
#include <cstdio>

// The open record, or null when there is none. Lives from start-up to the end
// of the run or until a state load closes it (the save-state module may close
// it and set it to null).
extern FILE *input_record;

// Creates (or truncates) the record file; on failure prints perror(path) and
// returns 0.
int input_record_open(const char *path);
