// The 32X VDP's memories and registers: the overwrite image against a byte
// model, auto fill against a model of its wrapping address, the swap only at
// V blank with FS read back, the status bits, FM's rule over who reaches the
// VDP, and 224/240 lines.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "console/x32/x32.h"

namespace {

struct vdp_fixture_t {
    x32_vdp_t v;
    vdp_fixture_t() { x32_vdp_reset(&v, 1); }
};

} // namespace

// Random word and byte writes into both windows against a model of the
// draw buffer's bytes: the overwrite image never writes a zero byte.
TEST(X32Vdp, OverwriteImageSkipsZeroBytes) {
    static vdp_fixture_t f;
    std::vector<uint8_t> model(X32_FB_BYTES, 0);
    std::mt19937 rng(27);
    for (int i = 0; i < 20000; i++) {
        uint32_t off = rng() % 64 * 2;
        bool overwrite = rng() & 1;
        uint32_t window = overwrite ? X32_FB_OVERWRITE + off : off;
        // Bytes chosen often zero so the rule is exercised.
        uint8_t hi = (rng() % 3) ? 0 : (uint8_t)(1 + rng() % 255);
        uint8_t lo = (rng() % 3) ? 0 : (uint8_t)(1 + rng() % 255);
        switch (rng() % 3) {
        case 0:
            x32_vdp_fb_write16(&f.v, window, (uint16_t)(hi << 8 | lo));
            if (hi || !overwrite) model[off] = hi;
            if (lo || !overwrite) model[off + 1] = lo;
            break;
        case 1:   // SH-2 byte write: zero skipped only in the overwrite image
            x32_vdp_fb_write8(&f.v, window + 1, lo, 0);
            if (lo || !overwrite) model[off + 1] = lo;
            break;
        default:  // 68000 byte write: zero skipped in both windows
            x32_vdp_fb_write8(&f.v, window, hi, 1);
            if (hi) model[off] = hi;
            break;
        }
    }
    for (uint32_t off = 0; off < 128; off += 2) {
        ASSERT_EQ(x32_vdp_fb_read16(&f.v, off), model[off] << 8 | model[off + 1]) << off;
        ASSERT_EQ(x32_vdp_fb_read16(&f.v, X32_FB_OVERWRITE + off), model[off] << 8 | model[off + 1]);
    }
}

// Fill of (length + 1) words whose address steps in its 256-word line.
TEST(X32Vdp, AutoFillWrapsInsideItsLine) {
    struct { uint16_t length, start, data; } table[] = {
        {3, 0x01FE, 0x1234}, {255, 0x2345, 0xBEEF}, {0, 0x0010, 0x0F0F}, {200, 0x00C8, 0xA5A5}};
    for (auto c : table) {
        static vdp_fixture_t f;
        x32_vdp_reset(&f.v, 1);
        std::vector<uint16_t> model(X32_FB_WORDS, 0);
        for (uint32_t w = 0; w < X32_FB_WORDS; w += 97)
            x32_vdp_fb_write16(&f.v, w * 2, model[w] = (uint16_t)(w * 3 + 1));
        x32_vdp_reg_write16(&f.v, X32_VDP_FILL_LENGTH, c.length);
        x32_vdp_reg_write16(&f.v, X32_VDP_FILL_START, c.start);
        uint32_t line = c.start & 0xFF00, step = c.start & 0xFF;
        for (int i = 0; i <= c.length; i++) {
            model[line + step] = c.data;
            step = (step + 1) % 256;
        }
        x32_vdp_reg_write16(&f.v, X32_VDP_FILL_DATA, c.data);
        EXPECT_EQ(x32_vdp_reg_read16(&f.v, X32_VDP_FILL_START), line + step);
        for (uint32_t w = 0; w < X32_FB_WORDS; w++)
            ASSERT_EQ(x32_vdp_fb_read16(&f.v, w * 2), model[w]) << std::hex << w;
    }
}

