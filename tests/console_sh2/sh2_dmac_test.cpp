// The DMA controller: the 32X FIFO feeding channel 0 through DREQ0 with the
// DREQ hook's order, auto-request transfers with their end interrupt, the
// address modes and unit sizes, and what stops a channel.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "console/sh2/sh2_onchip.h"
#include "sh2_onchip_test_bus.h"

namespace {

// Channel 1's registers are channel 0's plus CH1 (0x10).
constexpr uint32_t SAR0 = 0xFFFFFF80, DAR0 = 0xFFFFFF84, TCR0 = 0xFFFFFF88, CHCR0 = 0xFFFFFF8C;
constexpr uint32_t CH1 = 0x10, VCRDMA0 = 0xFFFFFFA0, VCRDMA1 = 0xFFFFFFA8, DMAOR = 0xFFFFFFB0;
constexpr uint32_t DRCR0 = 0xFFFFFE71, IPRA = 0xFFFFFEE2;
// CHCR fields.
constexpr uint32_t DM_INC = 1u << 14, DM_DEC = 2u << 14, SM_INC = 1u << 12, SM_DEC = 2u << 12;
// TS_16 selects the 16-byte unit, moved as four longwords.
constexpr uint32_t TS_BYTE = 0, TS_WORD = 1u << 10, TS_LONG = 2u << 10, TS_16 = 3u << 10;
// The CHCR flags used below: AR is auto-request, IE is the end interrupt, TE is transfer end and
// DE enables the channel.
constexpr uint32_t AR = 1u << 9, IE = 1u << 2, TE = 1u << 1, DE = 1u;

// A snapshot taken inside the hook. It records the RAM word at the hooked address and DAR0 and
// TCR0 at that moment, so the test can check the order of write, call and register update.
struct hook_call_t { uint32_t sh2, address, word, in_memory, dar_then, tcr_then; };

// The hook receives no context pointer, so record() reaches the controller and bus through these
// globals. SetUp points them at the current fixture.
sh2_onchip_t *hooked;
test_bus_t *hooked_bus;
std::vector<hook_call_t> calls;

void record(uint32_t sh2, uint32_t address, uint32_t word)
{
    calls.push_back({sh2, address, word, test_ram_get(hooked_bus, address, 2),
                     sh2_onchip_read(hooked, DAR0, 4), sh2_onchip_read(hooked, TCR0, 4)});
}

struct Dmac : ::testing::Test {
    sh2_onchip_t o;
    test_bus_t t;
    // o.dreq_hook points at this member, so there are two ways to have no hook: setting hook to
    // null, or clearing o.dreq_hook itself.
    void (*hook)(uint32_t, uint32_t, uint32_t) = record;
    void SetUp() override
    {
        sh2_onchip_reset(&o, 0);
        o.dreq_hook = &hook;
        test_bus_init(&t);
        t.dreq_target = &o;
        hooked = &o;
        hooked_bus = &t;
        calls.clear();
    }
    uint32_t rd(uint32_t a) { return sh2_onchip_read(&o, a, 4); }
    void wr(uint32_t a, uint32_t v) { sh2_onchip_write(&o, a, v, 4); }
    // Appends the words to the test bus FIFO and raises DREQ0 to level 1.
    void feed(std::initializer_list<uint16_t> words)
    {
        t.fifo.insert(t.fifo.end(), words);
        sh2_onchip_dreq(&o, 0, 1);
    }
    // DRCR0 = 0 selects the DREQ line as the request source. The source stays fixed at the FIFO
    // because no SM bits are set, and the destination steps by 2. DMAOR's DME is written last.
    void dreq_channel(uint32_t count)
    {
        sh2_onchip_write(&o, DRCR0, 0, 1);
        wr(SAR0, TEST_FIFO_ADDRESS);
        wr(DAR0, 0x0600C000);
        wr(TCR0, count);
        wr(CHCR0, DM_INC | TS_WORD | DE);
        wr(DMAOR, 1);
    }
};

// o.id reaches the hook as sh2. Call i sees the word already in memory while DAR is still
// 0x0600C000 + 2i and TCR is still 4 - i. At the end, DAR is 0x0600C008, TCR is 0, TE is set and
// SAR is unchanged.
TEST_F(Dmac, FourFifoWordsGiveFourHookCallsEachAfterItsWordIsInMemory)
{
    o.id = 1;
    dreq_channel(4);
    feed({0x1234, 0xABCD, 0x0F0F, 0x8001});
    sh2_onchip_advance(&o, &t.bus, 1000);
    const uint16_t words[] = {0x1234, 0xABCD, 0x0F0F, 0x8001};
    ASSERT_EQ(calls.size(), 4u);
    for (uint32_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].sh2, 1u);
        EXPECT_EQ(calls[i].address, 0x0600C000u + 2 * i);
        EXPECT_EQ(calls[i].word, words[i]);
        EXPECT_EQ(calls[i].in_memory, words[i]);             // written before the call
        EXPECT_EQ(calls[i].dar_then, 0x0600C000u + 2 * i);   // destination not yet advanced
        EXPECT_EQ(calls[i].tcr_then, 4 - i);                 // count not yet dropped
    }
    EXPECT_EQ(rd(DAR0), 0x0600C008u);
    EXPECT_EQ(rd(TCR0), 0u);
    EXPECT_EQ(rd(CHCR0) & TE, TE);
    EXPECT_EQ(rd(SAR0), TEST_FIFO_ADDRESS);
}

