// MAC.W and MAC.L against the SH-1/SH-2 programming manual's rules, at the
// edges of the S bit's saturation and in a sweep against a model written here.
// MAC.W @R5+,@R4+ and MAC.L @R5+,@R4+ read @R4 first, then @R5.
#include <gtest/gtest.h>

#include <random>

#include "console_sh2/sh2_cpu_kit.h"

namespace {

constexpr uint16_t MAC_W_R5_R4 = 0x445F;
constexpr uint16_t MAC_L_R5_R4 = 0x045F;
// The two operands sit 16 bytes apart, so neither longword overlaps the other, and the
// post-incremented pointers stay distinct.
constexpr uint32_t OPERAND_A = 0x8000; // @R4
constexpr uint32_t OPERAND_B = 0x8010; // @R5

// saturate sets SR.S. a is stored at @R4 and b at @R5, and want_* is the expected MACH:MACL after
// one instruction.
struct mac_case {
    int saturate;
    uint32_t mach, macl;
    uint32_t a, b; // operands (words for MAC.W, in the low half)
    uint32_t want_mach, want_macl;
};

// kit_start resets the processor, so the registers, MAC and S bit are set after it; set before,
// the reset would overwrite them. The program is the MAC followed by a NOP, and only the MAC is
// stepped.
void run_mac(cpu_kit *k, uint16_t op, int size, const mac_case &c)
{
    kit_start(k, 0x1000, 0xF000, {op, 0x0009});
    // For MAC.W only 16 bits are written. A case's a and b must therefore fit in a word, or the
    // high half is lost.
    if (size == 2) {
        kit_write16(k, OPERAND_A, c.a);
        kit_write16(k, OPERAND_B, c.b);
    } else {
        kit_write32(k, OPERAND_A, c.a);
        kit_write32(k, OPERAND_B, c.b);
    }
    sh2_t *s = &k->cpu;
    s->r[4] = OPERAND_A;
    s->r[5] = OPERAND_B;
    s->mach = c.mach;
    s->macl = c.macl;
    if (c.saturate)
        s->sr |= SH2_SR_S;
    kit_steps(k, 1);
}

// MAC.W: S = 0 adds to the 64-bit MAC; S = 1 to MACL alone, clamped to 32
// bits, with MACH's bit 0 set on overflow and MACH left alone otherwise.
const mac_case MAC_W_CASES[] = {
    {0, 0x00000000, 0x7FFFFFF0, 0x0010, 0x0010, 0x00000000, 0x800000F0},
    {0, 0x00000001, 0xFFFFFFFF, 0x0001, 0x0001, 0x00000002, 0x00000000},
    {0, 0x00000000, 0x00000010, 0xFFF0, 0x0002, 0xFFFFFFFF, 0xFFFFFFF0},
    {0, 0x12345678, 0x00000100, 0x8000, 0x8000, 0x12345678, 0x40000100},
    {1, 0x12345670, 0x7FFFFFF0, 0x0010, 0x0010, 0x12345671, 0x7FFFFFFF},
    {1, 0x12345670, 0x7FFFFF00, 0x0011, 0x000F, 0x12345670, 0x7FFFFFFF},
    {1, 0x12345670, 0x80000010, 0xFFF0, 0x0002, 0x12345671, 0x80000000},
    {1, 0x12345670, 0x80000020, 0xFFF0, 0x0002, 0x12345670, 0x80000000},
    {1, 0xABCDEF00, 0x00000300, 0x0123, 0xFF00, 0xABCDEF00, 0xFFFEE000},
    {1, 0x00000000, 0x40000000, 0x8000, 0x8000, 0x00000001, 0x7FFFFFFF},
};

// MAC.L: S = 0 adds to the 64-bit MAC; S = 1 clamps to 48 bits
// (0xFFFF8000_00000000 .. 0x00007FFF_FFFFFFFF).
const mac_case MAC_L_CASES[] = {
    {0, 0x00007FFF, 0xFFFFFF00, 0x00000010, 0x00000010, 0x00008000, 0x00000000},
    {0, 0x00000000, 0x00000000, 0x7FFFFFFF, 0x7FFFFFFF, 0x3FFFFFFF, 0x00000001},
    {0, 0x00000000, 0x00000010, 0xFFFFFFF0, 0x00000002, 0xFFFFFFFF, 0xFFFFFFF0},
    {1, 0x00007FFF, 0xFFFFFF00, 0x00000010, 0x00000010, 0x00007FFF, 0xFFFFFFFF},
    {1, 0x00007FFF, 0xFFFFFF00, 0x00000011, 0x0000000F, 0x00007FFF, 0xFFFFFFFF},
    {1, 0x00007FFF, 0xFFFFFE00, 0x00000011, 0x0000000F, 0x00007FFF, 0xFFFFFEFF},
    {1, 0xFFFF8000, 0x00000010, 0xFFFFFFF0, 0x00000002, 0xFFFF8000, 0x00000000},
    {1, 0xFFFF8000, 0x00000030, 0xFFFFFFF0, 0x00000002, 0xFFFF8000, 0x00000010},
    {1, 0x00000000, 0x00000000, 0x7FFFFFFF, 0x7FFFFFFF, 0x00007FFF, 0xFFFFFFFF},
    {1, 0x00000000, 0x00000000, 0x80000000, 0x7FFFFFFF, 0xFFFF8000, 0x00000000},
    {1, 0x00001234, 0x56789ABC, 0x00012345, 0xFFFEDCBA, 0x00001233, 0x0B1186DE},
};

// Besides MACH:MACL, this checks that both pointers advance by 2. For example, the first case
// computes 0x10 × 0x10 = 0x100, and 0x7FFFFFF0 + 0x100 = 0x800000F0 with S = 0, which carries into
// the 64-bit MAC and leaves MACH at 0.
TEST(Sh2Mac, WordEdges)
{
    auto k = kit_new();
    for (const mac_case &c : MAC_W_CASES) {
        run_mac(k.get(), MAC_W_R5_R4, 2, c);
        EXPECT_EQ(k->cpu.mach, c.want_mach) << std::hex << "S " << c.saturate << " MACL " << c.macl;
        EXPECT_EQ(k->cpu.macl, c.want_macl) << std::hex << "S " << c.saturate << " MACL " << c.macl;
        EXPECT_EQ(k->cpu.r[4], OPERAND_A + 2);
        EXPECT_EQ(k->cpu.r[5], OPERAND_B + 2);
    }
}

// MAC.L advances both pointers by 4. For example, with S = 1, 0x00007FFF_FFFFFF00 + 0x100 reaches
// 0x00008000_00000000, which is above the 48-bit top, so the result is clamped to
// 0x00007FFF_FFFFFFFF.
TEST(Sh2Mac, LongEdges)
{
    auto k = kit_new();
    for (const mac_case &c : MAC_L_CASES) {
        run_mac(k.get(), MAC_L_R5_R4, 4, c);
        EXPECT_EQ(k->cpu.mach, c.want_mach) << std::hex << "S " << c.saturate << " MAC " << c.mach << ":" << c.macl;
        EXPECT_EQ(k->cpu.macl, c.want_macl) << std::hex << "S " << c.saturate << " MAC " << c.mach << ":" << c.macl;
        EXPECT_EQ(k->cpu.r[4], OPERAND_A + 4);
        EXPECT_EQ(k->cpu.r[5], OPERAND_B + 4);
    }
}

// The manual's rules restated with 128-bit arithmetic.
void model_mac_w(int sat, uint32_t *mach, uint32_t *macl, uint16_t a, uint16_t b)
{
    // The operands are sign-extended from 16 bits, so 0xFFF0 is -16. With S = 0, the sum is formed
    // unsigned and truncated, so it wraps modulo 2^64. For example, MAC 0x10 plus -16 × 2 gives
    // -16, which is MACH 0xFFFFFFFF and MACL 0xFFFFFFF0.
    __int128 product = (__int128)(int16_t)a * (int16_t)b;
    if (!sat) {
        unsigned __int128 acc = ((unsigned __int128)*mach << 32 | *macl) + (unsigned __int128)product;
        *mach = (uint32_t)(acc >> 32);
        *macl = (uint32_t)acc;
        return;
    }
    // With S = 1, only the signed MACL takes part. For example, 0x7FFFFFF0 + 0x100 overflows, so
    // MACL becomes 0x7FFFFFFF and MACH's bit 0 is set, turning 0x12345670 into 0x12345671.
    __int128 sum = (__int128)(int32_t)*macl + product;
    if (sum > (__int128)0x7FFFFFFF || sum < -(__int128)0x80000000) {
        *mach |= 1;
        *macl = sum < 0 ? 0x80000000u : 0x7FFFFFFFu;
    } else {
        *macl = (uint32_t)(int32_t)sum;
    }
}

// The whole MACH:MACL is taken as a signed 64-bit value. With S set, the clamp applies to the full
// sum, so only accumulators that start inside the 48-bit range reproduce the saturating behaviour
// tested here.
void model_mac_l(int sat, uint32_t *mach, uint32_t *macl, uint32_t a, uint32_t b)
{
    __int128 product = (__int128)(int32_t)a * (int32_t)b;
    __int128 acc = (__int128)(int64_t)((uint64_t)*mach << 32 | *macl) + product;
    const __int128 top = ((__int128)1 << 47) - 1, bottom = -((__int128)1 << 47);
    if (sat)
        acc = acc > top ? top : acc < bottom ? bottom : acc;
    *mach = (uint32_t)((unsigned __int128)acc >> 32);
    *macl = (uint32_t)acc;
}

// The seed is fixed, so every run draws the same 2000 cases. Bits 0 and 1 of i cycle through all
// four pairs of S and size, and ASSERT stops at the first case that disagrees.
TEST(Sh2Mac, SweepAgainstModel)
{
    auto k = kit_new();
    std::mt19937 rng(1234);
    for (int i = 0; i < 2000; i++) {
        int sat = i & 1;
        bool word = (i & 2) != 0;
        mac_case c = {sat, (uint32_t)rng(), (uint32_t)rng(), (uint32_t)rng(), (uint32_t)rng(), 0, 0};
        // MACH is sign-extended from its bit 15, so bits 63 to 47 of the MAC agree and the value
        // lies in [-2^47, 2^47). For example, a MACH of 0x1234ABCD becomes 0xFFFFABCD.
        if (!word && sat) // an accumulator inside the 48-bit range, as saturating code keeps it
            c.mach = (uint32_t)((int32_t)(c.mach << 16) >> 16);
        // Every seventh case puts MACL within 0xFFFF below 0x7FFFFFFF for MAC.W, or MACH at 0x7FF0
        // to 0x7FFF for MAC.L, so small products cross the saturation limit.
        if (i % 7 == 0) { // near the edges
            c.macl = word ? 0x7FFF0000u + (rng() & 0xFFFF) : c.macl;
            c.mach = word ? c.mach : 0x00007FF0u + (rng() & 0xF);
        }
        // The operands are masked to 16 bits because run_mac stores only a word and the model
        // reads a uint16_t. Without the mask, the expected values could diverge from what the
        // processor sees.
        if (word) {
            c.a &= 0xFFFF;
            c.b &= 0xFFFF;
        }
        // The models update MAC in place, so the expected values start as copies of the inputs.
        c.want_mach = c.mach;
        c.want_macl = c.macl;
        if (word)
            model_mac_w(sat, &c.want_mach, &c.want_macl, (uint16_t)c.a, (uint16_t)c.b);
        else
            model_mac_l(sat, &c.want_mach, &c.want_macl, c.a, c.b);
        run_mac(k.get(), word ? MAC_W_R5_R4 : MAC_L_R5_R4, word ? 2 : 4, c);
        ASSERT_EQ(k->cpu.mach, c.want_mach) << std::hex << i << " " << c.mach << ":" << c.macl << " " << c.a << "*" << c.b;
        ASSERT_EQ(k->cpu.macl, c.want_macl) << std::hex << i << " " << c.mach << ":" << c.macl << " " << c.a << "*" << c.b;
    }
}

// MULS.W, MULU.W, MUL.L, DMULS.L, DMULU.L: R1 x R2 into MACL (or MACH:MACL).
TEST(Sh2Mac, Multiplies)
{
    // R1 is 0x12349ABC and R2 is 0x8765DEF0. The .W forms use only the low halves, 0x9ABC and
    // 0xDEF0. MACH is preset to 0x55555555, so the 32-bit forms must leave it alone while DMULS.L
    // and DMULU.L replace it. All expected values come from host arithmetic.
    struct mul_case {
        uint16_t op;
        uint32_t want_mach, want_macl;
    } cases[] = {
        {0x212F, 0x55555555, (uint32_t)(int32_t)((int16_t)0x9ABC * (int16_t)0xDEF0)}, // MULS.W R2,R1
        {0x212E, 0x55555555, 0x9ABCu * 0xDEF0u},                                        // MULU.W R2,R1
        {0x0127, 0x55555555, 0x12349ABCu * 0x8765DEF0u},                                // MUL.L R2,R1
        {0x312D, (uint32_t)((uint64_t)((int64_t)(int32_t)0x12349ABC * (int32_t)0x8765DEF0) >> 32),
         (uint32_t)((int64_t)(int32_t)0x12349ABC * (int32_t)0x8765DEF0)},               // DMULS.L R2,R1
        {0x3125, (uint32_t)(((uint64_t)0x12349ABC * 0x8765DEF0) >> 32),
         (uint32_t)((uint64_t)0x12349ABC * 0x8765DEF0)},                                 // DMULU.L R2,R1
    };
    auto k = kit_new();
    for (const mul_case &c : cases) {
        // The program is a single multiply, and one step runs just that instruction.
        kit_start(k.get(), 0x1000, 0xF000, {c.op});
        k->cpu.r[1] = 0x12349ABC;
        k->cpu.r[2] = 0x8765DEF0;
        k->cpu.mach = 0x55555555;
        kit_steps(k.get(), 1);
        EXPECT_EQ(k->cpu.mach, c.want_mach) << std::hex << c.op;
        EXPECT_EQ(k->cpu.macl, c.want_macl) << std::hex << c.op;
    }
}

} // namespace
