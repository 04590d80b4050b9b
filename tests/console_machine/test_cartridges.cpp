// The project's own test cartridges, built from source by the build, run on
// the machine: each reports pass words in SDRAM and the comm ports that the
// cartridge's table in cartridges/cartridges.h names. Skipped with one line
// when the cross tools were missing and nothing was built.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cartridges/cartridges.h"
#include "console/machine/machine.h"
#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"
#include "console_machine/machine_cart_file.h"

using machine_cart_file::read_cartridge;

namespace {

constexpr int CART_TEST_FRAMES = 10;   // every cartridge is done within a frame or two

// Boots the cartridge and runs CART_TEST_FRAMES frames; 0 when it did not boot.
int run_cartridge(machine_t *m, const std::vector<uint8_t> &rom)
{
    machine_init(m, nullptr, nullptr);
    if (!machine_load_rom(m, rom.data(), (uint32_t)rom.size()) || !machine_boot(m))
        return 0;
    for (int i = 0; i < CART_TEST_FRAMES; i++)
        machine_frame(m, 0);
    return 1;
}

uint32_t sdram_long(const machine_t *m, uint32_t at)
{
    return (uint32_t)m->sdram[at] << 24 | (uint32_t)m->sdram[at + 1] << 16 | (uint32_t)m->sdram[at + 2] << 8 |
           m->sdram[at + 3];
}

uint32_t observed(const machine_t *m, const cart_expect_t &e)
{
    if (!e.is_port)
        return sdram_long(m, e.where);
    if (e.is_word)
        return m->x32.sys.comm[e.where];
    return (uint32_t)m->x32.sys.comm[e.where] << 16 | m->x32.sys.comm[e.where + 1];
}

class TestCartridge : public ::testing::TestWithParam<cart_case_t> {};

TEST_P(TestCartridge, ReportsItsPassWords)
{
    const cart_case_t &c = GetParam();
    const std::vector<uint8_t> rom = read_cartridge(c.name);
    if (rom.empty())
        GTEST_SKIP() << "test cartridge " << c.name << " not built (cross tools missing)";
    std::unique_ptr<machine_t> m(new machine_t);
    ASSERT_EQ(1, run_cartridge(m.get(), rom));
    EXPECT_EQ(0u, sdram_long(m.get(), CART_FAULT_AT)) << "an SH-2 took an unexpected exception";
    for (int i = 0; i < c.expect_count; i++)
        EXPECT_EQ(c.expect[i].value, observed(m.get(), c.expect[i]))
            << std::hex << (c.expect[i].is_port ? "port " : "SDRAM ") << c.expect[i].where;
}

INSTANTIATE_TEST_SUITE_P(Cartridges, TestCartridge, ::testing::ValuesIn(CART_CASES),
                         [](const ::testing::TestParamInfo<cart_case_t> &info) {
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.'));
                         });

} // namespace

