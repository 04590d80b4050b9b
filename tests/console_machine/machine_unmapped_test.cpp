// Addresses of the 68000's map that nothing answers: a cartridge that reads
// them (on purpose or by a wild pointer) gets the unmapped value at either
// width, and the machine goes on. Before, the word and byte readers handed
// such an address to each other until the stack ran out.
#include <gtest/gtest.h>

#include <memory>

#include "console/machine/machine.h"
#include "console/machine/machine_bus_68k.h"

TEST(Machine68kMap, AddressesNothingAnswersReadZeroAtEitherWidth)
{
    std::unique_ptr<machine_t> m(new machine_t);
    machine_init(m.get(), nullptr, nullptr);
    const uint32_t unmapped[] = {
        0x400000, 0x7FFFFE,   // past the cartridge space, below the frame buffer
        0xA11200,             // the Z80's reset line (written, never read)
        0xA13000, 0xA14000,   // the cartridge's own registers and TMSS: none here
        0xB00000, 0xBFFFFF,   // the unused stretch before the VDP
    };
    for (uint32_t a : unmapped) {
        EXPECT_EQ(machine_68k_read16(m.get(), a & ~1u), 0u) << std::hex << a;
        EXPECT_EQ(machine_68k_read8(m.get(), a), 0u) << std::hex << a;
    }
}
