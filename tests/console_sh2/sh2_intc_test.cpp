// The interrupt controller: the highest level wins, equal levels go by the
// chip's fixed order, IRL with auto-vectors or the machine's vector, NMI,
// and the sources of the real modules reaching it.
#include <gtest/gtest.h>
#include <random>
#include "console/sh2/sh2_onchip.h"
#include "sh2_onchip_test_bus.h"

namespace {

constexpr uint32_t IPRB = 0xFFFFFE60, VCRA = 0xFFFFFE62, VCRB = 0xFFFFFE64, VCRC = 0xFFFFFE66;
constexpr uint32_t VCRD = 0xFFFFFE68, ICR = 0xFFFFFEE0, IPRA = 0xFFFFFEE2, VCRWDT = 0xFFFFFEE4;

// Where each on-chip source's priority sits (register, shift) and its vector field.
struct source_info_t { int ipr_is_a; int shift; };
const source_info_t info[SH2_INT_SOURCES] = {
    {1, 12}, {1, 8}, {1, 8}, {1, 4}, {1, 4},
    {0, 12}, {0, 12}, {0, 12}, {0, 12}, {0, 8}, {0, 8}, {0, 8},
};

TEST(Sh2Intc, HighestLevelWinsAndTiesGoByTheFixedOrder)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 300; round++) {
        sh2_intc_t c;
        sh2_intc_reset(&c);
        // The masks match the bits each register keeps on a write, as
        // RegistersKeepTheirDocumentedBits checks.
        c.ipra = (uint16_t)(rng() & 0xFFF0);
        c.iprb = (uint16_t)(rng() & 0xFF00);
        c.vcra = (uint16_t)(rng() & 0x7F7F);
        c.vcrb = (uint16_t)(rng() & 0x7F7F);
        c.vcrc = (uint16_t)(rng() & 0x7F7F);
        c.vcrd = (uint16_t)(rng() & 0x7F00);
        c.vcrwdt = (uint16_t)(rng() & 0x7F7F);
        // About a third of the rounds carry an external request. Level 0 stands for no request.
        if (rng() % 3 == 0) c.irl_level = (int)(rng() % 16);
        c.irl_vector = 0x50;
        sh2_intc_requests_t r{};
        r.active = rng() & ((1u << SH2_INT_SOURCES) - 1);
        // DIVU and the DMA channels take their vectors from the request structure, not from a
        // vector register.
        r.vector[SH2_INT_DIVU] = 0x61;
        r.vector[SH2_INT_DMA0] = 0x62;
        r.vector[SH2_INT_DMA1] = 0x63;
        // The model: the external request first, then the on-chip sources in
        // the manual's table order; a later one wins only with a higher level.
        const uint8_t vectors[SH2_INT_SOURCES] = {
            0x61, 0x62, 0x63, (uint8_t)(c.vcrwdt >> 8), (uint8_t)(c.vcrwdt & 0x7F),
            (uint8_t)(c.vcra >> 8), (uint8_t)(c.vcra & 0x7F), (uint8_t)(c.vcrb >> 8), (uint8_t)(c.vcrb & 0x7F),
            (uint8_t)(c.vcrc >> 8), (uint8_t)(c.vcrc & 0x7F), (uint8_t)(c.vcrd >> 8),
        };
        // The model starts from the external request, so an IRL request keeps any on-chip source
        // of equal level from winning. The strict comparison lets an earlier table entry win a
        // tie. For example, with IRL 5 and DMA1 at 5, the model keeps IRL.
        int best = c.irl_level;
        // Auto-vector for the IRL level, 64 + level / 2; level 14 gives 71. At level 0 the value
        // goes unused, because the vector is only checked when some request wins.
        uint32_t best_vector = 64 + (uint32_t)c.irl_level / 2;
        for (int s = 0; s < SH2_INT_SOURCES; s++) {
            const int level = ((info[s].ipr_is_a ? c.ipra : c.iprb) >> info[s].shift) & 15;
            if ((r.active >> s & 1) && level > best) {
                best = level;
                best_vector = vectors[s];
            }
        }
        uint32_t vector = 0xFFFF;
        // The returned level is always compared. The vector is compared only when something is
        // pending, since nothing defines it at level 0.
        ASSERT_EQ(sh2_intc_choose(&c, &r, &vector), best) << round;
        if (best) {
            ASSERT_EQ(vector, best_vector) << round;
        }
    }
}

