// The core's memory blocks: zeroed on arrival, kept contents across a remap
// (the smaller of the two sizes), a failed request leaving the old block.
#include "core/plat_memory.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>

namespace {

// Returns true for n of 0, so a remap that shrinks or keeps its size passes the tail check with an
// empty range.
bool all_zero(const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (p[i])
            return false;
    return true;
}

TEST(PlatMemory, NewBlocksAreZeroedAndWritable)
{
    // The sizes sit on and just past 4096 bytes, plus one large block of 5 << 20 bytes.
    for (size_t size : {size_t(1), size_t(4096), size_t(4097), size_t(5) << 20}) {
        SCOPED_TRACE(size);
        uint8_t *block = static_cast<uint8_t *>(plat_mmap(size));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(all_zero(block, size));
        memset(block, 0xA5, size);
        // Writing the last byte shows the whole requested size is usable.
        EXPECT_EQ(block[size - 1], 0xA5);
        plat_munmap(block, size);
    }
    EXPECT_EQ(plat_mmap(0), nullptr);
    plat_munmap(nullptr, 16);   // ignored
}

TEST(PlatMemory, RemapKeepsTheSmallerSizeAndZeroesTheRest)
{
    struct row { size_t from, to; };
    const row rows[] = {{0x1000, 0x3000}, {0x3000, 0x1000}, {100, 100}, {0x2345, 0x10001}};
    for (const row &r : rows) {
        SCOPED_TRACE(r.from);
        uint8_t *block = static_cast<uint8_t *>(plat_mmap(r.from));
        ASSERT_NE(block, nullptr);
        for (size_t i = 0; i < r.from; i++)
            block[i] = (uint8_t)(i * 7 + 3);
        uint8_t *moved = static_cast<uint8_t *>(plat_mremap(block, r.from, r.to));
        ASSERT_NE(moved, nullptr);
        // For example 0x3000 to 0x1000 keeps 0x1000 bytes and leaves no tail to check.
        size_t kept = r.from < r.to ? r.from : r.to;
        for (size_t i = 0; i < kept; i++)
            ASSERT_EQ(moved[i], (uint8_t)(i * 7 + 3)) << i;
        EXPECT_TRUE(all_zero(moved + kept, r.to - kept));
        plat_munmap(moved, r.to);
    }
}

TEST(PlatMemory, FailedRemapLeavesTheBlock)
{
    uint8_t *block = static_cast<uint8_t *>(plat_mmap(64));
    ASSERT_NE(block, nullptr);
    block[63] = 9;
    // A request for size 0 fails, and the old block stays valid, is still freed with its old size
    // of 64.
    EXPECT_EQ(plat_mremap(block, 64, 0), nullptr);
    EXPECT_EQ(block[63], 9);
    plat_munmap(block, 64);
}

} // namespace
