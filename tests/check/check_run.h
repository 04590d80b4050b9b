// Check mode run for real in a child process: the program's own check-mode
// start-up (forced settings, hidden window on the real Mesa driver, the core
// on a synthetic cartridge, layer capture and the hooks) with the stand-in
// race of support/race_game.h as the machine's program, then dump; the child
// ends with dump's status. The run happens in a fresh folder, which keeps the
// captured output streams and the pictures check mode writes.
#pragma once
#include "support/race_game.h"

#include <cstdint>
#include <string>
#include <vector>

struct check_args_t {
    int n = 10;                 // -d
    int t = -1;                 // -t
    int r = 1;                  // -r
    bool exact = false;         // -f
    bool b = false;             // -b
    std::vector<int> frames;    // -p frame numbers
    std::vector<uint16_t> buttons;
    race_game_t game = {0, -1, 0};
};

struct check_result_t {
    int status = -1;            // exit status, -1 when the child died
    std::string out, err;       // its standard output and error
    std::string folder;         // where it ran (removed by check_run_remove)
    std::string buttons;        // pad 1 at each frame the game ran, one hex mask a line
};

check_result_t check_run(const check_args_t &args);
void check_run_remove(const check_result_t &result);
// The whole content of a file the run wrote ("" when missing).
std::string check_file(const check_result_t &result, const std::string &name);
