// An SH-2's bus on the 32X (see machine_bus_sh2.h).
#include "console/machine/machine_bus_sh2.h"

#include "console/machine/machine_scheduler.h"
#include "console/machine/machine_x32_link.h"
#include "console/vdp/vdp_timing.h"

namespace {

// Keeping A28-A0 makes cached and cache-through addresses decode alike: 0x26001000 and 0x06001000
// both become 0x06001000, which is SDRAM.
constexpr uint32_t AREA_MASK = 0x1FFFFFFF;
constexpr uint32_t BIOS_END = 0x4000;
constexpr uint32_t SYS_BASE = 0x4000, VDP_BASE = 0x4100, PAL_BASE = 0x4200, PAL_END = 0x4400;
constexpr uint32_t CART_BASE = 0x02000000, CART_END = 0x02400000, CART_MASK = 0x3FFFFF;
constexpr uint32_t FB_BASE = 0x04000000, FB_END = 0x04040000;
constexpr uint32_t SDRAM_BASE = 0x06000000, SDRAM_END = 0x07000000;

enum device_t { DEV_NONE, DEV_BIOS, DEV_X32, DEV_CART, DEV_SDRAM };

struct target_t {
    device_t device;
    int area;            // for DEV_X32
    uint32_t offset;
};

// The ranges are tried in order and the first match wins. A cartridge offset keeps A21-A0
// (0x02123456 gives 0x123456). An SDRAM offset wraps modulo the SDRAM size. A boot-area offset is
// returned unreduced, so bytes_read's limit decides what lies past the ROM.
target_t decode(uint32_t address)
{
    const uint32_t a = address & AREA_MASK;
    if (a < BIOS_END) return {DEV_BIOS, 0, a};
    if (a >= SYS_BASE && a < SYS_BASE + X32_SYS_BYTES) return {DEV_X32, X32_AREA_SYS, a - SYS_BASE};
    if (a >= VDP_BASE && a < VDP_BASE + X32_VDP_REG_BYTES) return {DEV_X32, X32_AREA_VDP, a - VDP_BASE};
    if (a >= PAL_BASE && a < PAL_END) return {DEV_X32, X32_AREA_PAL, a - PAL_BASE};
    if (a >= CART_BASE && a < CART_END) return {DEV_CART, 0, a & CART_MASK};
    if (a >= FB_BASE && a < FB_END) return {DEV_X32, X32_AREA_FB, a - FB_BASE};
    if (a >= SDRAM_BASE && a < SDRAM_END) return {DEV_SDRAM, 0, a % MACHINE_SDRAM_BYTES};
    return {DEV_NONE, 0, 0};
}

// VDP registers and palette share the last case. The result is added on top of the cycle the
// instruction already counts.
int32_t x32_wait(int area, int write)
{
    if (area == X32_AREA_SYS) return MACHINE_SH2_WAIT_SYS;
    if (area == X32_AREA_FB) return write ? MACHINE_SH2_WAIT_FB_WRITE : MACHINE_SH2_WAIT_FB_READ;
    return MACHINE_SH2_WAIT_VDP;
}

// Assembles big-endian: bytes 0x12, 0x34 at offset give 0x1234 for size 2. A byte at or past
// `limit` reads 0, so a word read at limit-1 gives base[limit-1] << 8.
uint32_t bytes_read(const uint8_t *base, uint32_t limit, uint32_t offset, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; i++)
        v = v << 8 | (offset + i < limit ? base[offset + i] : 0);
    return v;
}

// An access to the cartridge while RV = 1: the SH-2 waits in steps while
// the others (the 68000 among them) run up to its time, until RV = 0 or the
// limit in machine_bus_sh2.h. Only the processor's own accesses wait (their
// cost is its clock); its DMA's do not.
void cart_wait(machine_t *m, int id, int32_t *cycles)
{
    sh2_t *s = &m->sh2[id];
    const int cpu = MACHINE_MASTER + id;
    // Waiting is skipped when `cycles` is not the processor's own clock (its DMA passes another
    // counter) or when the SH-2 is not inside its run loop.
    if (cycles != &s->clock || !m->busy[cpu])
        return;
    // This is the frame's last MCLK, where machine_frame's final run stops.
    const int64_t frame_end = m->frame_start + (int64_t)vdp_lines_per_frame(&m->vdp) * VDP_MCLK_PER_LINE - 1;
    // Inside the 68000's catch-up the SH-2 may not pass the 68000's time. Otherwise it may wait
    // until the later of the scheduler's target and the frame's end.
    const int64_t limit = m->busy[MACHINE_68K] ? machine_cpu_time(m, MACHINE_68K)
                                                : (m->run_until > frame_end ? m->run_until : frame_end);
    // Subtracting the clocks already done puts the limit in the run's own clock, the one s->clock
    // counts in.
    const int64_t last = machine_sh2_clocks(limit) - m->sh2_done[id];   // the clock at the limit
    const int32_t step = (int32_t)machine_sh2_clocks(m->slice_mclk);
    // Each step lets machine_catch_up run the others, the 68000 among them, to the SH-2's new
    // time, which is how RV can be cleared. If the loop stops at `last` with RV still 1, the
    // access goes ahead.
    while (x32_sys_rv(&m->x32.sys) && s->clock < last) {
        // The final step is clipped: clock 100, last 250, step 102 gives 202, then 250.
        s->clock = (int32_t)(last - s->clock < step ? last : s->clock + step);
        machine_catch_up(m, cpu);
    }
}

