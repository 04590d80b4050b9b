// The demo race's other interfaces, through the front end's own modules: the
// HUD items the HUD detection sees (and groups for widescreen), the analog
// patches steering and driving the car from SDL's virtual joystick, the
// game's record replayed with the analog record, a saved state carrying the
// race, and the engine through the machine's sound output.
#include "demo_fixture.h"
#include "demo/program.h"
#include "demo/track.h"
#include "analog/analog_input.h"
#include "analog/analog_patches.h"
#include "analog/analog_record.h"
#include "console/stand_in/bus_68k.h"
#include "core/core.h"
#include "hle/capture.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "renderer/picture_facts.h"
#include "shell/controls.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"
#include "support/test_files.h"

#include <SDL.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

static constexpr int MENU_FRAMES = DEMO_MENU_TICKS * DEMO_FRAMES_PER_TICK;
static constexpr int RACE_TICK_LIMIT = 400;
static constexpr int GO_FRAMES = MENU_FRAMES + (DEMO_COUNTDOWN_TICKS + 2) * DEMO_FRAMES_PER_TICK;

static double player_offset(void) { return demo_ram32(DEMO_RAM_D) / 256.0; }
static double player_speed(void) { return demo_ram32(DEMO_RAM_SPEED) / 256.0; }

// --- HUD ---------------------------------------------------------------------------

// Race: LAP (left), place (right), speed (right), time (middle) are items 1 to
// 4 of types 1 to 4; the layer capture takes their pixels' items, and with
// widescreen on the left one moves left, the right ones right.
TEST_F(DemoRace, HudItemsSeenAndGroupedForWidescreen)
{
    demo_run_frames(GO_FRAMES + 30, 0);
    int shown = core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & 1;
    int32_t types = hud_drawn_types(shown);
    for (int t = 1; t <= 4; t++)
        EXPECT_TRUE(types >> t & 1) << t;
    EXPECT_EQ(types & HUD_STILL_TYPES, 0);
    // "LAP" is drawn from column 8 on line 20; its first dot column is lit.
    int lap_pixels = 0;
    for (int line = 20; line < 30; line++)
        for (int x = 8; x < 70; x++)
            lap_pixels += hud_item(shown, line, x) == 1;
    EXPECT_GT(lap_pixels, 40);
    int row = core_visible_top + 22;
    EXPECT_EQ(layers.hud_item_id[row][8], 1);
    EXPECT_NE(layers.keep_32x[row][8], 0);
    // A pixel of the 3D in the middle of the road is not the HUD's.
    EXPECT_EQ(layers.hud_item_id[core_visible_top + 150][160], 0);
    int saved = widescreen;
    widescreen = 1;
    hud_update_groups(hle_visible);
    EXPECT_EQ(moving_hud, 1);
    EXPECT_EQ(hud_group[1], HUD_GROUP_LEFT);
    EXPECT_EQ(hud_group[2], HUD_GROUP_RIGHT);
    EXPECT_EQ(hud_group[3], HUD_GROUP_RIGHT);
    EXPECT_EQ(hud_group[4], HUD_GROUP_MIDDLE);
    widescreen = saved;
}

// The menu's title is of a type that keeps every item in place.
TEST_F(DemoRace, MenuHudStaysInPlace)
{
    demo_run_frames(30, 0);
    int shown = core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & 1;
    EXPECT_TRUE(hud_drawn_types(shown) >> 7 & 1);
    int saved = widescreen;
    widescreen = 1;
    hud_update_groups(hle_visible);
    EXPECT_EQ(moving_hud, 0);
    widescreen = saved;
}

// --- analog controls from SDL's virtual joystick -----------------------------------

class DemoAnalog : public DemoRace {
protected:
    int device = -1;
    SDL_Joystick *joystick = nullptr;
    void SetUp() override
    {
        DemoRace::SetUp();
        SDL_SetHint("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        analog = 1;
        stick_dead_zone = 8;
        trigger_dead_zone = 5;
        analog_install();
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Demo Pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_TRUE(joystick);
        release();
    }
    void TearDown() override
    {
        analog_set_input(0, 0, 0);
        if (joystick)
            SDL_JoystickClose(joystick);
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        SDL_Quit();
        DemoRace::TearDown();
    }
    void release(void)
    {
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++)
            SDL_JoystickSetVirtualAxis(joystick, a, a >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? -32768 : 0);
    }
    // Frames as the loop runs them: controls read, then the frame.
    void play(int frames)
    {
        for (int i = 0; i < frames; i++) {
            SDL_PumpEvents();
            SDL_GameControllerUpdate();
            run_frame(controls_read());
        }
    }
};

TEST_F(DemoAnalog, StickSteersTheCarThroughTheSteeringPatch)
{
    play(GO_FRAMES + 30);
    double before = player_offset();
    // Half left: the steering word follows the stick, not the pad's ramp.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -16384);
    play(15);
    int steering = demo_ram16(DEMO_STEER_VALUE);
    EXPECT_GT(steering, 50);
    EXPECT_LT(steering, 80);
    double left = player_offset();
    EXPECT_LT(left, before - 10);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    play(30);
    EXPECT_EQ(demo_ram16(DEMO_STEER_VALUE), -127);
    EXPECT_GT(player_offset(), left + 20);
    // Released: the game's own steering code runs again and centres it.
    release();
    play(30);
    EXPECT_EQ(demo_ram16(DEMO_STEER_VALUE), 0);
}

TEST_F(DemoAnalog, TriggersDriveThroughThePedalPatch)
{
    play(GO_FRAMES + 60);
    double cruising = player_speed();
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    play(90);
    EXPECT_EQ(demo_ram16(DEMO_CAR_RECORD + DEMO_CAR_THROTTLE), 255);
    EXPECT_GT(player_speed(), cruising + 20);
    release();
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    play(60);
    EXPECT_EQ(demo_ram16(DEMO_CAR_RECORD + DEMO_CAR_BRAKE), 255);
    EXPECT_LT(player_speed(), cruising);
}

