// The VDP's ports: commands, register writes, the three memories through the
// data port with the increment, the status word and the write FIFO.
#include "console_vdp/vdp_kit.h"
#include "console/vdp/vdp_dma.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct access_case_t {
    const char *name;
    uint8_t write_code, read_code;
    uint32_t address;
    int increment;
    uint16_t mask;       // bits the memory keeps
};

void PrintTo(const access_case_t &c, std::ostream *os)
{
    *os << c.name;
}


class PortAccess : public ::testing::TestWithParam<access_case_t> {};

// Five words written from an address with an increment read back from the
// same places, each moved by the increment, with the memory's own bits.
TEST_P(PortAccess, WordsGoWhereTheIncrementSends)
{
    const access_case_t &c = GetParam();
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_INCREMENT, c.increment);
    const uint16_t words[5] = { 0x1357, 0x2468, 0x9ABC, 0xDEF0, 0x0F1E };
    kit_command(k, c.write_code, c.address);
    for (uint16_t w : words)
        vdp_write_data(&k->chip, w);
    EXPECT_EQ(k->chip.address, (c.address + 5u * (uint32_t)c.increment) & 0xFFFF);
    kit_command(k, c.read_code, c.address);
    for (int i = 0; i < 5; i++) {
        uint16_t got = vdp_read_data(&k->chip) & c.mask;
        EXPECT_EQ(got, words[i] & c.mask) << "word " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vdp, PortAccess,
    ::testing::Values(access_case_t{ "vram_by_2", 1, 0, 0xC100, 2, 0xFFFF },
                      access_case_t{ "vram_by_4_high", 1, 0, 0xFFF8, 4, 0xFFFF },
                      access_case_t{ "cram_by_2", 3, 8, 0x0010, 2, 0x0EEE },
                      access_case_t{ "cram_by_6", 3, 8, 0x0002, 6, 0x0EEE },
                      access_case_t{ "vsram_by_2", 5, 4, 0x0004, 2, 0x07FF },
                      access_case_t{ "vsram_by_8", 5, 4, 0x0000, 8, 0x07FF }),
    [](const ::testing::TestParamInfo<access_case_t> &i) { return std::string(i.param.name); });

TEST(VdpPorts, CommandWordsSetAddressAndCode)
{
    vdp_kit_t *k = kit_new();
    vdp_write_control(&k->chip, 0x7ABC);
    vdp_write_control(&k->chip, 0x0093);
    EXPECT_EQ(k->chip.address, 0xFABCu);
    EXPECT_EQ(k->chip.code, 0x25);   // CD5 and the VRAM write code (no DMA: disabled)
    EXPECT_EQ(k->chip.dma_kind, VDP_DMA_NONE);
}

TEST(VdpPorts, OddVramAddressSwapsTheBytes)
{
    vdp_kit_t *k = kit_new();
    kit_command(k, 1, 0x2001);
    vdp_write_data(&k->chip, 0xA1B2);
    EXPECT_EQ(k->chip.vram[0x2000], 0xB2);
    EXPECT_EQ(k->chip.vram[0x2001], 0xA1);
}

TEST(VdpPorts, RegisterWritesKeepTheirValues)
{
    vdp_kit_t *k = kit_new();
    for (int reg = 0; reg < 24; reg++)
        kit_register(k, reg, 0x11 * (reg % 15) + 3);
    for (int reg = 0; reg < 24; reg++)
        EXPECT_EQ(k->chip.regs[reg], 0x11 * (reg % 15) + 3);
}

