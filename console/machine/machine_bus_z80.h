// The Z80's links out of its own map (console/z80/z80_md_bus.h owns the map):
// the 32 KB window reads and writes the 68000's map through the 68000's bus
// (so the window reaches the cartridge, the 32X's areas and the 68000's
// RAM as the 68000 sees them), the YM2612's four ports and the PSG.
// Example: Z80 bank 0x1FF (68000 address 0xFF8000) and a Z80 write of 0x12 to
// 0x8010 put 0x12 into 68000 RAM at 0xFF8010.
#pragma once
#include "console/machine/machine.h"

z80_md_links machine_z80_links(machine_t *m);
