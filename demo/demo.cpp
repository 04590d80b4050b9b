// The demo race's start on the stand-in machine: registers the program under
// the demo cartridge's marker (console/stand_in/cartridge_program.h), and the line
// routine that runs the 68000's slice, the vertical-blank interrupt and the
// two SH2s' slices.
#include "demo/program.h"
#include "demo/cart_layout.h"
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/cartridge_program.h"
#include "console/stand_in/m68k.h"
#include "console/stand_in/stand_in.h"

static constexpr uint32_t INTERRUPT_PC = 0x880400;   // the vertical-blank handler
static constexpr uint32_t RESET_VECTOR = 4;

void demo_line(int line)
{
    if (line == machine.visible_lines)
        bus68k_write16(INTERRUPT_PC, DEMO_RAM_VBLANKS, bus68k_read16(INTERRUPT_PC, DEMO_RAM_VBLANKS) + 1);
    m68k_run(MACHINE_M68K_CYCLES_PER_LINE);
    demo_master_slice(line);
    demo_slave_slice(line);
}

void demo_start(void)
{
    demo_m68k_install();
    machine.m68k.pc = bus68k_read32(0, RESET_VECTOR) & M68K_ADDRESS_MASK;
    machine_program = demo_line;
}

// Registered before main runs, so that the machine's reset finds it.
[[maybe_unused]] static const int demo_registered =
    cartridge_program_register(cartridge_program_t{ DEMO_MARKER_OFFSET, DEMO_MARKER, demo_start });
