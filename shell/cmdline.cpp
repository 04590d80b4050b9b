// The command line (see cmdline.h for the options and an example).
#include "shell/cmdline.h"
#include "core/core.h"
#include "shell/decimal_number.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

bool debug_capture_key = false;

static constexpr const char OPTION_STRING[] = "bd:fgl:o:p:r:t:v";

void cmdline_usage(const char *program)
{
    fprintf(stderr,
            "usage: %s [-v] [-g] [-d N [-t F] [-r R] [-f] [-b]] [-l state] [-p frame:keys]... "
            "[-o file] [rom.32x]\n",
            program);
    fprintf(stderr, "without a ROM, the first .32x file beside the program is played\n");
}

static void cmdline_defaults(cmdline_t *cmd)
{
    cmd->check_frames = -1;
    cmd->check_t = -1;
    cmd->check_r = 1;
    cmd->exact = false;
    cmd->check_b = false;
    cmd->state_path = nullptr;
    cmd->record_path = nullptr;
    cmd->scripted_count = 0;
    cmd->rom_path = nullptr;
}

// One -p entry: a frame number, then nothing or a colon and at most
// SCRIPTED_LETTERS_LIMIT button letters. 0 when the text does not parse whole
// (no frame number, one that does not fit an int, "5S" without the colon, a
// space among the letters, too many letters) or the table is full: a script
// that parsed only in part would press other buttons than it says.
static int add_scripted(cmdline_t *cmd, const char *text)
{
    int frame;
    const char *rest;
    if (!decimal_int(text, &frame, &rest))
        return 0;
    char letters[SCRIPTED_LETTERS_LIMIT + 1] = "";
    if (*rest == ':') {
        size_t n = strlen(rest + 1);
        if (n > SCRIPTED_LETTERS_LIMIT || strpbrk(rest + 1, " \t\n\v\f\r"))
            return 0;
        memcpy(letters, rest + 1, n + 1);
    } else if (*rest != 0) {
        return 0;
    }
    if (cmd->scripted_count >= SCRIPTED_LIMIT)
        return 0;
    uint16_t mask = core_parse_buttons(letters);
    cmd->scripted_frames[cmd->scripted_count] = frame;
    cmd->scripted_buttons[cmd->scripted_count] = mask;
    cmd->scripted_count++;
    return 1;
}

// -d, -t and -r take a whole decimal number that fits an int: text that is
// no number ("-d abc" would otherwise check frame 0), a number with anything
// after it, and a number too large for an int (-d 4294967301 would check
// frames 0 to 5) are usage errors.
static int number_option(const char *arg, int *out)
{
    const char *end;
    return decimal_int(arg, out, &end) && *end == 0;
}

// Applies one option; 0 on a usage error.
static int apply_option(cmdline_t *cmd, int option, const char *arg)
{
    switch (option) {
    case 'g': debug_capture_key = true; return 1;
    case 'd': return number_option(arg, &cmd->check_frames);
    case 't': return number_option(arg, &cmd->check_t);
    case 'r': return number_option(arg, &cmd->check_r);
    case 'f': cmd->exact = true; return 1;
    case 'b': cmd->check_b = true; return 1;
    case 'l': cmd->state_path = arg; return 1;
    case 'o': cmd->record_path = arg; return 1;
    case 'p': return add_scripted(cmd, arg);
    default: return 0;   // '?': getopt has said what was wrong
    }
}

cmdline_result cmdline_read(int argc, char **argv, cmdline_t *cmd)
{
    cmdline_defaults(cmd);
    int option;
    while ((option = getopt(argc, argv, OPTION_STRING)) != -1) {
        if (option == 'v') {
            printf("%s\n", PROGRAM_VERSION_LINE);
            return CMDLINE_VERSION;
        }
        if (!apply_option(cmd, option, optarg)) {
            cmdline_usage(argv[0]);
            return CMDLINE_USAGE;
        }
    }
    if (argc - optind > 1) {
        cmdline_usage(argv[0]);
        return CMDLINE_USAGE;
    }
    if (optind < argc)
        cmd->rom_path = argv[optind];
    return CMDLINE_GO;
}

uint16_t scripted_buttons_at(const cmdline_t *cmd, int frame, uint16_t previous)
{
    uint16_t mask = previous;
    for (int i = 0; i < cmd->scripted_count; i++)
        if (cmd->scripted_frames[i] == frame)
            mask = cmd->scripted_buttons[i];
    return mask;
}