// The race is recorded tick by tick (pad byte at the game's record, analog
// values in the analog record); the replay after the finish plays both back,
// so the steering of every tick comes out as it was driven.
TEST_F(DemoAnalog, ReplaySteersAsTheRaceWasDriven)
{
    play(GO_FRAMES);
    // Close to the finish, so that the race ends within a few seconds.
    bus68k_write32(0, DEMO_RAM_S, (uint32_t)(int32_t)((DEMO_LAPS * DEMO_TRACK_LENGTH - 200) * 256));
    std::vector<int> race(RACE_TICK_LIMIT, INT32_MIN);
    int last_tick = 0;
    for (int i = 0; demo_ram16(DEMO_RAM_PHASE) == DEMO_PHASE_RACE && i < 200; i++) {
        SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, (Sint16)(20000 * std::sin(i * 0.4)));
        play(DEMO_FRAMES_PER_TICK);
        int tick = demo_ram16(DEMO_RAM_TICK);
        if (demo_ram16(DEMO_RAM_PHASE) == DEMO_PHASE_RACE && tick < RACE_TICK_LIMIT) {
            race[tick] = demo_ram16(DEMO_STEER_VALUE);
            last_tick = tick;
        }
    }
    ASSERT_EQ(demo_ram16(DEMO_RAM_PHASE), DEMO_PHASE_REPLAY);
    ASSERT_GT(last_tick, DEMO_COUNTDOWN_TICKS + 60);
    release();
    // The replay runs the ticks again from the grid, the steering of each
    // coming from the records alone.
    int compared = 0;
    for (int i = 0; i < 3 * last_tick && demo_ram16(DEMO_RAM_TICK) < last_tick; i++) {
        play(1);
        int tick = demo_ram16(DEMO_RAM_TICK);
        if (tick > DEMO_COUNTDOWN_TICKS + 1 && tick <= last_tick && race[tick] != INT32_MIN &&
            demo_ram16(DEMO_RAM_FRAME) % DEMO_FRAMES_PER_TICK == 0) {
            EXPECT_EQ(demo_ram16(DEMO_STEER_VALUE), race[tick]) << tick;
            compared++;
        }
    }
    EXPECT_GT(compared, 50);
}

// --- state and sound -----------------------------------------------------------

TEST_F(DemoRace, SavedStateCarriesTheRace)
{
    demo_run_frames(GO_FRAMES + 40, CORE_BUTTON_B);
    std::string folder = temp_folder_make();
    std::string state = folder + "/race.mds";
    ASSERT_EQ(core_save_state(state.c_str()), 1);
    demo_run_frames(45, CORE_BUTTON_L);
    std::vector<uint16_t> later(core_screen, core_screen + CORE_SCREEN_ROWS * CORE_SCREEN_WIDTH);
    int32_t later_s = demo_ram32(DEMO_RAM_S);
    demo_run_frames(60, CORE_BUTTON_R);
    ASSERT_EQ(core_load_state(state.c_str()), 1);
    hle_reset();
    demo_run_frames(45, CORE_BUTTON_L);
    EXPECT_EQ(demo_ram32(DEMO_RAM_S), later_s);
    EXPECT_EQ(memcmp(later.data(), core_screen, later.size() * 2), 0);
    temp_folder_remove(folder);
}

// Zero crossings of the left channel in one frame: the engine's pitch.
static int crossings(void)
{
    int n = 0;
    for (int i = 1; i < core_audio_frame_count; i++)
        n += (core_audio_samples[2 * i] >= 0) != (core_audio_samples[2 * i - 2] >= 0);
    return n;
}

static double loudness(void)
{
    double sum = 0;
    for (int i = 0; i < core_audio_frame_count; i++)
        sum += (double)core_audio_samples[2 * i] * core_audio_samples[2 * i];
    return std::sqrt(sum / (core_audio_frame_count ? core_audio_frame_count : 1));
}

TEST_F(DemoRace, EngineSoundFollowsTheSpeed)
{
    demo_run_frames(MENU_FRAMES + 12, 0);
    int standing = crossings();
    EXPECT_GE(core_audio_frame_count, 800);
    EXPECT_LE(core_audio_frame_count, 801);
    EXPECT_GT(loudness(), 1000);
    demo_run_frames(DEMO_COUNTDOWN_TICKS * DEMO_FRAMES_PER_TICK + 150, CORE_BUTTON_B);
    int fast = crossings();
    EXPECT_GT(fast, standing * 3) << standing;
}

// Plane B as the program draws it wide matches the Mega Drive layer the
// machine drew on every 3D line of the race, and it scrolls with the camera.
TEST_F(DemoRace, SkyOnPlaneBMatchesAndScrollsWithTheCamera)
{
    demo_run_frames(GO_FRAMES + 30, 0);
    int before = layers_plane_b_scroll();
    demo_run_frames(60, CORE_BUTTON_L);
    int after = layers_plane_b_scroll();
    EXPECT_NE(before, after);
    for (int f = 0; f < 6; f++) {
        demo_run_frames(1, CORE_BUTTON_L);
        int differ = 0;
        for (int line = 16; line <= 207; line++) {
            int row = core_visible_top + line;
            differ += memcmp(&layers.plane_b[row][384], layers.md_rgb[row], 320 * sizeof(uint16_t)) != 0;
        }
        EXPECT_EQ(differ, 0) << f;
    }
    EXPECT_EQ(layers.plane_b_height, 256);
}
