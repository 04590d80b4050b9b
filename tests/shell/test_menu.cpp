// The settings menu's rules as data: greying, the cycles of each item, what
// opening re-reads and re-applies, what closing leaves for the controls, the
// item texts and the footers, the Save and Load items with their messages
// and the sound, and changes that stay in force when the settings file cannot
// be written. The menu writes "zelk.ini" beside the program,
// so the rules run in a copy of this test program inside a temporary folder
// (one test here starts it and reads its verdict), with a hidden window on
// SDL's offscreen driver for the width refits.
#include "shell/program_run.h"
#include "shell/x_session.h"

#include "analog/analog_record.h"
#include "core/core.h"
#include "hle/options.h"
#include "picture/window.h"
#include "shell/audio.h"
#include "shell/far_view_setup.h"
#include "shell/menu.h"
#include "shell/menu_draw.h"
#include "shell/paths.h"
#include "shell/save_state.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>

static constexpr const char *CHILD_VARIABLE = "ZELK_MENU_CHILD";

static bool in_child(void)
{
    return getenv(CHILD_VARIABLE) != nullptr;
}

TEST(Menu, RulesInTheProgramFolder)
{
    if (in_child())
        GTEST_SKIP() << "child run";
    std::string folder = temp_folder_make();
    ASSERT_FALSE(folder.empty());
    ASSERT_FALSE(self_copy_into(folder, "test_menu_child").empty());
    program_run_t run = program_run("/bin/sh",
                                    {"-c", std::string(CHILD_VARIABLE) +
                                               "=1 SDL_AUDIODRIVER=dummy exec ./test_menu_child "
                                               "--gtest_filter='MenuLogic.*'"},
                                    folder, 60);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("SKIPPED"), std::string::npos) << run.out;
    temp_folder_remove(folder);
}

struct MenuLogic : ::testing::Test {
    static SDL_Window *window;
    std::string ini;
    static void SetUpTestSuite()
    {
        if (!in_child())
            return;
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) == 0)
            window = SDL_CreateWindow("menu", 0, 0, 1196, 672, SDL_WINDOW_HIDDEN);
    }
    void SetUp() override
    {
        if (!in_child())
            GTEST_SKIP() << "runs in its own folder";
        ASSERT_NE(window, nullptr) << SDL_GetError();
        settings_restore_defaults(settings, SETTINGS_COUNT);
        ini = data_path(SETTINGS_FILE_NAME);
        remove(ini.c_str());
        menu = menu_state_t{};
        under_gamescope = 0;
        SDL_SetWindowSize(window, 1196, 672);
    }
    std::string file(void) const { return file_text(ini); }
    int width(void) const
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return w;
    }
};
SDL_Window *MenuLogic::window = nullptr;

TEST_F(MenuLogic, OriginalViewGreysAndIgnoresAllButView)
{
    view = 1;
    for (int item = 0; item < MENU_NUMBERED_ITEMS; item++) {
        EXPECT_EQ(menu_item_greyed(item), item != ITEM_VIEW) << item;
        if (item == ITEM_VIEW)
            continue;
        EXPECT_EQ(change_setting(window, item, +1), 0) << item;
        EXPECT_EQ(change_setting(window, item, -1), 0) << item;
    }
    // Left and Right on Resolution: nothing changes, nothing is written.
    menu.selected = ITEM_RESOLUTION;
    change_item(window, +1);
    change_item(window, -1);
    EXPECT_EQ(resolution, 0);
    EXPECT_FALSE(file_exists(ini));
    // On View they step it, and the file is written at once.
    menu.selected = ITEM_VIEW;
    change_item(window, +1);
    EXPECT_EQ(view, 2);
    EXPECT_NE(file().find("\nview = 2    ; "), std::string::npos);
}

