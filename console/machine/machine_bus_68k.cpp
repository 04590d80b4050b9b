// The 68000's bus on the 32X (see machine_bus_68k.h).
#include "console/machine/machine_bus_68k.h"

#include "console/machine/machine_pad.h"
#include "console/machine/machine_scheduler.h"
#include "console/machine/machine_x32_link.h"
#include "console/vdp/vdp_ports.h"
#include "console/vdp/vdp_timing.h"

namespace {

// The 68000 sees a 24-bit bus; higher address bits are ignored.
constexpr uint32_t ADDRESS_MASK = 0xFFFFFF;
constexpr uint32_t CART_END = 0x400000;
constexpr uint32_t FB_BASE = 0x840000, FB_END = 0x880000;
constexpr uint32_t ROM_FIXED = 0x880000, ROM_BANK = 0x900000, ROM_BANK_END = 0xA00000;
constexpr uint32_t ROM_BANK_BYTES = 0x100000;
constexpr uint32_t Z80_BASE = 0xA00000, Z80_END = 0xA10000;
constexpr uint32_t IO_BASE = 0xA10000, IO_END = 0xA10020;
constexpr uint32_t Z80_BUSREQ = 0xA11100, Z80_RESET = 0xA11200;
constexpr uint32_t MARS_BASE = 0xA130EC, MARS_END = 0xA130F0;
constexpr uint32_t SYS_BASE = 0xA15100, VDP32_BASE = 0xA15180, PAL_BASE = 0xA15200, PAL_END = 0xA15400;
constexpr uint32_t VDP_BASE = 0xC00000, VDP_END = 0xE00000;
constexpr uint32_t RAM_BASE = 0xE00000;
constexpr uint32_t IO_VERSION_AT = 0x01, IO_PAD1_DATA = 0x03, IO_PAD1_CONTROL = 0x09;
constexpr uint8_t IO_VERSION = 0xA0;
// What a read of an address nothing answers gives (choice: the 68000 sees
// its open bus there; 0 keeps such reads deterministic).
constexpr uint32_t UNMAPPED_READ = 0;

// The bus's user pointer is the machine itself, as machine_bus_68k sets it.
machine_t *machine_of(void *user) { return (machine_t *)user; }

uint8_t cart_byte(const machine_t *m, uint32_t offset)
{
    // Bytes past the loaded image read as 0.
    return offset < m->rom_size ? m->rom[offset] : 0;
}

// The cartridge space 000000-3FFFFF under the adapter's rules.
uint8_t low_byte(const machine_t *m, uint32_t a)
{
    const x32_sys_t *s = &m->x32.sys;
    // With the adapter off or RV set the cartridge shows directly; otherwise only the 256-byte
    // vector area answers. Example: ADEN 1, RV 0: 0x000004 reads vectors[4], 0x000200 reads 0.
    if (!x32_sys_aden(s) || x32_sys_rv(s))
        return cart_byte(m, a);
    return a < MACHINE_VECTOR_BYTES ? m->vectors[a] : 0;
}

uint8_t io_read(machine_t *m, uint32_t offset)
{
    switch (offset) {
    case IO_VERSION_AT: return IO_VERSION;
    case IO_PAD1_DATA: return machine_pad_read(m);
    case IO_PAD1_CONTROL: return m->pad_control;
    // Other I/O offsets read 0.
    default: return 0;
    }
}

void io_write(machine_t *m, uint32_t offset, uint8_t value)
{
    // Writes to other I/O offsets are ignored.
    if (offset == IO_PAD1_DATA) machine_pad_write(m, 0, value);
    else if (offset == IO_PAD1_CONTROL) machine_pad_write(m, 1, value);
}

uint32_t pc_of(const machine_t *m) { return m68k_cpu_pc(&m->m68k); }

// 32X areas by address (returns 0 when the address is not a 32X area).
int x32_area(uint32_t a, int *area, uint32_t *offset)
{
    // The ranges are disjoint, so the order of the tests does not change the result.
    if (a >= FB_BASE && a < FB_END) { *area = X32_AREA_FB; *offset = a - FB_BASE; return 1; }
    if (a >= SYS_BASE && a < SYS_BASE + X32_SYS_BYTES) { *area = X32_AREA_SYS; *offset = a - SYS_BASE; return 1; }
    if (a >= VDP32_BASE && a < VDP32_BASE + X32_VDP_REG_BYTES) { *area = X32_AREA_VDP; *offset = a - VDP32_BASE; return 1; }
    if (a >= PAL_BASE && a < PAL_END) { *area = X32_AREA_PAL; *offset = a - PAL_BASE; return 1; }
    return 0;
}

// The VDP ports at the 68000's time.
uint16_t vdp_port_read(machine_t *m, uint32_t port)
{
    // The VDP is first brought up to the 68000's current time, so data, status and HV reads
    // reflect that moment; ports 0-3 are data, 4-7 status, any higher port HV.
    machine_vdp_to(m, machine_cpu_time(m, MACHINE_68K));
    if (port < 4) return vdp_read_data(&m->vdp);
    if (port < 8) return vdp_read_status(&m->vdp);
    return vdp_read_hv(&m->vdp);
}

void vdp_port_write(machine_t *m, uint32_t port, uint16_t value)
{
    machine_vdp_to(m, machine_cpu_time(m, MACHINE_68K));
    if (port < 4) vdp_write_data(&m->vdp, value);
    else if (port < 8) vdp_write_control(&m->vdp, value);
    // Time the VDP holds the 68000 is taken out of the 68000's cycle budget.
    m->m68k.ctx.cycles -= (int32_t)vdp_take_m68k_hold(&m->vdp);
}

uint16_t rom_word_at(const machine_t *m, uint32_t a)
{
    // 0x880000-0x8FFFFF shows the cartridge's first MB; 0x900000-0x9FFFFF one of four MB banks by
    // bank & 3. Example: bank 2, a = 0x900010 gives offset 0x200010.
    uint32_t offset = a >= ROM_BANK ? (uint32_t)(m->x32.sys.bank & 3) * ROM_BANK_BYTES + (a - ROM_BANK) : a - ROM_FIXED;
    return (uint16_t)(cart_byte(m, offset) << 8 | cart_byte(m, offset + 1));
}

// The areas the byte reader answers itself.
int byte_area(uint32_t a)
{
    // Exactly the areas machine_68k_read8 answers before falling back to the word reader, so the
    // two readers never call each other in a loop.
    return (a >= Z80_BASE && a < Z80_END) || (a >= IO_BASE && a < IO_END) || (a & ~1u) == Z80_BUSREQ ||
           (a >= MARS_BASE && a < MARS_END);
}

} // namespace

