// The debug capture and the picture overlays end to end: the built program
// with -g on a synthetic cartridge in a real window under its own X server,
// G and Esc pressed with xdotool, the window photographed with import. The
// stand-in machine draws no race for this cartridge, so no 3D is drawn and the
// picture is black: whatever is not black is the notice or the menu.
#include "shell/program_run.h"
#include "shell/x_session.h"
#include "support/rom_image.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static constexpr uint32_t ROM_SIZE = 0x10000;
static constexpr const char *CAPTURED = "debug info written to ";

static std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

static std::set<std::string> files_in(const std::string &folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto &entry : fs::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}

// The folders named by the "debug info written to" lines, in order.
static std::vector<std::string> captured_folders(const std::string &out)
{
    std::vector<std::string> folders;
    for (const std::string &line : lines_of(out))
        if (line.rfind(CAPTURED, 0) == 0)
            folders.push_back(line.substr(strlen(CAPTURED)));
    return folders;
}

static bool is_rgb(const uint8_t *p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 1 && std::abs(p[1] - g) <= 1 && std::abs(p[2] - b) <= 1;
}

static int lit_pixels(const ppm_t &p)
{
    int lit = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
        lit += p.rgb[i] || p.rgb[i + 1] || p.rgb[i + 2];
    return lit;
}

// The text block in a 1196 x 672 window: scale 3, 24 from the left and the
// top, 36 pixels a text line. The notice "Debug info saved" first glyph
// pixel, in title colour, at text line 0 and at text line 4.
static constexpr int TEXT_LEFT = 24, TEXT_TOP = 24, TEXT_LINE = 36, NOTICE_WIDTH = 3 * 8 * 20;
static constexpr int NOTICE_X = 28, NOTICE_Y = 28, NOTICE_LINE_4_Y = NOTICE_Y + 4 * TEXT_LINE;

// Script lines: pictures of the window into file until one shows text (or
// with "not", none) on text line `line`.
static std::string picture_until_text(const std::string &file, int line, const char *not_word = "")
{
    return "picture_until_text " + file + " " + std::to_string(TEXT_LEFT) + " " +
           std::to_string(TEXT_TOP + line * TEXT_LINE) + " " + std::to_string(NOTICE_WIDTH) + " " +
           std::to_string(TEXT_LINE) + " " + not_word + "\n";
}

// Script lines: G, then the count-th line that tells of a capture in the
// files, then pictures of the window into name1.ppm until one shows the
// notice on text line `line`.
static std::string notice_after_g(int count, const std::string &name, int line = 0,
                                  const std::string &told = "^debug info written to ",
                                  const std::string &files = "out.txt")
{
    return "grab_start\n"
           "xdotool key --window $id g\n"
           "wait_lines '" + told + "' " + std::to_string(count) + " " + files + "\n"
           "grab_until_text " + name + "1.ppm " + std::to_string(TEXT_LEFT) + " " +
           std::to_string(TEXT_TOP + line * TEXT_LINE) + " " + std::to_string(NOTICE_WIDTH) + " " +
           std::to_string(TEXT_LINE) + "\n";
}

// The picture with the title colour at (x, y) (name1.ppm), or an empty one.
static ppm_t picture_with_text_at(const std::string &folder, const std::string &name, int x, int y)
{
    ppm_t p = ppm_read(folder + "/" + name + "1.ppm");
    if (p.w > x && p.h > y && is_rgb(p.at(x, y), 255, 214, 0))
        return p;
    return ppm_t{};
}

struct DebugCapture : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        if (!x_session_tools_present())
            GTEST_SKIP() << "xvfb-run, xdotool or import missing";
        folder = temp_folder_make();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        if (!folder.empty() && !getenv("ZELK_KEEP_TEST_FOLDER"))
            temp_folder_remove(folder);
    }
    // The program and the cartridge in dir (made when missing).
    void install(const std::string &dir)
    {
        std::error_code ec;
        fs::create_directories(dir, ec);
        ASSERT_FALSE(program_copy_into(dir).empty());
        ASSERT_TRUE(rom_image_write_supported((dir + "/game.32x").c_str(), ROM_SIZE));
    }
};