TEST_F(MenuLogic, GreyingRulesByItem)
{
    struct grey_case {
        int view, hle, smooth, gamescope;
        const char *greyed;   // '1' per item 0 to 13
    };
    const grey_case cases[] = {
        {0, 1, 0, 0, "00000000000000"},
        {0, 1, 1, 0, "00010000000000"},
        {2, 1, 3, 0, "00010000000000"},
        {1, 1, 0, 0, "01111111100000"},
        {0, 0, 0, 0, "01110101100000"},
        {2, 0, 4, 1, "01110101101000"},
    };
    for (const grey_case &c : cases) {
        view = c.view;
        hle_on = c.hle;
        smooth = c.smooth;
        under_gamescope = c.gamescope;
        std::string got;
        for (int item = 0; item < MENU_ITEM_COUNT; item++)
            got += menu_item_greyed(item) ? '1' : '0';
        EXPECT_EQ(got, c.greyed) << c.view << " " << c.hle << " " << c.smooth << " " << c.gamescope;
    }
}

TEST_F(MenuLogic, NoHleChangesOnlyViewDitherAndAspect)
{
    hle_on = 0;
    smooth = 0;
    const int before[] = {resolution, msaa, exact_vertices, smooth, far_view, detailed_opponents};
    // View last: stepping it to 1 would grey the rest.
    for (int item = MENU_NUMBERED_ITEMS - 1; item >= 0; item--)
        EXPECT_EQ(change_setting(window, item, +1), item == ITEM_VIEW || item == ITEM_DITHER || item == ITEM_ASPECT)
            << item;
    const int after[] = {resolution, msaa, exact_vertices, smooth, far_view, detailed_opponents};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(view, 1);
    EXPECT_EQ(blend_dither, 0);
    EXPECT_EQ(widescreen, 2);
}

TEST_F(MenuLogic, VerticesOnlyWithoutSmoothMotion)
{
    smooth = 1;
    exact_vertices = 1;
    EXPECT_EQ(change_setting(window, ITEM_VERTICES, +1), 0);
    EXPECT_EQ(exact_vertices, 1);
    smooth = 0;
    EXPECT_EQ(change_setting(window, ITEM_VERTICES, -1), 1);
    EXPECT_EQ(exact_vertices, 0);
}

struct step_case {
    int item, start, direction, want;
};

static int *item_variable(int item)
{
    switch (item) {
    case ITEM_VIEW: return &view;
    case ITEM_RESOLUTION: return &resolution;
    case ITEM_MSAA: return &msaa;
    case ITEM_VERTICES: return &exact_vertices;
    case ITEM_DITHER: return &blend_dither;
    case ITEM_FRAMERATE: return &smooth;
    case ITEM_ASPECT: return &widescreen;
    case ITEM_FAR_VIEW: return &far_view;
    default: return &detailed_opponents;
    }
}

TEST_F(MenuLogic, CyclesOfEveryNumberedItem)
{
    const step_case cases[] = {
        {ITEM_VIEW, 0, +1, 1}, {ITEM_VIEW, 2, +1, 0}, {ITEM_VIEW, 0, -1, 2},
        // Resolution: 0, 1, 2, 4; 3 counts as the last place.
        {ITEM_RESOLUTION, 4, +1, 0}, {ITEM_RESOLUTION, 0, -1, 4}, {ITEM_RESOLUTION, 1, +1, 2},
        {ITEM_RESOLUTION, 2, +1, 4}, {ITEM_RESOLUTION, 3, +1, 0}, {ITEM_RESOLUTION, 3, -1, 2},
        {ITEM_MSAA, 1, +1, 0}, {ITEM_MSAA, 0, -1, 1},
        {ITEM_DITHER, 1, -1, 0},
        // Framerate: 20, 30, 40, 60 fps, the display's; above 4 counts as the display's.
        {ITEM_FRAMERATE, 1, +1, 0}, {ITEM_FRAMERATE, 1, -1, 3}, {ITEM_FRAMERATE, 0, +1, 4},
        {ITEM_FRAMERATE, 4, +1, 2}, {ITEM_FRAMERATE, 2, +1, 3}, {ITEM_FRAMERATE, 3, +1, 1},
        {ITEM_FRAMERATE, 0, -1, 1}, {ITEM_FRAMERATE, 5, +1, 0}, {ITEM_FRAMERATE, 9, -1, 3},
        {ITEM_ASPECT, 0, -1, 3}, {ITEM_ASPECT, 3, +1, 0}, {ITEM_ASPECT, 1, +1, 2},
        {ITEM_FAR_VIEW, 0, -1, 2}, {ITEM_FAR_VIEW, 2, +1, 0}, {ITEM_FAR_VIEW, 1, +1, 2},
        {ITEM_DETAIL, 1, +1, 0}, {ITEM_DETAIL, 0, -1, 1},
    };
    for (const step_case &c : cases) {
        settings_restore_defaults(settings, SETTINGS_COUNT);
        smooth = c.item == ITEM_FRAMERATE ? smooth : 0;
        *item_variable(c.item) = c.start;
        remove(ini.c_str());
        EXPECT_EQ(change_setting(window, c.item, c.direction), 1) << c.item << " " << c.start;
        EXPECT_EQ(*item_variable(c.item), c.want) << "item " << c.item << " from " << c.start << " by "
                                                  << c.direction;
        // Written at once with the new value.
        char line[64];
        snprintf(line, sizeof line, "\n%s = %d    ; ", settings[0].key, view);
        EXPECT_NE(file().find(line), std::string::npos) << c.item;
        bool written = false;
        for (const settings_row &row : settings)
            if (row.variable == item_variable(c.item)) {
                snprintf(line, sizeof line, "%s = %d    ; ", row.key, c.want);
                written = file().find(line) != std::string::npos;
            }
        EXPECT_TRUE(written) << c.item;
    }
}

