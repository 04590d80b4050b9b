// The controls: the keyboard by position and a real SDL game controller (a
// virtual joystick SDL maps as one) into pad 1, the opposite-direction rule,
// the release wait, the analog amounts, controller upkeep and the input
// record's lines.
#include "analog/analog_input.h"
#include "core/core.h"
#include "shell/controls.h"
#include "shell/input_record.h"
#include "shell/menu.h"
#include "shell/settings.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// --- keyboard -------------------------------------------------------------------

struct key_case_t {
    SDL_Scancode keys[4];
    uint16_t want;      // after the opposite-direction rule
};

TEST(ControlsKeyboard, KeysByPosition)
{
    const SDL_Scancode none = SDL_SCANCODE_UNKNOWN;
    const key_case_t cases[] = {
        {{SDL_SCANCODE_UP, none, none, none}, CORE_BUTTON_U},
        {{SDL_SCANCODE_DOWN, none, none, none}, CORE_BUTTON_D},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, none, none}, CORE_BUTTON_L},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, none, none}, CORE_BUTTON_U},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, none, none}, CORE_BUTTON_R | CORE_BUTTON_D},
        {{SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_F},
         CORE_BUTTON_A | CORE_BUTTON_B | CORE_BUTTON_C | CORE_BUTTON_S},
        {{SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V},
         CORE_BUTTON_X | CORE_BUTTON_Y | CORE_BUTTON_Z | CORE_BUTTON_M},
        // Keys with no pad meaning press nothing.
        {{SDL_SCANCODE_Q, SDL_SCANCODE_G, SDL_SCANCODE_1, SDL_SCANCODE_RETURN}, 0},
    };
    for (const key_case_t &c : cases) {
        Uint8 keys[SDL_NUM_SCANCODES] = {};
        for (SDL_Scancode k : c.keys)
            if (k != SDL_SCANCODE_UNKNOWN)
                keys[k] = 1;
        EXPECT_EQ(controls_resolve_opposites(controls_keyboard_mask(keys)), c.want) << c.keys[0];
    }
}

// --- a real game controller ------------------------------------------------------

class Controls : public ::testing::Test {
protected:
    int device = -1;
    SDL_Joystick *joystick = nullptr;
    std::string folder;
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_SetHint("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        analog = 1;
        stick_dead_zone = 8;
        trigger_dead_zone = 5;
        menu.release_wait = 0;
        input_record_frame = 0;
        folder = temp_folder_make();
    }
    void TearDown() override
    {
        input_record_end("test over");
        if (controller)
            SDL_GameControllerClose(controller);
        controller = nullptr;
        if (joystick)
            SDL_JoystickClose(joystick);
        if (device >= 0)
            SDL_JoystickDetachVirtual(device);
        SDL_Quit();
        analog = 1;
        menu.release_wait = 0;
        analog_set_input(0, 0, 0);
        temp_folder_remove(folder);
    }
    // Plugs in a virtual joystick that SDL takes as a game controller.
    void plug(void)
    {
        SDL_VirtualJoystickDesc desc = {};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(device, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(device);
        ASSERT_TRUE(joystick);
        ASSERT_TRUE(SDL_IsGameController(device));
        release_all();
        // The loop's first frame takes it.
        frame();
        ASSERT_NE(controller, nullptr);
    }
    // Sets an axis so that the game controller reads exactly v. A trigger's
    // joystick axis runs from -32768 (released) to 32767 and SDL halves it
    // onto 0..32767, so the raw value is found by reading back.
    void set_axis(SDL_GameControllerAxis a, int v)
    {
        bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        if (!trigger || !controller) {
            SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(v));
            return;
        }
        for (int raw = 2 * v - 32768 - 2; raw <= 2 * v - 32768 + 2; raw++) {
            SDL_JoystickSetVirtualAxis(joystick, a, static_cast<Sint16>(raw < -32768 ? -32768 : raw > 32767 ? 32767 : raw));
            SDL_GameControllerUpdate();
            if (SDL_GameControllerGetAxis(controller, a) == v)
                return;
        }
        ADD_FAILURE() << "no raw value reads " << v;
    }
    void set_button(SDL_GameControllerButton b, int down)
    {
        SDL_JoystickSetVirtualButton(joystick, b, static_cast<Uint8>(down));
    }
    void release_all(void)
    {
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; a++)
            SDL_JoystickSetVirtualAxis(joystick, a, a >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? -32768 : 0);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
            set_button(static_cast<SDL_GameControllerButton>(b), 0);
    }
    // One frame as the loop reads it (events pumped first, as the loop does).
    uint16_t frame(void)
    {
        SDL_PumpEvents();
        SDL_GameControllerUpdate();
        return controls_read();
    }
};

