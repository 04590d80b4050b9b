// The cheaper picture path of software GL drivers: which renderers take it,
// and that its composite (shaded per picture pixel, then scaled up in one
// nearest-pixel blit) gives the window exactly the picture of the full-size
// composite when no 3D is laid over it, at the default window's size and in
// a rectangle off the window's corner; and that its 3D is drawn at the
// console's resolution without multisampling.
#include "gl_context.h"
#include "picture_kit.h"

#include "core/core.h"
#include "picture/composite.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/layers.h"
#include "picture/software_path.h"
#include "picture/upload.h"
#include "renderer/hle_gpu.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(SoftwarePath, RenderersThatRasterizeOnTheCpu)
{
    const struct {
        const char *renderer;
        int software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 1},
        {"softpipe", 1},
        {"Software Rasterizer", 1},
        {"SWR (LLVM 12.0.0, AVX2)", 1},
        {"GDI Generic", 1},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 0},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", 0},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(software_path_for(c.renderer), c.software) << (c.renderer ? c.renderer : "null");
}

class SoftwarePathGl : public ::testing::Test {
protected:
    int saved_widescreen = 0, saved_blend = 0, saved_path = 0;
    void SetUp() override
    {
        if (!test_gl_ready())
            GTEST_SKIP() << "no GL 3.3 context available";
        pkit_reset();
        saved_widescreen = widescreen;
        saved_blend = blend_dither;
        saved_path = software_path;
    }
    void TearDown() override
    {
        widescreen = saved_widescreen;
        blend_dither = saved_blend;
        software_path = saved_path;
        kit_reset_machine();
    }
    // The composite into rect of a w x h window-like target, read back.
    std::vector<uint8_t> draw(int path, int w, int h, picture_rect_t rect)
    {
        software_path = path;
        target_t t = make_target(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        composite(rect, nullptr, 0.0f);
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        drop_target(t);
        return pixels;
    }
};

// A 16:9 picture with plane B scrolled under a packed 32X layer of mixed
// priorities, blended sky and wrapped sides off: every window pixel shows a
// console pixel, the sky or black, varying from pixel to pixel.
TEST_F(SoftwarePathGl, ScaledUpCompositeEqualsTheFullSizeOne)
{
    widescreen = 1;
    blend_dither = 1;
    pkit_plane_b(0x11, 123, 45);
    for (int line = 0; line < 224; line++)
        for (int x = 0; x < 320; x++)
            pkit_fb_pixel(0, line, x, (uint8_t)((x / 3 + line / 2) % 9));
    for (int i = 0; i < 9; i++)
        machine.palette[i] = (uint16_t)((i % 3 == 0 ? 0x8000 : 0) | (i * 3 + 1) | (i * 2 + 7) << 5 | (30 - i * 3) << 10);
    pkit_run_frame();
    upload_frame(nullptr);
    const struct {
        int w, h;
        picture_rect_t rect;
    } cases[] = {
        {1196, 672, {0, 0, 1196, 672}},     // the default window
        {1300, 700, {37, 11, 1217, 683}},   // off the corner, another scale
    };
    const int columns = console_columns(), lines = core_visible_lines;
    for (const auto &c : cases) {
        std::vector<uint8_t> full = draw(0, c.w, c.h, c.rect), cheap = draw(1, c.w, c.h, c.rect);
        int differing = 0, first = -1, lit = 0, seams = 0;
        for (size_t i = 0; i < full.size(); i += 4) {
            lit += full[i] || full[i + 1] || full[i + 2];
            if (full[i] == cheap[i] && full[i + 1] == cheap[i + 1] && full[i + 2] == cheap[i + 2])
                continue;
            // Where a window pixel's centre falls on the edge between two
            // picture pixels (to float precision) either may be taken.
            int x = static_cast<int>(i / 4) % c.w, y = static_cast<int>(i / 4) / c.w;
            double column = (x - c.rect.x + 0.5) * columns / c.rect.w, line = (y - c.rect.y + 0.5) * lines / c.rect.h;
            auto on_edge = [](double v) { return std::fabs(v - std::round(v)) < 0.002; };
            if (on_edge(column) || on_edge(line)) {
                seams++;
                continue;
            }
            if (differing++ == 0)
                first = static_cast<int>(i / 4);
        }
        EXPECT_EQ(differing, 0) << c.w << "x" << c.h << ": first at " << first % c.w << "," << first / c.w;
        EXPECT_LT(seams, c.rect.w + c.rect.h) << "at most a column and a row of seams";
        EXPECT_GT(lit, c.rect.w * c.rect.h / 2) << "a picture, not black";
    }
}

// Resolution 0 (the window's size) draws the 3D at the console's size, and
// the msaa setting allocates no multisample images.
TEST_F(SoftwarePathGl, ThreeDAtTheConsolesResolutionWithoutMsaa)
{
    widescreen = 1;
    area_aspect = 16.0 / 9.0;
    int w = 0, h = 0;
    software_path = 0;
    hle_drawing_size(0, 1196, 672, &w, &h);
    EXPECT_EQ(w, 1196);
    EXPECT_EQ(h, 672);
    software_path = 1;
    hle_drawing_size(0, 1196, 672, &w, &h);
    EXPECT_EQ(w, console_columns());
    EXPECT_EQ(h, 224);
    hle_drawing_size(2, 1196, 672, &w, &h);   // a chosen resolution stays
    EXPECT_EQ(w, 2 * console_columns());
    EXPECT_EQ(h, 448);
    int msaa_before_w = msaa_w;
    hle_picture_t empty{};
    empty.first_line = 16;
    empty.last_line = 207;
    hle_draw_colour(&empty, 436, 224, 1);
    EXPECT_EQ(msaa_w, msaa_before_w);
    EXPECT_EQ(hle_colour_w, 436);
}

// md_blended read back through the sky framebuffer (RGBA floats, 1088 x lines).
static std::vector<float> blended_sky(int lines)
{
    std::vector<float> texels(static_cast<size_t>(PLANE_B_WIDE) * lines * 4);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, sky_framebuffer);
    glReadPixels(0, 0, PLANE_B_WIDE, lines, GL_RGBA, GL_FLOAT, texels.data());
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return texels;
}

// A wide sky equal to the last one uploaded is neither uploaded nor blended
// again; over a sequence that scrolls the sky, keeps it, brings back an
// earlier one and turns the blend off and on, the blended sky always equals
// that of an upload that forgot what it sent.
TEST_F(SoftwarePathGl, UnchangedSkyKeepsItsBlendExactly)
{
    hle_picture_t no_lines{};
    no_lines.first_line = 1;   // after its last line: the sky is ready without comparing
    no_lines.last_line = 0;
    blend_dither = 1;
    const struct {
        int hscroll, blend;
    } steps[] = {{0, 1}, {0, 1}, {77, 1}, {77, 1}, {0, 1}, {0, 0}, {0, 1}, {131, 1}};
    std::vector<float> previous;
    int changes = 0;
    for (const auto &s : steps) {
        pkit_plane_b(0x11, static_cast<uint16_t>(s.hscroll), 45);
        blend_dither = s.blend;
        layers_draw_plane_b();
        upload_frame(&no_lines);
        int lines = core_visible_lines;
        std::vector<float> kept = blended_sky(lines);
        upload_forget_sky();
        upload_frame(&no_lines);
        ASSERT_TRUE(sky_ready);
        EXPECT_EQ(kept, blended_sky(lines)) << "hscroll " << s.hscroll << " blend " << s.blend;
        changes += !previous.empty() && kept != previous;
        previous = kept;
    }
    EXPECT_GE(changes, 3);
}
