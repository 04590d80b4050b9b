// Play mode end to end in a real window: the built program on a synthetic
// cartridge that passes the identity check, under its own X server (xvfb-run,
// 1600 x 900, no window manager, so the window appears exactly as created).
// It is stopped with SIGTERM, which SDL turns into a quit request.
//
// The stand-in machine draws only the backdrop for a cartridge whose code it
// does not know, so the program's own picture is black. To see where the
// core's frame lands, a second run uses this test program itself as the
// player (the same start-up functions and frame loop) with a machine program
// that makes the backdrop red on the upper half of the lines and blue below.
#include "shell/program_run.h"
#include "shell/x_session.h"
#include "support/rom_image.h"

#include "console/stand_in/bus_68k.h"
#include "console/stand_in/bus_sh2.h"
#include "core/core.h"
#include "console/stand_in/dreq.h"
#include "console/stand_in/stand_in.h"
#include "hle/capture.h"
#include "picture/layers.h"
#include "picture/placement.h"
#include "picture/window.h"
#include "renderer/widescreen.h"
#include "shell/frame_loop.h"
#include "shell/forwarders.h"
#include "shell/settings.h"
#include "support/scene_kit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static constexpr const char *CHILD_VARIABLE = "ZELK_PLAY_WINDOW_CHILD";
static constexpr uint32_t ROM_SIZE = 0x10000;
// The exit statistics follow the warm-up: a refresh more than it.
static constexpr int STATISTICS_REFRESHES = WARM_UP_REFRESHES + 1;

class PlayWindow : public testing::Test {
protected:
    std::string folder;
    void SetUp() override
    {
        if (getenv(CHILD_VARIABLE))
            return;
        if (!x_session_tools_present())
            GTEST_SKIP() << "xvfb-run, xdotool or import missing";
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(rom_image_write_supported(path("game.32x").c_str(), ROM_SIZE));
    }
    void TearDown() override
    {
        if (!folder.empty() && !getenv("ZELK_KEEP_TEST_FOLDER"))
            temp_folder_remove(folder);
    }
    std::string path(const char *name) const { return folder + "/" + name; }
    void write_file(const char *name, const std::string &text) const
    {
        FILE *f = fopen(path(name).c_str(), "w");
        ASSERT_TRUE(f);
        fputs(text.c_str(), f);
        fclose(f);
    }
    // Runs the player under a fresh X server: once its loop has run, the
    // steps (script lines that wait for what they need), then the size of
    // its window, then SIGTERM.
    void play(const std::string &player, const std::string &steps)
    {
        ASSERT_EQ(x_session_run(folder, x_session_start(player) + steps +
                                            "xdotool getwindowgeometry \"$id\" > geometry.txt\n" +
                                            x_session_stop()),
                  0);
    }
    // The player is this test program, running only the named test.
    std::string self_player(const char *test) const
    {
        std::string self = std::string("/proc/") + std::to_string(getpid()) + "/exe";
        char test_program[4096] = {};
        if (readlink(self.c_str(), test_program, sizeof test_program - 1) <= 0)
            return "false";
        return std::string(CHILD_VARIABLE) + "=1 " + test_program + " --gtest_filter=PlayWindow." + test;
    }
};

// A picture of the window once the loop has shown the machine's picture
// at least twice (the player notes its progress, x_session_note_progress).
static const std::string SHOT_OF_THE_PICTURE = "wait_progress shown 2\n"
                                               "import -depth 8 -window \"$id\" shot.ppm\n";

// Lines the loop prints on standard output, in order.
static void expect_play_output(const std::string &out)
{
    // The test program's own run prints its test banner first.
    size_t opengl = out.find("OpenGL: ");
    EXPECT_TRUE(opengl == 0 || (opengl != std::string::npos && out[opengl - 1] == '\n')) << out;
    size_t display = out.find("\ndisplay ");
    ASSERT_NE(display, std::string::npos) << out;
    EXPECT_NE(out.find(" Hz: ", display), std::string::npos) << out;
    EXPECT_NE(out.find(", emulating at ", display), std::string::npos) << out;
    size_t vsyncs = out.find(" vsyncs, ");
    ASSERT_NE(vsyncs, std::string::npos) << out;
    EXPECT_NE(out.find(" frames emulated; vsync interval ", vsyncs), std::string::npos) << out;
    EXPECT_NE(out.find("\nper vsync: emulate ", vsyncs), std::string::npos) << out;
    EXPECT_NE(out.find("missed after 0/1/2+ frames emulated: ", vsyncs), std::string::npos) << out;
    long refreshes = 0, frames = 0;
    size_t line_start = out.rfind('\n', vsyncs) + 1;
    ASSERT_EQ(sscanf(out.c_str() + line_start, "%ld vsyncs, %ld frames emulated", &refreshes, &frames), 2);
    EXPECT_GT(refreshes, WARM_UP_REFRESHES);
    // A few seconds at the console's rate: frames ran, and never more than
    // four per refresh.
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 4 * refreshes);
}

