// The settings menu: its state, its fourteen items with their values and
// greying rules, and what opening, closing, stepping and confirming do. Every
// change is applied at once and the settings file rewritten. While the menu
// is open the loop runs no frames, the audio is paused and notices are hidden.
//
// Items, in display order (greyed: shown in the hint colour and ignoring
// changes without a message):
//   0 [1] View           Enhanced / Original / Side by side   never greyed
//   1 [2] Resolution     Window / 1x / 2x / 4x                view 1 or hle 0
//   2 [3] MSAA           On / Off                             view 1 or hle 0
//   3 [4] Vertices       Float / Integer                      view 1, hle 0 or smooth
//   4 [5] Dither         Blended / Original                   view 1
//   5 [6] Framerate      20 / Display / 40 / 60 / 30 fps      view 1 or hle 0
//   6 [7] Aspect         4:3 / 16:9 / 21:9 / Auto             view 1
//   7 [8] Far view       Off / On + haze / On                 view 1 or hle 0
//   8 [9] Level of detail On / Off                            view 1 or hle 0
//   9     Analog control On / Off                             never
//  10     Fullscreen     On / Off                             under gamescope
//  11 [O] Save state, 12 [P] Load state, 13 Quit (no value)
// Example: with view 1, Right on Resolution changes nothing and writes
// nothing; Right on View makes view 2 and rewrites the file.
#pragma once
#include <SDL.h>

constexpr int MENU_ITEM_COUNT = 14;
constexpr int MENU_NUMBERED_ITEMS = 9;     // items 0 to 8 have number keys 1 to 9
enum : int {
    ITEM_VIEW = 0,
    ITEM_RESOLUTION = 1,
    ITEM_MSAA = 2,
    ITEM_VERTICES = 3,
    ITEM_DITHER = 4,
    ITEM_FRAMERATE = 5,
    ITEM_ASPECT = 6,
    ITEM_FAR_VIEW = 7,
    ITEM_DETAIL = 8,
    ITEM_ANALOG = 9,
    ITEM_FULLSCREEN = 10,
    ITEM_SAVE = 11,
    ITEM_LOAD = 12,
    ITEM_QUIT = 13,
};
constexpr int MENU_ITEM_TEXT_LIMIT = 32;   // a label or value with its terminator

struct menu_state_t {
    int open;
    int selected;              // 0 to MENU_ITEM_COUNT - 1, kept between openings
    const char *message;       // shown in place of the selected item's value, or null
    int release_wait;          // set whenever the menu closes; the controls clear it
};
// Lives for the whole run, closed at start. The menu functions change it; the
// controls move `selected` (clearing `message`) and clear `release_wait`.
extern menu_state_t menu;

// Opens (re-reading the settings file, passing the far view to the scene
// builder again, refitting the window width when `widescreen` changed) or
// closes (setting the release wait) the menu; clears the message; pauses or
// resumes the audio.
void set_menu_open(SDL_Window *window, int open);
// Left (-1) or Right (+1) on the selected item.
void change_item(SDL_Window *window, int direction);
// Enter on the selected item: 0 when the program is to quit, else 1.
int confirm_item(SDL_Window *window);
// Steps numbered item 0 to 8 by direction under the menu's conditions and
// rewrites the settings file; 1 when a setting changed. The number keys 6 to 9
// use it too.
int change_setting(SDL_Window *window, int item, int direction);
// Moves the selection by one (+1 down, -1 up, wrapping) and clears the message.
void menu_move_selection(int direction);

// The item's label, and its value text ("" for items without one); both fit
// MENU_ITEM_TEXT_LIMIT. window_fullscreen says whether the window is full
// screen now.
void menu_item_label(int item, char *out);
void menu_item_value(int item, int window_fullscreen, char *out);
// 1 when the item is shown greyed and ignores changes.
int menu_item_greyed(int item);