uint32_t read(void *user, uint32_t address, int size, int32_t *cycles)
{
    machine_sh2_link_t *link = (machine_sh2_link_t *)user;
    machine_t *m = link->machine;
    const target_t t = decode(address);
    switch (t.device) {
    case DEV_BIOS:
        // Link id 0 reads the master's boot ROM; any other id reads the slave's. The boot area
        // adds no wait.
        return link->id == 0 ? bytes_read(m->master_bios, MACHINE_MASTER_BIOS_BYTES, t.offset, size)
                             : bytes_read(m->slave_bios, MACHINE_SLAVE_BIOS_BYTES, t.offset, size);
    case DEV_X32:
        *cycles += x32_wait(t.area, 0);
        return machine_x32_read(m, X32_MASTER + link->id, t.area, t.offset, size);
    case DEV_CART:
        // The wait comes before the access's own cost is added, so the cost is charged once the
        // wait ends.
        cart_wait(m, link->id, cycles);
        *cycles += MACHINE_SH2_WAIT_CART;
        return bytes_read(m->rom, m->rom_size, t.offset, size);
    case DEV_SDRAM:
        *cycles += MACHINE_SH2_WAIT_SDRAM_READ;
        return bytes_read(m->sdram, MACHINE_SDRAM_BYTES, t.offset, size);
    default:
        return 0;
    }
}

// Only the 32X areas and SDRAM take writes; writes to the boot area, the cartridge or unmapped
// addresses are dropped without cost.
void write(void *user, uint32_t address, uint32_t value, int size, int32_t *cycles)
{
    machine_sh2_link_t *link = (machine_sh2_link_t *)user;
    machine_t *m = link->machine;
    const target_t t = decode(address);
    if (t.device == DEV_X32) {
        *cycles += x32_wait(t.area, 1);
        const sh2_t *s = &m->sh2[link->id];
        machine_x32_write(m, X32_MASTER + link->id, t.area, t.offset, value, size, s->pc - 2);
    } else if (t.device == DEV_SDRAM) {
        *cycles += MACHINE_SH2_WAIT_SDRAM_WRITE;
        // Stores big-endian: 0x11223344 becomes 11 22 33 44. Each byte index is wrapped again, so
        // a write past the last SDRAM byte continues at its start.
        for (int i = 0; i < size; i++)
            m->sdram[(t.offset + i) % MACHINE_SDRAM_BYTES] = (uint8_t)(value >> (8 * (size - 1 - i)));
    }
}

// Each wrapper only fixes the access size.
uint32_t read8(void *user, uint32_t address, int32_t *cycles) { return read(user, address, 1, cycles); }
uint32_t read16(void *user, uint32_t address, int32_t *cycles) { return read(user, address, 2, cycles); }
uint32_t read32(void *user, uint32_t address, int32_t *cycles) { return read(user, address, 4, cycles); }
void write8(void *user, uint32_t address, uint32_t value, int32_t *cycles) { write(user, address, value, 1, cycles); }
void write16(void *user, uint32_t address, uint32_t value, int32_t *cycles) { write(user, address, value, 2, cycles); }
void write32(void *user, uint32_t address, uint32_t value, int32_t *cycles) { write(user, address, value, 4, cycles); }

// The cartridge is the 68000 side's while RV = 1.
int held(void *user, uint32_t address)
{
    const machine_sh2_link_t *link = (const machine_sh2_link_t *)user;
    // Nonzero for any cartridge address while RV = 1, whoever asks.
    return decode(address).device == DEV_CART && x32_sys_rv(&link->machine->x32.sys);
}

} // namespace

// `link` is stored as the user pointer and every callback casts it back, so the link must live as
// long as the bus is used.
sh2_bus_t machine_bus_sh2(machine_sh2_link_t *link)
{
    sh2_bus_t bus;
    bus.user = link;
    bus.read8 = read8;
    bus.read16 = read16;
    bus.read32 = read32;
    bus.write8 = write8;
    bus.write16 = write16;
    bus.write32 = write32;
    bus.held = held;
    return bus;
}
