// The keys and controller buttons that drive the settings menu and ask for a
// debug capture; the controls pass their key-down (not repeats) and
// controller button-down events here first.
//
// Keyboard: Esc opens or closes the menu; G asks for a capture when -g was
// given; with the menu open, Return, Space or keypad Enter (without Alt)
// confirm the item, Left and Right change it, Up and Down move the selection.
// Controller: Back or Guide open or close the menu; with it open, A closes
// it, B confirms, the D-pad moves and changes as the arrows do.
#pragma once
#include <SDL.h>

enum menu_input_t {
    MENU_INPUT_IGNORED,    // not a menu key: the controls carry on with it
    MENU_INPUT_HANDLED,
    MENU_INPUT_QUIT,       // the menu's Quit: the program ends after this refresh
};

menu_input_t menu_key_down(SDL_Window *window, const SDL_Keysym &key);
menu_input_t menu_button_down(SDL_Window *window, Uint8 button);
