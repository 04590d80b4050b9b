// Composing and drawing the settings menu (see menu_draw.h).
#include "shell/menu_draw.h"

#include "picture/menu_overlay.h"
#include "picture/menu_text.h"
#include "shell/menu.h"

#include <cstdio>
#include <cstring>

static constexpr int TITLE_X = 104, TITLE_Y = 4;
static constexpr int ITEM_TOP = 4;
static constexpr int LABEL_X = 8;
static constexpr int VALUE_END = 264;
static constexpr int BAR_X0 = 4, BAR_X1 = 268;
static constexpr int FOOTER_Y = 208;

void menu_footer_text(int has_controller, SDL_GameControllerType type, char *out)
{
    const char *close = nullptr, *confirm = nullptr;
    // One-character strings, so the glyphs can be passed through %s like the letter names.
    char cross[2] = {GLYPH_CROSS, 0}, circle[2] = {GLYPH_CIRCLE, 0};
    if (has_controller) {
        switch (type) {
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5:
            close = cross;
            confirm = circle;
            break;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
            close = "B";
            confirm = "A";
            break;
        // Every other type, including an unknown one, names A to close and B to confirm.
        default:
            close = "A";
            confirm = "B";
            break;
        }
    }
    // close stays null without a controller, which selects the keyboard-only footer.
    if (!close)
        snprintf(out, MENU_FOOTER_LIMIT, "Esc: close   Enter: change");
    else
        snprintf(out, MENU_FOOTER_LIMIT, "Esc/%s: close   Enter/%s: change", close, confirm);
}

static int item_y(int item)
{
    // Example: item 8 lands at 4 + 12 × 10 = 124 and item 9 at 4 + 12 × 12 = 148, leaving one
    // empty row between them.
    return ITEM_TOP + MENU_LINE_HEIGHT * (item + (item < MENU_NUMBERED_ITEMS ? 2 : 3));
}

static void compose_item(int item, int window_fullscreen)
{
    int y = item_y(item);
    // The bar is filled before the texts so they are drawn over it.
    if (item == menu.selected)
        menu_fill(BAR_X0, y, BAR_X1, y + MENU_LINE_HEIGHT, MENU_SELECTION);
    char text[MENU_ITEM_TEXT_LIMIT];
    menu_item_label(item, text);
    menu_text(LABEL_X, y, text, MENU_LABEL);
    // A message replaces only the selected item's value; every other item keeps its own.
    if (item == menu.selected && menu.message)
        snprintf(text, sizeof text, "%s", menu.message);
    else
        menu_item_value(item, window_fullscreen, text);
    int n = static_cast<int>(strlen(text));
    // Empty values (Save, Load, Quit) draw nothing. A greyed item's text, a message included, uses
    // the hint colour.
    if (n > 0)
        menu_text(VALUE_END - MENU_ADVANCE * n, y, text, menu_item_greyed(item) ? MENU_HINT : MENU_VALUE);
}

void menu_compose(int window_fullscreen, const char *footer)
{
    // The whole image is filled again on each call, so nothing from the previous state remains.
    menu_fill(0, 0, MENU_W, MENU_H, MENU_BACKGROUND);
    menu_text(TITLE_X, TITLE_Y, "SETTINGS", MENU_TITLE);
    for (int item = 0; item < MENU_ITEM_COUNT; item++)
        compose_item(item, window_fullscreen);
    int n = static_cast<int>(strlen(footer));
    // Centred from its length: the 26-character keyboard footer at 8 pixels a character spans 208,
    // so it starts at (272 - 208) / 2 = 32.
    menu_text((MENU_W - MENU_ADVANCE * n) / 2, FOOTER_Y, footer, MENU_HINT);
}

void menu_draw(SDL_Window *window, SDL_GameController *controller, int dw, int dh)
{
    char footer[MENU_FOOTER_LIMIT];
    menu_footer_text(controller != nullptr,
                     controller ? SDL_GameControllerGetType(controller) : SDL_CONTROLLER_TYPE_UNKNOWN, footer);
    // Masking with the SDL_WINDOW_FULLSCREEN bit also counts desktop full screen, whose flag
    // includes that bit.
    int fullscreen_now = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    menu_compose(fullscreen_now, footer);
    draw_menu_image(dw, dh);
}
