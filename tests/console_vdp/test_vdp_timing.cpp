// The VDP's clock: H and V interrupt lines, the H counter over a line, the V
// counter's jumps, the blanking flags at their edges, the HV latch, the
// Z80's interrupt and the frame's mode change.
#include "console_vdp/vdp_kit.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

// Rows (by V counter step) whose end raised an H interrupt, over one frame
// after a whole frame has run (so the counter was reloaded in the blank).
std::vector<int> hint_rows(vdp_kit_t *k)
{
    kit_run_frame(k);
    vdp_m68k_irq_ack(&k->chip, 4);
    std::vector<int> rows;
    for (int row = 0; row < VDP_LINES_NTSC; row++) {
        vdp_run(&k->chip, VDP_MCLK_PER_LINE);
        if (k->chip.hint_pending) {
            rows.push_back(row);
            EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 4);
            vdp_m68k_irq_ack(&k->chip, 4);
            EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 0);
        }
    }
    return rows;
}

class HintCounter : public ::testing::TestWithParam<int> {};

// The counter counts down on lines 0 to 224 and is reloaded on the others:
// with reload n, lines n, 2n + 1, 3n + 2, ... up to 224 interrupt.
TEST_P(HintCounter, InterruptLines)
{
    int n = GetParam();
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE1, 0x14);
    kit_register(k, VDP_REG_HINT, n);
    std::vector<int> want;
    for (int row = n; row <= 224; row += n + 1)
        want.push_back(row);
    EXPECT_EQ(hint_rows(k), want);
}

INSTANTIATE_TEST_SUITE_P(Vdp, HintCounter, ::testing::Values(0, 10, 37));

TEST(VdpTiming, HintWaitsForItsEnable)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE1, 0x04);
    kit_run_to_row(k, 3);
    EXPECT_TRUE(k->chip.hint_pending);
    EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 0);
    kit_register(k, VDP_REG_MODE1, 0x14);
    EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 4);
}

struct vint_case_t {
    int v30;
    int row;      // row of the interrupt
};

class Vint : public ::testing::TestWithParam<vint_case_t> {};

// The V interrupt comes at H counter 0x01 of the first line past the
// visible ones; the Z80's line stays up until the V counter's next step.
TEST_P(Vint, ComesOnTheFirstBlankLine)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE2, GetParam().v30 ? 0x6C : 0x64);
    kit_run_frame(k);   // the row count is taken at the frame's start
    vdp_m68k_irq_ack(&k->chip, 6);
    kit_run_to_row(k, GetParam().row);
    vdp_run(&k->chip, 15);
    EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 0);
    EXPECT_FALSE(vdp_read_status(&k->chip) & VDP_STATUS_VINT);
    vdp_run(&k->chip, 1);
    EXPECT_EQ(vdp_timing_h(&k->chip), 0x01);
    EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 6);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_VINT);
    EXPECT_EQ(vdp_z80_irq(&k->chip), 1);
    vdp_run(&k->chip, 2640 - 16 - 1);
    EXPECT_EQ(vdp_z80_irq(&k->chip), 1);
    vdp_run(&k->chip, 1);
    EXPECT_EQ(vdp_z80_irq(&k->chip), 0);
    vdp_m68k_irq_ack(&k->chip, 6);
    EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 0);
    EXPECT_FALSE(vdp_read_status(&k->chip) & VDP_STATUS_VINT);
}

INSTANTIATE_TEST_SUITE_P(Vdp, Vint, ::testing::Values(vint_case_t{ 0, 224 }, vint_case_t{ 1, 240 }));

TEST(VdpTiming, VOverHOrdersLevels)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE1, 0x14);
    kit_register(k, VDP_REG_MODE2, 0x64);
    k->chip.hint_pending = k->chip.vint_pending = 1;
    EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 6);
    vdp_m68k_irq_ack(&k->chip, 6);
    EXPECT_EQ(vdp_m68k_irq_level(&k->chip), 4);
}

struct hcount_case_t {
    const char *name;
    int h40;
    int last_before_jump, jump_to;
};

void PrintTo(const hcount_case_t &c, std::ostream *os)
{
    *os << c.name;
}


class HCounter : public ::testing::TestWithParam<hcount_case_t> {};