TEST_F(MenuLogic, FarViewAndDetailReachTheSceneBuilder)
{
    far_view = 0;
    change_setting(window, ITEM_FAR_VIEW, -1);
    EXPECT_EQ(hle_options.far_view, 1);
    change_setting(window, ITEM_FAR_VIEW, +1);
    EXPECT_EQ(far_view, 0);
    EXPECT_EQ(hle_options.far_view, 0);
    detailed_opponents = 1;
    change_setting(window, ITEM_DETAIL, +1);
    EXPECT_EQ(hle_options.detailed_opponents, 0);
    change_setting(window, ITEM_DETAIL, +1);
    EXPECT_EQ(hle_options.detailed_opponents, 1);
}

TEST_F(MenuLogic, AspectRefitsTheWindowWidthButNotForTheWindowsShape)
{
    widescreen = 0;
    SDL_SetWindowSize(window, 1000, 672);
    change_setting(window, ITEM_ASPECT, -1);
    EXPECT_EQ(widescreen, 3);
    EXPECT_EQ(width(), 1000);   // the window's own shape: left alone
    change_setting(window, ITEM_ASPECT, +1);
    EXPECT_EQ(widescreen, 0);
    EXPECT_EQ(width(), 878);
    change_setting(window, ITEM_ASPECT, +1);
    EXPECT_EQ(width(), 1196);
    change_setting(window, ITEM_ASPECT, +1);
    EXPECT_EQ(width(), 1607);
}

TEST_F(MenuLogic, OpeningReReadsTheFileAndReappliesTheFarView)
{
    far_tiles = 12;
    far_view_apply_settings();
    EXPECT_EQ(hle_options.far_view_limit, 12 * 1024 << 12);
    ASSERT_TRUE(file_write(ini, "far_tiles = 2\nwidescreen = 0\nfar_view = 0\ndetailed_opponents = 0\n"));
    menu.message = "Saved";
    set_menu_open(window, 1);
    EXPECT_EQ(menu.open, 1);
    EXPECT_EQ(menu.message, nullptr);
    EXPECT_EQ(far_tiles, 2);
    EXPECT_EQ(hle_options.far_view_limit, FAR_DISTANCE_GAME << 12);
    EXPECT_EQ(hle_options.far_view_tiles, 2);
    EXPECT_EQ(hle_options.far_view, 0);
    EXPECT_EQ(hle_options.detailed_opponents, 0);
    EXPECT_EQ(width(), 878);   // widescreen changed from 1 to 0: refitted
    // The same widescreen again: the width a user gave the window stays.
    set_menu_open(window, 0);
    SDL_SetWindowSize(window, 950, 672);
    set_menu_open(window, 1);
    EXPECT_EQ(width(), 950);
    // Opening reads but never writes.
    EXPECT_EQ(file(), "far_tiles = 2\nwidescreen = 0\nfar_view = 0\ndetailed_opponents = 0\n");
}

