// The command line: options "bd:fgl:o:p:r:t:v" read with the C runtime's
// getopt, at most one operand (the ROM), and the scripted button changes of
// -p for check mode.
//
// Example: zelk -d 300 -p 0:S -p 40: -p 120:CR game.32x
//   check_frames 300; scripted (0, S), (40, none), (120, C|R); rom_path game.32x.
// In check mode pad 1 then holds S on frames 0-39, nothing on 40-119 and C+R
// from frame 120 on. Every number and every -p must parse whole: "-d abc",
// "-d 5x" and "-p 5S" (no colon) are usage errors, not frame 0 or "no
// buttons from frame 5".
//
// glibc's getopt moves operands behind the options, so an option may also
// follow the ROM ("zelk game.32x -d 5"); setting POSIXLY_CORRECT in the
// environment makes the first operand end the options instead.
#pragma once
#include <cstdint>

constexpr int SCRIPTED_LIMIT = 256;        // -p entries; a 257th is a usage error
constexpr int SCRIPTED_LETTERS_LIMIT = 15; // button letters of one -p; more is a usage error
constexpr const char *PROGRAM_VERSION_LINE = "Zelkmere 1.2.2";

struct cmdline_t {
    int check_frames;          // -d N; below 0 play mode
    int check_t;               // -t F, -1 by default
    int check_r;               // -r R, 1 by default
    bool exact;                // -f
    bool check_b;              // -b
    const char *state_path;    // -l, null when absent
    const char *record_path;   // -o, null when absent
    int scripted_frames[SCRIPTED_LIMIT];
    uint16_t scripted_buttons[SCRIPTED_LIMIT];
    int scripted_count;
    const char *rom_path;      // the operand, null when absent
};

// Set by -g; read by the controls (the G key asks for a debug capture). Lives
// for the whole run, written only while the command line is read.
extern bool debug_capture_key;

enum cmdline_result {
    CMDLINE_GO,        // options read: start the program
    CMDLINE_VERSION,   // -v printed the version: end with status 0
    CMDLINE_USAGE,     // the usage text was printed: end with status 1
};

// Reads argv into cmd (every field set, defaults first). An unknown button
// letter in -p ends the process with status 1 (see core_parse_buttons).
cmdline_result cmdline_read(int argc, char **argv, cmdline_t *cmd);
// The usage text on standard error, with program as the program's path.
void cmdline_usage(const char *program);
// The pad mask for frame, given the mask of the frame before: every entry
// naming this frame sets it, the last one on the command line winning.
uint16_t scripted_buttons_at(const cmdline_t *cmd, int frame, uint16_t previous);
