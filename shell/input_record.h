// The input record of play mode (-o file): a text file of the pad and analog
// changes per emulated frame, which can be given back as -p options to a
// check-mode run started from the same state. This module owns the open file
// and writes its lines; loading a state ends the record.
//
// Lines, for the frames where something changed (the first frame always
// writes its pad line):
//   -p 0:            no button at frame 0
//   -p 212:AR        A and Right from frame 212 (letters in the order
//                    S A B C U D L R X Y Z M)
//   -j 300:-45       steering target -45 from frame 300 (g throttle, b brake;
//                    for reading: -g and -b mean other things on the command line)
//   # a state was loaded at frame 500: the record ends here
// The file is flushed after every frame; a failed write is not checked.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int INPUT_RECORD_AMOUNTS = 3;     // steering, throttle, brake

// The open record, or null when there is none. Lives from start-up to the end
// of the run or until input_record_end closes it.
extern FILE *input_record;
// Emulated frames of the loop, from 0 (the count scripted presses use).
// Advanced by the controls once per frame, recording or not.
extern long input_record_frame;

// Creates (or truncates) the record file; on failure prints perror(path) and
// returns 0. The next frame writes its pad line whatever it holds.
int input_record_open(const char *path);
// The lines of one frame: the pad mask and the three analog amounts.
void input_record_write(uint16_t mask, const int *amounts);
// Writes "# <why> at frame <n>: the record ends here" and closes the record;
// nothing when none is open.
void input_record_end(const char *why);
