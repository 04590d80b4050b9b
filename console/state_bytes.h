// Little-endian numbers of any width up to 8 bytes in the chips' state
// chunks (the state file is little-endian throughout). Header-only, so each
// chip's library still stands alone.
//
// Example: state_put_le(out, 0x0102030405, 5) writes 05 04 03 02 01, and
// state_get_le(out, 5) reads 0x0102030405 back.
#pragma once
#include <cstdint>

inline void state_put_le(uint8_t *out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out[i] = (uint8_t)(value >> (8 * i));
}

inline uint64_t state_get_le(const uint8_t *in, int bytes)
{
    uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; i--)
        value = value << 8 | in[i];
    return value;
}
