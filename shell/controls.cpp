// Keyboard and controller into pad 1 and the analog amounts; see controls.h.
#include "shell/controls.h"
#include "analog/analog_input.h"
#include "core/core.h"
#include "shell/input_record.h"
#include "shell/menu.h"
#include "shell/settings.h"

#include <cstdio>

// Shared by controls_upkeep, which opens and closes it, and by controls_read, which reads it each
// frame; while it is null every controller step is skipped and the analog amounts stay 0.
SDL_GameController *controller = nullptr;
int analog_input[ANALOG_INPUT_COUNT];

struct key_bit_t {
    SDL_Scancode key;
    uint16_t bit;
};
// Scancodes index the array SDL_GetKeyboardState returns, so a key counts by its position whatever
// the keyboard layout; every held key in the table ORs in its bit.
static const key_bit_t KEY_BITS[] = {
    {SDL_SCANCODE_UP, CORE_BUTTON_U}, {SDL_SCANCODE_DOWN, CORE_BUTTON_D},
    {SDL_SCANCODE_LEFT, CORE_BUTTON_L}, {SDL_SCANCODE_RIGHT, CORE_BUTTON_R},
    {SDL_SCANCODE_A, CORE_BUTTON_A}, {SDL_SCANCODE_S, CORE_BUTTON_B},
    {SDL_SCANCODE_D, CORE_BUTTON_C}, {SDL_SCANCODE_F, CORE_BUTTON_S},
    {SDL_SCANCODE_Z, CORE_BUTTON_X}, {SDL_SCANCODE_X, CORE_BUTTON_Y},
    {SDL_SCANCODE_C, CORE_BUTTON_Z}, {SDL_SCANCODE_V, CORE_BUTTON_M},
};

struct button_bit_t {
    SDL_GameControllerButton button;
    uint16_t bit;
};
static const button_bit_t BUTTON_BITS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, CORE_BUTTON_U}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, CORE_BUTTON_D},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, CORE_BUTTON_L}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, CORE_BUTTON_R},
    {SDL_CONTROLLER_BUTTON_A, CORE_BUTTON_B}, {SDL_CONTROLLER_BUTTON_B, CORE_BUTTON_C},
    {SDL_CONTROLLER_BUTTON_X, CORE_BUTTON_A}, {SDL_CONTROLLER_BUTTON_Y, CORE_BUTTON_Z},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, CORE_BUTTON_X}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, CORE_BUTTON_Y},
    {SDL_CONTROLLER_BUTTON_START, CORE_BUTTON_S},
};

// Opposite directions are both kept here; with A and Right held the mask is CORE_BUTTON_A |
// CORE_BUTTON_R.
uint16_t controls_keyboard_mask(const Uint8 *keys)
{
    uint16_t mask = 0;
    for (const key_bit_t &k : KEY_BITS)
        if (keys[k.key])
            mask |= k.bit;
    return mask;
}

// SDL gives a 16-bit axis value widened to int, so comparing it with CONTROLS_AXIS_PRESS and its
// negative cannot overflow.
static int axis(SDL_GameController *c, SDL_GameControllerAxis a)
{
    return SDL_GameControllerGetAxis(c, a);
}

uint16_t controls_controller_mask(SDL_GameController *c, int analog_setting)
{
    uint16_t mask = 0;
    for (const button_bit_t &b : BUTTON_BITS)
        if (SDL_GameControllerGetButton(c, b.button))
            mask |= b.bit;
    // The stick adds to the D-pad's bits instead of replacing them; SDL's y grows downward, so y =
    // -20000 presses U, while y = -5000 or exactly -12000 presses nothing.
    int x = axis(c, SDL_CONTROLLER_AXIS_LEFTX), y = axis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (y < -CONTROLS_AXIS_PRESS)
        mask |= CORE_BUTTON_U;
    if (y > CONTROLS_AXIS_PRESS)
        mask |= CORE_BUTTON_D;
    if (x < -CONTROLS_AXIS_PRESS)
        mask |= CORE_BUTTON_L;
    if (x > CONTROLS_AXIS_PRESS)
        mask |= CORE_BUTTON_R;
    // With analog control the triggers are the pedals' amounts instead.
    if (analog_setting == 0) {
        if (axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > CONTROLS_AXIS_PRESS)
            mask |= CORE_BUTTON_A;
        if (axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > CONTROLS_AXIS_PRESS)
            mask |= CORE_BUTTON_B;
    }
    return mask;
}

// Runs after keyboard and controller are merged, so keyboard Down with stick Up gives U alone.
uint16_t controls_resolve_opposites(uint16_t mask)
{
    if (mask & CORE_BUTTON_U)
        mask &= static_cast<uint16_t>(~CORE_BUTTON_D);
    if (mask & CORE_BUTTON_L)
        mask &= static_cast<uint16_t>(~CORE_BUTTON_R);
    return mask;
}

// Controllers are found by polling, so one plugged in during play is taken
// at the next frame; no device events are needed.
void controls_upkeep(void)
{
    // The detached check comes first, so the search below can open another controller in the same
    // call.
    if (controller && !SDL_GameControllerGetAttached(controller)) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (controller)
        return;
    // The first controller that opens is kept and a failed open moves on to the next index; with
    // none found, controller stays null and the search runs again on the next call.
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) {
        if (!SDL_IsGameController(i))
            continue;
        SDL_GameController *c = SDL_GameControllerOpen(i);
        if (!c)
            continue;
        controller = c;
        const char *name = SDL_GameControllerName(c);
        fprintf(stderr, "controller: %s (SDL type %d)\n", name ? name : "unnamed",
                static_cast<int>(SDL_GameControllerGetType(c)));
        return;
    }
}

uint16_t controls_read(void)
{
    const Uint8 *keys = SDL_GetKeyboardState(nullptr);
    controls_upkeep();
    uint16_t mask = controls_keyboard_mask(keys);
    if (controller)
        mask |= controls_controller_mask(controller, analog);
    mask = controls_resolve_opposites(mask);
    // After the menu closes, the key or button that closed it must not reach
    // the game: nothing does until everything was let go once.
    if (menu.release_wait) {
        // The wait ends only on a frame whose whole mask is 0, and that frame still sends 0; a key
        // held 3 frames after the menu closed sends nothing on those frames or the frame of its
        // release.
        if (mask == 0)
            menu.release_wait = 0;
        mask = 0;
    }
    // The raw x is kept in every mode; the three amounts are cleared each frame so none lingers
    // once the controller is gone, the setting is not 1 or the release wait holds.
    analog_input[ANALOG_RAW_X] = controller ? axis(controller, SDL_CONTROLLER_AXIS_LEFTX) : 0;
    analog_input[ANALOG_STEERING] = analog_input[ANALOG_THROTTLE] = analog_input[ANALOG_BRAKE] = 0;
    if (controller && analog == 1 && !menu.release_wait) {
        analog_input[ANALOG_STEERING] = analog_stick_target(analog_input[ANALOG_RAW_X], stick_dead_zone);
        analog_input[ANALOG_THROTTLE] =
            analog_trigger_amount(axis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT), trigger_dead_zone);
        analog_input[ANALOG_BRAKE] =
            analog_trigger_amount(axis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT), trigger_dead_zone);
    }
    // The pointer passes steering, throttle and brake in that order; the write happens before
    // input_record_frame advances, so it sees this frame's count.
    input_record_write(mask, analog_input + ANALOG_STEERING);
    input_record_frame++;
    analog_set_input(analog_input[ANALOG_STEERING], analog_input[ANALOG_THROTTLE], analog_input[ANALOG_BRAKE]);
    return mask;
}