TEST_F(DebugCapture, FoldersFilesNoticeAndMenu)
{
    install(folder);
    // HOME is a folder that an SDL_ variable's value names twice.
    std::string home = folder + "/home";
    std::string script = "export HOME=" + home + " SDL_ZELK_PROBE=" + home + "/a:" + home + "\n" +
                         x_session_start("./zelk -g game.32x") + notice_after_g(1, "notice") +
                         // The notice gone; the menu open (its background
                         // in the window's top left corner), two captures
                         // under it, the menu still there.
                         picture_until_text("after.ppm", 0, "not") +
                         "xdotool key --window $id Escape\n"
                         "picture_until menu.ppm 194 4 8 12 30\n"
                         "xdotool key --window $id g\n"
                         "wait_lines '^debug info written to ' 2 out.txt\n"
                         "xdotool key --window $id g\n"
                         "wait_lines '^debug info written to ' 3 out.txt\n"
                         "picture_until menu.ppm 194 4 8 12 30\n"
                         "xdotool key --window $id Escape\n" +
                         x_session_stop();
    ASSERT_EQ(x_session_run(folder, script), 0);
    EXPECT_EQ(file_text(folder + "/status.txt"), "0\n") << file_text(folder + "/err.txt");
    std::string out = file_text(folder + "/out.txt");
    std::vector<std::string> captures = captured_folders(out);
    ASSERT_EQ(captures.size(), 3u) << out;

    // Names: the frame count, then the same count twice while the menu
    // holds the frames: the second gets "-2".
    long first = -1, second = -1;
    ASSERT_EQ(sscanf(captures[0].c_str(), (folder + "/zelk-debug-%6ld").c_str(), &first), 1) << captures[0];
    ASSERT_EQ(sscanf(captures[1].c_str(), (folder + "/zelk-debug-%6ld").c_str(), &second), 1) << captures[1];
    char name[64];
    snprintf(name, sizeof name, "/zelk-debug-%06ld", first);
    EXPECT_EQ(captures[0], folder + name);
    EXPECT_GT(second, first);
    snprintf(name, sizeof name, "/zelk-debug-%06ld", second);
    EXPECT_EQ(captures[1], folder + name);
    EXPECT_EQ(captures[2], folder + name + "-2");

    // No 3D: the four base files only.
    const std::set<std::string> base = {"info.txt", "pace.txt", "screen.ppm", "sh2.ppm"};
    for (const std::string &c : captures)
        EXPECT_EQ(files_in(c), base) << c;

    // The window's picture before the overlays: black, even with the menu
    // open; the console's picture at its own size.
    for (const std::string &c : captures) {
        ppm_t screen = ppm_read(c + "/screen.ppm");
        EXPECT_EQ(screen.w, 1196);
        EXPECT_EQ(screen.h, 672);
        EXPECT_EQ(lit_pixels(screen), 0) << c;
        ppm_t sh2 = ppm_read(c + "/sh2.ppm");
        EXPECT_EQ(sh2.w, 320);
        EXPECT_EQ(sh2.h, 224);
    }

    // info.txt, line by line.
    std::vector<std::string> info = lines_of(file_text(captures[0] + "/info.txt"));
    ASSERT_GT(info.size(), 25u);
    EXPECT_EQ(info[0], "Zelkmere 1.2.2");
    EXPECT_EQ(info[1].rfind("SDL 2.", 0), 0u) << info[1];
    EXPECT_NE(info[1].find(", video driver x11"), std::string::npos) << info[1];
    EXPECT_EQ(info[2].rfind("OpenGL: ", 0), 0u);
    EXPECT_NE(info[2].find(", GLSL "), std::string::npos);
    EXPECT_EQ(info[3].rfind("largest viewport ", 0), 0u);
    EXPECT_EQ(info[4], "OpenGL errors:");
    size_t at = 5;
    std::vector<std::string> environment;
    for (; at < info.size() && info[at].rfind("environment: ", 0) == 0; at++)
        environment.push_back(info[at]);
    EXPECT_NE(std::find(environment.begin(), environment.end(), "environment: SDL_ZELK_PROBE=~/a:~"),
              environment.end());
    EXPECT_NE(std::find(environment.begin(), environment.end(), "environment: SDL_VIDEODRIVER=x11"),
              environment.end());
    for (const std::string &e : environment)
        EXPECT_EQ(e.find(home), std::string::npos) << e;
    ASSERT_LT(at + 5, info.size());
    EXPECT_EQ(info[at].rfind("display 0: ", 0), 0u) << info[at];
    EXPECT_NE(info[at].find(", 1600x900 at 0,0, desktop 1600x900 "), std::string::npos) << info[at];
    EXPECT_EQ(info[at + 1], "window on display 0, 1196x672, picture 1196x672, fullscreen no");
    EXPECT_EQ(info[at + 2], "3D 0x0");
    EXPECT_EQ(info[at + 3].rfind("display ", 0), 0u);
    EXPECT_NE(info[at + 3].find(" Hz: "), std::string::npos);
    EXPECT_NE(info[at + 3].find("; last second "), std::string::npos);
    char counts[64];
    snprintf(counts, sizeof counts, "frames emulated %ld, race pictures 0", first);
    EXPECT_EQ(info[at + 4], counts);
    ASSERT_EQ(info.size(), at + 5 + 18);
    EXPECT_EQ(info[at + 5], "view = 0");
    EXPECT_EQ(info[at + 5 + 17], "haze_end = 10");

    // pace.txt: the header counts the listed refreshes; the oldest listed is
    // at time 0; the last is this refresh, at the capture's frame count.
    std::vector<std::string> pace = lines_of(file_text(captures[0] + "/pace.txt"));
    ASSERT_GE(pace.size(), 2u);
    long listed = 0;
    ASSERT_EQ(sscanf(pace[0].c_str(), "# the last %ld refreshes, oldest first: ", &listed), 1) << pace[0];
    EXPECT_EQ(pace[0].substr(pace[0].find(", oldest")),
              ", oldest first: time (s, from the first), interval (ms), frames run, fraction, frame, visible "
              "scene, drawn scene, camera_t");
    EXPECT_EQ(static_cast<size_t>(listed) + 1, pace.size());
    EXPECT_LE(listed, 240);
    EXPECT_EQ(pace[1].rfind("0.0000 ", 0), 0u) << pace[1];
    double t = 0, interval = 0, fraction = 0, camera = 0;
    int frames_run = 0, visible = 0, drawn = 0;
    long frame = 0;
    ASSERT_EQ(sscanf(pace.back().c_str(), "%lf %lf %d %lf %ld %d %d %lf", &t, &interval, &frames_run, &fraction,
                     &frame, &visible, &drawn, &camera),
              8);
    EXPECT_EQ(frame, first);
    EXPECT_EQ(visible, -1);
    EXPECT_EQ(drawn, -1);
    EXPECT_EQ(camera, -1.0);

    // The notice for a second at text line 0: the window is 1196 x 672, so
    // the text is 3 times the image, 24 pixels from the left and the top; the
    // D's first glyph pixel covers (27, 27) to (29, 29).
    ppm_t notice = picture_with_text_at(folder, "notice", NOTICE_X, NOTICE_Y);
    ASSERT_EQ(notice.w, 1196);
    EXPECT_TRUE(is_rgb(notice.at(25, 25), 0, 0, 0));     // outline
    EXPECT_GT(lit_pixels(notice), 0);
    // "Debug info saved" is 16 characters: nothing right of 24 + 3 x 128.
    for (int y = 0; y < notice.h; y++)
        for (int x = 24 + 3 * 128; x < notice.w; x++)
            ASSERT_TRUE(is_rgb(notice.at(x, y), 0, 0, 0)) << x << "," << y;
    EXPECT_EQ(lit_pixels(ppm_read(folder + "/after.ppm")), 0);

    // The open menu, scale 3 at (190, 0): its background over black, the
    // title's S, and no notice although two captures set it.
    ppm_t menu = ppm_read(folder + "/menu.ppm");
    ASSERT_EQ(menu.w, 1196);
    EXPECT_TRUE(is_rgb(menu.at(190 + 4, 4), 8, 12, 30));
    EXPECT_TRUE(is_rgb(menu.at(190 + 3 * 106 + 1, 3 * 5 + 1), 255, 214, 0));
    EXPECT_TRUE(is_rgb(menu.at(28, 28), 0, 0, 0));
    EXPECT_TRUE(is_rgb(menu.at(189, 300), 0, 0, 0));
    EXPECT_TRUE(is_rgb(menu.at(190 + 816, 300), 0, 0, 0));
}

