// The hotkeys on real SDL events: number keys stepping settings once per
// press (never on repeats), O and P on the slot with their notices, the
// menu's keys passed on, the menu's quit, and the overlay's stick-click pair
// from a real game controller (a virtual joystick SDL maps as one). The keys
// write "zelk.ini" and the slot beside the program, so the cases run in a copy
// of this test program inside a temporary folder (one test starts it and
// reads its verdict), with a hidden window on SDL's offscreen driver.
#include "shell/program_run.h"
#include "support/rom_image.h"

#include "analog/analog_record.h"
#include "core/core.h"
#include "picture/window.h"
#include "shell/frame_loop.h"
#include "shell/hotkeys.h"
#include "shell/menu.h"
#include "shell/paths.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

static constexpr const char *CHILD_VARIABLE = "ZELK_HOTKEYS_CHILD";

static bool in_child(void)
{
    return getenv(CHILD_VARIABLE) != nullptr;
}

TEST(Hotkeys, RulesInTheProgramFolder)
{
    if (in_child())
        GTEST_SKIP() << "child run";
    std::string folder = temp_folder_make();
    ASSERT_FALSE(folder.empty());
    std::error_code ec;
    std::filesystem::copy_file("/proc/self/exe", folder + "/test_hotkeys_child", ec);
    ASSERT_FALSE(ec) << ec.message();
    chmod((folder + "/test_hotkeys_child").c_str(), 0755);
    ASSERT_TRUE(rom_image_write_supported((folder + "/game.32x").c_str(), 0x10000));
    program_run_t run = program_run("/bin/sh",
                                    {"-c", std::string(CHILD_VARIABLE) +
                                               "=1 exec ./test_hotkeys_child --gtest_filter='HotkeyLogic.*'"},
                                    folder, 60);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ]"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("[  SKIPPED ]"), std::string::npos) << run.out;
    temp_folder_remove(folder);
}

static SDL_Event key_event(SDL_Scancode code, SDL_Keycode sym, Uint16 mod, int repeat)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = static_cast<Uint8>(repeat);
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

static SDL_Event key(SDL_Scancode code, int repeat = 0)
{
    return key_event(code, SDL_GetKeyFromScancode(code), KMOD_NONE, repeat);
}

struct HotkeyLogic : ::testing::Test {
    static SDL_Window *window;
    std::string ini;
    static void SetUpTestSuite()
    {
        if (!in_child())
            return;
        // The hidden window never has the focus; SDL would hold the
        // controller's state back from an unfocused program.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0)
            window = SDL_CreateWindow("hotkeys", 0, 0, 1196, 672, SDL_WINDOW_HIDDEN);
        core_init("game.32x", 48000);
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
        notice = notice_t{};
        under_gamescope = 0;
        debug_info = 0;
        SDL_SetWindowFullscreen(window, 0);
        SDL_PumpEvents();
    }
    std::string file(void) const { return file_text(ini); }
    int press(const SDL_Event &e) { return hotkeys_event(window, e); }
};
SDL_Window *HotkeyLogic::window = nullptr;

TEST_F(HotkeyLogic, NumberKeyActsOncePerPressNotOnRepeats)
{
    ASSERT_EQ(view, 0);
    EXPECT_EQ(press(key(SDL_SCANCODE_1)), 1);
    EXPECT_EQ(view, 1);
    EXPECT_NE(file().find("\nview = 1 "), std::string::npos) << file();
    // The key is held: the repeats do nothing.
    for (int i = 0; i < 5; i++)
        press(key(SDL_SCANCODE_1, 1));
    EXPECT_EQ(view, 1);
    press(key(SDL_SCANCODE_1));
    press(key(SDL_SCANCODE_1));
    EXPECT_EQ(view, 0);
}

