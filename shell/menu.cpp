// The settings menu's state and logic (see menu.h).
#include "shell/menu.h"

#include "hle/options.h"
#include "picture/placement.h"
#include "picture/window.h"
#include "renderer/widescreen.h"
#include "shell/far_view_setup.h"
#include "shell/audio.h"
#include "shell/paths.h"
#include "shell/save_state.h"
#include "shell/settings.h"

#include <cstdio>

menu_state_t menu = {};

// confirm_item puts one of these three texts in menu.message. The selected item shows it in place
// of its value until the selection moves or the menu opens or closes.
static constexpr const char *MESSAGE_SAVED = "Saved";
static constexpr const char *MESSAGE_SAVE_FAILED = "Failed";
static constexpr const char *MESSAGE_NO_SAVE = "No save";

// The steps of the two settings whose values do not run in order: the
// resolution factors, and the frame rates from the game's 20 up to the
// display's own.
static constexpr int RESOLUTION_CYCLE[] = {0, 1, 2, 4};
static constexpr int FRAMERATE_CYCLE[] = {0, 4, 2, 3, 1};   // 20, 30, 40, 60 fps, the display's
// These are the value counts for the settings that step by plain wrapping. They match the VIEWS
// and ASPECTS texts and the three far-view texts in menu_item_value.
static constexpr int VIEW_COUNT = 3, WIDESCREEN_COUNT = 4, FAR_VIEW_COUNT = 3;

static const char *const ITEM_NAMES[MENU_NUMBERED_ITEMS] = {
    "View", "Resolution", "MSAA", "Vertices", "Dither", "Framerate", "Aspect", "Far view", "Level of detail",
};
// Indexed by item minus MENU_NUMBERED_ITEMS. The four-character prefixes keep these labels in the
// same column as the "[n] " of the numbered items.
static const char *const FIXED_LABELS[MENU_ITEM_COUNT - MENU_NUMBERED_ITEMS] = {
    "    Analog control", "    Fullscreen", "[O] Save state", "[P] Load state", "    Quit",
};

static void rewrite_settings(void)
{
    // change_setting and the Analog toggle call this after each accepted change, so the file is
    // written again after every step.
    settings_rewrite();
}

// The queue keeps its length while the menu is open.
static void pause_audio(int pause)
{
    if (pause)
        audio_pause();
    else
        audio_resume();
}

// 1 when the slot was written / loaded.
static int menu_save_state(void)
{
    return save_state();
}

static int menu_load_state(const char *path)
{
    return load_state(path);
}

static void close_menu(void)
{
    // Only open, message and release_wait change. `selected` is kept, so the menu reopens on the
    // item last chosen.
    menu.open = 0;
    menu.message = nullptr;
    menu.release_wait = 1;
}

void set_menu_open(SDL_Window *window, int open)
{
    if (open) {
        // Taken before the file is read, so a widescreen value changed in the file since the last
        // opening is noticed and the window refitted.
        int widescreen_before = widescreen;
        // A file the last change could not be written to holds older values
        // than those in force: it is not read back over them.
        if (!settings_stale)
            settings_load(data_path(SETTINGS_FILE_NAME), settings, SETTINGS_COUNT);
        // Runs on every opening, whether or not the file was read.
        far_view_apply_settings();
        if (widescreen != widescreen_before)
            fit_window_width(window);
        menu.open = 1;
        menu.message = nullptr;
    } else {
        close_menu();
    }
    // Runs on both paths: opening pauses the audio and closing resumes it.
    pause_audio(open);
}

void menu_move_selection(int direction)
{
    // The double modulo keeps negative steps in range: from 0, -1 gives (-1 % 14 + 14) % 14 = 13,
    // the Quit item.
    menu.selected = ((menu.selected + direction) % MENU_ITEM_COUNT + MENU_ITEM_COUNT) % MENU_ITEM_COUNT;
    menu.message = nullptr;
}

static int wrap(int value, int count)
{
    // Same rule as the selection: wrap(-1, 3) is 2 and wrap(3, 3) is 0.
    return ((value % count) + count) % count;
}