TEST(Sh2Intc, EqualLevelsFollowTheFixedOrder)
{
    sh2_intc_t c;
    sh2_intc_reset(&c);
    // Every on-chip priority field is 5, so only the fixed order separates the sources. DMA1 comes
    // before WDT, and WDT before FRT.
    c.ipra = 0x5550;
    c.iprb = 0x5500;
    c.vcrwdt = 0x2A00;
    c.vcrc = 0x0033;
    sh2_intc_requests_t r{};
    r.vector[SH2_INT_DMA1] = 0x44;
    r.active = 1u << SH2_INT_FRT_OCI | 1u << SH2_INT_WDT_ITI | 1u << SH2_INT_DMA1;
    uint32_t vector = 0;
    EXPECT_EQ(sh2_intc_choose(&c, &r, &vector), 5);
    EXPECT_EQ(vector, 0x44u);
    r.active &= ~(1u << SH2_INT_DMA1);
    EXPECT_EQ(sh2_intc_choose(&c, &r, &vector), 5);
    // With DMA1 withdrawn, WDT's ITI wins over FRT's OCI. It takes VCRWDT's high byte, 0x2A, so
    // VCRC's 0x33 is never chosen.
    EXPECT_EQ(vector, 0x2Au);
    c.irl_level = 5;      // the external request comes before every on-chip source
    EXPECT_EQ(sh2_intc_choose(&c, &r, &vector), 5);
    // The winner is now IRL level 5, with auto-vector 64 + 5 / 2 = 66.
    EXPECT_EQ(vector, 66u);
}

struct Intc : ::testing::Test {
    sh2_onchip_t o;
    void SetUp() override { sh2_onchip_reset(&o, 0); }
    int take(uint32_t *vector) { return sh2_onchip_interrupt(&o, vector); }
};

TEST_F(Intc, ExternalLevelsTakeTheAutoVectorOrTheGivenVector)
{
    // The 32X's levels and the auto-vectors 64 + level / 2.
    const int levels[] = {14, 12, 10, 8, 6, 15, 1};
    const uint32_t auto_vectors[] = {71, 70, 69, 68, 67, 71, 64};
    for (int i = 0; i < 7; i++) {
        // Each call replaces the previous IRL level instead of adding to it. While ICR bit 0 is
        // clear, the given vector 0x77 is ignored.
        sh2_onchip_irq(&o, levels[i], 0x77);
        uint32_t vector = 0;
        EXPECT_EQ(take(&vector), levels[i]);
        EXPECT_EQ(vector, auto_vectors[i]);
    }
    // ICR bit 0 switches the IRL request from the auto-vector to the machine's vector.
    sh2_onchip_write(&o, ICR, 0x0001, 2);
    uint32_t vector = 0;
    EXPECT_EQ(take(&vector), 1);
    EXPECT_EQ(vector, 0x77u);
    sh2_onchip_irq(&o, 16, 0x77);         // the IRL lines carry 15 at the most
    EXPECT_EQ(take(&vector), 15);
    sh2_onchip_irq(&o, 0, 0);
    EXPECT_EQ(take(&vector), 0);
    EXPECT_EQ(sh2_onchip_read(&o, ICR, 2), 0x0001u);
    // Writing all ones shows that ICR keeps only bits 8 and 0.
    sh2_onchip_write(&o, ICR, 0xFFFF, 2);
    EXPECT_EQ(sh2_onchip_read(&o, ICR, 2), 0x0101u);
}