uint32_t machine_68k_read16(void *user, uint32_t address)
{
    machine_t *m = machine_of(user);
    // Word accesses ignore bit 0 of the address.
    const uint32_t a = address & ADDRESS_MASK & ~1u;
    int area; uint32_t offset;
    if (a < CART_END) return (uint32_t)(low_byte(m, a) << 8 | low_byte(m, a + 1));
    if (a >= RAM_BASE) return (uint32_t)(m->ram[a & 0xFFFF] << 8 | m->ram[(a + 1) & 0xFFFF]);
    if (a >= ROM_FIXED && a < ROM_BANK_END) return rom_word_at(m, a);
    if (x32_area(a, &area, &offset)) return machine_x32_read(m, X32_68K, area, offset, 2);
    if (a >= VDP_BASE && a < VDP_END) return vdp_port_read(m, a & 0x1F);
    // The byte-wide areas answer word reads through the byte reader; nothing
    // else answers, and must not send the byte reader back here.
    if (!byte_area(a))
        return UNMAPPED_READ;
    const uint32_t hi = machine_68k_read8(user, a);
    // A word read of the Z80 area makes one Z80 access and returns that byte in both halves.
    return hi << 8 | (a >= Z80_BASE && a < Z80_END ? hi : machine_68k_read8(user, a + 1));
}

uint32_t machine_68k_read8(void *user, uint32_t address)
{
    machine_t *m = machine_of(user);
    const uint32_t a = address & ADDRESS_MASK;
    int area; uint32_t offset;
    if (a < CART_END) return low_byte(m, a);
    if (a >= RAM_BASE) return m->ram[a & 0xFFFF];
    if (a >= Z80_BASE && a < Z80_END) return z80_md_m68k_read(&m->z80, (uint16_t)(a & 0xFFFF));
    if (a >= IO_BASE && a < IO_END) return io_read(m, a - IO_BASE);
    // Only the even byte answers: 0 once the bus is granted, 1 while it is not.
    if ((a & ~1u) == Z80_BUSREQ) return (a & 1) ? 0 : (z80_md_bus_granted(&m->z80) ? 0 : 1);
    if (a >= MARS_BASE && a < MARS_END) return x32_mars_read8(a - MARS_BASE);
    if (x32_area(a, &area, &offset)) return machine_x32_read(m, X32_68K, area, offset, 1);
    // The word-wide areas (the cartridge windows, the VDP) answer byte reads
    // with a half of their word.
    if (!((a >= ROM_FIXED && a < ROM_BANK_END) || (a >= VDP_BASE && a < VDP_END)))
        return UNMAPPED_READ;
    const uint32_t word = machine_68k_read16(user, a & ~1u);
    // The whole word is read, so a byte read of a VDP port has the same effect on the VDP as a
    // word read.
    return (a & 1) ? word & 0xFF : word >> 8;
}