TEST_F(HotkeyLogic, NumberKeysFollowTheMenusConditions)
{
    // View 1 (the core's own frame): key 2 changes nothing and writes nothing.
    resolution = 1;
    view = 1;
    press(key(SDL_SCANCODE_2));
    EXPECT_EQ(resolution, 1);
    EXPECT_EQ(file(), "");
    view = 0;
    press(key(SDL_SCANCODE_2));
    EXPECT_EQ(resolution, 2);
    press(key(SDL_SCANCODE_2));
    EXPECT_EQ(resolution, 4);
    press(key(SDL_SCANCODE_2));
    EXPECT_EQ(resolution, 0);
    int msaa_before = msaa, dither_before = blend_dither;
    press(key(SDL_SCANCODE_3));
    press(key(SDL_SCANCODE_5));
    EXPECT_EQ(msaa, !msaa_before);
    EXPECT_EQ(blend_dither, !dither_before);
    // Key 4 only without smooth motion.
    smooth = 1;
    int exact_before = exact_vertices;
    press(key(SDL_SCANCODE_4));
    EXPECT_EQ(exact_vertices, exact_before);
    // Keys 6 to 9 are the menu's items 5 to 8: aspect steps from 16:9.
    int aspect_before = widescreen;
    press(key(SDL_SCANCODE_7));
    EXPECT_NE(widescreen, aspect_before);
    // Keypad digits are no number keys.
    int view_before = view;
    press(key_event(SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, 0));
    EXPECT_EQ(view, view_before);
}

TEST_F(HotkeyLogic, SlotKeysWithTheirNotices)
{
    std::string slot = data_path("zelk.mds");
    remove(slot.c_str());
    remove((slot + ".analog").c_str());
    press(key(SDL_SCANCODE_P));
    EXPECT_STREQ(notice.text, "No saved state");
    EXPECT_NEAR(notice.until, now_seconds() + 1.0, 0.5);
    record[12] = {-8, 9, 10};
    press(key(SDL_SCANCODE_O));
    EXPECT_STREQ(notice.text, "State saved");
    EXPECT_EQ(file_text(slot + ".analog").size(), ANALOG_RECORD_BYTES);
    record[12] = {};
    press(key(SDL_SCANCODE_P));
    EXPECT_STREQ(notice.text, "State loaded");
    EXPECT_EQ(record[12].steering, -8);
    // The slot keys work with the menu open too.
    menu.open = 1;
    notice = notice_t{};
    press(key(SDL_SCANCODE_O));
    EXPECT_STREQ(notice.text, "State saved");
}

TEST_F(HotkeyLogic, MenuKeysArePassedOnAndItsQuitEndsTheProgram)
{
    EXPECT_EQ(press(key_event(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0)), 1);
    EXPECT_EQ(menu.open, 1);
    menu.selected = ITEM_QUIT;
    EXPECT_EQ(press(key_event(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0)), 0);
    // Alt + Return is the full-screen switch and nothing else: no quit.
    EXPECT_EQ(press(key_event(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0)), 1);
    press(key_event(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0));
    EXPECT_EQ(menu.open, 0);
    EXPECT_EQ(menu.release_wait, 1);
}

TEST_F(HotkeyLogic, AltReturnSwitchesFullScreenUnlessUnderGamescope)
{
    ASSERT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    under_gamescope = 1;
    press(key_event(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0));
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    under_gamescope = 0;
    press(key_event(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, 0));
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    press(key_event(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0));
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(HotkeyLogic, BothStickClicksToggleTheOverlay)
{
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick *joystick = SDL_JoystickOpen(device);
    SDL_GameController *pad = SDL_GameControllerOpen(device);
    ASSERT_TRUE(pad);
    SDL_PumpEvents();
    SDL_GameControllerUpdate();
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = SDL_JoystickInstanceID(joystick);
    // One click alone: nothing.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_LEFTSTICK, 1);
    SDL_PumpEvents();
    SDL_GameControllerUpdate();
    ASSERT_EQ(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_LEFTSTICK), 1);
    e.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSTICK;
    press(e);
    EXPECT_EQ(debug_info, 0);
    // The second click while the first is held: on, and the next pair off.
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_RIGHTSTICK, 1);
    SDL_PumpEvents();
    SDL_GameControllerUpdate();
    ASSERT_EQ(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_RIGHTSTICK), 1);
    e.cbutton.button = SDL_CONTROLLER_BUTTON_RIGHTSTICK;
    press(e);
    EXPECT_EQ(debug_info, 1);
    press(e);
    EXPECT_EQ(debug_info, 0);
    SDL_GameControllerClose(pad);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
}