TEST_F(Intc, NmiComesFirstAndIsUsedUpByItsAcceptance)
{
    sh2_onchip_irq(&o, 15, 0);
    sh2_onchip_nmi(&o);
    uint32_t vector = 0;
    // NMI reports level 16, one above the highest IRL level, and vector 11.
    EXPECT_EQ(take(&vector), 16);
    EXPECT_EQ(vector, 11u);
    sh2_onchip_interrupt_taken(&o, 16);
    EXPECT_EQ(take(&vector), 15);
    sh2_onchip_interrupt_taken(&o, 15);   // a level request stays until the machine withdraws it
    EXPECT_EQ(take(&vector), 15);
}

TEST_F(Intc, RegistersKeepTheirDocumentedBits)
{
    // The kept masks are the bits each register holds after all ones are written.
    const struct { uint32_t address, written, kept; } regs[] = {
        {IPRB, 0xFFFF, 0xFF00}, {VCRA, 0xFFFF, 0x7F7F}, {VCRB, 0xFFFF, 0x7F7F}, {VCRC, 0xFFFF, 0x7F7F},
        {VCRD, 0xFFFF, 0x7F00}, {IPRA, 0xFFFF, 0xFFF0}, {VCRWDT, 0xFFFF, 0x7F7F},
    };
    for (const auto &r : regs) {
        sh2_onchip_write(&o, r.address, r.written, 2);
        EXPECT_EQ(sh2_onchip_read(&o, r.address, 2), r.kept) << std::hex << r.address;
    }
}

// Each step makes one more module request, at a level above the ones before.
struct module_step_t {
    const char *what;
    std::initializer_list<test_onchip_t::write_t> writes;
    int32_t cycles;
    int level;
    uint32_t vector;
};

TEST(Sh2Intc, TheModulesRequestsArriveWithTheirLevelsAndVectors)
{
    test_onchip_t m;
    m.start(0);
    // IPRA 0x3560 gives DIVU 3, DMA 5 and WDT 6. IPRB 0x4200 gives SCI 4 and FRT 2. The vector
    // registers give each module a distinct vector from 0x51 to 0x55.
    m.write_all({{IPRA, 0x3560, 2}, {IPRB, 0x4200, 2}, {VCRWDT, 0x5100, 2}, {VCRA, 0x0052, 2},
                 {VCRC, 0x0053, 2}, {0xFFFFFF0C, 0x54, 4}, {0xFFFFFFA0, 0x55, 4}});
    // Each request stays pending after its step. Only a strictly higher level makes the newest
    // request the one reported.
    const module_step_t steps[] = {
        {"FRT compare A", {{0xFFFFFE10, 0x08, 1}, {0xFFFFFE14, 0x00, 1}, {0xFFFFFE15, 0x02, 1}}, 16, 2, 0x53},
        {"DIVU overflow", {{0xFFFFFF08, 2, 4}, {0xFFFFFF00, 0, 4}, {0xFFFFFF04, 9, 4}}, 0, 3, 0x54},
        {"SCI receive", {{0xFFFFFE02, 0x50, 1}}, 0, 4, 0x52},
        {"DMA 0 end", {{0xFFFFFF80, 0x06000000, 4}, {0xFFFFFF84, 0x06000100, 4}, {0xFFFFFF88, 1, 4},
                       {0xFFFFFF8C, 0x5A05, 4}, {0xFFFFFFB0, 1, 4}}, 16, 5, 0x55},
        {"WDT interval", {{0xFFFFFE80, 0x5AFF, 2}, {0xFFFFFE80, 0xA520, 2}}, 2, 6, 0x51},
    };
    for (const module_step_t &s : steps) {
        m.write_all(s.writes);
        // The SCI step's interrupt comes from a received byte, so one is fed in before time
        // advances.
        if (s.level == 4) sh2_sci_receive(&m.o.sci, 0x99);
        // Steps with zero cycles expect their request to stand as soon as their registers are
        // written.
        sh2_onchip_advance(&m.o, &m.t->bus, s.cycles);
        uint32_t vector = 0;
        EXPECT_EQ(m.level(&vector), s.level) << s.what;
        EXPECT_EQ(vector, s.vector) << s.what;
    }
}

} // namespace
