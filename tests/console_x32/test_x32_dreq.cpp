// The DREQ FIFO against an independent model of its rules: words reach the
// SH-2 only in complete blocks of four, only while 68S is set, never more
// than the transfer's length, and FULL once two blocks are taken.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "console/x32/x32.h"

namespace {

// The rules restated: every accepted word in order; the SH-2 has read r of
// them; a block is freed only when all four of its words are read.
struct fifo_model_t {
    std::vector<uint16_t> accepted;
    size_t read = 0;
    size_t length = 0;
    bool active = false;

    size_t occupancy() const { return accepted.size() - read / 4 * 4; }
    bool full() const { return occupancy() >= 8; }
    bool dreq() const { return accepted.size() / 4 * 4 > read; }
    void start(size_t n) { accepted.clear(); read = 0; length = n; active = true; }
    void push(uint16_t w) {
        if (active && accepted.size() < length && !full()) accepted.push_back(w);
    }
    uint16_t pop() {
        if (!dreq()) return 0;
        uint16_t w = accepted[read++];
        if (read == length) { active = false; accepted.clear(); read = 0; }
        return w;
    }
};

struct sys_fixture_t {
    x32_sys_t s;
    sys_fixture_t() { x32_sys_reset(&s); }
    void start(uint16_t length) {
        x32_sys_write16(&s, X32_68K, X32_SYS_DREQ_CONTROL, 0);
        x32_sys_write16(&s, X32_68K, X32_SYS_DREQ_LENGTH, length);
        x32_sys_write16(&s, X32_68K, X32_SYS_DREQ_CONTROL, X32_DREQ_68S);
    }
    void push(uint16_t w) { x32_sys_write16(&s, X32_68K, X32_SYS_FIFO, w); }
    uint16_t pop() { return x32_sys_read16(&s, X32_MASTER, X32_SYS_FIFO); }
    bool full_68k() { return x32_sys_read16(&s, X32_68K, X32_SYS_DREQ_CONTROL) & X32_DREQ_FULL_68K; }
    bool empty_sh() { return x32_sys_read16(&s, X32_MASTER, X32_SYS_DREQ_CONTROL) & X32_DREQ_EMPTY_SH; }
    bool full_sh() { return x32_sys_read16(&s, X32_SLAVE, X32_SYS_DREQ_CONTROL) & X32_DREQ_FULL_SH; }
    bool active() { return x32_sys_read16(&s, X32_68K, X32_SYS_DREQ_CONTROL) & X32_DREQ_68S; }
};

} // namespace

class FifoAgainstModel : public ::testing::TestWithParam<int> {};