// A count of 8 with only 4 words stops with TCR = 4 and TE clear. Extra time moves nothing, and
// the next 4 words resume the transfer, so the eighth word lands at 0x0600C000 + 14 = 0x0600C00E.
TEST_F(Dmac, AnEmptyFifoStopsTheChannelUntilMoreWordsArrive)
{
    dreq_channel(8);
    feed({1, 2, 3, 4});
    sh2_onchip_advance(&o, &t.bus, 1000);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(rd(TCR0), 4u);
    EXPECT_EQ(rd(DAR0), 0x0600C008u);
    EXPECT_EQ(rd(CHCR0) & TE, 0u);
    sh2_onchip_advance(&o, &t.bus, 1000);
    EXPECT_EQ(calls.size(), 4u);
    feed({5, 6, 7, 8});
    sh2_onchip_advance(&o, &t.bus, 1000);
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[7].address, 0x0600C00Eu);
    EXPECT_EQ(calls[7].word, 8u);
    EXPECT_EQ(rd(CHCR0) & TE, TE);
}

// The words still move with either kind of missing hook. Writing CHCR with TE = 0 clears TE and
// TCR = 1 re-arms the channel. DAR carries on at 0x0600C004.
TEST_F(Dmac, NoHookVariableOrNoHandlerStillMovesTheWords)
{
    hook = nullptr;
    dreq_channel(2);
    feed({0x4444, 0x5555});
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_EQ(test_ram_get(&t, 0x0600C002, 2), 0x5555u);
    o.dreq_hook = nullptr;
    wr(CHCR0, DM_INC | TS_WORD | DE);   // TE cleared by writing 0
    wr(TCR0, 1);
    feed({0x6666});
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_EQ(test_ram_get(&t, 0x0600C004, 2), 0x6666u);
    EXPECT_TRUE(calls.empty());
}

// Eight source longs of 0x01020304 × (i + 3) are copied by channel 1. No interrupt is pending
// before DME is set. Once TE is set, the level 7 request carries VCRDMA1's 0x48, and only writing
// TE = 0 withdraws it.
TEST_F(Dmac, AutoRequestCopiesAndRaisesTheEndInterruptWithItsVector)
{
    for (uint32_t i = 0; i < 32; i += 4) test_ram_put(&t, 0x06000000 + i, 0x01020304u * (i + 3), 4);
    wr(SAR0 + CH1, 0x06000000);
    wr(DAR0 + CH1, 0x06001000);
    wr(TCR0 + CH1, 8);
    wr(VCRDMA1, 0x48);
    sh2_onchip_write(&o, IPRA, 0x0700, 2);
    wr(CHCR0 + CH1, DM_INC | SM_INC | TS_LONG | AR | IE | DE);
    uint32_t vector = 0;
    EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 0);
    wr(DMAOR, 1);
    sh2_onchip_advance(&o, &t.bus, 1000);
    for (uint32_t i = 0; i < 32; i += 4) EXPECT_EQ(test_ram_get(&t, 0x06001000 + i, 4), 0x01020304u * (i + 3));
    EXPECT_TRUE(calls.empty());                       // only DREQ0's FIFO words fire the hook
    EXPECT_EQ(rd(CHCR0 + CH1) & TE, TE);
    EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 7);
    EXPECT_EQ(vector, 0x48u);
    wr(CHCR0 + CH1, DM_INC | SM_INC | TS_LONG | AR | IE | TE | DE);   // writing TE = 1 keeps it
    EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 7);
    wr(CHCR0 + CH1, DM_INC | SM_INC | TS_LONG | AR | IE);        // writing 0 clears it
    EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 0);
    wr(VCRDMA0, 0x47);
    EXPECT_EQ(rd(VCRDMA0), 0x47u);
}

