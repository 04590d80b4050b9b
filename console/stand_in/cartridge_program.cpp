// The table of cartridge programs and the marker test; see cartridge_program.h.
#include "console/stand_in/cartridge_program.h"
#include "console/stand_in/stand_in.h"

#include <cstring>

// Programs are kept in registration order, and both lookups scan from the front, so the earliest
// registered match wins.
static cartridge_program_t programs[CARTRIDGE_PROGRAM_LIMIT];
static int program_count;

int cartridge_program_register(const cartridge_program_t &program)
{
    // A full table or a program without a marker or start routine is refused and never stored.
    if (program_count == CARTRIDGE_PROGRAM_LIMIT || !program.marker || !program.start)
        return 0;
    programs[program_count++] = program;
    return 1;
}

static int carries_marker(const cartridge_program_t &p)
{
    size_t n = strlen(p.marker);
    // Testing the offset first keeps the subtraction from wrapping. With rom_size 0x200, offset
    // 0x1C0 and an 18-byte marker, 18 <= 0x40 passes.
    if (p.marker_offset > machine.rom_size || n > machine.rom_size - p.marker_offset)
        return 0;
    return memcmp(machine.rom + p.marker_offset, p.marker, n) == 0;
}

int cartridge_program_known(void)
{
    for (int i = 0; i < program_count; i++)
        if (carries_marker(programs[i]))
            return 1;
    return 0;
}

// Only the first program whose marker matches is started, even if later ones would match too.
int cartridge_program_start(void)
{
    for (int i = 0; i < program_count; i++)
        if (carries_marker(programs[i])) {
            programs[i].start();
            return 1;
        }
    return 0;
}