TEST_F(DebugCapture, FolderThatCannotBeCreated)
{
    // The program's folder is so deep that the settings file still fits the
    // program's 1024-byte paths but a debug folder's name no longer does.
    std::string deep = folder;
    while (deep.size() + 1 + 100 < 1009)
        deep += "/" + std::string(99, 'd');
    deep += "/" + std::string(1009 - deep.size() - 1, 'e');
    ASSERT_EQ(deep.size(), 1009u);
    install(deep);
    // The capture tells of itself on either stream.
    std::string script = "cd " + deep + "\n" + x_session_start("./zelk -g game.32x") +
                         notice_after_g(1, "notice", 0, "debug info", "out.txt err.txt") + x_session_stop();
    ASSERT_EQ(x_session_run(folder, script), 0);
    EXPECT_EQ(file_text(deep + "/status.txt"), "0\n") << file_text(deep + "/err.txt");
    // Every name was tried and none could be made: no folder is named as
    // written, the failure is said with the last name tried.
    EXPECT_TRUE(captured_folders(file_text(deep + "/out.txt")).empty()) << file_text(deep + "/out.txt");
    EXPECT_NE(file_text(deep + "/err.txt")
                  .find("debug info not written: no folder could be made (last tried zelk-debug-"),
              std::string::npos)
        << file_text(deep + "/err.txt");
    EXPECT_NE(file_text(deep + "/err.txt").find("-99)\n"), std::string::npos);
    // Nothing was written anywhere: not beside the program, not at the root.
    for (const std::string &name : files_in(deep))
        EXPECT_EQ(name.find("zelk-debug"), std::string::npos) << name;
    EXPECT_FALSE(file_exists("/screen.ppm"));
    EXPECT_TRUE(file_exists(deep + "/zelk.ini"));
    // The notice ("Debug info not saved") shows.
    EXPECT_EQ(picture_with_text_at(deep, "notice", NOTICE_X, NOTICE_Y).w, 1196);
}

