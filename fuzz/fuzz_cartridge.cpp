// The cartridge loader and the identity check over any file: a file loads
// only when it has 1 byte to 4 MiB (and, on the emulator's machine, a header
// whose SH-2 program fits), the identity check's CRC-32 is the CRC-32 of the
// file's bytes, and a loaded cartridge runs a frame on the real processors,
// whatever its code.
#include "fuzz_common.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"

#include <zlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string rom = fuzz_folder() + "/game.32x";
    if (!fuzz_write_file(rom, data, size))
        return 0;
    const int loaded = core_init(rom.c_str(), 48000) == 0;
    const int fits = size > 0 && size <= STAND_IN_ROM_LIMIT;
    FUZZ_CHECK(!loaded || fits);
    if (!loaded)
        return 0;
    const uint32_t crc = (uint32_t)crc32(crc32(0L, Z_NULL, 0), data, (uInt)size);
    FUZZ_CHECK(core_rom_crc32() == crc);
    FUZZ_CHECK((core_rom_crc32() == CORE_SUPPORTED_CRC32) == (crc == 0x7896B62Eu));
    core_run_frame(0);
    return 0;
}
