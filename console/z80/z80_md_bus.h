// The Z80 in its Mega Drive surroundings: the 8 KB sound RAM, the bank
// register and the 32 KB window into the 68000's memory, the YM2612 and PSG
// ports, the V-interrupt, and the two lines the 68000 holds over the Z80
// (bus request at 0xA11100, reset at 0xA11200). The machine gives the
// reader and writer of the 68000's map and the sound chips' ports.
//
// Z80 address map:
//   0000-1FFF  RAM (8 KB); 2000-3FFF repeats it
//   4000-5FFF  YM2612, port = address & 3 (0/1 address and data of part I,
//              2/3 of part II); reads give the chip's status
//   6000-60FF  bank register, write only: each write shifts bit 0 of the
//              value in as bit 8 and moves the others down, so nine writes,
//              68000 address bit 15 first, set the window's bits 15-23
//   6100-7EFF  nothing (reads 0xFF)
//   7F00-7F1F  the VDP's ports as the 68000 sees them at 0xC00000; writes to
//              the odd addresses 7F11-7F17 go to the PSG
//   7F20-7FFF  nothing
//   8000-FFFF  window: 68000 address = bank * 0x8000 + (address & 0x7FFF),
//              each access waiting z80_md_window_wait T-states for the bus
// The Z80's I/O ports are not connected: IN reads 0xFF, OUT is lost.
//
// Example: writes of 1,0,1,0,1,0,0,0,0 to 0x6000 give bank 0x015, and a Z80
// read of 0x8123 then reads the 68000's byte at 0x0A8123.
#pragma once
#include "console/z80/z80.h"

#include <cstdint>

constexpr int z80_md_ram_size = 0x2000;
constexpr int z80_md_window_wait = 3;   // T-states a 68000-bus access costs the Z80

struct z80_md_links {
    void *machine;   // handed back unchanged
    uint8_t (*m68k_read)(void *machine, uint32_t address);   // a byte of the 68000's map
    void (*m68k_write)(void *machine, uint32_t address, uint8_t value);
    uint8_t (*ym_read)(void *machine, int port);             // port 0-3
    void (*ym_write)(void *machine, int port, uint8_t value);
    void (*psg_write)(void *machine, uint8_t value);
    void (*ym_reset)(void *machine);   // the Z80's reset line also resets the YM2612; may be null
};

struct z80_md {
    z80 cpu;
    uint8_t ram[z80_md_ram_size];
    uint16_t bank;             // 68000 address bits 15-23 of the window
    uint8_t bus_requested;     // the 68000 asks for the Z80's bus
    uint8_t reset_held;        // the 68000 holds the Z80 (and the YM2612) in reset
    uint32_t window_accesses;  // Z80 accesses to the 68000's bus; the machine reads and clears it
    z80_md_links links;
};

// Power-on: RAM cleared, bank 0, no bus request, the Z80 held in reset (the
// 68000's program releases it). The Z80's bus points at `md`, which must stay
// where it is from then on.
void z80_md_init(z80_md *md, const z80_md_links *links);
// Runs the Z80 for `budget` T-states, or lets them pass while it is stopped
// (bus granted to the 68000, or in reset). Returns the T-states spent.
int32_t z80_md_run(z80_md *md, int32_t budget);
// 0xA11100 bit 0 written: 1 asks for the bus, 0 gives it back. The Z80 stops
// at the end of its current instruction, which is where a run slice ends.
void z80_md_bus_request(z80_md *md, int request);
// 1 while the 68000 has the bus (0xA11100 bit 0 then reads 0).
int z80_md_bus_granted(const z80_md *md);
// 0xA11200 bit 0 written as 0 holds the Z80 in reset, as 1 releases it.
void z80_md_reset_line(z80_md *md, int held);
// The VDP's V-interrupt on the Z80's INT pin (0xFF on the data bus: RST 38h
// in IM 0). The machine raises it at the start of V-blank and drops it after
// the pulse (about one line): a Z80 with interrupts off by then misses it.
void z80_md_vint(z80_md *md, int asserted);
// The 68000's accesses to 0xA00000-0xA0FFFF (offset = address & 0xFFFF):
// RAM, YM2612, bank register and the VDP ports as the Z80 sees them, not the
// window (0x8000 up reads 0xFF). They reach the Z80's side only while the
// 68000 holds the bus or the Z80 is in reset; otherwise reads give 0xFF and
// writes are lost.
uint8_t z80_md_m68k_read(z80_md *md, uint16_t offset);
void z80_md_m68k_write(z80_md *md, uint16_t offset, uint8_t value);