// --- A capture during a race ----------------------------------------------------
// This test program itself plays the stand-in race (the program's own start-up
// steps and frame loop) from a copy beside which the capture lands.
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "picture/layers.h"
#include "picture/window.h"
#include "shell/cmdline.h"
#include "shell/forwarders.h"
#include "shell/frame_loop.h"
#include "support/race_game.h"

static constexpr const char *RACE_CHILD = "ZELK_RACE_CAPTURE_CHILD";

static void (*race_program)(int line);

static void race_with_progress(int line)
{
    if (line == 0)
        x_session_note_progress();
    race_program(line);
}

[[noreturn]] static void play_race(void)
{
    debug_capture_key = true;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(0) || core_init("game.32x", 48000) != 0)
        exit(1);
    layers_init();
    forwarders_install();
    race_game_start({1, -1, 0});
    race_program = machine_program;
    machine_program = race_with_progress;
    exit(frame_loop_run(main_window));
}

TEST_F(DebugCapture, RaceSceneOnScreen)
{
    if (getenv(RACE_CHILD))
        play_race();
    install(folder);
    ASSERT_FALSE(self_copy_into(folder, "player").empty());
    std::string script = x_session_start(std::string(RACE_CHILD) +
                                          "=1 ./player --gtest_filter=DebugCapture.RaceSceneOnScreen") +
                         // The capture once a refresh has drawn the race.
                         "wait_progress scene 1\n"
                         "xdotool key --window $id g\n"
                         "wait_lines '^debug info written to ' 1 out.txt\n" +
                         x_session_stop();
    ASSERT_EQ(x_session_run(folder, script), 0);
    EXPECT_EQ(file_text(folder + "/status.txt"), "0\n") << file_text(folder + "/err.txt");
    std::vector<std::string> captures = captured_folders(file_text(folder + "/out.txt"));
    ASSERT_EQ(captures.size(), 1u) << file_text(folder + "/out.txt");
    const std::string &c = captures[0];
    const std::set<std::string> race = {"info.txt",     "pace.txt",          "screen.ppm",
                                        "sh2.ppm",      "hle.ppm",           "triangles.txt",
                                        "polygons.txt", "triangles_tick.txt", "polygons_tick.txt"};
    EXPECT_EQ(files_in(c), race);
    // The 3D as drawn at the window's size (resolution 0): info.txt's size.
    std::string info = file_text(c + "/info.txt");
    size_t at = info.find("\n3D ");
    ASSERT_NE(at, std::string::npos);
    int w = 0, h = 0;
    ASSERT_EQ(sscanf(info.c_str() + at, "\n3D %dx%d", &w, &h), 2);
    ppm_t hle = ppm_read(c + "/hle.ppm");
    EXPECT_EQ(hle.w, w);
    EXPECT_EQ(hle.h, h);
    // The track below the horizon is lit; the rows above it are not.
    EXPECT_GT(lit_pixels(hle), hle.w * hle.h / 4);
    int top_lit = 0;
    for (int x = 0; x < hle.w; x++)
        top_lit += hle.at(x, 0)[0] || hle.at(x, 0)[1] || hle.at(x, 0)[2];
    EXPECT_EQ(top_lit, 0);
    // The triangles drawn at the 3D's size; the scene on screen at the same.
    char header[80];
    snprintf(header, sizeof header, " triangles for a %dx%d image of ", w, h);
    EXPECT_NE(file_text(c + "/triangles.txt").find(header), std::string::npos);
    EXPECT_NE(file_text(c + "/triangles_tick.txt").find(header), std::string::npos);
    // The polygon lists name the drawn scene and the scene on screen.
    EXPECT_EQ(file_text(c + "/polygons.txt").rfind("# ", 0), 0u);
    EXPECT_NE(file_text(c + "/polygons_tick.txt").find("\n# n colour drawn_with corners"), std::string::npos);
    // pace.txt: the drawn scene and its camera_t on the capture's line.
    std::vector<std::string> pace = lines_of(file_text(c + "/pace.txt"));
    ASSERT_GE(pace.size(), 2u);
    int visible = -1, drawn = -1;
    double camera = -1;
    long frame = 0;
    double t, interval, fraction;
    int frames_run;
    ASSERT_EQ(sscanf(pace.back().c_str(), "%lf %lf %d %lf %ld %d %d %lf", &t, &interval, &frames_run, &fraction,
                     &frame, &visible, &drawn, &camera),
              8);
    EXPECT_GE(drawn, 0);
    EXPECT_GE(visible, 0);
}

