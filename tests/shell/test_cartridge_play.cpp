// The project's own "hello" cartridge played by the built program on the
// emulator's machine: both SH-2s draw the bars in packed pixels over a Mega
// Drive plane and the master plays a PWM tone. In a real window under its
// own X server, SDL's disk audio driver writes what the program plays to a
// file in the folder, so the tone is heard there; in check mode the
// program's own picture path matches the machine's picture pixel for pixel.
#include "cartridges/cartridges.h"
#include "support/test_files.h"
#include "tests/shell/program_run.h"
#include "tests/shell/x_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bytes of played sound the test waits for: a quarter of a second.
constexpr long SOUND_BYTES = 48000;

class CartridgePlay : public ProgramFolder {
protected:
    void SetUp() override
    {
#ifdef ZELK_CARTRIDGE_DIR
        const std::string built = ZELK_CARTRIDGE_DIR;
#else
        const std::string built;
#endif
        if (built.empty() || file_text(built + "/hello.32x").empty())
            GTEST_SKIP() << "test cartridges not built (cross tools missing)";
        ProgramFolder::SetUp();
        for (const char *name : {"hello.32x", "vdp.32x"})
            ASSERT_EQ(system(("cp '" + built + "/" + name + "' '" + folder + "'").c_str()), 0) << name;
    }
};

// A bar's colour as the cartridge's palette entry n gives it (BGR555: red
// 2n, green 31 - 2n, blue n), in 8 bits a channel.
struct colour_t { int r, g, b; };
colour_t bar_colour(int n)
{
    auto eight = [](int c) { return c << 3 | c >> 2; };
    return {eight(2 * n), eight(31 - 2 * n), eight(n)};
}

bool near(const uint8_t *p, colour_t c)
{
    return abs(p[0] - c.r) < 24 && abs(p[1] - c.g) < 24 && abs(p[2] - c.b) < 24;
}

int count_near(const ppm_t &s, colour_t c)
{
    int n = 0;
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++)
            n += near(s.at(x, y), c);
    return n;
}

TEST_F(CartridgePlay, HelloShowsItsBarsAndPlaysItsTone)
{
    if (!x_session_tools_present())
        GTEST_SKIP() << "xvfb-run, xdotool or import missing";
    const std::string script =
        x_session_start("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=sound.raw ./zelk hello.32x") +
        "eval $(xdotool getwindowgeometry --shell $id)\n"
        "picture_until_not shot.ppm $((WIDTH / 2)) $((HEIGHT / 2)) 0 0 0\n"
        "wait_bytes sound.raw " + std::to_string(SOUND_BYTES) + "\n" + x_session_stop();
    ASSERT_EQ(x_session_run(folder, script), 0);
    EXPECT_EQ(file_text(folder + "/status.txt"), "0\n") << file_text(folder + "/err.txt");
    EXPECT_EQ(file_text(folder + "/err.txt").find("cannot load"), std::string::npos);

    // The picture's centre is console pixel (160, 112): bar 14 (x / 16 is
    // even, y / 8 is 14).
    const ppm_t s = ppm_read(folder + "/shot.ppm");
    ASSERT_GT(s.w, 0);
    const uint8_t *centre = s.at(s.w / 2, s.h / 2);
    EXPECT_TRUE(near(centre, bar_colour(14)))
        << "centre " << (int)centre[0] << " " << (int)centre[1] << " " << (int)centre[2];
    // Every band's bar shows, each over many window pixels.
    for (int n = 1; n < 16; n++)
        EXPECT_GT(count_near(s, bar_colour(n)), 200) << "bar " << n;

    // The tone: the played sound holds samples away from silence.
    const std::string sound = file_text(folder + "/sound.raw");
    ASSERT_GE((long)sound.size(), SOUND_BYTES);
    int loud = 0;
    for (size_t i = 0; i + 1 < sound.size(); i += 2) {
        const int16_t sample = (int16_t)((uint8_t)sound[i] | (uint8_t)sound[i + 1] << 8);
        loud += abs(sample) > 1000;
    }
    EXPECT_GT(loud, (int)(sound.size() / 2 / 10)) << "a tenth of the samples away from silence";
}

TEST_F(CartridgePlay, CheckModeMatchesTheMachinesPicture)
{
    // hello: packed pixels over a Mega Drive plane; vdp: its first frames,
    // run length (its direct-colour frames after them are a mode the
    // program's picture path does not draw).
    const struct { const char *cartridge, *last, *line; } cases[] = {
        {"hello.32x", "40", "composite vs core: 0 of 41 frames differ (0 lines)"},
        {"vdp.32x", "2", "composite vs core: 0 of 3 frames differ (0 lines)"},
    };
    for (const auto &c : cases) {
        const program_run_t r = program_run(zelk, {"-d", c.last, c.cartridge}, folder, 280);
        EXPECT_EQ(r.status, 0) << c.cartridge << ": " << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.cartridge << ": " << r.out;
    }
}

} // namespace