// Makes every file write of this process beyond a few bytes fail, as a
// read-only folder or a full disk would (a limit even the superuser meets),
// and lifts the limit again when it goes out of scope. Standard error goes to
// a pipe meanwhile (it may be a file, which the limit would cut short); said()
// gives what was written to it.
struct writes_fail_t {
    rlimit saved{};
    int pipe_ends[2] = {-1, -1};
    int saved_stderr = -1;
    writes_fail_t()
    {
        fflush(stderr);
        if (pipe(pipe_ends) == 0) {
            saved_stderr = dup(2);
            dup2(pipe_ends[1], 2);
        }
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    std::string said(void)
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        fflush(stderr);
        if (saved_stderr < 0)
            return "";
        dup2(saved_stderr, 2);
        close(saved_stderr);
        close(pipe_ends[1]);
        saved_stderr = -1;
        std::string text;
        char buffer[256];
        ssize_t n;
        while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        close(pipe_ends[0]);
        return text;
    }
    ~writes_fail_t() { said(); }
};

TEST_F(MenuLogic, ChangesStayInForceWhenTheFileCannotBeWritten)
{
    const std::string before = "view = 0\nwidescreen = 1\nanalog = 1\n";
    ASSERT_TRUE(file_write(ini, before));
    settings_take_unsaved_news();
    writes_fail_t limit;
    EXPECT_EQ(change_setting(window, ITEM_ASPECT, +1), 1);   // a number key or the menu
    menu.selected = ITEM_ANALOG;
    change_item(window, +1);
    // Said once on standard error for the two failed rewrites in a row.
    EXPECT_EQ(limit.said(), "settings cannot be saved to " + ini + "\n");
    EXPECT_EQ(settings_stale, 1);
    EXPECT_EQ(settings_take_unsaved_news(), 1);   // told once, not per change
    EXPECT_EQ(settings_take_unsaved_news(), 0);
    // Opening the menu keeps what is in force instead of the older file.
    set_menu_open(window, 1);
    EXPECT_EQ(widescreen, 2);
    EXPECT_EQ(analog, 0);
    set_menu_open(window, 0);
    EXPECT_EQ(file(), before);
    // Writable again: the next change writes every value in force, and the
    // file is read at the next opening as before.
    EXPECT_EQ(change_setting(window, ITEM_VIEW, +1), 1);
    EXPECT_EQ(settings_stale, 0);
    EXPECT_NE(file().find("\nwidescreen = 2    ; "), std::string::npos) << file();
    EXPECT_NE(file().find("\nanalog = 0    ; "), std::string::npos) << file();
    ASSERT_TRUE(file_write(ini, "widescreen = 0\n"));
    set_menu_open(window, 1);
    EXPECT_EQ(widescreen, 0);
    set_menu_open(window, 0);
    EXPECT_EQ(settings_take_unsaved_news(), 0);
}