// --- The statistics overlay and the notice under it --------------------------
// This test program plays the synthetic cartridge with the overlay on (the
// controller's two stick clicks, which xdotool cannot press) and -g.
#include "picture/menu_text.h"

static constexpr const char *OVERLAY_CHILD = "ZELK_OVERLAY_CHILD";

[[noreturn]] static void play_with_overlay(void)
{
    debug_capture_key = true;
    debug_info = 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(0) || core_init("game.32x", 48000) != 0)
        exit(1);
    exit(frame_loop_run(main_window));
}

// Compares text line `line` of the block at (left, top), scale s, with text
// drawn by the program's own font: title colour where a glyph pixel is,
// black (outline or the picture) elsewhere. Returns the mismatching pixels.
static int text_line_mismatch(const ppm_t &shot, int left, int top, int s, int line, const char *text)
{
    menu_fill(0, 0, MENU_W, MENU_H, MENU_CLEAR);
    menu_text(0, 0, text, MENU_TITLE);
    int wrong = 0;
    int w = 8 * static_cast<int>(strlen(text));
    for (int iy = 0; iy < 12; iy++)
        for (int ix = 0; ix < w; ix++) {
            bool lit = menu_image[iy][ix][3] == 255 && menu_image[iy][ix][0] == MENU_TITLE.r;
            const uint8_t *p = shot.at(left + s * ix + s / 2, top + s * (12 * line + iy) + s / 2);
            wrong += lit ? !is_rgb(p, 255, 214, 0) : !is_rgb(p, 0, 0, 0);
        }
    return wrong;
}

