// The 68000 bus: address decoding onto the machine's memories and registers;
// see bus_68k.h for the map.
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/vdp.h"
#include "console/stand_in/x32_memory.h"
#include "console/stand_in/x32_sysregs.h"

// Exclusive upper bounds of each region that decode tests.
static constexpr uint32_t ROM_END = 0x400000;
static constexpr uint32_t FB_END = 0x880000;
static constexpr uint32_t ROM_WINDOW_END = 0x900000;
static constexpr uint32_t ROM_BANK_END = 0xA00000;
static constexpr uint32_t ROM_BANK_SIZE = 0x100000;
static constexpr uint32_t IO_BASE = 0xA10000, IO_END = 0xA10020;
static constexpr uint32_t SYS_END = 0xA15140;
static constexpr uint32_t VDP32X_END = 0xA15190;
static constexpr uint32_t PALETTE_END = 0xA15400;
static constexpr uint32_t VDP_END = 0xC00020;
static constexpr uint32_t RAM_MIRROR_BASE = 0xE00000;
// Within the VDP region, bit 2 of the offset picks the control port; 0xC0000C has it set and
// reaches control, and 0xC00008 reaches data.
static constexpr uint32_t VDP_CONTROL_BIT = 0x4;

// I/O registers are indexed by (address - IO_BASE) / 2, so both 0xA10002 and 0xA10003 land on
// index 1.
static constexpr uint32_t IO_PAD1_DATA = 1;              // io register of 0xA10003
static constexpr uint32_t PAD_TH = 0x40;
static constexpr uint32_t PAD_OUTPUT_BIT = 0x80;

// Pad 1 at the data port; buttons in the pad mask's order (U D L R B C A S),
// active low on the wires. TH high: U D L R B C in bits 0-5 (the mask's own
// places); TH low: U D in bits 0-1, A and S in bits 4-5, bits 2-3 low.
static uint32_t pad1_read(void)
{
    // TH and bit 7 come back as last written. Pressed buttons are set bits in machine.buttons, so
    // inverting them makes a pressed button read 0.
    uint32_t written = machine.io_regs[IO_PAD1_DATA];
    uint32_t up = ~(uint32_t)machine.buttons;
    if (written & PAD_TH)
        return (written & PAD_OUTPUT_BIT) | PAD_TH | (up & 0x3F);
    // With TH low, A and S move from mask bits 6-7 down to bits 4-5. With only A pressed, bit 4
    // reads 0 while U and D read 1; bits 2-3 and TH read 0.
    return (written & PAD_OUTPUT_BIT) | (up & 0x03) | (up >> 2 & 0x30);
}

static uint32_t io_read(uint32_t o)
{
    // Every I/O register except pad 1's data port reads back the byte last stored.
    return o == IO_PAD1_DATA ? pad1_read() : machine.io_regs[o];
}

enum region_t { R_NONE, R_ROM, R_FB, R_IO, R_SYS, R_VDP32X, R_PALETTE, R_VDP, R_RAM };

// Region of an address and the offset inside it (for ROM: the ROM offset).
static region_t decode(uint32_t a, uint32_t *offset)
{
    // The order of tests matters only for the RAM test, which takes everything from 0xE00000 up
    // before any narrower region is tried.
    if (a < ROM_END) { *offset = a; return R_ROM; }
    // Masking repeats the 64 KB of work RAM, so 0xFF1234 and 0xE01234 both reach offset 0x1234.
    if (a >= RAM_MIRROR_BASE) { *offset = a & (MACHINE_M68K_RAM_SIZE - 1); return R_RAM; }
    if (a >= M68K_FRAME_BUFFER && a < FB_END) { *offset = a - M68K_FRAME_BUFFER; return R_FB; }
    if (a >= M68K_ROM_WINDOW && a < ROM_WINDOW_END) { *offset = a - M68K_ROM_WINDOW; return R_ROM; }
    if (a >= M68K_ROM_BANK && a < ROM_BANK_END) {
        // Bits 0-1 of the bank register choose the 1 MB bank; with bank 2, 0x912345 reaches ROM
        // offset 0x212345.
        uint32_t bank = machine.sys_regs[X32_SYS_BANK / 2] & 3;
        *offset = bank * ROM_BANK_SIZE + (a - M68K_ROM_BANK);
        return R_ROM;
    }
    if (a >= IO_BASE && a < IO_END) { *offset = (a - IO_BASE) / 2; return R_IO; }
    if (a >= M68K_SYS_BASE && a < SYS_END) { *offset = a - M68K_SYS_BASE; return R_SYS; }
    if (a >= M68K_32X_VDP_BASE && a < VDP32X_END) { *offset = a - M68K_32X_VDP_BASE; return R_VDP32X; }
    if (a >= M68K_32X_PALETTE && a < PALETTE_END) { *offset = a - M68K_32X_PALETTE; return R_PALETTE; }
    if (a >= M68K_VDP_DATA && a < VDP_END) { *offset = a - M68K_VDP_DATA; return R_VDP; }
    return R_NONE;
}