TEST(VdpPorts, StatusReadForgetsHalfCommandAndClearsSpriteFlags)
{
    vdp_kit_t *k = kit_new();
    vdp_write_control(&k->chip, 0x4000);
    k->chip.sprite_overflow = k->chip.sprite_collision = 1;
    uint16_t s = vdp_read_status(&k->chip);
    EXPECT_TRUE(s & VDP_STATUS_OVERFLOW);
    EXPECT_TRUE(s & VDP_STATUS_COLLISION);
    EXPECT_TRUE(s & VDP_STATUS_FIFO_EMPTY);
    EXPECT_EQ(s & 0xFC00, VDP_STATUS_OPEN_BUS);
    EXPECT_EQ(k->chip.pending, 0);
    s = vdp_read_status(&k->chip);
    EXPECT_FALSE(s & (VDP_STATUS_OVERFLOW | VDP_STATUS_COLLISION));
    // With the half command forgotten, 0x8F04 is a register write again.
    kit_register(k, VDP_REG_INCREMENT, 4);
    EXPECT_EQ(k->chip.regs[VDP_REG_INCREMENT], 4);
}

TEST(VdpPorts, PalChipSaysSo)
{
    EXPECT_TRUE(vdp_read_status(&kit_new(1)->chip) & VDP_STATUS_PAL);
    EXPECT_FALSE(vdp_read_status(&kit_new(0)->chip) & VDP_STATUS_PAL);
}

TEST(VdpPorts, CramReadFillsUndrivenBitsFromLastWrite)
{
    vdp_kit_t *k = kit_new();
    kit_cram(k, 3, 0x0ACE);
    kit_command(k, 1, 0x0000);
    vdp_write_data(&k->chip, 0xF111);
    kit_command(k, 8, 6);
    EXPECT_EQ(vdp_read_data(&k->chip), (0x0ACE & 0x0EEE) | (0xF111 & 0xF111 & ~0x0EEE));
}

// During the active picture of 40 columns, 18 bytes a line (nine words)
// leave the FIFO: four quick words fill it, a fifth makes the 68000 wait,
// and a line later it is empty again.
TEST(VdpPorts, FifoFillsInActivePictureAndDrains)
{
    vdp_kit_t *k = kit_new();
    kit_run_to_row(k, 50);
    vdp_run(&k->chip, 100);
    kit_command(k, 1, 0x1000);
    for (int i = 0; i < 4; i++)
        vdp_write_data(&k->chip, (uint16_t)i);
    uint16_t s = vdp_read_status(&k->chip);
    EXPECT_TRUE(s & VDP_STATUS_FIFO_FULL);
    EXPECT_FALSE(s & VDP_STATUS_FIFO_EMPTY);
    EXPECT_EQ(vdp_take_m68k_hold(&k->chip), 0u);
    vdp_write_data(&k->chip, 4);
    // The first word leaves once two slot bytes have passed: 3420 / 18 x 2
    // master clocks, less the 100 already run, in 68000 cycles.
    uint32_t hold = vdp_take_m68k_hold(&k->chip);
    EXPECT_GE(hold, (2 * 3420 / 18 - 100) / 7 - 1);
    EXPECT_LE(hold, (2 * 3420 / 18 - 100) / 7 + 1);
    vdp_run(&k->chip, VDP_MCLK_PER_LINE);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_FIFO_EMPTY);
}

// A read waits for the FIFO to empty: three words in the active picture
// leave after 6 slot bytes, 6 x 3420 / 18 master clocks from the line's start.
TEST(VdpPorts, ReadWaitsForTheFifo)
{
    vdp_kit_t *k = kit_new();
    kit_run_to_row(k, 60);
    kit_command(k, 1, 0x2000);
    for (int i = 0; i < 3; i++)
        vdp_write_data(&k->chip, 0x1111);
    kit_command(k, 0, 0x2000);
    EXPECT_EQ(vdp_read_data(&k->chip), 0x1111);
    EXPECT_EQ(vdp_take_m68k_hold(&k->chip), (uint32_t)(6 * 3420 / 18) / 7);
    // With the FIFO empty, no wait.
    vdp_run(&k->chip, 6 * 3420 / 18);
    vdp_read_data(&k->chip);
    EXPECT_EQ(vdp_take_m68k_hold(&k->chip), 0u);
}

} // namespace
