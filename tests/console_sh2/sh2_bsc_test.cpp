// The bus state controller's registers: kept only when written with the key,
// BCR1's processor bit, the reset values; SBYCR and the user break registers kept.
#include <gtest/gtest.h>
#include "console/sh2/sh2_onchip.h"

namespace {

TEST(Sh2Bsc, KeyedLongwordWritesAreKeptAndReadBack)
{
    static sh2_onchip_t o;
    sh2_onchip_reset(&o, 0);
    const uint32_t resets[] = {0x03F0, 0x00FC, 0xAAFF, 0, 0, 0, 0};
    for (uint32_t i = 0; i < 7; i++) EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFFE0 + 4 * i, 4), resets[i]);
    for (uint32_t i = 0; i < 7; i++) sh2_onchip_write(&o, 0xFFFFFFE0 + 4 * i, 0xA55A0000 | (0x1357 * (i + 1) & 0x7FFF), 4);
    for (uint32_t i = 0; i < 7; i++) EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFFE0 + 4 * i, 4), 0x1357 * (i + 1) & 0x7FFF);
    sh2_onchip_write(&o, 0xFFFFFFE8, 0x12340021, 4);        // no key
    sh2_onchip_write(&o, 0xFFFFFFEA, 0x0021, 2);            // not a longword
    EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFFE8, 4), 0x1357u * 3 & 0x7FFF);
    EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFFEA, 2), 0x1357u * 3 & 0x7FFF);
    sh2_onchip_write(&o, 0xFFFFFE91, 0x1F, 1);
    EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFE91, 1), 0x1Fu);
    sh2_onchip_write(&o, 0xFFFFFF40, 0x89ABCDEF, 4);
    sh2_onchip_write(&o, 0xFFFFFF78, 0x4321, 2);
    EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFF40, 4), 0x89ABCDEFu);
    EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFF78, 4), 0x43210000u);
}

TEST(Sh2Bsc, TheSlaveReadsOneInBcr1sTopBit)
{
    static sh2_onchip_t o;
    sh2_onchip_reset(&o, 1);
    EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFFE0, 4), 0x83F0u);
    sh2_onchip_write(&o, 0xFFFFFFE0, 0xA55A0001, 4);
    EXPECT_EQ(sh2_onchip_read(&o, 0xFFFFFFE0, 4), 0x8001u);
}

} // namespace
