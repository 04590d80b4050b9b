// The VDP's DMA: each kind moves the right bytes (68000 memory with its
// 128 KB source wrap into VRAM, CRAM and VSRAM; fill of odd length and its
// first word; overlapping copy), the bytes a line each kind moves, and how
// long the 68000 is held.
#include "console_vdp/vdp_kit.h"
#include "console/vdp/vdp_dma.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace {

void set_length(vdp_kit_t *k, uint32_t length)
{
    kit_register(k, VDP_REG_DMA_LENGTH_LOW, (int)(length & 0xFF));
    kit_register(k, VDP_REG_DMA_LENGTH_HIGH, (int)(length >> 8 & 0xFF));
}

void set_68k_source(vdp_kit_t *k, uint32_t address)
{
    kit_register(k, VDP_REG_DMA_SOURCE_LOW, (int)(address >> 1 & 0xFF));
    kit_register(k, VDP_REG_DMA_SOURCE_MID, (int)(address >> 9 & 0xFF));
    kit_register(k, VDP_REG_DMA_SOURCE_HIGH, (int)(address >> 17 & 0x7F));
}

void set_copy_source(vdp_kit_t *k, uint32_t address, uint32_t length)
{
    set_length(k, length);
    kit_register(k, VDP_REG_DMA_SOURCE_LOW, (int)(address & 0xFF));
    kit_register(k, VDP_REG_DMA_SOURCE_MID, (int)(address >> 8 & 0xFF));
    kit_register(k, VDP_REG_DMA_SOURCE_HIGH, 0xC0);
}

void put_68k_word(vdp_kit_t *k, uint32_t address, uint16_t w)
{
    k->m68k[address] = (uint8_t)(w >> 8);
    k->m68k[address + 1] = (uint8_t)w;
}

uint16_t pattern(uint32_t address)
{
    return (uint16_t)(address * 0x9E37u >> 3 ^ 0x5A5A);
}

// Runs until the DMA is over (the 68000's hold and then some).
void finish_dma(vdp_kit_t *k)
{
    for (int i = 0; i < 2000 && k->chip.dma_kind != VDP_DMA_NONE; i++)
        vdp_run(&k->chip, VDP_MCLK_PER_LINE);
    ASSERT_EQ(k->chip.dma_kind, VDP_DMA_NONE);
}

struct from_68k_case_t {
    const char *name;
    uint8_t code;
    uint32_t source, destination;
    int words, increment;
};

void PrintTo(const from_68k_case_t &c, std::ostream *os)
{
    *os << c.name;
}


class DmaFrom68k : public ::testing::TestWithParam<from_68k_case_t> {};

// Source words walk inside their 128 KB block: past its end the next word is
// the block's first.
TEST_P(DmaFrom68k, MovesTheSourceWords)
{
    const from_68k_case_t &c = GetParam();
    vdp_kit_t *k = kit_new();
    for (uint32_t a = 0; a < KIT_M68K_MEMORY; a += 2)
        put_68k_word(k, a, pattern(a));
    kit_register(k, VDP_REG_MODE2, 0x54);
    kit_register(k, VDP_REG_INCREMENT, c.increment);
    set_length(k, (uint32_t)c.words);
    set_68k_source(k, c.source);
    kit_command(k, (uint8_t)(c.code | VDP_CODE_DMA), c.destination);
    EXPECT_EQ(k->chip.dma_kind, VDP_DMA_M68K);
    finish_dma(k);
    uint32_t block = c.source & ~0x1FFFFu, s = c.source, d = c.destination;
    for (int i = 0; i < c.words; i++) {
        uint16_t want = pattern(s);
        if (c.code == VDP_CODE_VRAM_WRITE)   // an odd address takes the bytes swapped
            EXPECT_EQ(vdp_vram_word(&k->chip, d), (d & 1) ? (uint16_t)(want >> 8 | want << 8) : want)
                << "word " << i;
        else if (c.code == VDP_CODE_CRAM_WRITE)
            EXPECT_EQ(k->chip.cram[(d >> 1) & 63], want & 0x0EEE) << "word " << i;
        else
            EXPECT_EQ(k->chip.vsram[(d >> 1) & 63], want & 0x07FF) << "word " << i;
        s = block | ((s + 2) & 0x1FFFF);
        d = (d + (uint32_t)c.increment) & 0xFFFF;
    }
    EXPECT_EQ(k->chip.regs[VDP_REG_DMA_LENGTH_LOW] | k->chip.regs[VDP_REG_DMA_LENGTH_HIGH], 0);
    EXPECT_EQ(k->chip.regs[VDP_REG_DMA_SOURCE_LOW], (int)(s >> 1 & 0xFF));
    EXPECT_EQ(k->chip.regs[VDP_REG_DMA_SOURCE_MID], (int)(s >> 9 & 0xFF));
}