// size is the bytes per bus access, and sstep and dstep are the address change per access.
struct mode_case_t { uint32_t chcr; int size; int parts; int32_t sstep, dstep; uint32_t count; };
// The TS_16 case has a count of 8 longwords, which is two 16-byte units with the count dropping by
// 4 per unit.
const mode_case_t modes[] = {
    {SM_INC | DM_INC | TS_BYTE, 1, 1, 1, 1, 5},
    {SM_DEC | DM_INC | TS_WORD, 2, 1, -2, 2, 3},
    {SM_INC | DM_DEC | TS_LONG, 4, 1, 4, -4, 3},
    {DM_INC | TS_WORD, 2, 1, 0, 2, 4},
    {SM_INC | TS_LONG, 4, 1, 4, 0, 2},
    {SM_INC | DM_INC | TS_16, 4, 4, 4, 4, 8},        // a 16-byte unit: four longwords, count drops by 4
};

// SetUp runs again for each mode so that no state carries over. The log is cleared after the
// register writes, so it holds only the transfer's accesses, alternating read then write. For
// example, SM_DEC with words reads at src, src - 2 and src - 4, leaving SAR at src - 6.
TEST_F(Dmac, AddressModesAndUnitSizes)
{
    for (const mode_case_t &m : modes) {
        SetUp();
        for (uint32_t i = 0; i < 0x100; i++) t.ram[0x2000 + i] = (uint8_t)(i * 37 + 11);
        const uint32_t src = 0x06002080, dst = 0x06004080;
        wr(SAR0, src);
        wr(DAR0, dst);
        wr(TCR0, m.count);
        wr(CHCR0, m.chcr | AR | DE);
        wr(DMAOR, 1);
        t.log.clear();
        sh2_onchip_advance(&o, &t.bus, 10000);
        SCOPED_TRACE(m.chcr);
        const uint32_t moves = m.count;   // longword moves for 16-byte units, units otherwise
        ASSERT_EQ(t.log.size(), 2u * moves);
        for (uint32_t i = 0; i < moves; i++) {
            const test_access_t &r = t.log[2 * i], &w = t.log[2 * i + 1];
            EXPECT_EQ(r.address, src + (uint32_t)(m.sstep * (int32_t)i));
            EXPECT_EQ(w.address, dst + (uint32_t)(m.dstep * (int32_t)i));
            EXPECT_EQ(r.size, m.size);
            EXPECT_EQ(w.value, r.value);
        }
        EXPECT_EQ(rd(SAR0), src + (uint32_t)(m.sstep * (int32_t)moves));
        EXPECT_EQ(rd(DAR0), dst + (uint32_t)(m.dstep * (int32_t)moves));
        EXPECT_EQ(rd(TCR0), 0u);
        EXPECT_EQ(rd(CHCR0) & TE, TE);
    }
}

// DAR 0x06000101 is odd for a word transfer, so nothing reaches the bus and DMAOR's bit 2 is set.
// The address error is reported once. Fixing DAR alone does not restart the channel; writing DMAOR
// with that bit 0 does.
TEST_F(Dmac, AMisalignedAddressStopsEveryChannelWithAnAddressError)
{
    wr(SAR0, 0x06000000);
    wr(DAR0, 0x06000101);
    wr(TCR0, 4);
    wr(CHCR0, SM_INC | DM_INC | TS_WORD | AR | DE);
    wr(DMAOR, 1);
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_TRUE(t.log.empty());
    EXPECT_EQ(rd(DMAOR) & 4, 4u);
    EXPECT_EQ(sh2_onchip_address_error(&o), 1);
    EXPECT_EQ(sh2_onchip_address_error(&o), 0);
    wr(DAR0, 0x06000100);
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_TRUE(t.log.empty());          // AE still set
    wr(DMAOR, 1);                         // cleared by writing 0
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_EQ(rd(TCR0), 0u);
}

// Without DME nothing moves. An NMI stops the controller and sets DMAOR's bit 1, so it reads 3.
// The level 16 request with vector 11 lasts until it is taken.
TEST_F(Dmac, NothingMovesWithoutDmeOrAfterAnNmi)
{
    dreq_channel(4);
    wr(DMAOR, 0);
    feed({1, 2});
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_EQ(rd(TCR0), 4u);
    wr(DMAOR, 1);
    sh2_onchip_nmi(&o);
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_EQ(rd(TCR0), 4u);
    EXPECT_EQ(rd(DMAOR), 3u);
    uint32_t vector = 0;
    EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 16);
    EXPECT_EQ(vector, 11u);
    sh2_onchip_interrupt_taken(&o, 16);
    EXPECT_EQ(sh2_onchip_interrupt(&o, &vector), 0);
}

