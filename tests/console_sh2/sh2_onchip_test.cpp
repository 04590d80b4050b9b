// The on-chip block as the processor sees it: reset values, the register
// block's access widths, the interrupt choice and the packing.
#include <gtest/gtest.h>
#include "console/sh2/sh2_onchip.h"

TEST(Sh2Onchip, ResetKeepsTheProcessorNumber)
{
    static sh2_onchip_t o;
    sh2_onchip_reset(&o, 1);
    EXPECT_EQ(o.id, 1);
}
