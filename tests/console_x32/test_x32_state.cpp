// The 32X chunks: a machine driven into a busy state (registers, a FIFO
// half read, PWM widths waiting, a fill's busy time, a swap requested),
// saved and loaded into a fresh one, behaves the same afterwards; chunks of
// the wrong length change nothing; out-of-range counts are cut.
#include <gtest/gtest.h>

#include <vector>

#include "console/x32/x32_state.h"

namespace {

void drive(x32_t *x)
{
    x32_write16(x, X32_68K, X32_AREA_SYS, X32_SYS_ADAPTER, 0x0003);
    x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_SYS_ADAPTER, 0x800B);
    x32_write16(x, X32_SLAVE, X32_AREA_SYS, X32_SYS_ADAPTER, 0x0086);
    x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_SYS_BANK, 3);
    x32_write16(x, X32_68K, X32_AREA_SYS, X32_SYS_DREQ_LENGTH, 24);
    x32_write16(x, X32_68K, X32_AREA_SYS, X32_SYS_DREQ_CONTROL, X32_DREQ_68S);
    for (uint16_t w = 1; w <= 7; w++) x32_write16(x, X32_68K, X32_AREA_SYS, X32_SYS_FIFO, (uint16_t)(w * 0x111));
    x32_read16(x, X32_MASTER, X32_AREA_SYS, X32_SYS_FIFO);
    for (uint16_t p = 0; p < 8; p++) x32_write16(x, X32_SLAVE, X32_AREA_SYS, X32_COMM_FIRST + 2 * p, (uint16_t)(p * 0x1234));
    x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_PWM_CONTROL, 0x0395);
    x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_PWM_CYCLE, 301);
    x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_PWM_LEFT, 0x123);
    x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_PWM_MONO, 0x0AB);
    int16_t out[64];
    x32_pwm_tick(x, 450, out, 32);
    x32_write16(x, X32_MASTER, X32_AREA_VDP, X32_VDP_MODE, X32_RUN_LENGTH);
    x32_write16(x, X32_MASTER, X32_AREA_PAL, 0x22, 0x7C1F);
    x32_line_start(x, 0);
    x32_set_time(x, 5000);
    x32_write16(x, X32_MASTER, X32_AREA_VDP, X32_VDP_FILL_LENGTH, 40);
    x32_write16(x, X32_MASTER, X32_AREA_VDP, X32_VDP_FILL_START, 0x0480);
    x32_write16(x, X32_MASTER, X32_AREA_VDP, X32_VDP_FILL_DATA, 0x0102);
    x32_write16(x, X32_MASTER, X32_AREA_VDP, X32_VDP_FB_CONTROL, 1);
    for (int line = 1; line < 50; line++) { x32_line_start(x, line); x32_hblank_start(x); }
}

struct chunks_t {
    std::vector<uint8_t> regs = std::vector<uint8_t>(X32_STATE_REGS_SIZE);
    std::vector<uint8_t> dram = std::vector<uint8_t>(X32_STATE_DRAM_SIZE);
    std::vector<uint8_t> pal = std::vector<uint8_t>(X32_STATE_PALETTE_SIZE);
    std::vector<uint8_t> events = std::vector<uint8_t>(X32_STATE_EVENTS_SIZE);
    void save(const x32_t *x) {
        x32_state_save_regs(x, regs.data());
        x32_state_save_dram(x, dram.data());
        x32_state_save_palette(x, pal.data());
        x32_state_save_events(x, events.data());
    }
    int load(x32_t *x) {
        return x32_state_load_regs(x, regs.data(), (int)regs.size())
            & x32_state_load_dram(x, dram.data(), (int)dram.size())
            & x32_state_load_palette(x, pal.data(), (int)pal.size())
            & x32_state_load_events(x, events.data(), (int)events.size());
    }
};

// What a program can observe: every register from every side, the FIFO's
// words, PWM samples, interrupt levels and the pictures' lines.
std::vector<uint32_t> observe(x32_t *x)
{
    std::vector<uint32_t> seen;
    for (int who : {X32_68K, X32_MASTER, X32_SLAVE})
        for (uint32_t off = 0; off < 0x3A; off += 2)
            if (off != X32_SYS_FIFO) seen.push_back(x32_read16(x, who, X32_AREA_SYS, off));
    for (uint32_t off = 0; off < 0x10; off += 2) seen.push_back(x32_read16(x, X32_MASTER, X32_AREA_VDP, off));
    for (int i = 0; i < 6; i++) seen.push_back(x32_dma_fifo_pop(x));
    int16_t out[64];
    int n = x32_pwm_tick(x, 2000, out, 32);
    for (int i = 0; i < 2 * n; i++) seen.push_back((uint16_t)out[i]);
    for (int line = 50; line < 230; line++) {
        x32_line_start(x, line);
        x32_hblank_start(x);
        seen.push_back((uint32_t)(x32_irq_level(x, 0) << 8 | x32_irq_level(x, 1)));
    }
    seen.push_back(x32_read16(x, X32_MASTER, X32_AREA_FB, 0x0480 * 2 + 40 * 2));
    return seen;
}

} // namespace