TEST_F(PlayWindow, ProgramPlaysUntilSigterm)
{
    if (getenv(CHILD_VARIABLE))
        GTEST_SKIP() << "child run";
    std::string zelk = program_copy_into(folder);
    ASSERT_FALSE(zelk.empty());
    // The picture of a loop that has run a second; then debug captures
    // until one counts the refreshes the statistics need.
    play("./zelk -g game.32x", "import -depth 8 -window \"$id\" shot.ppm\n"
                               "capture_until_refreshes " + std::to_string(STATISTICS_REFRESHES) + "\n");
    EXPECT_EQ(file_text(path("status.txt")), "0\n");
    expect_play_output(file_text(path("out.txt")));
    // 16:9 by default: the window is 1196 x 672, and the first refresh says so.
    EXPECT_EQ(file_text(path("err.txt")), "picture 1196x672 (window 1196x672, desktop 1600x900, fullscreen no)\n");
    EXPECT_NE(file_text(path("geometry.txt")).find("Geometry: 1196x672"), std::string::npos);
    // The settings file was written with the defaults at start-up.
    EXPECT_EQ(file_text(path("zelk.ini")).rfind("; zelk settings", 0), 0u);
    // The stand-in's frame of a cartridge it runs no code for is the black
    // backdrop, and the bars around it are black too.
    ppm_t shot = ppm_read(path("shot.ppm"));
    ASSERT_EQ(shot.w, 1196);
    ASSERT_EQ(shot.h, 672);
    int lit = 0;
    for (uint8_t v : shot.rgb)
        lit += v != 0;
    EXPECT_EQ(lit, 0);
}

TEST_F(PlayWindow, FullScreenFromTheSettingAndUnderGamescope)
{
    if (getenv(CHILD_VARIABLE))
        GTEST_SKIP() << "child run";
    std::string zelk = program_copy_into(folder);
    ASSERT_FALSE(zelk.empty());
    const std::string full = "picture 1600x900 (window 1600x900, desktop 1600x900, fullscreen yes)\n";
    // The setting: full screen once the display is measured, and the file is
    // left as it was.
    write_file("zelk.ini", "fullscreen = 1\n");
    const std::string size_line = "wait_lines '^picture ' 1 err.txt\n";
    play("./zelk game.32x", size_line);
    EXPECT_EQ(file_text(path("status.txt")), "0\n");
    EXPECT_EQ(file_text(path("err.txt")), full);
    EXPECT_EQ(file_text(path("zelk.ini")), "fullscreen = 1\n");
    // Under gamescope: full screen from the start although the setting
    // (written fresh with the defaults) says a window, and it stays 0.
    remove(path("zelk.ini").c_str());
    play("GAMESCOPE_WAYLAND_DISPLAY=gamescope-0 ./zelk game.32x", size_line);
    EXPECT_EQ(file_text(path("status.txt")), "0\n");
    EXPECT_EQ(file_text(path("err.txt")), full);
    EXPECT_NE(file_text(path("zelk.ini")).find("\nfullscreen = 0    ; "), std::string::npos);
}

// --- The painted run ---------------------------------------------------------
// The machine program runs before each line is drawn: the backdrop colour
// (entry 0 of the machine's converted colours) is red for lines 0 to 111 and
// blue from line 112 on.
static void paint_lines(int line)
{
    if (line == 0)
        x_session_note_progress();
    machine.cram565[0] = line < 112 ? 0xF800 : 0x001F;
}

// The player of the painted run: the program's own start-up steps for play
// mode without a settings file, then the frame loop; ends the process.
[[noreturn]] static void play_painted(void)
{
    view = VIEW_SIDE_BY_SIDE;
    widescreen = 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(0) || core_init("game.32x", 48000) != 0)
        exit(1);
    machine_program = paint_lines;
    exit(frame_loop_run(main_window));
}

enum colour_t { BLACK, RED, BLUE, OTHER };

