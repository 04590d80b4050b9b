// The state-file loader of the emulator's machine over any file (the check:
// state_load_check.h): every chip's unpacker meets chunk contents no machine
// wrote, and the machine must take them or refuse them whole, then run.
#include "fuzz_common.h"
#include "state_load_check.h"
#include "core/emulator_state.h"
#include "support/rom_image.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    state_load_start(rom_image_write_emulated);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return state_load_check(&emulator_state_image, data, size);
}