TEST_F(Controls, ControllerIsOpenedByPollingAndSaysSo)
{
    testing::internal::CaptureStderr();
    frame();
    EXPECT_EQ(controller, nullptr);
    plug();
    frame();
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(said.rfind("controller: ", 0), 0u) << said;
    EXPECT_NE(said.find(" (SDL type "), std::string::npos) << said;
    EXPECT_EQ(said.back(), '\n');
    // Unplugged: the next frame closes it and finds none.
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(device);
    device = -1;
    frame();
    EXPECT_EQ(controller, nullptr);
    EXPECT_EQ(analog_input[ANALOG_RAW_X], 0);
}

struct pad_case_t {
    const char *name;
    int analog_setting;
    int buttons[3];
    int axes[6];        // left x, left y, right x, right y, left trigger, right trigger
    uint16_t want;
};

TEST_F(Controls, ControllerButtonsAndAxesByPosition)
{
    plug();
    const int no = -1;
    const pad_case_t cases[] = {
        {"face buttons", 1, {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X},
         {0, 0, 0, 0, 0, 0}, CORE_BUTTON_B | CORE_BUTTON_C | CORE_BUTTON_A},
        {"top, shoulders", 1, {SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                               SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
         {0, 0, 0, 0, 0, 0}, CORE_BUTTON_Z | CORE_BUTTON_X | CORE_BUTTON_Y},
        {"start", 1, {SDL_CONTROLLER_BUTTON_START, no, no}, {0, 0, 0, 0, 0, 0}, CORE_BUTTON_S},
        {"no mode button", 1, {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_LEFTSTICK, no},
         {0, 0, 0, 0, 0, 0}, 0},
        {"d-pad left and right", 1, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, no},
         {0, 0, 0, 0, 0, 0}, CORE_BUTTON_L},
        {"stick up-left, d-pad down", 1, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, no, no},
         {-20000, -20000, 0, 0, 0, 0}, CORE_BUTTON_U | CORE_BUTTON_L},
        {"stick at 12000 presses nothing", 1, {no, no, no}, {12000, -12000, 0, 0, 0, 0}, 0},
        {"stick at -12000 x, 12000 y", 1, {no, no, no}, {-12000, 12000, 0, 0, 0, 0}, 0},
        {"stick at 12001", 1, {no, no, no}, {12001, 12001, 0, 0, 0, 0}, CORE_BUTTON_R | CORE_BUTTON_D},
        {"stick at -12001", 1, {no, no, no}, {-12001, -12001, 0, 0, 0, 0}, CORE_BUTTON_L | CORE_BUTTON_U},
        {"right stick presses nothing", 1, {no, no, no}, {0, 0, 30000, 30000, 0, 0}, 0},
        {"triggers with analog", 1, {no, no, no}, {0, 0, 0, 0, 32767, 32767}, 0},
        {"triggers without analog", 0, {no, no, no}, {0, 0, 0, 0, 12001, 32767}, CORE_BUTTON_A | CORE_BUTTON_B},
        {"triggers at 12000 without analog", 0, {no, no, no}, {0, 0, 0, 0, 12000, 12000}, 0},
    };
    for (const pad_case_t &c : cases) {
        release_all();
        analog = c.analog_setting;
        for (int b : c.buttons)
            if (b != no)
                set_button(static_cast<SDL_GameControllerButton>(b), 1);
        for (int a = 0; a < 6; a++)
            set_axis(static_cast<SDL_GameControllerAxis>(a), c.axes[a]);
        EXPECT_EQ(frame(), c.want) << c.name;
    }
}

struct amount_case_t {
    int analog_setting, x, left_trigger, right_trigger;
    int steering, throttle, brake;
};