TEST(X32Vdp, FillKeepsTheBufferBusyForItsLength) {
    vdp_fixture_t *f = new vdp_fixture_t;
    x32_vdp_vblank_end(&f->v);
    x32_vdp_set_time(&f->v, 1000);
    x32_vdp_reg_write16(&f->v, X32_VDP_FILL_LENGTH, 9);
    x32_vdp_reg_write16(&f->v, X32_VDP_FILL_DATA, 0x7777);
    int64_t busy = X32_FILL_BASE_CLOCKS + X32_FILL_WORD_CLOCKS * 10;
    x32_vdp_set_time(&f->v, 1000 + busy - 1);
    EXPECT_TRUE(x32_vdp_reg_read16(&f->v, X32_VDP_FB_CONTROL) & X32_FB_FEN);
    x32_vdp_set_time(&f->v, 1000 + busy);
    EXPECT_FALSE(x32_vdp_reg_read16(&f->v, X32_VDP_FB_CONTROL) & X32_FB_FEN);
    x32_vdp_hblank(&f->v, 1);   // DRAM refresh
    EXPECT_TRUE(x32_vdp_reg_read16(&f->v, X32_VDP_FB_CONTROL) & X32_FB_FEN);
    x32_vdp_set_time(&f->v, 1000 + busy + X32_REFRESH_CLOCKS);
    EXPECT_FALSE(x32_vdp_reg_read16(&f->v, X32_VDP_FB_CONTROL) & X32_FB_FEN);
    delete f;
}

// A swap asked for during the display waits for V blank; FS reads the
// buffer displayed; the processors reach the other one.
TEST(X32Vdp, SwapOnlyAtVBlank) {
    x32_t *x = new x32_t;
    x32_reset(x, 1);
    x32_write16(x, X32_68K, X32_AREA_VDP, X32_VDP_MODE, X32_PACKED);
    x32_line_start(x, 0);
    x32_write16(x, X32_68K, X32_AREA_FB, 0x100, 0xAAAA);          // into buffer 1
    x32_write16(x, X32_68K, X32_AREA_VDP, X32_VDP_FB_CONTROL, 1);
    for (int line = 1; line < 224; line++) {
        x32_line_start(x, line);
        ASSERT_EQ(x32_read16(x, X32_68K, X32_AREA_VDP, X32_VDP_FB_CONTROL) & (X32_FB_FS | X32_FB_VBLK), 0);
        ASSERT_EQ(x32_read16(x, X32_68K, X32_AREA_FB, 0x100), 0xAAAA);
    }
    x32_line_start(x, 224);
    EXPECT_EQ(x32_read16(x, X32_68K, X32_AREA_VDP, X32_VDP_FB_CONTROL) & (X32_FB_FS | X32_FB_VBLK),
              X32_FB_FS | X32_FB_VBLK);
    EXPECT_EQ(x32_read16(x, X32_68K, X32_AREA_FB, 0x100), 0);     // buffer 0 now
    EXPECT_EQ(x32_vdp_fb_word(&x->vdp, 1, 0x80), 0xAAAA);
    x32_write16(x, X32_68K, X32_AREA_VDP, X32_VDP_FB_CONTROL, 0);  // in V blank: at once
    EXPECT_EQ(x32_read16(x, X32_68K, X32_AREA_VDP, X32_VDP_FB_CONTROL) & X32_FB_FS, 0);
    delete x;
}

TEST(X32Vdp, StatusBitsFollowTheLine) {
    x32_t *x = new x32_t;
    x32_reset(x, 1);
    x32_write16(x, X32_68K, X32_AREA_VDP, X32_VDP_MODE, X32_RUN_LENGTH);
    auto status = [&] { return x32_read16(x, X32_68K, X32_AREA_VDP, X32_VDP_FB_CONTROL) & 0xE000; };
    x32_line_start(x, 0);
    EXPECT_EQ(status(), 0);
    x32_hblank_start(x);
    EXPECT_EQ(status(), X32_FB_HBLK | X32_FB_PEN);
    x32_line_start(x, 1);
    EXPECT_EQ(status(), 0);
    x32_write16(x, X32_68K, X32_AREA_VDP, X32_VDP_MODE, X32_DIRECT);
    EXPECT_EQ(status(), X32_FB_PEN);   // direct colour leaves the palette free
    x32_line_start(x, 224);
    EXPECT_EQ(status(), X32_FB_VBLK | X32_FB_PEN);
    delete x;
}