static colour_t colour_at(const ppm_t &s, int x, int y)
{
    const uint8_t *p = s.at(x, y);
    if (p[0] < 8 && p[1] < 8 && p[2] < 8)
        return BLACK;
    if (p[0] > 247 && p[1] < 8 && p[2] < 8)
        return RED;
    if (p[0] < 8 && p[1] < 8 && p[2] > 247)
        return BLUE;
    return OTHER;
}

TEST_F(PlayWindow, CoreFramePlacedInTheWindow)
{
    if (getenv(CHILD_VARIABLE))
        play_painted();
    play(self_player("CoreFramePlacedInTheWindow"),
         "wait_progress refreshes " + std::to_string(STATISTICS_REFRESHES) + "\n" + SHOT_OF_THE_PICTURE);
    EXPECT_EQ(file_text(path("status.txt")), "0\n") << file_text(path("err.txt"));
    expect_play_output(file_text(path("out.txt")));
    ppm_t shot = ppm_read(path("shot.ppm"));
    ASSERT_EQ(shot.w, 1196);
    ASSERT_EQ(shot.h, 672);
    // View 2 in 1196 x 672: the left 598 x 672 holds the core's frame at
    // 320 x 32/35 / 224 = 1.30612: 598 wide, round(457.8) = 458 high, 107 from
    // the top. The right 598 x 672 holds the 16:9 composite at 1.77959:
    // 598 x round(336.03) = 336, 168 from the top, at column 598; its 436
    // columns are the console's 320 with 58 black ones on each side (no race,
    // nothing to widen). Row 112 of 224 splits red from blue.
    struct area_t {
        int x, y, w, h, columns, side;
    };
    const area_t areas[] = {{0, 107, 598, 458, 320, 0}, {598, 168, 598, 336, 436, 58}};
    std::vector<colour_t> want(static_cast<size_t>(shot.w) * shot.h, BLACK);
    auto column_of = [](const area_t &a, int x) { return (x - a.x + 0.5) * a.columns / a.w - a.side; };
    for (const area_t &a : areas)
        for (int y = a.y; y < a.y + a.h; y++)
            for (int x = a.x; x < a.x + a.w; x++) {
                double column = column_of(a, x);
                if (column >= 0 && column < 320)
                    want[static_cast<size_t>(y) * shot.w + x] = (y - a.y) * 224 / a.h < 112 ? RED : BLUE;
            }
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < shot.h; y++)
        for (int x = 0; x < shot.w; x++)
            if (colour_at(shot, x, y) != want[static_cast<size_t>(y) * shot.w + x]) {
                // Rows where the picture's halves meet, and columns where the
                // console picture meets its sides, may sample either side.
                bool seam = false;
                for (const area_t &a : areas) {
                    bool in = x >= a.x && x < a.x + a.w;
                    double column = column_of(a, x);
                    seam |= in && std::abs(y - (a.y + a.h / 2)) <= 1;
                    seam |= in && a.side && (std::abs(column) < 1.5 || std::abs(column - 320) < 1.5);
                }
                if (seam)
                    continue;
                if (wrong++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
    EXPECT_EQ(wrong, 0) << "first at " << first_x << "," << first_y;
}

// --- The wide run ---------------------------------------------------------------
// A screen the 32X draws whole (packed pixels, every line alike): columns
// 32-287 green; the 32-column edges stripes of 8 red and 8 blue columns, so
// they repeat every 16 columns and a 16:9 picture fills its sides with them.
static int wide_index(int column)
{
    return column >= 32 && column < 288 ? 3 : column % 16 < 8 ? 1 : 2;
}

static void note_progress(int line)
{
    if (line == 0)
        x_session_note_progress();
}

[[noreturn]] static void play_wide(void)
{
    view = VIEW_COMPOSITE;
    widescreen = 1;
    picodrive_green = 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(0) || core_init("game.32x", 48000) != 0)
        exit(1);
    layers_init();
    forwarders_install();
    bus68k_write16(0, M68K_SYS_BASE, 0x0001);   // the 32X adapter on
    for (uint32_t line = 0; line < 256; line++) {
        machine.frame_buffer[0][line * 2] = 0x01;   // line n at word 0x100 + ...
        machine.frame_buffer[0][line * 2 + 1] = 0x00;
    }
    for (int x = 0; x < 320; x++)
        machine.frame_buffer[0][0x200 + x] = (uint8_t)wide_index(x);
    machine.palette[1] = 0x8000 | 0x001F;
    machine.palette[2] = 0x8000 | 0x7C00;
    machine.palette[3] = 0x8000 | 0x03E0;
    sh2_poke16(0, 0x4100, 0x0001);
    machine_program = note_progress;
    exit(frame_loop_run(main_window));
}

