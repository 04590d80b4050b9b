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

// Every field set to its own value; two patterns of the state and line bits
// so that each bit is seen set and clear.
struct layout_case {
    uint8_t iff1, iff2, halted, ei_delay, p, int_line, nmi_pending;
    uint8_t state_bits;   // byte 33 by the layout
    uint8_t requested, reset_held;
    uint8_t line_bits;    // byte 46
};

void fill(z80_md *md, const layout_case &k)
{
    z80 &c = md->cpu;
    c.a = 0xA5; c.f = 0x5A; c.bc = 0x0102; c.de = 0x0304; c.hl = 0x0506;
    c.af2 = 0x0708; c.bc2 = 0x090A; c.de2 = 0x0B0C; c.hl2 = 0x0D0E;
    c.ix = 0x1011; c.iy = 0x1213; c.sp = 0x1415; c.pc = 0x1617; c.wz = 0x1819;
    c.i = 0x1A; c.r = 0x9B; c.im = 2; c.q = 0x1C; c.int_data = 0x1D;
    c.cycles = 0x2827262524232221ull;
    c.iff1 = k.iff1; c.iff2 = k.iff2; c.halted = k.halted; c.ei_delay = k.ei_delay;
    c.p = k.p; c.int_line = k.int_line; c.nmi_pending = k.nmi_pending;
    md->bank = 0x1C3;
    md->bus_requested = k.requested;
    md->reset_held = k.reset_held;
}

TEST(Z80State, FieldsSitWhereTheLayoutSaysAndComeBack)
{
    const layout_case cases[] = {
        {1, 0, 1, 0, 1, 0, 1, 0x55, 0, 1, 0x02},
        {0, 1, 0, 1, 0, 1, 0, 0x2A, 1, 0, 0x01},
    };
    for (const layout_case &k : cases) {
        static z80_md md, back;
        z80_md_init(&md, &links);
        fill(&md, k);
        uint8_t want[z80_state_size] = {
            'Z', '8', '0', 1,
            0x5A, 0xA5, 0x02, 0x01, 0x04, 0x03, 0x06, 0x05,   // AF BC DE HL
            0x08, 0x07, 0x0A, 0x09, 0x0C, 0x0B, 0x0E, 0x0D,   // AF' BC' DE' HL'
            0x11, 0x10, 0x13, 0x12, 0x15, 0x14, 0x17, 0x16, 0x19, 0x18,   // IX IY SP PC WZ
            0x1A, 0x9B, 2, k.state_bits, 0x1C, 0x1D,
            0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,   // T-states
            0xC3, 0x01, k.line_bits,
        };
        uint8_t out[z80_state_size];
        std::memset(out, 0xEE, sizeof out);
        z80_state_pack(&md, out);
        for (int at = 0; at < z80_state_size; at++)
            EXPECT_EQ(out[at], want[at]) << "offset " << at;

        z80_md_init(&back, &links);
        ASSERT_EQ(z80_state_unpack(&back, want, sizeof want), 1);
        const z80 &c = back.cpu;
        EXPECT_EQ(c.a, 0xA5); EXPECT_EQ(c.f, 0x5A); EXPECT_EQ(c.bc, 0x0102); EXPECT_EQ(c.de, 0x0304);
        EXPECT_EQ(c.hl, 0x0506); EXPECT_EQ(c.af2, 0x0708); EXPECT_EQ(c.bc2, 0x090A);
        EXPECT_EQ(c.de2, 0x0B0C); EXPECT_EQ(c.hl2, 0x0D0E); EXPECT_EQ(c.ix, 0x1011);
        EXPECT_EQ(c.iy, 0x1213); EXPECT_EQ(c.sp, 0x1415); EXPECT_EQ(c.pc, 0x1617);
        EXPECT_EQ(c.wz, 0x1819); EXPECT_EQ(c.i, 0x1A); EXPECT_EQ(c.r, 0x9B); EXPECT_EQ(c.im, 2);
        EXPECT_EQ(c.q, 0x1C); EXPECT_EQ(c.int_data, 0x1D); EXPECT_EQ(c.cycles, 0x2827262524232221ull);
        EXPECT_EQ(c.iff1, k.iff1); EXPECT_EQ(c.iff2, k.iff2); EXPECT_EQ(c.halted, k.halted);
        EXPECT_EQ(c.ei_delay, k.ei_delay); EXPECT_EQ(c.p, k.p); EXPECT_EQ(c.int_line, k.int_line);
        EXPECT_EQ(c.nmi_pending, k.nmi_pending);
        EXPECT_EQ(back.bank, 0x1C3);
        EXPECT_EQ(back.bus_requested, k.requested);
        EXPECT_EQ(back.reset_held, k.reset_held);
    }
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
        {"tail not zero", 47, 1, z80_state_size},
        {"tail not zero at the end", 95, 1, z80_state_size},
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