// FM gives the VDP, palette and frame buffer to one side; the other reads 0
// and writes nothing.
TEST(X32Vdp, FmDecidesWhoReachesTheVdp) {
    x32_t *x = new x32_t;
    x32_reset(x, 1);
    int areas[] = {X32_AREA_VDP, X32_AREA_PAL, X32_AREA_FB};
    uint32_t offs[] = {X32_VDP_FILL_START, 0x1E, 0x222};
    for (int fm : {0, 1}) {
        x32_write16(x, X32_68K, X32_AREA_SYS, X32_SYS_ADAPTER, (uint16_t)(fm ? X32_ADAPTER_FM : 0));
        int owner = fm ? X32_SLAVE : X32_68K, other = fm ? X32_68K : X32_MASTER;
        for (int i = 0; i < 3; i++) {
            uint16_t v = (uint16_t)(0x1357 + 0x1111 * i + fm);
            x32_write16(x, owner, areas[i], offs[i], v);
            x32_write16(x, other, areas[i], offs[i], 0x4242);
            EXPECT_EQ(x32_read16(x, fm ? X32_MASTER : X32_68K, areas[i], offs[i]), v) << fm << i;
            EXPECT_EQ(x32_read16(x, other, areas[i], offs[i]), 0) << fm << i;
        }
    }
    x32_write16(x, X32_MASTER, X32_AREA_SYS, X32_SYS_ADAPTER, 0);   // the SH-2 hands it back
    EXPECT_EQ(x32_read16(x, X32_68K, X32_AREA_SYS, X32_SYS_ADAPTER) & X32_ADAPTER_FM, 0);
    delete x;
}

TEST(X32Vdp, LinesAndTheTvStandard) {
    struct { int ntsc; uint16_t mode; int lines; uint16_t read; } table[] = {
        {1, 0x0041, 224, 0x8041}, {0, 0x0042, 240, 0x0042}, {0, 0x0002, 224, 0x0002}, {1, 0x00C3, 224, 0x80C3}};
    for (auto c : table) {
        static x32_vdp_t v;
        x32_vdp_reset(&v, c.ntsc);
        x32_vdp_reg_write16(&v, X32_VDP_MODE, (uint16_t)(c.mode | 0x7F00));
        EXPECT_EQ(x32_vdp_lines(&v), c.lines);
        EXPECT_EQ(x32_vdp_reg_read16(&v, X32_VDP_MODE), c.read);
        EXPECT_EQ(x32_vdp_reg_read16(&v, 0x0C), 0);   // no register there
        EXPECT_EQ(x32_vdp_reg_read16(&v, 0x0E), 0);
    }
}

TEST(X32Vdp, PaletteWordsAndBytes) {
    static x32_vdp_t v;
    x32_vdp_reset(&v, 1);
    x32_vdp_palette_write16(&v, 0x1FE, 0x8421);
    x32_vdp_palette_write8(&v, 0x1FF, 0x5A);
    x32_vdp_palette_write8(&v, 0x010, 0xC3);
    EXPECT_EQ(x32_vdp_palette_read16(&v, 0x1FE), 0x845A);
    EXPECT_EQ(v.palette[8], 0xC300);
}

