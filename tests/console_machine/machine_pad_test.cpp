// The six-button pad on port 1: the reads of a round of TH changes against
// the pad's protocol written out by hand, the count starting again after TH
// has been still for 1.5 ms, and the count carried by a saved state.
#include "console_machine/machine_fixture.h"
#include "console/machine/machine_bus_68k.h"
#include "console/machine/machine_pad.h"
#include "console_machine/machine_state_copy.h"

using namespace machine_cart;
using namespace machine_fixture;
using namespace machine_state_copy;

namespace {

constexpr uint32_t PAD_DATA = 0xA10003, PAD_CONTROL = 0xA10009;
constexpr uint8_t TH = 0x40;
// Pressed: U, R, B, A, Z, X ("UDLRBCASZYXM" bits 0, 3, 4, 6, 8, 10).
constexpr uint32_t PRESSED = 1u << 0 | 1u << 3 | 1u << 4 | 1u << 6 | 1u << 8 | 1u << 10;
// The reads for PRESSED (a pressed button reads 0; bit 6 is TH):
constexpr uint8_t HIGH = 0x66;        // 0 1 C B R L D U = 0 1 1 0 0 1 1 0
constexpr uint8_t LOW = 0x22;         // 0 0 S A 0 0 D U = 0 0 1 0 0 0 1 0
constexpr uint8_t ID_LOW = 0x20;      // 0 0 S A 0 0 0 0
constexpr uint8_t EXTRA_HIGH = 0x6A;  // 0 1 C B M X Y Z = 0 1 1 0 1 0 1 0
constexpr uint8_t FOURTH_LOW = 0x2F;  // 0 0 S A 1 1 1 1
constexpr int64_t MS = 53693175 / 1000;   // MCLK in a millisecond
constexpr int64_t STILL = (53693175LL * 3 + 1000) / 2000;   // 1.5 ms in MCLK, rounded: 80540

struct pad_machine {
    booted b{build({}, {})};
    machine_t *m = b.m.get();
    pad_machine()
    {
        m->buttons = PRESSED;
        machine_68k_write8(m, PAD_DATA, TH);
        machine_68k_write8(m, PAD_CONTROL, TH);   // TH an output, high
    }
    uint8_t th(uint8_t level)
    {
        machine_68k_write8(m, PAD_DATA, level);
        return (uint8_t)machine_68k_read8(m, PAD_DATA);
    }
    void wait(int64_t mclk) { machine_run_to(m, m->now + mclk); }
};

TEST(MachinePad, ARoundOfThChangesReadsTheSixButtonSequence)
{
    pad_machine p;
    EXPECT_EQ(HIGH, machine_68k_read8(p.m, PAD_DATA));
    const struct { uint8_t level, want; } steps[] = {
        {0, LOW}, {TH, HIGH}, {0, LOW}, {TH, HIGH}, {0, ID_LOW}, {TH, EXTRA_HIGH},
        {0, FOURTH_LOW}, {TH, HIGH}, {0, LOW},   // a fifth fall is the first of a new round
        {TH, HIGH}, {0, LOW}, {TH, HIGH}, {0, ID_LOW},
    };
    int step = 0;
    for (const auto &s : steps)
        EXPECT_EQ(s.want, p.th(s.level)) << "step " << step++;
}

TEST(MachinePad, OnlyChangesOfThCount)
{
    pad_machine p;
    EXPECT_EQ(LOW, p.th(0));
    EXPECT_EQ(LOW, p.th(0));                    // written again: no fall
    machine_68k_write8(p.m, PAD_CONTROL, TH);   // control again: TH unchanged
    EXPECT_EQ(HIGH, p.th(TH));
    EXPECT_EQ(HIGH, p.th(TH));
    EXPECT_EQ(LOW, p.th(0));
    p.th(TH);
    EXPECT_EQ(ID_LOW, p.th(0));
}

TEST(MachinePad, ThChangedThroughTheControlRegisterCounts)
{
    // Data bit 6 at 0: TH follows the control bit (an input is pulled high).
    pad_machine p;
    machine_68k_write8(p.m, PAD_CONTROL, 0);
    machine_68k_write8(p.m, PAD_DATA, 0);
    const struct { uint8_t control, want; } steps[] = {
        {TH, LOW}, {0, HIGH}, {TH, LOW}, {0, HIGH}, {TH, ID_LOW}, {0, EXTRA_HIGH},
    };
    int step = 0;
    for (const auto &s : steps) {
        machine_68k_write8(p.m, PAD_CONTROL, s.control);
        EXPECT_EQ(s.want, machine_68k_read8(p.m, PAD_DATA)) << "step " << step++;
    }
}

// After two full TH cycles, TH stays high for `still`; then two more cycles.
struct timeout_case { const char *name; int64_t still; uint8_t high_after, reads[3]; };

void PrintTo(const timeout_case &c, std::ostream *os) { *os << c.name; }

class MachinePadTimeout : public ::testing::TestWithParam<timeout_case> {};

TEST_P(MachinePadTimeout, TheCountStartsAgainAfterThIsStillForOneAndAHalfMs)
{
    const timeout_case &c = GetParam();
    pad_machine p;
    for (int i = 0; i < 2; i++) {
        p.th(0);
        p.th(TH);
    }
    p.wait(c.still);
    EXPECT_EQ(c.high_after, machine_68k_read8(p.m, PAD_DATA));
    EXPECT_EQ(c.reads[0], p.th(0));
    EXPECT_EQ(c.reads[1], p.th(TH));
    EXPECT_EQ(c.reads[2], p.th(0));
}

const timeout_case TIMEOUT_CASES[] = {
    {"ShortPause", 1 * MS, HIGH, {ID_LOW, EXTRA_HIGH, FOURTH_LOW}},
    {"JustUnder", 14 * MS / 10, HIGH, {ID_LOW, EXTRA_HIGH, FOURTH_LOW}},
    {"JustOver", 16 * MS / 10, HIGH, {LOW, HIGH, LOW}},
    {"AFrame", 17 * MS, HIGH, {LOW, HIGH, LOW}},
};

INSTANTIATE_TEST_SUITE_P(Pauses, MachinePadTimeout, ::testing::ValuesIn(TIMEOUT_CASES),
                         [](const ::testing::TestParamInfo<timeout_case> &info) { return std::string(info.param.name); });

TEST(MachinePad, TurningThIntoAnInputWhileHighIsNoChange)
{
    // TH output high, then an input pulled high, then an output high again:
    // the level never moves, so the still time runs on from the last real change.
    pad_machine p;
    for (int i = 0; i < 2; i++) {
        p.th(0);
        p.th(TH);
    }
    p.wait(1 * MS);
    machine_68k_write8(p.m, PAD_CONTROL, 0);
    EXPECT_EQ(HIGH, machine_68k_read8(p.m, PAD_DATA));
    p.wait(MS / 2);
    machine_68k_write8(p.m, PAD_CONTROL, TH);
    p.wait(MS / 10);   // 1.6 ms since TH last moved
    EXPECT_EQ(LOW, p.th(0));
    EXPECT_EQ(HIGH, p.th(TH));
}

TEST(MachinePad, TheCountStartsAgainAtExactlyOneAndAHalfMs)
{
    // The change dated through the state, to the MCLK: still for 1.5 ms less
    // one clock keeps the extras showing; 1.5 ms ends the round.
    const struct { int64_t still; uint8_t want; } cases[] = {
        {STILL - 1, EXTRA_HIGH}, {STILL, HIGH}, {STILL + 1, HIGH},
    };
    for (const auto &c : cases) {
        pad_machine p;
        p.wait(3 * MS);
        const int64_t changed = machine_cpu_time(p.m, MACHINE_68K) - c.still;
        uint8_t bytes[10] = {1, 3};
        for (int i = 0; i < 8; i++)
            bytes[2 + i] = (uint8_t)(changed >> 8 * i);
        ASSERT_EQ(1, machine_pad_state_load(p.m, bytes, sizeof bytes));
        EXPECT_EQ(c.want, machine_68k_read8(p.m, PAD_DATA)) << c.still;
    }
}

TEST(MachinePad, TheExtraButtonsTimeOutWhileShown)
{
    pad_machine p;
    for (int i = 0; i < 2; i++) {
        p.th(0);
        p.th(TH);
    }
    p.th(0);
    EXPECT_EQ(EXTRA_HIGH, p.th(TH));
    p.wait(16 * MS / 10);
    EXPECT_EQ(HIGH, machine_68k_read8(p.m, PAD_DATA));
}

TEST(MachinePad, AStateCarriesTheCountAndAStateWithoutItResetsThePad)
{
    pad_machine p, q;
    p.wait(3 * MS);
    for (int i = 0; i < 2; i++) {
        p.th(0);
        p.th(TH);
    }
    p.th(0);
    p.th(TH);   // extras showing
    std::vector<chunk_t> chunks = save_chunks(p.m);
    ASSERT_GE(chunks.size(), 5u);
    EXPECT_EQ(24, chunks[3].id);
    EXPECT_EQ(MACHINE_PAD_CHUNK, chunks[4].id);
    ASSERT_EQ(10u, chunks[4].bytes.size());
    EXPECT_EQ(1, chunks[4].bytes[0]);
    EXPECT_EQ(3, chunks[4].bytes[1]);
    // The time of the last change: the 68000's time, which the test's writes did not move.
    const int64_t changed = machine_cpu_time(p.m, MACHINE_68K);
    EXPECT_GT(changed, 0);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ((uint8_t)(changed >> 8 * i), chunks[4].bytes[2 + i]) << i;

    load_chunks(q.m, chunks);
    EXPECT_EQ(EXTRA_HIGH, machine_68k_read8(q.m, PAD_DATA));
    EXPECT_EQ(FOURTH_LOW, q.th(0));

    chunks.erase(chunks.begin() + 4);
    load_chunks(q.m, chunks);
    // As after power-on: no fall counted, no change of TH dated.
    const std::vector<chunk_t> reset = save_chunks(q.m);
    ASSERT_GE(reset.size(), 5u);
    EXPECT_EQ(std::vector<uint8_t>({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), reset[4].bytes);
    EXPECT_EQ(HIGH, machine_68k_read8(q.m, PAD_DATA));
    const uint8_t first_round[] = {LOW, HIGH, LOW, HIGH, ID_LOW};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(first_round[i], q.th(i % 2 ? TH : 0)) << i;
}

TEST(MachinePad, RefusedChunksLeaveThePadAsItWas)
{
    pad_machine p;
    p.th(0);
    const uint8_t good[10] = {1, 2, 0xE8, 0x03, 0, 0, 0, 0, 0, 0};
    const struct { const char *what; uint32_t size; int at; uint8_t value; } cases[] = {
        {"short", 9, 0, 1}, {"layout", 10, 0, 2}, {"count", 10, 1, 5}, {"negative time", 10, 9, 0x80},
    };
    for (const auto &c : cases) {
        uint8_t bytes[10];
        std::memcpy(bytes, good, sizeof bytes);
        bytes[c.at] = c.value;
        EXPECT_EQ(0, machine_state_load_chunk(p.m, MACHINE_PAD_CHUNK, bytes, c.size)) << c.what;
    }
    EXPECT_EQ(1, p.m->pad_falls);
}

TEST(MachinePad, AcceptedChunksSetTheCountAndTime)
{
    pad_machine p;
    p.th(0);
    const struct { uint8_t bytes[10]; uint8_t falls; int64_t mclk; } cases[] = {
        {{1, 2, 0xE8, 0x03, 0, 0, 0, 0, 0, 0}, 2, 1000},
        {{1, 4, 0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F}, 4, 0x0FEDCBA987654321},   // last of a round
        {{1, 3, 0, 0, 0, 0, 0, 0, 0, 0}, 3, 0},   // power-on's time
    };
    for (const auto &c : cases) {
        p.m->pad_th_mclk = 77;
        EXPECT_EQ(1, machine_pad_state_load(p.m, c.bytes, sizeof c.bytes)) << (int)c.falls;
        EXPECT_EQ(c.falls, p.m->pad_falls);
        EXPECT_EQ(c.mclk, p.m->pad_th_mclk);
    }
}

TEST(MachinePad, TheSaveWritesOnlyItsOwnBytes)
{
    pad_machine p;
    p.m->pad_falls = 2;
    p.m->pad_th_mclk = 0x0123456789ABCD;
    uint8_t out[12];
    std::memset(out, 0x5A, sizeof out);
    machine_pad_state_save(p.m, out);
    const uint8_t want[12] = {1, 2, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 0, 0x5A, 0x5A};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(want[i], out[i]) << i;
}

TEST(MachinePad, ATimeAfterTheStatesOwnIsTakenAsNow)
{
    // A change dated in the future would keep the count from ever timing out.
    pad_machine p;
    p.wait(2 * MS);
    const uint8_t future[10] = {1, 3, 0, 0, 0, 0, 0, 0, 0, 0x40};
    ASSERT_EQ(1, machine_state_load_chunk(p.m, MACHINE_PAD_CHUNK, future, 10));
    machine_state_loaded(p.m);
    EXPECT_EQ(EXTRA_HIGH, machine_68k_read8(p.m, PAD_DATA));
    p.wait(16 * MS / 10);
    EXPECT_EQ(HIGH, machine_68k_read8(p.m, PAD_DATA));
}

} // namespace