TEST_F(Controls, AnalogAmountsFromTheStickAndTriggers)
{
    plug();
    const amount_case_t cases[] = {
        // Dead zone 8: 2621 is inside, 2622 just outside.
        {1, 2621, 0, 0, 0, 0, 0},
        {1, 2622, 0, 0, -1, 0, 0},
        {1, -32768, 0, 0, 127, 0, 0},
        {1, 32767, 32767, 0, -127, 0, 255},
        // The right trigger is the throttle, the left one the brake; dead zone 5.
        {1, 0, 1638, 1639, 0, 1, 0},
        {1, -5000, 20000, 32767, analog_stick_target(-5000, 8), 255, analog_trigger_amount(20000, 5)},
        // Analog control off: the raw x is still kept, the amounts stay 0.
        {0, -32768, 32767, 32767, 0, 0, 0},
    };
    for (const amount_case_t &c : cases) {
        release_all();
        analog = c.analog_setting;
        set_axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        set_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.left_trigger);
        set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.right_trigger);
        frame();
        EXPECT_EQ(analog_input[ANALOG_RAW_X], c.x);
        EXPECT_EQ(analog_input[ANALOG_STEERING], c.steering) << c.x;
        EXPECT_EQ(analog_input[ANALOG_THROTTLE], c.throttle) << c.right_trigger;
        EXPECT_EQ(analog_input[ANALOG_BRAKE], c.brake) << c.left_trigger;
        // Handed to the analog steering for the frame.
        EXPECT_EQ(live.steering, c.steering);
        EXPECT_EQ(live.throttle, c.throttle);
        EXPECT_EQ(live.brake, c.brake);
    }
}

TEST_F(Controls, ButtonThatClosedTheMenuNeverReachesTheGame)
{
    plug();
    // The controller's A closed the menu and is still held, with the stick
    // and trigger pushed: the pad and the amounts stay 0.
    menu.release_wait = 1;
    set_button(SDL_CONTROLLER_BUTTON_A, 1);
    set_axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(frame(), 0);
        EXPECT_EQ(analog_input[ANALOG_STEERING], 0);
        EXPECT_EQ(live.throttle, 0);
    }
    // Another button joins while A is held: still nothing.
    set_button(SDL_CONTROLLER_BUTTON_START, 1);
    set_button(SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(menu.release_wait, 1);
    // Everything let go once (the stick's x alone presses L here, so it goes
    // back to the centre too): the wait ends and the analog amounts follow.
    set_button(SDL_CONTROLLER_BUTTON_START, 0);
    set_axis(SDL_CONTROLLER_AXIS_LEFTX, -5000);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(menu.release_wait, 0);
    EXPECT_EQ(analog_input[ANALOG_STEERING], analog_stick_target(-5000, 8));
    EXPECT_EQ(analog_input[ANALOG_THROTTLE], analog_trigger_amount(30000, 5));
    set_button(SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(frame(), CORE_BUTTON_B);
}

TEST_F(Controls, IdleFramesRecordOneLine)
{
    std::string path = folder + "/rec.txt";
    ASSERT_TRUE(input_record_open(path.c_str()));
    for (int i = 0; i < 100; i++)
        frame();
    EXPECT_EQ(input_record_frame, 100);
    // Flushed after every frame: readable while still open.
    EXPECT_EQ(file_text(path), "-p 0:\n");
}

TEST_F(Controls, RecordLinesForPadAndAmountChanges)
{
    plug();
    input_record_frame = 0;
    std::string path = folder + "/rec.txt";
    ASSERT_TRUE(input_record_open(path.c_str()));
    frame();                                             // 0: nothing
    set_button(SDL_CONTROLLER_BUTTON_X, 1);
    set_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    frame();                                             // 1: A R
    frame();                                             // 2: unchanged
    set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);         // steers and presses L over R
    set_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frame();                                             // 3
    set_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    frame();                                             // 4: brake
    release_all();
    frame();                                             // 5: all back to 0
    input_record_end("a state was loaded");
    EXPECT_EQ(file_text(path),
              "-p 0:\n"
              "-p 1:AR\n"
              "-p 3:AL\n"
              "-j 3:127\n"
              "-g 3:255\n"
              "-b 4:255\n"
              "-p 5:\n"
              "-j 5:0\n"
              "-g 5:0\n"
              "-b 5:0\n"
              "# a state was loaded at frame 6: the record ends here\n");
    EXPECT_EQ(input_record, nullptr);
    // Recording stopped; the frames still count.
    frame();
    EXPECT_EQ(input_record_frame, 7);
}