TEST_F(DebugCapture, StatisticsOverlayWithTheNoticeBelow)
{
    if (getenv(OVERLAY_CHILD))
        play_with_overlay();
    install(folder);
    ASSERT_FALSE(self_copy_into(folder, "player").empty());
    std::string script = x_session_start(std::string(OVERLAY_CHILD) +
                                          "=1 ./player --gtest_filter=DebugCapture.StatisticsOverlayWithTheNoticeBelow") +
                         "import -depth 8 -window $id overlay.ppm\n" + notice_after_g(1, "notice", 4) +
                         x_session_stop();
    ASSERT_EQ(x_session_run(folder, script), 0);
    EXPECT_EQ(file_text(folder + "/status.txt"), "0\n") << file_text(folder + "/err.txt");
    // 1196 x 672: scale 3, the block 24 from the left and the top. No 3D, no
    // controller, the car's words all zero on this cartridge.
    // The notice's D at text line 4 covers (27, 171) to (29, 173).
    ppm_t overlay = ppm_read(folder + "/overlay.ppm");
    ppm_t notice = picture_with_text_at(folder, "notice", NOTICE_X, NOTICE_LINE_4_Y);
    for (const ppm_t *picture : {&overlay, &notice}) {
        const ppm_t &shot = *picture;
        const char *name = picture == &overlay ? "overlay" : "notice";
        ASSERT_EQ(shot.w, 1196) << name;
        EXPECT_EQ(text_line_mismatch(shot, 24, 24, 3, 1, "resolution none"), 0) << name;
        EXPECT_EQ(text_line_mismatch(shot, 24, 24, 3, 2, "stick 0% target 0 car 0"), 0) << name;
        EXPECT_EQ(text_line_mismatch(shot, 24, 24, 3, 3, "throttle 0/0 brake 0/0"), 0) << name;
        // Line 0 holds the rates: "%.0f fps  game %.0f" ends its number in
        // " fps"; its first glyph is a digit, lit somewhere in its cell.
        int lit = 0;
        for (int y = 24; y < 24 + 27; y++)
            for (int x = 24; x < 24 + 21; x++)
                lit += is_rgb(shot.at(x, y), 255, 214, 0);
        EXPECT_GT(lit, 0) << name;
    }
    // Without a notice, nothing below line 3; with one, at text line 4.
    for (int y = 24 + 36 * 4; y < overlay.h; y++)
        for (int x = 0; x < overlay.w; x++)
            ASSERT_TRUE(is_rgb(overlay.at(x, y), 0, 0, 0)) << x << "," << y;
    EXPECT_EQ(text_line_mismatch(notice, 24, 24, 3, 4, "Debug info saved"), 0);
    EXPECT_GT(lit_pixels(notice), lit_pixels(overlay));
}