// Over one line the H counter runs 0 up to its last value, jumps, and runs
// to 0xFF; each value lasts two pixels: 20 clocks in 32 columns; 16 in 40
// columns but 20 over the 30 sync pixels that follow the jump.
TEST_P(HCounter, ValuesOverALine)
{
    const hcount_case_t &c = GetParam();
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE4, c.h40 ? 0x81 : 0x00);
    kit_run_to_row(k, 5);
    std::vector<int> values, lengths;
    for (int clock = 0; clock < VDP_MCLK_PER_LINE; clock++) {
        int h = vdp_timing_h(&k->chip);
        if (values.empty() || values.back() != h) {
            values.push_back(h);
            lengths.push_back(0);
        }
        lengths.back()++;
        vdp_run(&k->chip, 1);
    }
    std::vector<int> want;
    for (int h = 0; h <= c.last_before_jump; h++)
        want.push_back(h);
    for (int h = c.jump_to; h <= 0xFF; h++)
        want.push_back(h);
    EXPECT_EQ(values, want);
    for (size_t i = 0; i < values.size(); i++) {
        int slow = c.h40 && values[i] >= c.jump_to && values[i] < c.jump_to + 15;
        int expect = !c.h40 || slow ? 20 : 16;
        if (c.h40 && values[i] == c.last_before_jump)
            expect = 8;     // 0x16C is its only pixel
        if (c.h40 && values[i] == c.jump_to)
            expect = 10;    // 0x1C9 its only pixel
        if (c.h40 && values[i] == c.jump_to + 15)
            expect = 18;    // the last sync pixel with a fast one
        EXPECT_EQ(lengths[i], expect) << "H 0x" << std::hex << values[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Vdp, HCounter,
                         ::testing::Values(hcount_case_t{ "h40", 1, 0xB6, 0xE4 },
                                           hcount_case_t{ "h32", 0, 0x93, 0xE9 }),
                         [](const ::testing::TestParamInfo<hcount_case_t> &i) { return std::string(i.param.name); });

struct vcount_case_t {
    const char *name;
    int pal, v30;
    int last, jump_to;   // last line before the jump, the value after it
};

void PrintTo(const vcount_case_t &c, std::ostream *os)
{
    *os << c.name;
}


class VCounter : public ::testing::TestWithParam<vcount_case_t> {};

TEST_P(VCounter, JumpsAfterItsLastLine)
{
    const vcount_case_t &c = GetParam();
    vdp_kit_t *k = kit_new(c.pal);
    kit_register(k, VDP_REG_MODE2, c.v30 ? 0x4C : 0x44);
    kit_run_frame(k);
    int lines = vdp_lines_per_frame(&k->chip);
    for (int row = 0; row < lines; row++) {
        kit_run_to_row(k, row);
        vdp_run(&k->chip, 100);   // before the step: the row's own count
        int want = row <= c.last ? row : c.jump_to + row - c.last - 1;
        ASSERT_EQ(vdp_timing_v(&k->chip), want & 0xFF) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Vdp, VCounter,
                         ::testing::Values(vcount_case_t{ "ntsc_v28", 0, 0, 0xEA, 0x1E5 },
                                           vcount_case_t{ "ntsc_v30", 0, 1, 0xFF, 0x100 },
                                           vcount_case_t{ "pal_v28", 1, 0, 0x102, 0x1CA },
                                           vcount_case_t{ "pal_v30", 1, 1, 0x10A, 0x1D2 }),
                         [](const ::testing::TestParamInfo<vcount_case_t> &i) { return std::string(i.param.name); });

// The step of the V counter at H 0xA5 (clock 2640 in 40 columns) makes
// line 224: the vertical blank flag rises there and falls where line 261
// steps to 0; the horizontal blank flag is up from H 0xB3 (clock 2864) to
// H 0x06 (clock 96).
TEST(VdpTiming, BlankFlagsAtTheirEdges)
{
    vdp_kit_t *k = kit_new();
    kit_run_to_row(k, 223);
    vdp_run(&k->chip, 2639);
    EXPECT_FALSE(vdp_read_status(&k->chip) & VDP_STATUS_VBLANK);
    vdp_run(&k->chip, 1);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_VBLANK);
    kit_run_to_row(k, 261);
    vdp_run(&k->chip, 2639);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_VBLANK);
    vdp_run(&k->chip, 1);
    EXPECT_FALSE(vdp_read_status(&k->chip) & VDP_STATUS_VBLANK);

    kit_run_to_row(k, 40);
    vdp_run(&k->chip, 95);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_HBLANK);
    vdp_run(&k->chip, 1);
    EXPECT_FALSE(vdp_read_status(&k->chip) & VDP_STATUS_HBLANK);
    vdp_run(&k->chip, 2863 - 96);
    EXPECT_FALSE(vdp_read_status(&k->chip) & VDP_STATUS_HBLANK);
    vdp_run(&k->chip, 1);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_HBLANK);
    // With the display off, the vertical blank flag is up all along.
    kit_register(k, VDP_REG_MODE2, 0x04);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_VBLANK);
}

TEST(VdpTiming, HvLatchHoldsTheCountersOfItsMoment)
{
    vdp_kit_t *k = kit_new();
    kit_run_to_row(k, 77);
    vdp_run(&k->chip, 1000);
    uint16_t then = vdp_read_hv(&k->chip);
    EXPECT_EQ(then, 77 << 8 | 1000 / 16);
    kit_register(k, VDP_REG_MODE1, 0x06);
    vdp_run(&k->chip, 5000);
    EXPECT_EQ(vdp_read_hv(&k->chip), then);
    kit_register(k, VDP_REG_MODE1, 0x04);
    EXPECT_NE(vdp_read_hv(&k->chip), then);
}

TEST(VdpTiming, InterlaceFlipsTheOddFrameFlag)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE4, 0x83);
    kit_run_frame(k);
    uint16_t first = vdp_read_status(&k->chip) & VDP_STATUS_ODD;
    kit_run_frame(k);
    uint16_t second = vdp_read_status(&k->chip) & VDP_STATUS_ODD;
    EXPECT_NE(first, second);
}

TEST(VdpTiming, RowCountChangeIsToldAtFrameStart)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE2, 0x4C);
    kit_run_to_row(k, 100);
    EXPECT_EQ(k->mode_changes, 0);
    kit_run_frame(k);
    EXPECT_EQ(k->mode_changes, 1);
    EXPECT_EQ(k->last_top, 0);
    EXPECT_EQ(k->last_lines, 240);
    EXPECT_EQ(vdp_clocks_to_frame_end(&k->chip), (uint32_t)(262 - 100) * 3420);
}

} // namespace
