// The command line over any arguments (the input split at zero bytes, at most
// 24 of them): the reader either goes on, prints the version or the usage, or
// ends the process for an unknown button letter (caught here); when it goes
// on, the scripted presses are at most 256 with masks of the twelve buttons,
// and at most one operand is the ROM. Also the -p entries of check mode:
// scripted_buttons_at returns only those masks.
#include "fuzz_common.h"
#include "shell/cmdline.h"

#include <csetjmp>
#include <cstring>
#include <unistd.h>
#include <vector>

static jmp_buf exit_caught;
static volatile int reading = 0;

// core_parse_buttons ends the program on an unknown letter; the harness is
// linked with exit wrapped so that such an end, while the command line is
// read, returns here (libFuzzer's own exits go through).
extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (reading) {
        reading = 0;
        longjmp(exit_caught, 1);
    }
    __real_exit(status);
}

constexpr int ARGUMENT_LIMIT = 24;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::vector<char> text;
    text.assign(data, data + size);
    text.push_back(0);
    static char program[] = "zelk";
    char *argv[ARGUMENT_LIMIT + 2];
    int argc = 0;
    argv[argc++] = program;
    for (size_t at = 0; at < size && argc <= ARGUMENT_LIMIT;) {
        argv[argc++] = text.data() + at;
        at += strlen(text.data() + at) + 1;
    }
    argv[argc] = nullptr;
    static cmdline_t cmd;
    optind = 0;          // glibc: start the option scan afresh
    if (setjmp(exit_caught) != 0)
        return 0;        // an unknown button letter ended "the program"
    reading = 1;
    const cmdline_result r = cmdline_read(argc, argv, &cmd);
    reading = 0;
    FUZZ_CHECK(r == CMDLINE_GO || r == CMDLINE_VERSION || r == CMDLINE_USAGE);
    if (r != CMDLINE_GO)
        return 0;
    FUZZ_CHECK(cmd.scripted_count >= 0 && cmd.scripted_count <= SCRIPTED_LIMIT);
    uint16_t mask = 0;
    for (int i = 0; i < cmd.scripted_count; i++) {
        FUZZ_CHECK((cmd.scripted_buttons[i] & ~0x0FFFu) == 0);
        mask = scripted_buttons_at(&cmd, cmd.scripted_frames[i], mask);
        FUZZ_CHECK((mask & ~0x0FFFu) == 0);
    }
    FUZZ_CHECK(cmd.rom_path == nullptr || (cmd.rom_path >= text.data() && cmd.rom_path < text.data() + text.size()));
    return 0;
}