// The 0x40 bit selects edge detection. Holding the line high for a second advance moves nothing,
// and lowering it allows the next rising edge. Three edges move three words, and the hook, which
// fires for DREQ0's FIFO words, is not called.
TEST_F(Dmac, DreqOneInEdgeModeMovesOneUnitPerRisingEdge)
{
    wr(SAR0 + CH1, 0x06000000);
    wr(DAR0 + CH1, 0x06002000);
    wr(TCR0 + CH1, 3);
    wr(CHCR0 + CH1, SM_INC | DM_INC | TS_WORD | 0x40 | DE);   // DS: edge
    wr(DMAOR, 1);
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_EQ(rd(TCR0 + CH1), 3u);
    for (uint32_t edge = 1; edge <= 3; edge++) {
        sh2_onchip_dreq(&o, 1, 1);
        sh2_onchip_advance(&o, &t.bus, 100);
        sh2_onchip_advance(&o, &t.bus, 100);   // the line still high: no new edge
        sh2_onchip_dreq(&o, 1, 0);
        EXPECT_EQ(rd(TCR0 + CH1), 3 - edge);
        EXPECT_EQ(rd(DAR0 + CH1), 0x06002000 + 2 * edge);
    }
    EXPECT_EQ(rd(CHCR0 + CH1) & TE, TE);
    EXPECT_TRUE(calls.empty());
}

// With DRCR0 = 1, raising DREQ0 requests nothing, so TCR stays at 4.
TEST_F(Dmac, ARequestFromTheSerialPortIsNotADreqLine)
{
    dreq_channel(4);
    sh2_onchip_write(&o, DRCR0, 1, 1);
    feed({1, 2, 3, 4});
    sh2_onchip_advance(&o, &t.bus, 100);
    EXPECT_EQ(rd(TCR0), 4u);
    EXPECT_TRUE(calls.empty());
}

// A count of 0 acts as 2^24. At 2 cycles per byte with no wait states, 6 cycles move 3 bytes, so
// 0x1000000 - 3 = 0xFFFFFD and TE stays clear.
TEST_F(Dmac, ACountOfZeroMeansTwoToTheTwentyFour)
{
    wr(SAR0, 0x06000000);
    wr(DAR0, 0x06001000);
    wr(TCR0, 0);
    wr(CHCR0, SM_INC | DM_INC | TS_BYTE | DE);
    wr(DMAOR, 1);
    sh2_onchip_dreq(&o, 0, 1);
    t.dreq_target = nullptr;
    t.wait = 0;
    sh2_onchip_advance(&o, &t.bus, 6);      // two cycles a unit without wait states
    EXPECT_EQ(rd(TCR0), 0xFFFFFDu);
    EXPECT_EQ(rd(CHCR0) & TE, 0u);
}

// With wait 3, one longword costs 2 + 3 + 3 = 8 cycles. A single cycle starts a unit and the other
// 7 are owed, so the next 7 cycles move nothing. The 999 remaining units need about 8000 cycles,
// far more than 10 advances of 50, and the loop is bounded at 10000 advances in case TE never
// comes.
TEST_F(Dmac, ALongTransferSharesTheBusTimeItIsGiven)
{
    t.wait = 3;
    sh2_onchip_advance(&o, &t.bus, 1000);    // idle time is not saved up
    wr(SAR0, 0x06000000);
    wr(DAR0, 0x06008000);
    wr(TCR0, 1000);
    wr(CHCR0, SM_INC | DM_INC | TS_LONG | AR | DE);
    wr(DMAOR, 1);
    sh2_onchip_advance(&o, &t.bus, 1);       // any time starts a unit: one longword of 8 cycles,
    EXPECT_EQ(rd(TCR0), 999u);               // 2 cycles and a read's and a write's 3
    sh2_onchip_advance(&o, &t.bus, 7);       // the unit's other 7 cycles are owed: nothing moves
    EXPECT_EQ(rd(TCR0), 999u);
    uint32_t last = 999;
    int advances = 0;
    while (!(rd(CHCR0) & TE) && advances < 10000) {
        sh2_onchip_advance(&o, &t.bus, 50);
        EXPECT_LT(rd(TCR0), last + (last == 0 ? 1 : 0));
        last = rd(TCR0);
        advances++;
    }
    EXPECT_GT(advances, 10);
    EXPECT_EQ(rd(TCR0), 0u);
}

} // namespace

