// The project's built test cartridges read from the build's cartridge folder
// (empty when the cross tools were missing and nothing was built).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cartridges/cartridges.h"

namespace machine_cart_file {

inline std::vector<uint8_t> read_cartridge(const char *name)
{
    std::vector<uint8_t> rom;
#ifdef ZELK_CARTRIDGE_DIR
    const std::string path = std::string(CART_DIR) + "/" + name;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return rom;
    uint8_t chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, f)) > 0)
        rom.insert(rom.end(), chunk, chunk + got);
    fclose(f);
#else
    (void)name;
#endif
    return rom;
}

} // namespace machine_cart_file
