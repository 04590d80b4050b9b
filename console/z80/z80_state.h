// The Z80's part of the save state: the packed context of the "Z80 state"
// chunk (id 9, 96 bytes: the chip's registers with the Mega Drive side's
// bank register and bus lines) and the "ZRAM" chunk (id 4, the 8 KB RAM).
//
// Context layout, numbers little-endian:
//   0  4  "Z80" and the layout version 1
//   4  2  AF (A in the high byte)     6  2  BC      8  2  DE     10  2  HL
//  12  2  AF'    14  2  BC'    16  2  DE'    18  2  HL'
//  20  2  IX     22  2  IY     24  2  SP     26  2  PC     28  2  WZ (MEMPTR)
//  30  1  I      31  1  R      32  1  IM (0-2)
//  33  1  bit 0 IFF1, 1 IFF2, 2 halted, 3 after EI, 4 after LD A,I/R,
//         5 INT line, 6 NMI pending (bit 7 clear)
//  34  1  Q      35  1  the INT data byte
//  36  8  T-states since reset
//  44  2  bank register (0-0x1FF)
//  46  1  bit 0 bus requested, 1 reset held (others clear)
//  47 49  zero
// Example: PC 0x1234 is stored as 0x34 at offset 26 and 0x12 at 27.
//
// Unpacking checks the length, the mark, the version and every field's range
// before it changes anything: a context that fails leaves the Z80 as it was.
#pragma once
#include "console/z80/z80_md_bus.h"

#include <cstddef>
#include <cstdint>

constexpr int z80_state_chunk_id = 9;
constexpr int z80_state_size = 96;
constexpr int z80_ram_chunk_id = 4;
constexpr int z80_ram_chunk_size = z80_md_ram_size;

// Fills out[0..z80_state_size).
void z80_state_pack(const z80_md *md, uint8_t *out);
// 1 when `length` is z80_state_size and the context is well formed (then
// restored), else 0 with nothing changed.
int z80_state_unpack(z80_md *md, const uint8_t *data, size_t length);
// Copies the RAM into out[0..z80_ram_chunk_size).
void z80_state_pack_ram(const z80_md *md, uint8_t *out);
// A chunk up to the RAM's size is copied to its start (a short one leaves
// the rest as it was); a longer one is refused (0) and nothing changes.
int z80_state_unpack_ram(z80_md *md, const uint8_t *data, size_t length);