// Random interleavings of 68000 writes and SH-2 reads, with the observable
// lines compared after every step.
TEST_P(FifoAgainstModel, SameWordsFlagsAndLines) {
    std::mt19937 rng((unsigned)GetParam());
    sys_fixture_t f;
    fifo_model_t m;
    uint16_t next = 0x1001;
    for (int transfer = 0; transfer < 6; transfer++) {
        uint16_t length = (uint16_t)(4 * (1 + rng() % 24));
        f.start(length);
        m.start(length);
        int push_bias = 1 + (int)(rng() % 4);   // pushes per read, roughly
        for (int step = 0; step < 400; step++) {
            if ((int)(rng() % (push_bias + 1)) != 0) {
                f.push(next);
                m.push(next);
                next = (uint16_t)(next * 7 + 13);
            } else {
                ASSERT_EQ(f.pop(), m.pop()) << "step " << step;
            }
            ASSERT_EQ(x32_fifo_dreq(&f.s.fifo) != 0, m.dreq()) << "step " << step;
            ASSERT_EQ(f.full_68k(), m.full());
            ASSERT_EQ(f.full_sh(), m.full());
            ASSERT_EQ(f.empty_sh(), m.occupancy() == 0);
            ASSERT_EQ(f.active(), m.active);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, FifoAgainstModel, ::testing::Range(1, 9));

TEST(X32Fifo, WordsBeforeSixtyEightSAreDropped) {
    sys_fixture_t f;
    x32_sys_write16(&f.s, X32_68K, X32_SYS_DREQ_LENGTH, 8);
    for (uint16_t w : {0x1111, 0x2222, 0x3333, 0x4444}) f.push(w);
    EXPECT_FALSE(x32_fifo_dreq(&f.s.fifo));
    x32_sys_write16(&f.s, X32_68K, X32_SYS_DREQ_CONTROL, X32_DREQ_68S);
    for (uint16_t w : {0x5555, 0x6666, 0x7777, 0x8888}) f.push(w);
    EXPECT_EQ(f.pop(), 0x5555);
}

TEST(X32Fifo, ClearingSixtyEightSEmptiesTheFifo) {
    sys_fixture_t f;
    f.start(16);
    for (uint16_t w = 1; w <= 6; w++) f.push(w);
    x32_sys_write16(&f.s, X32_68K, X32_SYS_DREQ_CONTROL, 0);
    EXPECT_FALSE(x32_fifo_dreq(&f.s.fifo));
    EXPECT_TRUE(x32_sys_read16(&f.s, X32_MASTER, X32_SYS_DREQ_CONTROL) & X32_DREQ_EMPTY_SH);
    f.start(4);
    for (uint16_t w : {0xA1, 0xA2, 0xA3, 0xA4}) f.push(w);
    EXPECT_EQ(f.pop(), 0xA1);
}

TEST(X32Fifo, BlockReadableOnlyWhenComplete) {
    sys_fixture_t f;
    f.start(8);
    for (uint16_t w : {0x0102, 0x0304, 0x0506}) f.push(w);
    EXPECT_FALSE(x32_fifo_dreq(&f.s.fifo));
    EXPECT_EQ(f.pop(), 0);   // nothing readable: nothing taken
    f.push(0x0708);
    EXPECT_TRUE(x32_fifo_dreq(&f.s.fifo));
    EXPECT_EQ(f.pop(), 0x0102);
}

// A 64-word transfer fed 65 words: the 65th is lost whether the SH-2 keeps
// up or lags, and the next transfer starts clean.
TEST(X32Fifo, SixtyFifthWordOfSixtyFourIsDropped) {
    for (int lag : {0, 1}) {
        sys_fixture_t f;
        f.start(64);
        std::vector<uint16_t> got;
        for (uint16_t i = 1; i <= 65; i++) {
            while (f.full_68k()) got.push_back(f.pop());
            f.push((uint16_t)(0x4000 + i));
            if (!lag) while (x32_fifo_dreq(&f.s.fifo)) got.push_back(f.pop());
        }
        while (x32_fifo_dreq(&f.s.fifo)) got.push_back(f.pop());
        ASSERT_EQ(got.size(), 64u) << "lag " << lag;
        for (int i = 0; i < 64; i++) EXPECT_EQ(got[i], 0x4001 + i);
        EXPECT_FALSE(f.active());
        f.push(0x9999);   // after the end: dropped too
        f.start(4);
        for (uint16_t w : {0xB1, 0xB2, 0xB3, 0xB4}) f.push(w);
        EXPECT_EQ(f.pop(), 0xB1) << "lag " << lag;
    }
}

// Writing the control register again with 68S kept (say, to change RV)
// does not restart the transfer.
TEST(X32Fifo, SixtyEightSWrittenAgainKeepsTheTransfer) {
    sys_fixture_t f;
    f.start(8);
    for (uint16_t w = 1; w <= 6; w++) f.push(w);
    x32_sys_write16(&f.s, X32_68K, X32_SYS_DREQ_CONTROL, X32_DREQ_68S | X32_DREQ_RV);
    for (uint16_t w = 7; w <= 8; w++) f.push(w);
    for (uint16_t w = 1; w <= 8; w++) EXPECT_EQ(f.pop(), w);
    EXPECT_FALSE(f.active());
}

// The words after the transfer's last one take no room even while the SH-2
// has not yet read the last block: they cannot fill the FIFO.
TEST(X32Fifo, WordsPastTheLengthTakeNoRoom) {
    sys_fixture_t f;
    f.start(64);
    for (uint16_t i = 1; i <= 60; i++) {
        f.push(i);
        while (x32_fifo_dreq(&f.s.fifo)) f.pop();
    }
    for (uint16_t i = 61; i <= 68; i++) f.push(i);
    EXPECT_FALSE(f.full_68k());
    for (uint16_t i = 61; i <= 64; i++) EXPECT_EQ(f.pop(), i);
    EXPECT_FALSE(x32_fifo_dreq(&f.s.fifo));
    EXPECT_FALSE(f.active());
}

TEST(X32Fifo, FullWhenBothBlocksTakenAndWriteLost) {
    sys_fixture_t f;
    f.start(32);
    for (uint16_t w = 1; w <= 7; w++) f.push(w);
    EXPECT_FALSE(f.full_68k());
    f.push(8);
    EXPECT_TRUE(f.full_68k());
    f.push(9);   // lost
    for (uint16_t w = 1; w <= 3; w++) EXPECT_EQ(f.pop(), w);
    EXPECT_TRUE(f.full_68k());   // the first block frees only when read whole
    EXPECT_EQ(f.pop(), 4);
    EXPECT_FALSE(f.full_68k());
    f.push(10);
    for (uint16_t w = 5; w <= 8; w++) EXPECT_EQ(f.pop(), w);
    for (uint16_t w = 11; w <= 13; w++) f.push(w);
    EXPECT_EQ(f.pop(), 10);
}
