// What an SH7604 sees of the machine around it: the external bus (everything
// outside the chip: the 32X's registers, SDRAM, the cartridge, the frame
// buffer) and nothing else. Each access returns or takes a value zero-extended
// to 32 bits and adds its wait states (the cycles it costs beyond the one the
// instruction already counts) to *cycles, so the processor's clock advances by
// what the bus reports.
//
// Example: a 16-bit read of SDRAM at 0x26001000 through the cache-through area
// reaches read16(user, 0x26001000, &cost) with the area bits as the processor
// put them; the bus returns the word and adds 11 to cost when SDRAM reads cost
// 12 cycles in all.
//
// held tells the DMA controller that the device at an address belongs to
// another bus master for now (the 32X gives the cartridge to the 68000's side
// while RV = 1): a transfer to or from it waits, the bus held, until it is
// free. The processor's own accesses wait inside the bus's read and write.
// A bus without the function (null) is never held.
#pragma once
#include <cstdint>

struct sh2_bus_t {
    void *user;   // the machine's, handed back unchanged
    uint32_t (*read8)(void *user, uint32_t address, int32_t *cycles);
    uint32_t (*read16)(void *user, uint32_t address, int32_t *cycles);
    uint32_t (*read32)(void *user, uint32_t address, int32_t *cycles);
    void (*write8)(void *user, uint32_t address, uint32_t value, int32_t *cycles);
    void (*write16)(void *user, uint32_t address, uint32_t value, int32_t *cycles);
    void (*write32)(void *user, uint32_t address, uint32_t value, int32_t *cycles);
    int (*held)(void *user, uint32_t address);
};