uint32_t bus68k_read16(uint32_t, uint32_t address)
{
    uint32_t o;
    // Bit 0 is cleared, so a word read at an odd address returns the aligned word.
    switch (decode(address & M68K_ADDRESS_MASK & ~1u, &o)) {
    case R_ROM: return (uint32_t)machine.rom[o] << 8 | machine.rom[o + 1];
    case R_RAM: return (uint32_t)machine.m68k_ram[o] << 8 | machine.m68k_ram[o + 1];
    case R_FB: return x32_fb_read16(o);
    case R_IO: return io_read(o);
    case R_SYS: return x32_sys_read16_68k(o);
    case R_VDP32X: return x32_vdp_read16(o);
    case R_PALETTE: return x32_palette_read16(o);
    case R_VDP: return (o & VDP_CONTROL_BIT) ? vdp_read_status() : vdp_read_data();
    default: return 0;
    }
}

uint32_t bus68k_read8(uint32_t pc, uint32_t address)
{
    uint32_t o;
    region_t r = decode(address & M68K_ADDRESS_MASK, &o);
    // Memory regions are read byte by byte directly; only register regions go through the word
    // path below.
    if (r == R_ROM) return machine.rom[o];
    if (r == R_RAM) return machine.m68k_ram[o];
    if (r == R_FB) return x32_fb_read8(o);
    if (r == R_IO) return io_read(o);
    uint32_t word = bus68k_read16(pc, address);
    // A register byte is half of its word read: the even address gives the high half and the odd
    // address the low half.
    return (address & 1) ? word & 0xFF : word >> 8;
}

uint32_t bus68k_read32(uint32_t pc, uint32_t address)
{
    uint32_t high = bus68k_read16(pc, address);
    return high << 16 | bus68k_read16(pc, address + 2);
}

void bus68k_write16(uint32_t pc, uint32_t address, uint32_t value)
{
    uint32_t o;
    value &= 0xFFFF;
    // ROM is absent from this switch, so writes to it fall to the default and are ignored.
    switch (decode(address & M68K_ADDRESS_MASK & ~1u, &o)) {
    case R_RAM:
        machine.m68k_ram[o] = (uint8_t)(value >> 8);
        machine.m68k_ram[o + 1] = (uint8_t)value;
        break;
    case R_FB: x32_fb_write16(o, value); break;
    // An I/O register keeps only the low byte of a word written to it.
    case R_IO: machine.io_regs[o] = (uint8_t)value; break;
    case R_SYS: x32_sys_write16_68k(pc, o, value); break;
    case R_VDP32X: x32_vdp_write16(o, value); break;
    case R_PALETTE: x32_palette_write16(o, value); break;
    case R_VDP:
        if (o & VDP_CONTROL_BIT)
            vdp_write_control(value);
        else
            vdp_write_data(value);
        break;
    default: break;   // ROM and unmapped space
    }
}

void bus68k_write8(uint32_t pc, uint32_t address, uint32_t value)
{
    uint32_t o;
    value &= 0xFF;
    switch (decode(address & M68K_ADDRESS_MASK, &o)) {
    case R_RAM: machine.m68k_ram[o] = (uint8_t)value; break;
    case R_FB: x32_fb_write8(o, value); break;
    case R_IO: machine.io_regs[o] = (uint8_t)value; break;
    case R_SYS: x32_sys_write8_68k(pc, o, value); break;
    case R_VDP32X: x32_vdp_write8(o, value); break;
    case R_PALETTE: x32_palette_write8(o, value); break;
    // The byte is doubled into a word, so 0x12 is written to the port as 0x1212.
    case R_VDP: bus68k_write16(pc, address, value << 8 | value); break;
    default: break;
    }
}

void bus68k_write32(uint32_t pc, uint32_t address, uint32_t value)
{
    // The high word goes first at the lower address. Each half passes pc on, so the communication
    // hook sees two word writes.
    bus68k_write16(pc, address, value >> 16);
    bus68k_write16(pc, address + 2, value & 0xFFFF);
}