TEST(X32State, SavedAndLoadedBehavesTheSame) {
    x32_t *a = new x32_t, *b = new x32_t;
    x32_reset(a, 1);
    x32_reset(b, 1);
    drive(a);
    chunks_t c;
    c.save(a);
    ASSERT_EQ(c.regs[0], 0x83);   // adapter 0x0083: REN, RES, ADEN
    ASSERT_EQ(c.load(b), 1);
    EXPECT_EQ(observe(a), observe(b));
    chunks_t again;
    again.save(b);
    EXPECT_EQ(again.regs, [&] { chunks_t t; t.save(a); return t.regs; }());
    delete a;
    delete b;
}

TEST(X32State, WrongLengthsChangeNothing) {
    x32_t *x = new x32_t;
    x32_reset(x, 1);
    drive(x);
    chunks_t before;
    before.save(x);
    std::vector<uint8_t> junk(X32_STATE_DRAM_SIZE + 1, 0x5A);
    EXPECT_EQ(x32_state_load_regs(x, junk.data(), X32_STATE_REGS_SIZE - 2), 0);
    EXPECT_EQ(x32_state_load_dram(x, junk.data(), X32_STATE_DRAM_SIZE + 1), 0);
    EXPECT_EQ(x32_state_load_palette(x, junk.data(), 510), 0);
    EXPECT_EQ(x32_state_load_events(x, junk.data(), 65), 0);
    chunks_t after;
    after.save(x);
    EXPECT_EQ(before.regs, after.regs);
    EXPECT_EQ(before.dram, after.dram);
    EXPECT_EQ(before.pal, after.pal);
    EXPECT_EQ(before.events, after.events);
    delete x;
}

// A chunk of all 0xFF bytes loads into counts that stay inside their
// buffers (the sanitized build checks the accesses that follow).
TEST(X32State, CountsAreCutToTheirFields) {
    x32_t *x = new x32_t;
    x32_reset(x, 1);
    std::vector<uint8_t> ff(X32_STATE_EVENTS_SIZE + X32_STATE_REGS_SIZE, 0xFF);
    ASSERT_EQ(x32_state_load_regs(x, ff.data(), X32_STATE_REGS_SIZE), 1);
    ASSERT_EQ(x32_state_load_events(x, ff.data(), X32_STATE_EVENTS_SIZE), 1);
    EXPECT_LE(x->sys.fifo.filled[0], X32_FIFO_BLOCK_WORDS);
    EXPECT_LE(x->pwm.fifo[1].count, X32_PWM_FIFO_DEPTH);
    for (int i = 0; i < 8; i++) x32_write16(x, X32_68K, X32_AREA_SYS, X32_SYS_FIFO, 1);
    for (int i = 0; i < 8; i++) x32_dma_fifo_pop(x);
    x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_PWM_LEFT, 5);
    int16_t out[16];
    x32_pwm_tick(x, 10000, out, 8);
    delete x;
}

// The blanking flags come back from a state: taken in V blank (after
// power-on and at the first line past the picture) or in H blank, loaded
// into a machine in the middle of a line.
TEST(X32State, BlankingComesBack) {
    const struct { const char *what; int line; bool hblank; uint16_t want; } table[] = {
        {"power-on", -1, false, X32_FB_VBLK | X32_FB_PEN},
        {"V blank", 224, false, X32_FB_VBLK | X32_FB_PEN},
        {"H blank", 10, true, X32_FB_HBLK | X32_FB_PEN},
        {"a line", 10, false, 0},
    };
    for (auto c : table) {
        x32_t *a = new x32_t, *b = new x32_t;
        for (x32_t *x : {a, b}) {
            x32_reset(x, 1);
            x32_write16(x, X32_68K, X32_AREA_VDP, X32_VDP_MODE, X32_PACKED);
        }
        for (int line = 0; line <= c.line; line++) x32_line_start(a, line);
        if (c.hblank) x32_hblank_start(a);
        x32_line_start(b, 0);
        x32_line_start(b, 5);
        chunks_t chunks;
        chunks.save(a);
        ASSERT_EQ(chunks.load(b), 1) << c.what;
        EXPECT_EQ(x32_read16(b, X32_68K, X32_AREA_VDP, X32_VDP_FB_CONTROL) & 0xE000, c.want) << c.what;
        delete a;
        delete b;
    }
}
