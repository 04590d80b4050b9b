// The state-file loader of the stand-in machine over any file (the check:
// state_load_check.h). The pad buttons are in its image (chunk 61).
#include "fuzz_common.h"
#include "state_load_check.h"
#include "console/stand_in/state_chunks.h"
#include "support/rom_image.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    state_load_start(rom_image_write_supported);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return state_load_check(&stand_in_state_image, data, size);
}