namespace {

// A device another bus master holds: a unit to or from it waits, with the
// bus, however much time passes; both channels stand still, and once the
// device is free the transfer goes on from where it stood.
TEST_F(Dmac, AUnitToOrFromAHeldDeviceWaitsWithTheBus)
{
    // The held range is 0x02000000 to 0x02400000. The third case reaches it through the 0x2xxxxxxx
    // alias, which must still count as held.
    const struct { const char *what; uint32_t src, dst; } cases[] = {
        {"held source", 0x02000100, 0x06002000},
        {"held destination", 0x06001000, 0x02000200},
        {"held source through the cache-through area", 0x22000100, 0x06002000},
    };
    for (const auto &k : cases) {
        SetUp();
        for (uint32_t i = 0; i < 16; i += 4) test_ram_put(&t, k.src + i, 0x0A0B0C0Du + i * 0x01010101u, 4);
        t.held_low = 0x02000000;
        t.held_high = 0x02400000;
        wr(SAR0 + CH1, k.src);
        wr(DAR0 + CH1, k.dst);
        wr(TCR0 + CH1, 4);
        wr(CHCR0 + CH1, DM_INC | SM_INC | TS_LONG | AR | DE);
        // Channel 0 on auto-request too, between free addresses: it waits with the bus.
        test_ram_put(&t, 0x06003000, 0x55AA1234, 4);
        wr(SAR0, 0x06003000);
        wr(DAR0, 0x06003100);
        wr(TCR0, 1);
        wr(CHCR0, DM_INC | SM_INC | TS_LONG | AR | DE);
        // DME plus round-robin, so channel 1 is tried first and holds the bus while it waits.
        wr(DMAOR, 1 | 8);                         // round-robin: channel 1 first, after a reset's last 0
        // The log size is taken here rather than assumed empty, so only accesses made during the
        // held advances count.
        const size_t accesses = t.log.size();
        for (int step = 0; step < 5; step++) sh2_onchip_advance(&o, &t.bus, 1000);
        EXPECT_EQ(t.log.size(), accesses) << k.what << ": nothing on the bus";
        EXPECT_EQ(rd(TCR0 + CH1), 4u) << k.what;
        EXPECT_EQ(rd(TCR0), 1u) << k.what << ": the other channel waits too";
        // While a unit waits, the budget stays at 0, so no saved-up time is spent after the
        // release.
        EXPECT_EQ(o.dmac.budget, 0) << k.what << ": the time is not saved up";
        // Once the range is free, one advance of 1000 cycles finishes both channels.
        t.held_low = t.held_high = 0;
        sh2_onchip_advance(&o, &t.bus, 1000);
        EXPECT_EQ(rd(CHCR0 + CH1) & TE, TE) << k.what;
        EXPECT_EQ(rd(CHCR0) & TE, TE) << k.what;
        for (uint32_t i = 0; i < 16; i += 4)
            EXPECT_EQ(test_ram_get(&t, k.dst + i, 4), 0x0A0B0C0Du + i * 0x01010101u) << k.what << " +" << i;
        EXPECT_EQ(test_ram_get(&t, 0x06003100, 4), 0x55AA1234u) << k.what;
    }
}

} // namespace

namespace {

// Two busy auto-request channels: in fixed order channel 0's units all go
// before channel 1's; in round-robin they take turns unit by unit, starting
// with the channel after the one that moved last.
TEST_F(Dmac, PriorityOrderDecidesWhichChannelsUnitGoesNext)
{
    // Each channel's addresses differ by 0x100, so bit 0x100 of each write names its channel.
    // Fixed order yields 000111, and round-robin after reset starts with channel 1 and yields
    // 101010.
    const struct { const char *what; uint32_t dmaor; const char *order; } cases[] = {
        {"fixed", 1, "000111"},
        {"round-robin", 1 | 8, "101010"},
    };
    for (const auto &k : cases) {
        SetUp();
        for (int ch = 0; ch < 2; ch++) {
            wr(SAR0 + CH1 * ch, 0x06000000 + 0x100 * ch);
            wr(DAR0 + CH1 * ch, 0x06001000 + 0x100 * ch);
            wr(TCR0 + CH1 * ch, 3);
            wr(CHCR0 + CH1 * ch, DM_INC | SM_INC | TS_LONG | AR | DE);
        }
        wr(DMAOR, k.dmaor);
        t.log.clear();
        // Six longword units fit well within 1000 cycles, so the whole order is seen in one
        // advance.
        sh2_onchip_advance(&o, &t.bus, 1000);
        std::string order;
        for (const test_access_t &a : t.log)
            if (a.write) order += (a.address & 0x100) ? '1' : '0';
        EXPECT_EQ(order, k.order) << k.what;
    }
}

} // namespace