namespace {

uint16_t hello_palette_model(int n)
{
    return n == 0 ? 0 : (uint16_t)(0x8000 | n << 10 | (31 - 2 * n) << 5 | 2 * n);
}

// A 32X colour as RGB565: red 5 bits, green doubled plus the priority bit, blue.
uint16_t hello_rgb565_model(uint16_t c)
{
    const int r = c & 0x1F, g = c >> 5 & 0x1F, bl = c >> 10 & 0x1F, p = c >> 15;
    return (uint16_t)(r << 11 | (g * 2 + p) << 5 | bl);
}

TEST(TestCartridgeHello, BothHalvesOfThePictureShowOverTheMegaDrivePlane)
{
    const std::vector<uint8_t> rom = read_cartridge("hello.32x");
    if (rom.empty())
        GTEST_SKIP() << "test cartridge hello.32x not built (cross tools missing)";
    std::unique_ptr<machine_t> m(new machine_t);
    ASSERT_EQ(1, run_cartridge(m.get(), rom));
    const int top = (VDP_SCREEN_ROWS - 224) / 2;
    int bars = 0, gaps = 0;
    for (int y = 3; y < 224; y += 13)
        for (int x = 5; x < 320; x += 7) {
            const uint16_t got = m->screen[(top + y) * VDP_SCREEN_WIDTH + x];
            const int index = (x / HELLO_BAR) % 2 == 0 ? (y / HELLO_BAND) & 15 : 0;
            const bool plane = ((x & 7) < HELLO_CHECKER) == ((y & 7) < HELLO_CHECKER);
            if (index != 0) {
                EXPECT_EQ(hello_rgb565_model(hello_palette_model(index)), got) << x << "," << y;
                bars++;
            } else if (!plane) {
                EXPECT_EQ(0, got) << x << "," << y;   // the 32X's black over the backdrop
                gaps++;
            } else {
                EXPECT_NE(0, got) << x << "," << y;   // the plane's colour 1
            }
        }
    EXPECT_GT(bars, 100);
    EXPECT_GT(gaps, 50);
}

} // namespace

namespace {

constexpr int VDP_PHASE_FRAMES = 10;   // a phase is announced within a few frames

// Runs frames until the cartridge announces the phase, then two more so the
// swap asked for has happened; 0 when the phase never came.
int run_to_phase(machine_t *m, int phase)
{
    for (int i = 0; i < VDP_PHASE_FRAMES && m->x32.sys.comm[CART_VDP_PORT] < phase; i++)
        machine_frame(m, 0);
    if (m->x32.sys.comm[CART_VDP_PORT] != phase)
        return 0;
    machine_frame(m, 0);
    machine_frame(m, 0);
    return 1;
}

uint16_t vdp_pixel(const machine_t *m, int x, int y)
{
    return m->screen[((VDP_SCREEN_ROWS - 224) / 2 + y) * VDP_SCREEN_WIDTH + x];
}

TEST(TestCartridgeVdp, RunLengthThenDirectColourByAutoFillAfterTheSwaps)
{
    const std::vector<uint8_t> rom = read_cartridge("vdp.32x");
    if (rom.empty())
        GTEST_SKIP() << "test cartridge vdp.32x not built (cross tools missing)";
    std::unique_ptr<machine_t> m(new machine_t);
    machine_init(m.get(), nullptr, nullptr);
    ASSERT_EQ(1, machine_load_rom(m.get(), rom.data(), (uint32_t)rom.size()));
    ASSERT_EQ(1, machine_boot(m.get()));
    ASSERT_EQ(1, run_to_phase(m.get(), 1));
    const int xs[] = {0, 37, 99, 100, 150, 199, 200, 260, 319};
    for (int y : {0, 57, 111, 112, 223})
        for (int x : xs) {
            const uint16_t want = x < CART_VDP_RUN_1 ? CART_VDP_COLOUR_1
                                  : x < CART_VDP_RUN_1 + CART_VDP_RUN_2 ? CART_VDP_COLOUR_2
                                                                        : CART_VDP_COLOUR_3;
            EXPECT_EQ(hello_rgb565_model(want), vdp_pixel(m.get(), x, y)) << "runs " << x << "," << y;
        }
    ASSERT_EQ(1, run_to_phase(m.get(), 2));
    for (int y : {0, 57, 111, 112, 223})
        for (int x : xs) {
            const uint16_t want = y < 112 ? CART_VDP_TOP : CART_VDP_BOTTOM;
            EXPECT_EQ(hello_rgb565_model(want), vdp_pixel(m.get(), x, y)) << "direct " << x << "," << y;
        }
    EXPECT_EQ(0u, sdram_long(m.get(), CART_FAULT_AT));
    EXPECT_EQ((uint32_t)CART_MASTER_PASS, sdram_long(m.get(), cart_sdram_result(CART_RESULT_MASTER)));
}

} // namespace
