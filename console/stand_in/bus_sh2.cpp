// The SH2 bus: address decoding, and the access hook around each access of
// a program standing in for SH2 code; see bus_sh2.h for the map.
#include "console/stand_in/bus_sh2.h"
#include "console/stand_in/dreq.h"
#include "core/hooks.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/x32_memory.h"
#include "console/stand_in/x32_sysregs.h"

// These are offsets within the low area of the SH2 map, after fold has cleared the cache-through
// bit.
static constexpr uint32_t SYS_BASE = SH2_SYS_BASE, VDP_BASE = 0x4100, PALETTE_BASE = 0x4200;
static constexpr uint32_t PALETTE_END = 0x4400;
static constexpr uint32_t ROM_WINDOW = 0x400000;
static constexpr uint32_t DATA_ARRAY_BASE = 0xC0000000;
// fold clears bit 29 only below this boundary, so 0x2600C000 becomes 0x0600C000 while 0xC0000000
// and 0xFFFFFE00 are left unchanged.
static constexpr uint32_t FOLDED_AREAS = 0x40000000;      // areas with a cache-through mirror
// Offsets of CHCR0 and DMAOR inside the on-chip register block, used to spot writes that can let
// channel 0 move words.
static constexpr uint32_t CHCR0_OFFSET = 0x18C, DMAOR_OFFSET = 0x1B0;

static uint32_t fold(uint32_t address)
{
    return address < FOLDED_AREAS ? address & ~SH2_CACHE_THROUGH : address;
}

// Masking with ~3 makes a write to any byte of either 32-bit register count.
static void after_peri_write(uint32_t offset)
{
    // Enabling channel 0 lets it take words already waiting in the FIFO.
    if ((offset & ~3u) == CHCR0_OFFSET || (offset & ~3u) == DMAOR_OFFSET)
        dreq_run();
}

// Memory regions return the addressed byte. Register regions fall through to a word read, and the
// byte is picked from it by address parity, so 0x4021 gives the low byte of the word at 0x4020.
static uint32_t bus_read8(int sh2, uint32_t address)
{
    uint32_t a = fold(address);
    if (a >= SH2_SDRAM_BASE && a - SH2_SDRAM_BASE < MACHINE_SDRAM_SIZE)
        return machine.sdram[a - SH2_SDRAM_BASE];
    if (a >= SH2_FB_BASE && a - SH2_FB_BASE < X32_FB_WINDOW)
        return x32_fb_read8(a - SH2_FB_BASE);
    if (a >= SH2_ROM_BASE && a - SH2_ROM_BASE < ROM_WINDOW)
        return machine.rom[a - SH2_ROM_BASE];
    // The on-chip register test runs before the data array test. This holds because
    // DATA_ARRAY_BASE lies below SH2_PERI_BASE.
    if (a >= SH2_PERI_BASE)
        return machine.sh2_peri[sh2][a - SH2_PERI_BASE];
    if (a >= DATA_ARRAY_BASE && a - DATA_ARRAY_BASE < MACHINE_SH2_DATA_ARRAY)
        return machine.sh2_data_array[sh2][a - DATA_ARRAY_BASE];
    uint32_t word = 0;
    if (a >= SYS_BASE && a < VDP_BASE)
        word = x32_sys_read16_sh2(sh2, a - SYS_BASE);
    else if (a >= VDP_BASE && a < PALETTE_BASE)
        word = x32_vdp_read16(a - VDP_BASE);
    else if (a >= PALETTE_BASE && a < PALETTE_END)
        word = x32_palette_read16(a - PALETTE_BASE);
    return (a & 1) ? word & 0xFF : word >> 8;
}

static uint32_t bus_read16(int sh2, uint32_t address)
{
    // The unsigned subtraction wraps for addresses below SDRAM, so one comparison covers both
    // bounds: 0x4000 - 0x06000000 wraps to 0xFA004000, which is out of range.
    uint32_t a = fold(address) & ~1u;
    // SDRAM first: it takes most of the SH2s' fetches and data accesses.
    if (a - SH2_SDRAM_BASE < MACHINE_SDRAM_SIZE)
        return (uint32_t)machine.sdram[a - SH2_SDRAM_BASE] << 8 | machine.sdram[a - SH2_SDRAM_BASE + 1];
    if (a >= SYS_BASE && a < VDP_BASE)
        return x32_sys_read16_sh2(sh2, a - SYS_BASE);
    if (a >= VDP_BASE && a < PALETTE_BASE)
        return x32_vdp_read16(a - VDP_BASE);
    if (a >= PALETTE_BASE && a < PALETTE_END)
        return x32_palette_read16(a - PALETTE_BASE);
    // Remaining regions are built from two byte reads, the even address giving the high byte.
    return bus_read8(sh2, a) << 8 | bus_read8(sh2, a + 1);
}

