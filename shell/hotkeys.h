// Key and controller-button presses that drive the program itself: full
// screen, save states, the setting keys 1 to 9, the statistics overlay, and
// (through menu_input.h) the settings menu and the debug capture key. Only
// key-downs that are not repeats and controller button-downs act; holding a
// key acts once.
//
// Keys (by position, main-row digits):
//   Alt + Return / keypad Enter  full screen on or off (not under gamescope)
//   O  save the slot            P  load the slot
//   1 to 9  the menu's first nine items stepped forward, with the menu's
//           conditions and its rewrite of the settings file (1: view
//           0 -> 1 -> 2 -> 0, 2: resolution 0 -> 1 -> 2 -> 4 -> 0, 3: msaa,
//           4: exact vertices, 5: blended dither, 6 to 9: frame rate,
//           aspect, far view, level of detail)
// Both stick clicks held together toggle the statistics overlay.
#pragma once
#include <SDL.h>

// Handles one event; 0 when the program is to quit after this refresh.
int hotkeys_event(SDL_Window *window, const SDL_Event &event);
