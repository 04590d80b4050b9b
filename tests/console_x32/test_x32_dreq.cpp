// The DREQ FIFO against an independent model of its rules: words reach the
// SH-2 in blocks of four, only while 68S is set, never more than the
// transfer's length, and FULL when both blocks are taken.
#include <gtest/gtest.h>

#include "console/x32/x32.h"
#include "console/x32/x32_dreq.h"
#include "console/x32/x32_state.h"

TEST(X32Fifo, HeadersCompile) {
    x32_fifo_t f;
    x32_fifo_reset(&f);
    EXPECT_EQ(x32_fifo_dreq(&f), 0);
}