// A byte write takes the register's other half as it stands (bits that
// cannot be written stay as they are).
TEST(X32Vdp, RegisterByteWritesKeepTheOtherHalf) {
    const struct { uint32_t offset; uint8_t value; uint32_t reg; uint16_t want; } table[] = {
        {X32_VDP_FILL_START, 0xAB, X32_VDP_FILL_START, 0xAB34},
        {X32_VDP_FILL_START + 1, 0xCD, X32_VDP_FILL_START, 0x12CD},
        {X32_VDP_MODE, 0xFF, X32_VDP_MODE, 0x80C1},
        {X32_VDP_MODE + 1, 0x02, X32_VDP_MODE, 0x8002},
        {X32_VDP_FILL_LENGTH, 0x77, X32_VDP_FILL_LENGTH, 0x0034},
        {X32_VDP_FILL_LENGTH + 1, 0x56, X32_VDP_FILL_LENGTH, 0x0056},
        {X32_VDP_SHIFT, 0xFF, X32_VDP_SHIFT, 0x0001},
        {X32_VDP_SHIFT + 1, 0x00, X32_VDP_SHIFT, 0x0000},
    };
    for (auto c : table) {
        static x32_vdp_t v;
        x32_vdp_reset(&v, 1);
        x32_vdp_reg_write16(&v, X32_VDP_MODE, 0x00C1);
        x32_vdp_reg_write16(&v, X32_VDP_SHIFT, 1);
        x32_vdp_reg_write16(&v, X32_VDP_FILL_LENGTH, 0x34);
        x32_vdp_reg_write16(&v, X32_VDP_FILL_START, 0x1234);
        x32_vdp_reg_write8(&v, c.offset, c.value);
        EXPECT_EQ(x32_vdp_reg_read16(&v, c.reg), c.want) << std::hex << c.offset;
    }
    // FB control: a write of its high byte keeps the swap asked for, not the
    // buffer displayed.
    static x32_vdp_t v;
    x32_vdp_reset(&v, 1);
    x32_vdp_reg_write16(&v, X32_VDP_MODE, X32_DIRECT);
    x32_vdp_vblank_end(&v);
    x32_vdp_reg_write16(&v, X32_VDP_FB_CONTROL, 1);
    x32_vdp_reg_write8(&v, X32_VDP_FB_CONTROL, 0x00);
    EXPECT_EQ(x32_vdp_reg_read16(&v, X32_VDP_FB_CONTROL) & X32_FB_FS, 0);
    EXPECT_EQ(x32_vdp_vblank_start(&v), 1);   // the swap took place
    EXPECT_EQ(x32_vdp_reg_read16(&v, X32_VDP_FB_CONTROL) & X32_FB_FS, 1);
    x32_vdp_vblank_end(&v);
    EXPECT_EQ(x32_vdp_vblank_start(&v), 0);   // nothing asked for
    x32_vdp_vblank_end(&v);
    x32_vdp_reg_write8(&v, X32_VDP_FB_CONTROL + 1, 0x00);
    EXPECT_EQ(x32_vdp_vblank_start(&v), 1);
    EXPECT_EQ(x32_vdp_reg_read16(&v, X32_VDP_FB_CONTROL) & X32_FB_FS, 0);
}

// The overwrite image begins at its very first byte; the normal window's
// last word still writes zeros.
TEST(X32Vdp, TheOverwriteImageStartsAtItsFirstByte) {
    static vdp_fixture_t f;
    x32_vdp_fb_write16(&f.v, 0, 0x1122);
    x32_vdp_fb_write16(&f.v, X32_FB_BYTES - 2, 0x3344);
    x32_vdp_fb_write8(&f.v, X32_FB_OVERWRITE, 0, 0);
    EXPECT_EQ(x32_vdp_fb_read16(&f.v, 0), 0x1122);
    x32_vdp_fb_write16(&f.v, X32_FB_OVERWRITE, 0x00FF);
    EXPECT_EQ(x32_vdp_fb_read16(&f.v, 0), 0x11FF);
    x32_vdp_fb_write16(&f.v, X32_FB_OVERWRITE - 2, 0x0000);
    EXPECT_EQ(x32_vdp_fb_read16(&f.v, X32_FB_BYTES - 2), 0);
}
