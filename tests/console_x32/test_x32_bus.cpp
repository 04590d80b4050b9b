// The 32X chips as the machine reaches them: 32-bit accesses as two words,
// high half first; byte writes into the frame buffer by side; which writes
// need the lines drawn so far composed first; the V interrupt at the first
// line of V blank in 224- and 240-line modes; each SH-2's view of the
// interrupt mask register.
#include <gtest/gtest.h>

#include "console/x32/x32.h"

namespace {

struct bus_fixture_t {
    x32_t *x = new x32_t;
    explicit bus_fixture_t(int ntsc = 1) { x32_reset(x, ntsc); }
    ~bus_fixture_t() { delete x; }
};

} // namespace

TEST(X32Bus, LongAccessIsTwoWordsHighFirst) {
    bus_fixture_t f;
    x32_write32(f.x, X32_SLAVE, X32_AREA_SYS, 0x24, 0xCAFE1234u);
    EXPECT_EQ(f.x->sys.comm[2], 0xCAFE);
    EXPECT_EQ(f.x->sys.comm[3], 0x1234);
    EXPECT_EQ(x32_read32(f.x, X32_68K, X32_AREA_SYS, 0x24), 0xCAFE1234u);
    x32_write16(f.x, X32_68K, X32_AREA_SYS, X32_SYS_ADAPTER, X32_ADAPTER_FM);
    x32_write32(f.x, X32_MASTER, X32_AREA_FB, 0x1000, 0x00110022u);
    EXPECT_EQ(x32_read32(f.x, X32_SLAVE, X32_AREA_FB, 0x1000), 0x00110022u);
    EXPECT_EQ(x32_read8(f.x, X32_SLAVE, X32_AREA_FB, 0x1001), 0x11);
}

// Bytes of value 0: the 68000 never writes them into the frame buffer, an
// SH-2 writes them into the normal window only.
TEST(X32Bus, ZeroBytesBySideAndWindow) {
    struct { int fm, who; uint32_t window; uint16_t expect; } table[] = {
        {0, X32_68K, 0, 0xAB77}, {0, X32_68K, X32_FB_OVERWRITE, 0xAB77},
        {1, X32_MASTER, 0, 0x0077}, {1, X32_SLAVE, X32_FB_OVERWRITE, 0xAB77}};
    for (auto c : table) {
        bus_fixture_t f;
        x32_write16(f.x, X32_68K, X32_AREA_SYS, X32_SYS_ADAPTER, (uint16_t)(c.fm ? X32_ADAPTER_FM : 0));
        x32_write16(f.x, c.who, X32_AREA_FB, 0x300, 0xAB77);
        x32_write8(f.x, c.who, X32_AREA_FB, c.window + 0x300, 0);
        EXPECT_EQ(x32_read16(f.x, c.who, X32_AREA_FB, 0x300), c.expect) << c.who << " " << c.window;
    }
}

TEST(X32Bus, WritesThatChangeDrawnLines) {
    bus_fixture_t f;
    struct { int area; uint32_t off; int compose; } table[] = {
        {X32_AREA_PAL, 0x1FE, 1}, {X32_AREA_VDP, X32_VDP_MODE, 1}, {X32_AREA_VDP, X32_VDP_SHIFT + 1, 1},
        {X32_AREA_VDP, X32_VDP_FB_CONTROL, 1}, {X32_AREA_VDP, X32_VDP_FILL_DATA, 0},
        {X32_AREA_FB, 0x100, 0}, {X32_AREA_SYS, 0x20, 0}};
    for (auto c : table) EXPECT_EQ(x32_needs_compose(f.x, c.area, c.off), c.compose) << c.area << " " << c.off;
}

TEST(X32Bus, VInterruptAtTheFirstLineOfVBlank) {
    struct { int ntsc; uint16_t mode; int first_blank; } table[] = {
        {1, X32_PACKED, 224}, {0, X32_PACKED | X32_MODE_240, 240}, {0, X32_DIRECT, 224}};
    for (auto c : table) {
        bus_fixture_t f(c.ntsc);
        x32_write16(f.x, X32_68K, X32_AREA_VDP, X32_VDP_MODE, c.mode);
        x32_write16(f.x, X32_SLAVE, X32_AREA_SYS, X32_SYS_ADAPTER, 0x0008);
        for (int line = 0; line < 262; line++) {
            x32_line_start(f.x, line);
            bool blank = line >= c.first_blank;
            ASSERT_EQ(x32_irq_level(f.x, 1) == 12, line == c.first_blank) << line;
            ASSERT_EQ(x32_irq_level(f.x, 0), 0);
            ASSERT_EQ((x32_read16(f.x, X32_68K, X32_AREA_VDP, X32_VDP_FB_CONTROL) & X32_FB_VBLK) != 0, blank);
            x32_write16(f.x, X32_SLAVE, X32_AREA_SYS, 0x16, 0);
        }
    }
}

TEST(X32Bus, EachSh2SeesItsOwnMask) {
    bus_fixture_t f;
    x32_write16(f.x, X32_68K, X32_AREA_SYS, X32_SYS_ADAPTER, X32_ADAPTER_ADEN | X32_ADAPTER_RES);
    x32_write16(f.x, X32_MASTER, X32_AREA_SYS, X32_SYS_ADAPTER, 0x8089);
    x32_write8(f.x, X32_SLAVE, X32_AREA_SYS, 0x01, 0x86);   // HEN is shared: kept by writing it again
    EXPECT_EQ(x32_read16(f.x, X32_MASTER, X32_AREA_SYS, 0), 0x8000 | X32_MASK_ADEN | X32_MASK_HEN | 0x9);
    EXPECT_EQ(x32_read16(f.x, X32_SLAVE, X32_AREA_SYS, 0), 0x8000 | X32_MASK_ADEN | X32_MASK_HEN | 0x6);
    EXPECT_EQ(x32_read16(f.x, X32_68K, X32_AREA_SYS, 0), 0x8000 | X32_ADAPTER_REN | X32_ADAPTER_ADEN | X32_ADAPTER_RES);
}