INSTANTIATE_TEST_SUITE_P(
    Vdp, DmaFrom68k,
    ::testing::Values(from_68k_case_t{ "vram", 1, 0x012340, 0x4000, 0x180, 2 },
                      from_68k_case_t{ "vram_across_128k_end", 1, 0x23FFF0, 0x8000, 24, 2 },
                      from_68k_case_t{ "vram_odd_increment", 1, 0x000200, 0x1000, 40, 3 },
                      from_68k_case_t{ "cram", 3, 0x0A0000, 0x0000, 64, 2 },
                      from_68k_case_t{ "vsram", 5, 0x03FFF8, 0x0004, 20, 2 }),
    [](const ::testing::TestParamInfo<from_68k_case_t> &i) { return std::string(i.param.name); });

// The 68000 waits while its memory is read: in vertical blank with 40
// columns, 205 bytes a line, so 256 words take 512 slot bytes: two lines and
// the clocks of 102 more bytes.
TEST(VdpDma, M68kIsHeldForTheTransfer)
{
    vdp_kit_t *k = kit_new();
    kit_run_to_row(k, 230);
    kit_register(k, VDP_REG_MODE2, 0x54);
    set_length(k, 256);
    set_68k_source(k, 0x1000);
    kit_command(k, VDP_CODE_VRAM_WRITE | VDP_CODE_DMA, 0);
    uint32_t clocks = 2 * 3420 + (102 * 3420 + 204) / 205;
    EXPECT_EQ(vdp_take_m68k_hold(&k->chip), clocks / 7);
    vdp_run(&k->chip, clocks - 1);
    EXPECT_EQ(k->chip.dma_kind, VDP_DMA_M68K);
    vdp_run(&k->chip, 1);
    EXPECT_EQ(k->chip.dma_kind, VDP_DMA_NONE);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_FIFO_EMPTY);
}

// Started 1000 clocks into a blank line: the rest of that line holds
// 205 - floor(1000 x 205 / 3420) = 146 slot bytes; 100 words need 200, so
// 54 more come from the next line.
TEST(VdpDma, HoldFromTheMiddleOfALine)
{
    vdp_kit_t *k = kit_new();
    kit_run_to_row(k, 240);
    vdp_run(&k->chip, 1000);
    kit_register(k, VDP_REG_MODE2, 0x54);
    set_length(k, 100);
    set_68k_source(k, 0x2000);
    kit_command(k, VDP_CODE_VRAM_WRITE | VDP_CODE_DMA, 0);
    uint32_t first_line = 205 - 1000 * 205 / 3420;
    uint32_t clocks = (3420 - 1000) + ((200 - first_line) * 3420 + 204) / 205;
    EXPECT_EQ(vdp_take_m68k_hold(&k->chip), clocks / 7);
}

// The fill model from the rule: the data word is written whole at the
// address; then its high byte goes to (address XOR 1), `length` times,
// the address moving by the increment.
void model_fill(std::vector<uint8_t> &vram, uint32_t address, int increment, uint32_t length, uint16_t word)
{
    uint32_t a = address & 0xFFFE;
    uint16_t w = (address & 1) ? (uint16_t)(word >> 8 | word << 8) : word;
    vram[a] = (uint8_t)(w >> 8);
    vram[a + 1] = (uint8_t)w;
    for (uint32_t i = 0; i < length; i++) {
        vram[(address ^ 1) & 0xFFFF] = (uint8_t)(word >> 8);
        address = (address + (uint32_t)increment) & 0xFFFF;
    }
}

