// Menu keys and buttons (see menu_input.h).
#include "shell/menu_input.h"

#include "shell/cmdline.h"
#include "shell/debug_capture.h"
#include "shell/menu.h"

static menu_input_t confirm(SDL_Window *window)
{
    // confirm_item returns 0 only for Quit.
    return confirm_item(window) ? MENU_INPUT_HANDLED : MENU_INPUT_QUIT;
}

menu_input_t menu_key_down(SDL_Window *window, const SDL_Keysym &key)
{
    // Esc toggles the menu whether it is open or closed.
    if (key.sym == SDLK_ESCAPE) {
        set_menu_open(window, !menu.open);
        return MENU_INPUT_HANDLED;
    }
    // G is taken even without the capture option, so the controls never see it. It is matched by
    // scancode, so it follows the key's position rather than the keyboard layout.
    if (key.scancode == SDL_SCANCODE_G) {
        if (debug_capture_key)
            debug_capture_requested = true;
        return MENU_INPUT_HANDLED;
    }
    // With the menu closed, every other key goes back to the controls.
    if (!menu.open)
        return MENU_INPUT_IGNORED;
    switch (key.sym) {
    // Returning Ignored on Alt+Enter lets the controls do the switch while the menu stays on its
    // item.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        // Alt+Enter is the full-screen switch and nothing else.
        if (key.mod & KMOD_ALT)
            return MENU_INPUT_IGNORED;
        return confirm(window);
    case SDLK_SPACE: return confirm(window);
    case SDLK_RIGHT: change_item(window, +1); return MENU_INPUT_HANDLED;
    case SDLK_LEFT: change_item(window, -1); return MENU_INPUT_HANDLED;
    case SDLK_DOWN: menu_move_selection(+1); return MENU_INPUT_HANDLED;
    case SDLK_UP: menu_move_selection(-1); return MENU_INPUT_HANDLED;
    default: return MENU_INPUT_IGNORED;
    }
}

menu_input_t menu_button_down(SDL_Window *window, Uint8 button)
{
    // Back and Guide toggle the menu as Esc does, whether it is open or closed.
    if (button == SDL_CONTROLLER_BUTTON_BACK || button == SDL_CONTROLLER_BUTTON_GUIDE) {
        set_menu_open(window, !menu.open);
        return MENU_INPUT_HANDLED;
    }
    if (!menu.open)
        return MENU_INPUT_IGNORED;
    switch (button) {
    // A closes without confirming, matching the footer, which names the south button as close.
    case SDL_CONTROLLER_BUTTON_A: set_menu_open(window, 0); return MENU_INPUT_HANDLED;
    case SDL_CONTROLLER_BUTTON_B: return confirm(window);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: menu_move_selection(-1); return MENU_INPUT_HANDLED;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: menu_move_selection(+1); return MENU_INPUT_HANDLED;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: change_item(window, -1); return MENU_INPUT_HANDLED;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: change_item(window, +1); return MENU_INPUT_HANDLED;
    default: return MENU_INPUT_IGNORED;
    }
}