// ROM has no branch here, so a write to it is dropped, as is a write to any unmapped address.
static void bus_write8(int sh2, uint32_t pc, uint32_t address, uint32_t value)
{
    uint32_t a = fold(address);
    value &= 0xFF;
    if (a >= SH2_SDRAM_BASE && a - SH2_SDRAM_BASE < MACHINE_SDRAM_SIZE)
        machine.sdram[a - SH2_SDRAM_BASE] = (uint8_t)value;
    else if (a >= SH2_FB_BASE && a - SH2_FB_BASE < X32_FB_WINDOW)
        x32_fb_write8(a - SH2_FB_BASE, value);
    else if (a >= SH2_PERI_BASE) {
        machine.sh2_peri[sh2][a - SH2_PERI_BASE] = (uint8_t)value;
        after_peri_write(a - SH2_PERI_BASE);
    } else if (a >= DATA_ARRAY_BASE && a - DATA_ARRAY_BASE < MACHINE_SH2_DATA_ARRAY)
        machine.sh2_data_array[sh2][a - DATA_ARRAY_BASE] = (uint8_t)value;
    else if (a >= SYS_BASE && a < VDP_BASE)
        x32_sys_write8_sh2(sh2, pc, a - SYS_BASE, value);
    else if (a >= VDP_BASE && a < PALETTE_BASE)
        x32_vdp_write8(a - VDP_BASE, value);
    else if (a >= PALETTE_BASE && a < PALETTE_END)
        x32_palette_write8(a - PALETTE_BASE, value);
}

// Register regions and the frame buffer take the whole word in one call. SDRAM, the data array and
// unmapped space fall to the last branch as two byte writes.
static void bus_write16(int sh2, uint32_t pc, uint32_t address, uint32_t value)
{
    uint32_t a = fold(address) & ~1u;
    value &= 0xFFFF;
    if (a >= SYS_BASE && a < VDP_BASE)
        x32_sys_write16_sh2(sh2, pc, a - SYS_BASE, value);
    else if (a >= VDP_BASE && a < PALETTE_BASE)
        x32_vdp_write16(a - VDP_BASE, value);
    else if (a >= PALETTE_BASE && a < PALETTE_END)
        x32_palette_write16(a - PALETTE_BASE, value);
    else if (a >= SH2_FB_BASE && a - SH2_FB_BASE < X32_FB_WINDOW)
        x32_fb_write16(a - SH2_FB_BASE, value);
    else if (a >= SH2_PERI_BASE) {
        // On-chip registers are stored high byte first, the order sh2_peri_get32 reads them in.
        machine.sh2_peri[sh2][a - SH2_PERI_BASE] = (uint8_t)(value >> 8);
        machine.sh2_peri[sh2][a - SH2_PERI_BASE + 1] = (uint8_t)value;
        after_peri_write(a - SH2_PERI_BASE);
    } else {
        bus_write8(sh2, pc, a, value >> 8);
        bus_write8(sh2, pc, a + 1, value);
    }
}

static inline void report(int sh2, uint32_t pc, uint32_t address, uint32_t value,
                          uint32_t size, uint32_t direction)
{
    // With no hook installed, accesses go unreported.
    if (zelk_sh2_access_hook)
        zelk_sh2_access_hook((uint32_t)sh2, pc, address, value, size, direction);
}

uint32_t sh2_fetch(int sh2, uint32_t pc)
{
    // The last fetched pc is kept per SH2 so that sh2_poke16 has a pc to pass to register writes.
    machine.sh2_pc[sh2] = pc;
    uint32_t value = bus_read16(sh2, pc);
    report(sh2, pc, pc, value, 2, HOOK_READ);
    return value;
}

uint32_t sh2_read8(int sh2, uint32_t pc, uint32_t address)
{
    uint32_t value = bus_read8(sh2, address);
    report(sh2, pc, address, value, 1, HOOK_READ);
    return value;
}

uint32_t sh2_read16(int sh2, uint32_t pc, uint32_t address)
{
    uint32_t value = bus_read16(sh2, address);
    report(sh2, pc, address, value, 2, HOOK_READ);
    return value;
}

uint32_t sh2_read32(int sh2, uint32_t pc, uint32_t address)
{
    // The access uses the aligned address, while the hook reports the address as the program gave
    // it.
    uint32_t a = address & ~3u;
    uint32_t high = bus_read16(sh2, a);
    uint32_t value = high << 16 | bus_read16(sh2, a + 2);
    report(sh2, pc, address, value, 4, HOOK_READ);
    return value;
}

void sh2_write8(int sh2, uint32_t pc, uint32_t address, uint32_t value)
{
    // Writes are reported before they happen, with the value cut to the access size.
    report(sh2, pc, address, value & 0xFF, 1, HOOK_WRITE);
    bus_write8(sh2, pc, address, value);
}

void sh2_write16(int sh2, uint32_t pc, uint32_t address, uint32_t value)
{
    report(sh2, pc, address, value & 0xFFFF, 2, HOOK_WRITE);
    bus_write16(sh2, pc, address, value);
}

void sh2_write32(int sh2, uint32_t pc, uint32_t address, uint32_t value)
{
    report(sh2, pc, address, value, 4, HOOK_WRITE);
    uint32_t a = address & ~3u;
    // Two word writes are made, high half at the lower address, so register regions see the halves
    // in that order.
    bus_write16(sh2, pc, a, value >> 16);
    bus_write16(sh2, pc, a + 2, value & 0xFFFF);
}

// Neither peek nor poke calls report, so DMA and set-up traffic stays out of the access hook.
uint32_t sh2_peek16(int sh2, uint32_t address) { return bus_read16(sh2, address); }

void sh2_poke16(int sh2, uint32_t address, uint32_t value)
{
    // The pc passed is that of the last fetch on this SH2, the one register writes report to the
    // communication hook.
    bus_write16(sh2, machine.sh2_pc[sh2], address, value);
}