struct fill_case_t {
    const char *name;
    uint32_t address;
    int increment;
    uint32_t length;
    uint16_t word;
};

void PrintTo(const fill_case_t &c, std::ostream *os)
{
    *os << c.name;
}


class DmaFill : public ::testing::TestWithParam<fill_case_t> {};

TEST_P(DmaFill, WritesTheHighByteAfterTheWholeFirstWord)
{
    const fill_case_t &c = GetParam();
    vdp_kit_t *k = kit_new();
    std::vector<uint8_t> want(VDP_VRAM_SIZE);
    for (uint32_t a = 0; a < VDP_VRAM_SIZE; a++)
        want[a] = k->chip.vram[a] = (uint8_t)(a * 7 + 0x55);
    kit_register(k, VDP_REG_MODE2, 0x54);
    kit_register(k, VDP_REG_INCREMENT, c.increment);
    set_length(k, c.length);
    kit_register(k, VDP_REG_DMA_SOURCE_HIGH, 0x80);
    kit_command(k, VDP_CODE_VRAM_WRITE | VDP_CODE_DMA, c.address);
    EXPECT_EQ(k->chip.dma_kind, VDP_DMA_NONE);   // waits for its word
    vdp_write_data(&k->chip, c.word);
    EXPECT_TRUE(vdp_read_status(&k->chip) & VDP_STATUS_DMA);
    finish_dma(k);
    EXPECT_FALSE(vdp_read_status(&k->chip) & VDP_STATUS_DMA);
    model_fill(want, c.address, c.increment, c.length, c.word);
    for (uint32_t a = 0; a < VDP_VRAM_SIZE; a++)
        ASSERT_EQ(k->chip.vram[a], want[a]) << "address " << a;
}

INSTANTIATE_TEST_SUITE_P(
    Vdp, DmaFill,
    ::testing::Values(fill_case_t{ "odd_length", 0x1000, 1, 5, 0xAB12 },
                      fill_case_t{ "every_other_byte", 0x2000, 2, 4, 0xCD34 },
                      fill_case_t{ "odd_address", 0x3001, 1, 7, 0x9876 },
                      fill_case_t{ "long_run", 0x8000, 1, 0x1001, 0x4321 }),
    [](const ::testing::TestParamInfo<fill_case_t> &i) { return std::string(i.param.name); });

// A fill set up but followed by another command before its word: the word
// goes to the new address and no fill runs.
TEST(VdpDma, NewCommandDropsAWaitingFill)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE2, 0x54);
    set_length(k, 16);
    kit_register(k, VDP_REG_DMA_SOURCE_HIGH, 0x80);
    kit_command(k, VDP_CODE_VRAM_WRITE | VDP_CODE_DMA, 0x1000);
    kit_command(k, VDP_CODE_VRAM_WRITE, 0x2000);
    vdp_write_data(&k->chip, 0xEE11);
    EXPECT_EQ(k->chip.dma_kind, VDP_DMA_NONE);
    kit_run_frame(k);
    EXPECT_EQ(vdp_vram_word(&k->chip, 0x2000), 0xEE11);
    EXPECT_EQ(k->chip.vram[0x2003], 0);
    EXPECT_EQ(k->chip.vram[0x1001], 0);
}

TEST(VdpDma, FillToCramWritesWholeWords)
{
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE2, 0x54);
    set_length(k, 3);
    kit_register(k, VDP_REG_DMA_SOURCE_HIGH, 0x80);
    kit_command(k, VDP_CODE_CRAM_WRITE | VDP_CODE_DMA, 0x10);
    vdp_write_data(&k->chip, 0x0A4C);
    finish_dma(k);
    for (int i = 8; i < 11; i++)
        EXPECT_EQ(k->chip.cram[i], 0x0A4C & 0x0EEE);
    EXPECT_EQ(k->chip.cram[11], 0);
}