void machine_68k_write16(void *user, uint32_t address, uint32_t value)
{
    machine_t *m = machine_of(user);
    const uint32_t a = address & ADDRESS_MASK & ~1u;
    int area; uint32_t offset;
    if (a >= RAM_BASE) { m->ram[a & 0xFFFF] = (uint8_t)(value >> 8); m->ram[(a + 1) & 0xFFFF] = (uint8_t)value; return; }
    if (x32_area(a, &area, &offset)) { machine_x32_write(m, X32_68K, area, offset, value & 0xFFFF, 2, pc_of(m)); return; }
    if (a >= VDP_BASE && a < VDP_END) {
        // Ports below 8 take the word; any higher port gets the low byte at the odd address, so a
        // word write at 0xC00010 reaches the PSG.
        if ((a & 0x1F) < 8) vdp_port_write(m, a & 0x1F, (uint16_t)value);
        else machine_68k_write8(user, a + 1, value & 0xFF);
        return;
    }
    // Elsewhere (Z80 area, I/O, the Z80's lines) the high byte is what counts.
    machine_68k_write8(user, a, value >> 8 & 0xFF);
    // The Z80 area and the bus request and reset lines take only the high byte; other areas also
    // get the low byte at the odd address.
    if (!(a >= Z80_BASE && a < Z80_END) && (a & ~1u) != Z80_BUSREQ && (a & ~1u) != Z80_RESET)
        machine_68k_write8(user, a + 1, value & 0xFF);
}

void machine_68k_write8(void *user, uint32_t address, uint32_t value)
{
    machine_t *m = machine_of(user);
    const uint32_t a = address & ADDRESS_MASK;
    const uint8_t byte = (uint8_t)value;
    int area; uint32_t offset;
    if (a >= RAM_BASE) { m->ram[a & 0xFFFF] = byte; return; }
    if (a >= Z80_BASE && a < Z80_END) { z80_md_m68k_write(&m->z80, (uint16_t)(a & 0xFFFF), byte); return; }
    if (a >= IO_BASE && a < IO_END) { io_write(m, a - IO_BASE, byte); return; }
    // Only the even address acts: bit 0 set requests the Z80's bus.
    if (a == Z80_BUSREQ) { z80_md_bus_request(&m->z80, byte & 1); return; }
    // The Z80 is held in reset while bit 0 is 0.
    if (a == Z80_RESET) { z80_md_reset_line(&m->z80, !(byte & 1)); return; }
    if (x32_area(a, &area, &offset)) { machine_x32_write(m, X32_68K, area, offset, byte, 1, pc_of(m)); return; }
    if (a >= VDP_BASE && a < VDP_END) {
        const uint32_t port = a & 0x1F;
        // Odd addresses 0x11-0x17 of the VDP area reach the PSG.
        if (port >= 0x10 && port < 0x18 && (port & 1)) { psg_write(&m->psg, byte); return; }
        // A byte write to a data or control port sends the byte in both halves of the word; other
        // VDP addresses ignore byte writes.
        if (port < 8) vdp_port_write(m, port, (uint16_t)(byte << 8 | byte));
    }
}

static uint32_t read32(void *user, uint32_t address)
{
    // Big-endian: the word at the address is the high half.
    return machine_68k_read16(user, address) << 16 | machine_68k_read16(user, address + 2);
}

static void write32(void *user, uint32_t address, uint32_t value)
{
    // The high word is written first, at the lower address.
    machine_68k_write16(user, address, value >> 16);
    machine_68k_write16(user, address + 2, value & 0xFFFF);
}

m68k_bus_t machine_bus_68k(machine_t *m)
{
    m68k_bus_t bus;
    bus.user = m;
    bus.read8 = machine_68k_read8;
    bus.read16 = machine_68k_read16;
    bus.read32 = read32;
    bus.write8 = machine_68k_write8;
    bus.write16 = machine_68k_write16;
    bus.write32 = write32;
    return bus;
}
