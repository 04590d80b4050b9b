// Drawing the open settings menu: the 272 x 224 image composed from the menu
// state (title, items with the selection bar, values right-aligned, greyed
// values in the hint colour, the footer) and laid over the window.
//
// Layout in image pixels: "SETTINGS" at (104, 4); item k at y = 4 + 12 (k + 2)
// up to item 8 and 4 + 12 (k + 3) from item 9 on (a blank row between the
// numbered settings and the rest), its label at x = 8 and its value ending at
// x = 264; the selection bar over columns 4 to 267 of the item's 12 rows; the
// footer centred at y = 208. Example: item 9 sits at y = 148, and "Off" at
// x = 264 - 24 = 240.
#pragma once
#include <SDL.h>

constexpr int MENU_FOOTER_LIMIT = 48;      // the longest footer with its terminator

// The footer for the controller in use: none (has_controller 0) names Esc and
// Enter only; PlayStation controllers name their cross and circle, Nintendo's
// B and A, every other family A and B (the south button closes, the east one
// confirms).
void menu_footer_text(int has_controller, SDL_GameControllerType type, char *out);
// Composes the menu image for the current state.
void menu_compose(int window_fullscreen, const char *footer);
// Composes and draws the menu over a dw x dh drawable; controller is the open
// game controller or null.
void menu_draw(SDL_Window *window, SDL_GameController *controller, int dw, int dh);