// Copy moves byte by byte in order, so an overlapping copy one byte ahead
// repeats the first byte.
TEST(VdpDma, CopyMovesBytesInOrderAndOverlaps)
{
    vdp_kit_t *k = kit_new();
    for (int i = 0; i < 32; i++)
        k->chip.vram[0x3000 + i] = (uint8_t)(0x10 + i);
    kit_register(k, VDP_REG_MODE2, 0x54);
    kit_register(k, VDP_REG_INCREMENT, 1);
    set_copy_source(k, 0x3000, 8);
    kit_command(k, VDP_CODE_DMA, 0x3001);
    finish_dma(k);
    for (int i = 1; i <= 8; i++)
        EXPECT_EQ(k->chip.vram[0x3000 + i], 0x10) << i;
    EXPECT_EQ(k->chip.vram[0x3009], 0x19);
    // Apart, with increment 2: every other destination byte.
    kit_register(k, VDP_REG_INCREMENT, 2);
    set_copy_source(k, 0x3010, 4);
    kit_command(k, VDP_CODE_DMA, 0x5000);
    finish_dma(k);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(k->chip.vram[0x5000 + 2 * i], 0x20 + i);
        EXPECT_EQ(k->chip.vram[0x5001 + 2 * i], 0);
    }
}

struct rate_case_t {
    const char *name;
    int h40, row, display;
    int kind;          // 0 from the 68000, 1 fill, 2 copy
    uint32_t bytes;    // a line
};

void PrintTo(const rate_case_t &c, std::ostream *os)
{
    *os << c.name;
}


class DmaRate : public ::testing::TestWithParam<rate_case_t> {};

TEST_P(DmaRate, BytesALine)
{
    const rate_case_t &c = GetParam();
    vdp_kit_t *k = kit_new();
    kit_register(k, VDP_REG_MODE4, c.h40 ? 0x81 : 0x00);
    kit_run_to_row(k, c.row);
    kit_register(k, VDP_REG_MODE2, c.display ? 0x54 : 0x14);
    kit_register(k, VDP_REG_INCREMENT, 1);
    set_length(k, 0x4000);
    if (c.kind == 0) {
        set_68k_source(k, 0);
        kit_command(k, VDP_CODE_VRAM_WRITE | VDP_CODE_DMA, 0);
    } else if (c.kind == 1) {
        kit_register(k, VDP_REG_DMA_SOURCE_HIGH, 0x80);
        kit_command(k, VDP_CODE_VRAM_WRITE | VDP_CODE_DMA, 0);
        vdp_write_data(&k->chip, 0);
    } else {
        kit_register(k, VDP_REG_DMA_SOURCE_HIGH, 0xC0);
        kit_command(k, VDP_CODE_DMA, 0x8000);
    }
    uint32_t before = k->chip.dma_left;
    vdp_run(&k->chip, VDP_MCLK_PER_LINE);
    uint32_t moved = before - k->chip.dma_left;
    EXPECT_EQ(c.kind == 0 ? moved * 2 : moved, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Vdp, DmaRate,
    ::testing::Values(rate_case_t{ "m68k_h40_active", 1, 20, 1, 0, 18 },
                      rate_case_t{ "m68k_h40_blank", 1, 230, 1, 0, 204 },   // 205: whole words only
                      rate_case_t{ "m68k_h32_active", 0, 20, 1, 0, 16 },
                      rate_case_t{ "m68k_h32_display_off", 0, 20, 0, 0, 166 },
                      rate_case_t{ "fill_h40_active", 1, 100, 1, 1, 17 },
                      rate_case_t{ "fill_h40_blank", 1, 250, 1, 1, 204 },
                      rate_case_t{ "fill_h32_active", 0, 100, 1, 1, 15 },
                      rate_case_t{ "fill_h32_blank", 0, 240, 1, 1, 166 },
                      rate_case_t{ "copy_h40_active", 1, 0, 1, 2, 9 },
                      rate_case_t{ "copy_h40_blank", 1, 224, 1, 2, 102 },
                      rate_case_t{ "copy_h32_active", 0, 5, 1, 2, 8 },
                      rate_case_t{ "copy_h32_blank", 0, 261, 1, 2, 83 }),
    [](const ::testing::TestParamInfo<rate_case_t> &i) { return std::string(i.param.name); });

} // namespace
