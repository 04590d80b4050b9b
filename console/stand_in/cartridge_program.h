// Programs that stand in for a cartridge's code. The stand-in machine has no
// processors, so a cartridge written for it carries a marker text at a fixed
// place in its image, and the program that runs its 68000 and SH2 work as
// native steps registers itself here under that marker. At every power-on
// reset the machine looks for each registered marker in the loaded image and
// starts the first program whose marker it finds; an image with no known
// marker (the game itself, a test image) runs nothing of this table.
//
// Example: a program registered as { 0x1C0, "ZELKMERE DEMO RACE", start }
// is started on an image whose bytes 0x1C0-0x1D1 read "ZELKMERE DEMO RACE".
#pragma once
#include <cstdint>

constexpr int CARTRIDGE_PROGRAM_LIMIT = 4;

struct cartridge_program_t {
    uint32_t marker_offset;     // where the marker text starts in the image
    const char *marker;         // the text, compared without its zero byte
    void (*start)(void);        // installs the program's steps and line routine
};

// Adds a program; 0 when the table is full (the program is then never started).
int cartridge_program_register(const cartridge_program_t &program);
// Called by machine_reset once the memories are at power-on: starts the
// program whose marker the image carries. 1 when one was started.
int cartridge_program_start(void);
// 1 when the loaded image carries the marker of a registered program (the
// cartridge is then the stand-in's), without starting it.
int cartridge_program_known(void);