static colour_t wide_colour(int picture_column)
{
    int c = picture_column - 58;
    if (c < 0)
        c = 31 - ((-c - 1) % 32);
    else if (c >= 320)
        c = 288 + (c - 320) % 32;
    int index = wide_index(c);
    return index == 1 ? RED : index == 2 ? BLUE : OTHER;
}

TEST_F(PlayWindow, WidePictureFillsItsSides)
{
    if (getenv(CHILD_VARIABLE))
        play_wide();
    play(self_player("WidePictureFillsItsSides"), SHOT_OF_THE_PICTURE);
    EXPECT_EQ(file_text(path("status.txt")), "0\n") << file_text(path("err.txt"));
    ppm_t shot = ppm_read(path("shot.ppm"));
    ASSERT_EQ(shot.w, 1196);
    ASSERT_EQ(shot.h, 672);
    // The 16:9 picture (436 columns) fills the 1196 x 672 window: picture
    // column (x + 0.5) x 436 / 1196. A 4:3 frame stretched over it would put
    // console column 0 at the left edge and green from x 120 to 1076; the
    // picture has the repeated edges there and green from x 247 to 949.
    int wrong = 0, first_x = -1, first_y = -1, sides = 0;
    for (int y : {0, 100, 336, 500, 671}) {
        for (int x = 0; x < shot.w; x++) {
            auto at = [](int px) { return wide_colour(static_cast<int>((px + 0.5) * 436 / 1196)); };
            colour_t want = at(x);
            if (x > 0 && x + 1 < shot.w && (at(x - 1) != want || at(x + 1) != want))
                continue;   // where two columns meet either may show
            colour_t got = colour_at(shot, x, y);
            const uint8_t *p = shot.at(x, y);
            bool green = p[0] < 8 && p[1] > 247 && p[2] < 8;
            if (want == OTHER ? !green : got != want) {
                if (wrong++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
            if ((x < 159 || x >= 1037) && (got == RED || got == BLUE))
                sides++;
        }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first_x << "," << first_y;
    EXPECT_GT(sides, 5 * 250);
}

TEST_F(PlayWindow, NoGlContextEndsWithStatusOne)
{
    if (getenv(CHILD_VARIABLE))
        GTEST_SKIP() << "child run";
    // A driver held to OpenGL 3.0 cannot give a 3.3 core context.
    std::string zelk = program_copy_into(folder);
    ASSERT_FALSE(zelk.empty());
    program_run_t run = program_run("/bin/sh", {"-c", "MESA_GL_VERSION_OVERRIDE=3.0 exec ./zelk game.32x"}, folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("window/GL context: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
}

// --- The race's 3D in the window ---------------------------------------------
// A scene fed through the machine's hooks as the game feeds it: at the start
// of every frame the 68000 writes scene command 2 and streams the scene block
// through the DREQ FIFO into SDRAM, the master SH2 reports its drawing done and
// asks for a frame-buffer flip. The scene is one green square (palette entry
// 0x11) left of and above the centre, on a red Mega Drive backdrop under an
// empty 32X frame buffer whose colour 0 is red too.
constexpr uint32_t SCENE_PC = 0x880100;
constexpr uint32_t CHCR_WORD_INCREMENT = 0x4405;   // DE, word size, destination +2
constexpr int SCENE_WORDS = 1280;
constexpr uint8_t SQUARE_INDEX = 0x11;
static uint16_t scene_words[SCENE_WORDS];

// Lays the scene out with the kit and keeps its words for streaming.
static void lay_out_square_scene(void)
{
    kit_reset();
    kit_camera_at(0, 0, 0);
    kit_focal(0x400);
    kit_record(14, {1, -3, 36, 0x40, 0, 0, 0, 0, kit_square_model(KIT_MODEL_AREA, SQUARE_INDEX << 8)});
    for (int i = 0; i < SCENE_WORDS; i++)
        scene_words[i] = static_cast<uint16_t>(machine.sdram[KIT_SCENE_SDRAM + 2 * i] << 8 |
                                               machine.sdram[KIT_SCENE_SDRAM + 2 * i + 1]);
}

static void stream_scene(int line)
{
    machine.cram565[0] = 0xF800;
    if (line != 0)
        return;
    x_session_note_progress();
    bus68k_write16(SCENE_PC, 0xA15100, 0x0001);            // adapter on
    bus68k_write16(SCENE_PC, 0xA15120, HLE_COMMAND_RACE);
    sh2_peri_set32(0, SH2_SAR0, SH2_FIFO_ADDRESS);
    sh2_peri_set32(0, SH2_DAR0, 0x0600C000);
    sh2_peri_set32(0, SH2_TCR0, SCENE_WORDS);
    sh2_peri_set32(0, SH2_CHCR0, CHCR_WORD_INCREMENT);
    sh2_peri_set32(0, SH2_DMAOR, SH2_DMAOR_DME);
    bus68k_write16(SCENE_PC, 0xA15110, SCENE_WORDS);        // length
    bus68k_write16(SCENE_PC, 0xA15106, 0x0004);             // 68S: transfer on
    for (int i = 0; i < SCENE_WORDS; i++)
        bus68k_write16(SCENE_PC, 0xA15112, scene_words[i]);
    sh2_write16(0, 0x06000100, 0x4100, 0x0001);              // 32X layer on, packed pixels
    sh2_write16(0, 0x06000100, 0x4022, 0x0001);              // master: drawing done
    sh2_write16(0, 0x06000100, 0x410A, (machine.frame & 1) ^ 1);   // flip at the blank
}

[[noreturn]] static void play_square_scene(void)
{
    view = VIEW_COMPOSITE;
    widescreen = WIDESCREEN_16_9;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(0) || core_init("game.32x", 48000) != 0)
        exit(1);
    layers_init();
    forwarders_install();
    lay_out_square_scene();
    // Both frame buffers laid out the game's way (line n at word 0x2000 +
    // 256 n) and empty: the HUD detection then knows that the SH2s drew
    // nothing there, so the 3D takes the place of their lines.
    for (int fb = 0; fb < 2; fb++)
        for (uint32_t line = 0; line < 256; line++) {
            machine.frame_buffer[fb][line * 2] = static_cast<uint8_t>((0x2000 + 256 * line) >> 8);
            machine.frame_buffer[fb][line * 2 + 1] = 0;
        }
    machine.palette[0] = 0x001F;              // the empty frame buffer shows red too
    machine.palette[SQUARE_INDEX] = 0x03E0;   // full green
    machine_program = stream_scene;
    exit(frame_loop_run(main_window));
}

TEST_F(PlayWindow, SceneFromTheHooksIsDrawnIn3D)
{
    if (getenv(CHILD_VARIABLE))
        play_square_scene();
    // Where the square lands: its exact corners in the 436-column picture,
    // which fills the 1196 x 672 window (1196 / 436 pixels a column, 3 a line).
    lay_out_square_scene();
    const hle_picture_t *picture = kit_capture(HLE_COMMAND_RACE);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->polygon_count, 1);
    const hle_polygon_t &square = picture->polygons[0];
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (int j = 0; j < square.corners; j++) {
        double x = (square.fx[j] + 160.0 + 58) * 1196 / 436, y = (113 - square.fy[j]) * 3.0;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    ASSERT_LT(right, 598) << "left of the centre";
    ASSERT_GT(left, 0);
    ASSERT_GT(top, 48) << "below the top border";
    ASSERT_LT(bottom, 336) << "above the centre";
    ASSERT_GT(right - left, 40);

    // The picture once a refresh has drawn the scene.
    play(self_player("SceneFromTheHooksIsDrawnIn3D"),
         "wait_progress scene 1\nimport -depth 8 -window \"$id\" shot.ppm\n");
    EXPECT_EQ(file_text(path("status.txt")), "0\n") << file_text(path("err.txt"));
    ppm_t shot = ppm_read(path("shot.ppm"));
    ASSERT_EQ(shot.w, 1196);
    ASSERT_EQ(shot.h, 672);
    // Green inside the square, the red backdrop around it; a few pixels at
    // the edges are blended.
    const int margin = 4;
    int wrong = 0, first_x = -1, first_y = -1, inside_count = 0;
    for (int y = 0; y < shot.h; y++)
        for (int x = 0; x < shot.w; x++) {
            bool inside = x > left + margin && x < right - margin && y > top + margin && y < bottom - margin;
            inside_count += inside;
            bool outside = x < left - margin || x > right + margin || y < top - margin || y > bottom + margin;
            if (!inside && !outside)
                continue;
            const uint8_t *p = shot.at(x, y);
            bool green = p[0] < 8 && p[1] > 247 && p[2] < 8;
            if (inside ? green : colour_at(shot, x, y) == RED)
                continue;
            if (wrong++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    EXPECT_GT(inside_count, 1000) << left << "-" << right << " x " << top << "-" << bottom;
    EXPECT_EQ(wrong, 0) << "first at " << first_x << "," << first_y << " (square " << left << "-" << right << " x "
                        << top << "-" << bottom << ")";
}