// The place of value in cycle; 0 for a value not in it.
static int cycle_place(const int *cycle, int count, int value)
{
    for (int i = 0; i < count; i++)
        if (cycle[i] == value)
            return i;
    // A value outside the cycle therefore restarts from the cycle's first place.
    return 0;
}

static int toggled(int value)
{
    return value ? 0 : 1;
}

int menu_item_greyed(int item)
{
    // Greying is worked out from the current values on each call, so stepping View or Framerate
    // greys or frees other items at once.
    int original = view == VIEW_CORE_FRAME;
    int no_hle = hle_on == 0;
    switch (item) {
    case ITEM_VIEW: return 0;
    case ITEM_DITHER:
    case ITEM_ASPECT: return original;
    // A nonzero smooth also greys Vertices, whose value then reads Float whatever exact_vertices
    // holds.
    case ITEM_VERTICES: return original || no_hle || smooth != 0;
    case ITEM_RESOLUTION:
    case ITEM_MSAA:
    case ITEM_FRAMERATE:
    case ITEM_FAR_VIEW:
    case ITEM_DETAIL: return original || no_hle;
    case ITEM_FULLSCREEN: return under_gamescope;
    default: return 0;
    }
}

// Applies one step; the conditions were checked by the caller.
static void step_setting(SDL_Window *window, int item, int d)
{
    switch (item) {
    case ITEM_VIEW: view = wrap(view + d, VIEW_COUNT); break;
    case ITEM_RESOLUTION: {
        // 3 and above count as the last place.
        int place = resolution >= 3 ? 3 : cycle_place(RESOLUTION_CYCLE, 4, resolution);
        // Example: resolution 2 sits at place 2, so +1 gives place 3 and value 4, and +1 again
        // wraps to place 0, "Window". A resolution of 3 steps to 0 with +1 and to 2 with -1.
        resolution = RESOLUTION_CYCLE[wrap(place + d, 4)];
        break;
    }
    // The on/off settings here and in Level of detail flip whatever the direction, so Left and
    // Right act the same on them.
    case ITEM_MSAA: msaa = toggled(msaa); break;
    case ITEM_VERTICES: exact_vertices = toggled(exact_vertices); break;
    case ITEM_DITHER: blend_dither = toggled(blend_dither); break;
    case ITEM_FRAMERATE: {
        // Above 4 counts as the display's rate.
        int place = cycle_place(FRAMERATE_CYCLE, 5, smooth > 4 ? 1 : smooth);
        // Example: smooth 4 (30 fps) is at place 1, so +1 gives place 2, which is smooth 2 (40
        // fps). From smooth 1 (the display's rate), +1 wraps to 0 (20 fps).
        smooth = FRAMERATE_CYCLE[wrap(place + d, 5)];
        break;
    }
    case ITEM_ASPECT:
        widescreen = wrap(widescreen + d, WIDESCREEN_COUNT);
        // Refitted at once after each aspect step.
        fit_window_width(window);
        break;
    case ITEM_FAR_VIEW:
        far_view = wrap(far_view + d, FAR_VIEW_COUNT);
        // hle_set_far_view receives only on or off; the difference between 1 (with haze) and 2
        // stays in far_view.
        hle_set_far_view(far_view != 0);
        break;
    case ITEM_DETAIL:
        detailed_opponents = toggled(detailed_opponents);
        hle_set_detailed_opponents(detailed_opponents);
        break;
    }
}

int change_setting(SDL_Window *window, int item, int direction)
{
    // Out-of-range and greyed items return 0 without stepping or writing the file, so a number key
    // on a greyed setting does nothing.
    if (item < 0 || item >= MENU_NUMBERED_ITEMS || menu_item_greyed(item))
        return 0;
    step_setting(window, item, direction);
    rewrite_settings();
    return 1;
}

