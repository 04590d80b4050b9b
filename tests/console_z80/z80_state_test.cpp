// The Z80's save-state chunks: a packed context restored into another
// machine continues exactly as the original does; the layout puts fields
// where its description says; malformed contexts and oversized RAM chunks
// are refused without touching the machine.
#include "console/z80/z80_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

uint8_t quiet_read(void *, uint32_t address) { return (uint8_t)(address ^ (address >> 8)); }
void quiet_write(void *, uint32_t, uint8_t) {}
uint8_t quiet_ym_read(void *, int) { return 0; }
void quiet_ym_write(void *, int, uint8_t) {}
void quiet_psg_write(void *, uint8_t) {}

const z80_md_links links = {nullptr, quiet_read, quiet_write, quiet_ym_read, quiet_ym_write, quiet_psg_write, nullptr};

// A loop that keeps most registers moving: sums window bytes into RAM,
// swaps register sets, uses IX, and waits for an interrupt now and then.
const std::vector<uint8_t> busy_program = {
    0x31, 0x00, 0x1F,         // LD SP,0x1F00
    0xDD, 0x21, 0x00, 0x10,   // LD IX,0x1000
    0xED, 0x5E, 0xFB,         // IM 2 ; EI
    0x21, 0x40, 0x80,         // loop: LD HL,0x8040
    0x06, 0x05,               // LD B,5
    0x86,                     // add: ADD A,(HL)
    0x23,                     // INC HL
    0x10, 0xFC,               // DJNZ add
    0xDD, 0x77, 0x03,         // LD (IX+3),A
    0xDD, 0x34, 0x04,         // INC (IX+4)
    0x08, 0xD9,               // EX AF,AF' ; EXX
    0xCB, 0x07,               // RLC A
    0x18, 0xEB,               // JR loop
};

void prepare(z80_md *md)
{
    z80_md_init(md, &links);
    std::memcpy(md->ram, busy_program.data(), busy_program.size());
    z80_md_reset_line(md, 0);
    for (int k = 0; k < 9; k++)
        md->cpu.bus.write(md->cpu.bus.user, 0x6000, (uint8_t)(0x15 >> k));
    z80_md_run(md, 777);
    md->cpu.i = 0x3A;
}

TEST(Z80State, RestoredContextContinuesLikeTheOriginal)
{
    static z80_md original, restored;
    prepare(&original);
    uint8_t context[z80_state_size], ram[z80_ram_chunk_size];
    z80_state_pack(&original, context);
    z80_state_pack_ram(&original, ram);

    z80_md_init(&restored, &links);
    ASSERT_EQ(z80_state_unpack(&restored, context, sizeof context), 1);
    ASSERT_EQ(z80_state_unpack_ram(&restored, ram, sizeof ram), 1);
    for (z80_md *md : {&original, &restored}) {
        z80_md_run(md, 5000);
        z80_md_vint(md, 1);
        z80_md_run(md, 300);
    }
    uint8_t a[z80_state_size], b[z80_state_size];
    z80_state_pack(&original, a);
    z80_state_pack(&restored, b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    EXPECT_EQ(std::memcmp(original.ram, restored.ram, sizeof original.ram), 0);
    EXPECT_EQ(restored.bank, 0x15);
}

TEST(Z80State, FieldsSitWhereTheLayoutSays)
{
    static z80_md md;
    z80_md_init(&md, &links);
    md.cpu.pc = 0x1234;
    md.cpu.a = 0xA5;
    md.cpu.f = 0x5A;
    md.cpu.wz = 0xBEEF;
    md.cpu.im = 2;
    md.cpu.iff2 = 1;
    md.cpu.halted = 1;
    md.cpu.cycles = 0x0102030405ull;
    md.bank = 0x1C3;
    md.bus_requested = 1;
    md.reset_held = 0;
    uint8_t out[z80_state_size];
    z80_state_pack(&md, out);
    EXPECT_EQ(std::memcmp(out, "Z80\x01", 4), 0);
    EXPECT_EQ(out[4], 0x5A);   // AF low byte: F
    EXPECT_EQ(out[5], 0xA5);
    EXPECT_EQ(out[26], 0x34);
    EXPECT_EQ(out[27], 0x12);
    EXPECT_EQ(out[28], 0xEF);
    EXPECT_EQ(out[32], 2);
    EXPECT_EQ(out[33], 0x02 | 0x04);   // IFF2, halted
    EXPECT_EQ(out[36], 0x05);
    EXPECT_EQ(out[40], 0x01);
    EXPECT_EQ(out[44], 0xC3);
    EXPECT_EQ(out[45], 0x01);
    EXPECT_EQ(out[46], 0x01);
}

TEST(Z80State, MalformedContextsAreRefusedUntouched)
{
    static z80_md md;
    prepare(&md);
    uint8_t good[z80_state_size + 1] = {};
    z80_state_pack(&md, good);
    const struct {
        const char *what;
        int offset;
        uint8_t value;
        size_t length;
    } cases[] = {
        {"short", 0, 'Z', z80_state_size - 1},
        {"long", 0, 'Z', z80_state_size + 1},
        {"mark", 1, '9', z80_state_size},
        {"version", 3, 2, z80_state_size},
        {"IM 3", 32, 3, z80_state_size},
        {"unknown state bit", 33, 0x80, z80_state_size},
        {"bank past 9 bits", 45, 0x02, z80_state_size},
        {"unknown line bit", 46, 0x04, z80_state_size},
        {"tail not zero", 95, 1, z80_state_size},
    };
    for (const auto &c : cases) {
        uint8_t bad[z80_state_size + 1];
        std::memcpy(bad, good, sizeof bad);
        bad[c.offset] = c.value;
        static z80_md before;
        std::memcpy(&before, &md, sizeof md);
        EXPECT_EQ(z80_state_unpack(&md, bad, c.length), 0) << c.what;
        EXPECT_EQ(std::memcmp(&before, &md, sizeof md), 0) << c.what;
    }
    EXPECT_EQ(z80_state_unpack(&md, good, z80_state_size), 1);
}

TEST(Z80State, RamChunkShortIsCopiedLongIsRefused)
{
    static z80_md md;
    z80_md_init(&md, &links);
    std::memset(md.ram, 0x77, sizeof md.ram);
    std::vector<uint8_t> chunk(z80_ram_chunk_size + 1, 0x11);
    EXPECT_EQ(z80_state_unpack_ram(&md, chunk.data(), chunk.size()), 0);
    EXPECT_EQ(md.ram[0], 0x77);
    EXPECT_EQ(z80_state_unpack_ram(&md, chunk.data(), 100), 1);
    EXPECT_EQ(md.ram[99], 0x11);
    EXPECT_EQ(md.ram[100], 0x77);
}

}  // namespace
