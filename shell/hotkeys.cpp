// The program's hotkeys; see hotkeys.h.
#include "shell/hotkeys.h"
#include "picture/window.h"
#include "shell/frame_loop.h"
#include "shell/menu.h"
#include "shell/menu_input.h"
#include "shell/paths.h"
#include "shell/save_state.h"

static constexpr int NUMBER_KEY_ITEMS = 9;     // keys 1 to 9 step items 0 to 8

// Main-row digit scancodes are consecutive, so a digit key's item is its distance from key 1 (key
// 3 gives item 2); key 0, the keypad digits and every other key give -1.
static int number_key(SDL_Scancode key)
{
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9)
        return key - SDL_SCANCODE_1;
    return -1;
}

static void load_slot(void)
{
    char slot[PATH_LIMIT];
    // The slot's path is copied into this local buffer, cut to PATH_LIMIT - 1 characters, before
    // load_state receives it.
    SDL_strlcpy(slot, data_path(SAVE_SLOT_NAME), sizeof slot);
    load_state(slot);
}

static int key_down(SDL_Window *window, const SDL_Keysym &key)
{
    bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    // Alt + Enter is taken before the number and menu keys and always returns 1, so under
    // gamescope the press is used up without doing anything.
    if (enter && (key.mod & KMOD_ALT)) {
        if (!under_gamescope)
            toggle_fullscreen(window);
        return 1;
    }
    if (key.scancode == SDL_SCANCODE_O) {
        save_state();
        return 1;
    }
    if (key.scancode == SDL_SCANCODE_P) {
        load_slot();
        return 1;
    }
    int item = number_key(key.scancode);
    if (item >= 0 && item < NUMBER_KEY_ITEMS) {
        change_setting(window, item, +1);
        return 1;
    }
    // Keys not handled above go to the menu input; only its MENU_INPUT_QUIT result becomes 0,
    // which makes the loop quit after this refresh.
    return menu_key_down(window, key) != MENU_INPUT_QUIT;
}

static int button_down(SDL_Window *window, const SDL_ControllerButtonEvent &e)
{
    if (e.button == SDL_CONTROLLER_BUTTON_LEFTSTICK || e.button == SDL_CONTROLLER_BUTTON_RIGHTSTICK) {
        // The second click of the pair toggles; the first alone does nothing.
        SDL_GameController *c = SDL_GameControllerFromInstanceID(e.which);
        // Both buttons are read from the controller's current state, so the overlay toggles when
        // the second stick is clicked while the first is still held.
        if (c && SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_LEFTSTICK) &&
            SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_RIGHTSTICK))
            debug_info = !debug_info;
        // Stick clicks never reach the menu, whether or not they toggled the overlay.
        return 1;
    }
    return menu_button_down(window, e.button) != MENU_INPUT_QUIT;
}

int hotkeys_event(SDL_Window *window, const SDL_Event &event)
{
    // Repeats are dropped so a held key acts once; event types not handled here return 1 and keep
    // the program running.
    if (event.type == SDL_KEYDOWN && !event.key.repeat)
        return key_down(window, event.key.keysym);
    if (event.type == SDL_CONTROLLERBUTTONDOWN)
        return button_down(window, event.cbutton);
    return 1;
}