TEST_F(MenuLogic, SaveAndLoadItemsShowTheirMessagesAndLoadResumesTheSound)
{
    const std::string slot = data_path(SAVE_SLOT_NAME), analog_path = slot + ANALOG_RECORD_SUFFIX;
    remove(slot.c_str());
    remove(analog_path.c_str());
    open_audio();
    ASSERT_NE(audio.device, 0u);
    audio.started = 1;   // as after the first frames' sound
    SDL_PauseAudioDevice(audio.device, 0);
    set_menu_open(window, 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PAUSED);
    // No slot yet: "No save", the menu stays open and silent.
    menu.selected = ITEM_LOAD;
    EXPECT_EQ(confirm_item(window), 1);
    EXPECT_STREQ(menu.message, "No save");
    EXPECT_EQ(menu.open, 1);
    // Saved: both files.
    menu.selected = ITEM_SAVE;
    EXPECT_EQ(confirm_item(window), 1);
    EXPECT_STREQ(menu.message, "Saved");
    EXPECT_TRUE(file_exists(slot));
    EXPECT_EQ(file_text(analog_path).size(), ANALOG_RECORD_BYTES);
    // A folder where the analog record belongs: "Failed", and the slot is
    // the earlier one, not a new state without its record.
    const std::string old_state = file_text(slot);
    remove(analog_path.c_str());
    ASSERT_EQ(mkdir(analog_path.c_str(), 0755), 0);
    core_run_frame(0);   // a later moment: another state
    EXPECT_EQ(confirm_item(window), 1);
    EXPECT_STREQ(menu.message, "Failed");
    EXPECT_EQ(file_text(slot), old_state);
    rmdir(analog_path.c_str());
    // Loaded: the menu closes and the sound plays again.
    menu.selected = ITEM_LOAD;
    EXPECT_EQ(confirm_item(window), 1);
    EXPECT_EQ(menu.open, 0);
    EXPECT_EQ(menu.message, nullptr);
    EXPECT_EQ(menu.release_wait, 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(audio.device), SDL_AUDIO_PLAYING);
    SDL_CloseAudioDevice(audio.device);
    audio = audio_state_t{};
    remove(slot.c_str());
}

TEST_F(MenuLogic, ClosingSetsTheReleaseWaitAndKeepsTheSelection)
{
    set_menu_open(window, 1);
    menu.selected = 7;
    menu.message = "Failed";
    set_menu_open(window, 0);
    EXPECT_EQ(menu.open, 0);
    EXPECT_EQ(menu.release_wait, 1);
    EXPECT_EQ(menu.message, nullptr);
    set_menu_open(window, 1);
    EXPECT_EQ(menu.selected, 7);
}

TEST_F(MenuLogic, SelectionWrapsAndClearsTheMessage)
{
    menu.message = "No save";
    menu_move_selection(-1);
    EXPECT_EQ(menu.selected, 13);
    EXPECT_EQ(menu.message, nullptr);
    menu_move_selection(+1);
    EXPECT_EQ(menu.selected, 0);
}

TEST_F(MenuLogic, ConfirmStepsForwardTogglesAnalogAndQuits)
{
    menu.selected = ITEM_FRAMERATE;
    EXPECT_EQ(confirm_item(window), 1);
    EXPECT_EQ(smooth, 0);
    menu.selected = ITEM_ANALOG;
    EXPECT_EQ(confirm_item(window), 1);
    EXPECT_EQ(analog, 0);
    EXPECT_NE(file().find("\nanalog = 0    ; "), std::string::npos);
    change_item(window, -1);
    EXPECT_EQ(analog, 1);
    // Only the nine numbered items are settings to step.
    remove(ini.c_str());
    for (int item : {-1, int(ITEM_ANALOG), int(ITEM_FULLSCREEN), int(ITEM_QUIT), MENU_ITEM_COUNT})
        EXPECT_EQ(change_setting(window, item, +1), 0) << item;
    EXPECT_FALSE(file_exists(ini));
    EXPECT_EQ(analog, 1);
    // Save, load and quit do nothing with Left and Right.
    for (int item : {ITEM_SAVE, ITEM_LOAD, ITEM_QUIT}) {
        remove(ini.c_str());
        menu.selected = item;
        change_item(window, +1);
        EXPECT_FALSE(file_exists(ini)) << item;
    }
    menu.selected = ITEM_QUIT;
    EXPECT_EQ(confirm_item(window), 0);
    // Under gamescope the Fullscreen item changes nothing.
    under_gamescope = 1;
    menu.selected = ITEM_FULLSCREEN;
    remove(ini.c_str());
    EXPECT_EQ(confirm_item(window), 1);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_FALSE(file_exists(ini));
}

