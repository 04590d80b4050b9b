// Synthetic 32X cartridges for the machine's tests, assembled by hand: a
// 68000 start-up program at 0x3F0 made of absolute-address stores and an
// endless loop, and an SH-2 program (copied to SDRAM by the boot) that waits
// for a comm port to become non-zero and then performs a table of stores
// (address, value) ending at address 0: an address with bit 0 set stores the
// word at address - 1, any other stores the longword.
#pragma once
#include <cstdint>
#include <vector>

namespace machine_cart {

constexpr uint32_t SH2_SOURCE = 0x1000;          // cartridge offset of the SH-2 program
constexpr uint32_t SH2_BASE = 0x06000000;        // where it runs (SDRAM offset 0)
constexpr uint32_t SH2_TABLE = 0x100;            // table offset within the program
constexpr uint32_t SH2_IDLE = 0x24;              // the program's final endless loop
constexpr uint32_t SH2_WORD_STORE_PC = 0x22;     // the MOV.W that stores a table word
constexpr uint32_t SH2_LONG_STORE_PC = 0x1A;
constexpr uint32_t SH2_SIZE = 0x400;
constexpr uint32_t MASTER_VBR = 0x06000200;
constexpr uint32_t SLAVE_VBR = 0x06000300;
constexpr uint32_t M68K_STACK = 0x00FFFF00;
constexpr uint32_t GO_PORT = 0x2000402C;          // comm port 6: the SH-2's start signal
constexpr uint32_t M68K_GO_PORT = 0xA1512C;

struct store_t { uint32_t address, value; };

inline void put16(std::vector<uint8_t> &rom, uint32_t at, uint16_t v)
{
    rom[at] = (uint8_t)(v >> 8);
    rom[at + 1] = (uint8_t)v;
}

inline void put32(std::vector<uint8_t> &rom, uint32_t at, uint32_t v)
{
    put16(rom, at, (uint16_t)(v >> 16));
    put16(rom, at + 2, (uint16_t)v);
}

// The SH-2 program's words (see the file comment); slave: just the idle loop.
inline std::vector<uint16_t> sh2_program()
{
    return {
        0xD409,   // 00 mov.l @(0x28),r4   poll address
        0xD10A,   // 02 mov.l @(0x2C),r1   table
        0x6041,   // 04 mov.w @r4,r0
        0x2008,   // 06 tst r0,r0
        0x89FC,   // 08 bt 04
        0x6216,   // 0A mov.l @r1+,r2
        0x2228,   // 0C tst r2,r2
        0x8909,   // 0E bt 24
        0x6316,   // 10 mov.l @r1+,r3
        0x6023,   // 12 mov r2,r0
        0xC801,   // 14 tst #1,r0
        0x8B02,   // 16 bf 1E
        0xAFF7,   // 18 bra 0A
        0x2232,   // 1A  mov.l r3,@r2
        0x0009,   // 1C nop
        0x72FF,   // 1E add #-1,r2
        0xAFF3,   // 20 bra 0A
        0x2231,   // 22  mov.w r3,@r2
        0xAFFE,   // 24 bra 24
        0x0009,   // 26  nop
    };
}

// 68000 stores: MOVE.W #v,(abs).L when wide is 0, MOVE.L when 1.
struct m68k_store_t { uint32_t address, value; int wide; };

inline std::vector<uint8_t> build(const std::vector<m68k_store_t> &m68k, const std::vector<store_t> &sh2,
                                  uint32_t rom_size = 0x4000)
{
    std::vector<uint8_t> rom(rom_size, 0);
    put32(rom, 0, M68K_STACK);
    put32(rom, 4, 0x008803F0);
    put32(rom, 0x3D4, SH2_SOURCE);
    put32(rom, 0x3D8, 0);
    put32(rom, 0x3DC, SH2_SIZE);
    put32(rom, 0x3E0, SH2_BASE);
    put32(rom, 0x3E4, SH2_BASE + SH2_IDLE);
    put32(rom, 0x3E8, MASTER_VBR);
    put32(rom, 0x3EC, SLAVE_VBR);
    uint32_t at = 0x3F0;
    for (const m68k_store_t &s : m68k) {
        put16(rom, at, s.wide ? 0x23FC : 0x33FC);
        at += 2;
        if (s.wide) { put32(rom, at, s.value); at += 4; }
        else { put16(rom, at, (uint16_t)s.value); at += 2; }
        put32(rom, at, s.address);
        at += 4;
    }
    put16(rom, at, 0x60FE);   // bra.s *
    const std::vector<uint16_t> prog = sh2_program();
    for (size_t i = 0; i < prog.size(); i++)
        put16(rom, SH2_SOURCE + 2 * (uint32_t)i, prog[i]);
    put32(rom, SH2_SOURCE + 0x28, GO_PORT);
    put32(rom, SH2_SOURCE + 0x2C, SH2_BASE + SH2_TABLE);
    uint32_t t = SH2_SOURCE + SH2_TABLE;
    for (const store_t &s : sh2) {
        put32(rom, t, s.address);
        put32(rom, t + 4, s.value);
        t += 8;
    }
    return rom;
}

} // namespace machine_cart