void change_item(SDL_Window *window, int direction)
{
    switch (menu.selected) {
    case ITEM_ANALOG:
        // Analog has no greying rule and does not go through change_setting, so it is toggled and
        // saved here directly.
        analog = toggled(analog);
        rewrite_settings();
        break;
    case ITEM_FULLSCREEN:
        // Fullscreen changes only the window and writes no setting. Under gamescope it is greyed
        // and nothing happens.
        if (!under_gamescope)
            toggle_fullscreen(window);
        break;
    case ITEM_SAVE:
    case ITEM_LOAD:
    // Left and Right do nothing on the three action items.
    case ITEM_QUIT: break;
    default: change_setting(window, menu.selected, direction); break;
    }
}

int confirm_item(SDL_Window *window)
{
    switch (menu.selected) {
    case ITEM_SAVE: menu.message = menu_save_state() ? MESSAGE_SAVED : MESSAGE_SAVE_FAILED; return 1;
    case ITEM_LOAD:
        if (menu_load_state(data_path(SAVE_SLOT_NAME))) {
            // A successful load closes the menu. close_menu leaves the audio paused, so it is
            // resumed here. A failed load leaves the menu open showing "No save".
            close_menu();
            pause_audio(0);
        } else {
            menu.message = MESSAGE_NO_SAVE;
        }
        return 1;
    case ITEM_QUIT: return 0;
    // Enter on any settings item acts like Right.
    default: change_item(window, +1); return 1;
    }
}

// --- Item texts -------------------------------------------------------------------
static const char *on_off(int on)
{
    return on ? "On" : "Off";
}

static const char *pick(const char *const *names, int count, int value, const char *other)
{
    // Values out of range fall back to other; for example, widescreen 7 shows "4:3".
    return value >= 0 && value < count ? names[value] : other;
}

void menu_item_label(int item, char *out)
{
    // '1' + item gives the digit, so item 5 becomes "[6] Framerate". out must hold
    // MENU_ITEM_TEXT_LIMIT bytes, and items out of range give an empty string.
    if (item >= 0 && item < MENU_NUMBERED_ITEMS)
        snprintf(out, MENU_ITEM_TEXT_LIMIT, "[%c] %s", '1' + item, ITEM_NAMES[item]);
    else if (item >= MENU_NUMBERED_ITEMS && item < MENU_ITEM_COUNT)
        snprintf(out, MENU_ITEM_TEXT_LIMIT, "%s", FIXED_LABELS[item - MENU_NUMBERED_ITEMS]);
    else
        out[0] = 0;
}

void menu_item_value(int item, int window_fullscreen, char *out)
{
    static const char *const VIEWS[] = {"Enhanced", "Original", "Side by side"};
    static const char *const RATES[] = {"20 fps", "Display", "40 fps", "60 fps", "30 fps"};
    static const char *const ASPECTS[] = {"4:3", "16:9", "21:9", "Auto"};
    const char *text = "";
    switch (item) {
    case ITEM_VIEW: text = pick(VIEWS, 3, view, ""); break;
    case ITEM_RESOLUTION:
        // Nonzero factors print as a number: resolution 2 shows "2x".
        if (resolution != 0) {
            snprintf(out, MENU_ITEM_TEXT_LIMIT, "%dx", resolution);
            return;
        }
        text = "Window";
        break;
    case ITEM_MSAA: text = on_off(msaa); break;
    case ITEM_VERTICES: text = exact_vertices || smooth ? "Float" : "Integer"; break;
    case ITEM_DITHER: text = blend_dither ? "Blended" : "Original"; break;
    case ITEM_FRAMERATE: text = pick(RATES, 5, smooth, "20 fps"); break;
    case ITEM_ASPECT: text = pick(ASPECTS, 4, widescreen, "4:3"); break;
    case ITEM_FAR_VIEW: text = far_view == 0 ? "Off" : far_view == 1 ? "On + haze" : "On"; break;
    case ITEM_DETAIL: text = on_off(detailed_opponents == 0); break;
    case ITEM_ANALOG: text = on_off(analog); break;
    // Reads On under gamescope whatever the window reports.
    case ITEM_FULLSCREEN: text = on_off(under_gamescope || window_fullscreen); break;
    // Save, Load and Quit keep the empty text, so no value is drawn for them.
    default: break;
    }
    snprintf(out, MENU_ITEM_TEXT_LIMIT, "%s", text);
}
