// The state-file loader over any file, plain or gzip: a load that fails
// leaves every memory of the machine unchanged (compared through the chunk
// images the loader itself would write), and a load that succeeds leaves a
// machine that saves again.
//
// Input: the first byte picks the name (odd: "state.gz", read as gzip; even:
// "state.mds", plain), the rest is the file.
#include "fuzz_common.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/state_chunks.h"
#include "support/rom_image.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::string rom = fuzz_folder() + "/game.32x";
    if (!rom_image_write_supported(rom.c_str(), 0x1000) || core_init(rom.c_str(), 48000) != 0)
        abort();
    core_run_frame(0);
    return 0;
}

// Every chunk's data as the running machine would save it.
static void machine_image(std::vector<uint8_t> &out)
{
    state_pack();
    out.resize(0);
    for (int k = 0; k < STATE_CHUNK_COUNT; k++)
        out.insert(out.end(), state_chunk_data(k), state_chunk_data(k) + state_chunks[k].length);
}

// The machine's image before this run: taken again only after a load that
// succeeded (a failed load must leave the machine as it was, which the
// check after every failure makes sure of).
static std::vector<uint8_t> before;
static uint16_t buttons_before;

static void remember_machine(void)
{
    machine_image(before);
    buttons_before = machine.buttons;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const std::string plain = fuzz_folder() + "/state.mds", gzip = fuzz_folder() + "/state.gz";
    const std::string &path = data[0] & 1 ? gzip : plain;
    if (!fuzz_write_file(path, data + 1, size - 1))
        return 0;
    if (before.empty())
        remember_machine();
    if (core_load_state(path.c_str()) == 0) {
        static std::vector<uint8_t> after;
        machine_image(after);
        FUZZ_CHECK(before == after);
        FUZZ_CHECK(machine.buttons == buttons_before);
        return 0;
    }
    // A loaded machine runs a frame and saves again.
    core_run_frame(0);
    static const std::string saved = fuzz_folder() + "/saved.mds";
    FUZZ_CHECK(core_save_state(saved.c_str()) == 1);
    remember_machine();
    return 0;
}