TEST_F(MenuLogic, ItemTexts)
{
    struct text_case {
        int item;
        int *variable;
        int value;
        const char *label, *shown;
    };
    const text_case cases[] = {
        {ITEM_VIEW, &view, 0, "[1] View", "Enhanced"},
        {ITEM_VIEW, &view, 2, "[1] View", "Side by side"},
        {ITEM_RESOLUTION, &resolution, 0, "[2] Resolution", "Window"},
        {ITEM_RESOLUTION, &resolution, 4, "[2] Resolution", "4x"},
        {ITEM_MSAA, &msaa, 0, "[3] MSAA", "Off"},
        {ITEM_VERTICES, &exact_vertices, 0, "[4] Vertices", "Integer"},
        {ITEM_VERTICES, &exact_vertices, 1, "[4] Vertices", "Float"},
        {ITEM_DITHER, &blend_dither, 0, "[5] Dither", "Original"},
        {ITEM_FRAMERATE, &smooth, 4, "[6] Framerate", "30 fps"},
        {ITEM_FRAMERATE, &smooth, 7, "[6] Framerate", "20 fps"},
        {ITEM_ASPECT, &widescreen, 3, "[7] Aspect", "Auto"},
        {ITEM_ASPECT, &widescreen, 9, "[7] Aspect", "4:3"},
        {ITEM_FAR_VIEW, &far_view, 1, "[8] Far view", "On + haze"},
        {ITEM_FAR_VIEW, &far_view, 2, "[8] Far view", "On"},
        {ITEM_DETAIL, &detailed_opponents, 0, "[9] Level of detail", "On"},
        {ITEM_DETAIL, &detailed_opponents, 1, "[9] Level of detail", "Off"},
        {ITEM_ANALOG, &analog, 1, "    Analog control", "On"},
        {ITEM_FULLSCREEN, &fullscreen, 1, "    Fullscreen", "Off"},   // the window's state counts
        {ITEM_SAVE, &view, 0, "[O] Save state", ""},
        {ITEM_LOAD, &view, 0, "[P] Load state", ""},
        {ITEM_QUIT, &view, 0, "    Quit", ""},
    };
    for (const text_case &c : cases) {
        settings_restore_defaults(settings, SETTINGS_COUNT);
        smooth = 0;
        *c.variable = c.value;
        char label[MENU_ITEM_TEXT_LIMIT], shown[MENU_ITEM_TEXT_LIMIT];
        menu_item_label(c.item, label);
        menu_item_value(c.item, 0, shown);
        EXPECT_STREQ(label, c.label);
        EXPECT_STREQ(shown, c.shown) << c.item << " " << c.value;
    }
    // Smooth motion always draws exact vertices.
    exact_vertices = 0;
    smooth = 2;
    char shown[MENU_ITEM_TEXT_LIMIT];
    menu_item_value(ITEM_VERTICES, 0, shown);
    EXPECT_STREQ(shown, "Float");
    menu_item_value(ITEM_FULLSCREEN, 1, shown);
    EXPECT_STREQ(shown, "On");
    under_gamescope = 1;
    menu_item_value(ITEM_FULLSCREEN, 0, shown);
    EXPECT_STREQ(shown, "On");
}

TEST(MenuFooter, ByControllerFamily)
{
    struct footer_case {
        int has;
        SDL_GameControllerType type;
        std::string text;
    };
    const footer_case cases[] = {
        {0, SDL_CONTROLLER_TYPE_PS4, "Esc: close   Enter: change"},
        {1, SDL_CONTROLLER_TYPE_PS3, "Esc/\x01: close   Enter/\x02: change"},
        {1, SDL_CONTROLLER_TYPE_PS4, "Esc/\x01: close   Enter/\x02: change"},
        {1, SDL_CONTROLLER_TYPE_PS5, "Esc/\x01: close   Enter/\x02: change"},
        {1, SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, "Esc/B: close   Enter/A: change"},
        {1, SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, "Esc/B: close   Enter/A: change"},
        {1, SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT, "Esc/B: close   Enter/A: change"},
        {1, SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, "Esc/B: close   Enter/A: change"},
        {1, SDL_CONTROLLER_TYPE_XBOXONE, "Esc/A: close   Enter/B: change"},
        {1, SDL_CONTROLLER_TYPE_UNKNOWN, "Esc/A: close   Enter/B: change"},
    };
    for (const footer_case &c : cases) {
        char text[MENU_FOOTER_LIMIT];
        menu_footer_text(c.has, c.type, text);
        EXPECT_EQ(text, c.text) << c.type;
    }
}
