// The composed menu image beyond its title: every item on its row (a blank
// row between the numbered settings and the rest), labels and values in
// their colours with greyed values in the hint colour, values and messages
// right-aligned, the selection bar over its columns, the footer centred.
// Positions and colours are the layout's rule, written out here.
#include "picture/menu_text.h"
#include "picture/window.h"
#include "shell/menu.h"
#include "shell/menu_draw.h"
#include "shell/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int ADVANCE = 8, CELL_ROWS = 9, VALUE_RIGHT = 264;

bool is(int x, int y, menu_colour_t c)
{
    const uint8_t *p = menu_image[y][x];
    return p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == c.a;
}

// Pixels of colour c in columns x0 to x1 - 1 of rows y0 to y1 - 1.
int count(int x0, int y0, int x1, int y1, menu_colour_t c)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += is(x, y, c);
    return n;
}

int item_row(int item)
{
    return 4 + 12 * (item + (item <= 8 ? 2 : 3));
}

struct MenuLayout : ::testing::Test {
    menu_state_t saved_menu = menu;
    int saved_gamescope = under_gamescope;
    void SetUp() override
    {
        settings_restore_defaults(settings, SETTINGS_COUNT);
        under_gamescope = 0;
        menu = menu_state_t{};
    }
    void TearDown() override
    {
        settings_restore_defaults(settings, SETTINGS_COUNT);
        menu = saved_menu;
        under_gamescope = saved_gamescope;
    }
};

TEST_F(MenuLayout, ItemsValuesGreyingSelectionAndFooter)
{
    // The SH2s' 3D (hle 0) greys Resolution, MSAA, Vertices, Framerate, Far
    // view and Level of detail; View, Dither, Aspect and the rest stay lit.
    hle_on = 0;
    smooth = 0;
    menu.open = 1;
    menu.selected = ITEM_FULLSCREEN;
    const char *footer = "Esc: close   Enter: change";
    menu_compose(0, footer);
    const char *labels[MENU_ITEM_COUNT] = {
        "[1] View",       "[2] Resolution", "[3] MSAA",       "[4] Vertices",       "[5] Dither",
        "[6] Framerate",  "[7] Aspect",     "[8] Far view",   "[9] Level of detail", "    Analog control",
        "    Fullscreen", "[O] Save state", "[P] Load state", "    Quit",
    };
    const char *values[MENU_ITEM_COUNT] = {"Enhanced", "Window", "On",  "Float", "Blended", "20 fps", "16:9",
                                           "On + haze", "Off",   "On",  "Off",     "",        "",       ""};
    const bool greyed[MENU_ITEM_COUNT] = {false, true, true, true, false, true, false,
                                          true,  true, false, false, false, false, false};
    for (int item = 0; item < MENU_ITEM_COUNT; item++) {
        SCOPED_TRACE(labels[item]);
        int y = item_row(item);
        // The label's first drawn character (the spaces of the fixed labels
        // leave their cells empty) starts at x = 8 + 8 x its place.
        int first = static_cast<int>(strspn(labels[item], " "));
        int label_x = 8 + ADVANCE * first, label_end = 8 + ADVANCE * static_cast<int>(strlen(labels[item]));
        EXPECT_GT(count(label_x, y, label_x + ADVANCE, y + CELL_ROWS, MENU_LABEL), 0);
        EXPECT_EQ(count(0, y, label_x, y + 12, MENU_LABEL), 0);
        EXPECT_EQ(count(label_end, y, 272, y + 12, MENU_LABEL), 0);
        int n = static_cast<int>(strlen(values[item]));
        int value_x = VALUE_RIGHT - ADVANCE * n;
        menu_colour_t lit = greyed[item] ? MENU_HINT : MENU_VALUE, other = greyed[item] ? MENU_VALUE : MENU_HINT;
        if (n > 0) {
            EXPECT_GT(count(value_x, y, value_x + ADVANCE, y + CELL_ROWS, lit), 0);
            EXPECT_GT(count(VALUE_RIGHT - ADVANCE, y, VALUE_RIGHT, y + CELL_ROWS, lit), 0);
        }
        EXPECT_EQ(count(0, y, value_x, y + 12, lit), 0);
        EXPECT_EQ(count(VALUE_RIGHT, y, 272, y + 12, lit), 0);
        EXPECT_EQ(count(0, y, 272, y + 12, other), 0);
    }
    // The blank row between item 8 and item 9, and the row above item 0
    // under the title, hold the background alone.
    EXPECT_EQ(count(0, item_row(8) + 12, 272, item_row(9), MENU_BACKGROUND), 272 * 12);
    EXPECT_EQ(count(0, 16, 272, item_row(0), MENU_BACKGROUND), 272 * 12);
    // The selection bar: columns 4 to 267 of the selected item's 12 rows.
    int bar = item_row(ITEM_FULLSCREEN);
    for (int y : {bar, bar + 11}) {
        EXPECT_TRUE(is(4, y, MENU_SELECTION)) << y;
        EXPECT_TRUE(is(267, y, MENU_SELECTION)) << y;
        EXPECT_TRUE(is(3, y, MENU_BACKGROUND)) << y;
        EXPECT_TRUE(is(268, y, MENU_BACKGROUND)) << y;
    }
    EXPECT_EQ(count(0, bar - 1, 272, bar, MENU_SELECTION), 0);
    EXPECT_EQ(count(0, bar + 12, 272, bar + 13, MENU_SELECTION), 0);
    EXPECT_EQ(count(0, 0, 272, 224, MENU_SELECTION) + count(4, bar, 268, bar + 12, MENU_LABEL) +
                  count(4, bar, 268, bar + 12, MENU_VALUE) + count(4, bar, 268, bar + 12, MENU_OUTLINE),
              264 * 12);
    // The footer, centred on row 208, in the hint colour.
    int footer_x = (272 - ADVANCE * static_cast<int>(strlen(footer))) / 2;
    EXPECT_GT(count(footer_x, 208, footer_x + ADVANCE, 208 + CELL_ROWS, MENU_HINT), 0);
    EXPECT_EQ(count(0, 208, footer_x, 224, MENU_HINT), 0);
    EXPECT_EQ(count(272 - footer_x, 208, 272, 224, MENU_HINT), 0);
}

TEST_F(MenuLayout, MessageInPlaceOfTheSelectedItemsValue)
{
    menu.open = 1;
    menu.selected = ITEM_SAVE;
    menu.message = "Failed";
    menu_compose(0, "");
    int y = item_row(ITEM_SAVE), x = VALUE_RIGHT - ADVANCE * 6;
    EXPECT_GT(count(x, y, x + ADVANCE, y + CELL_ROWS, MENU_VALUE), 0);
    EXPECT_EQ(count(0, y, x, y + 12, MENU_VALUE), 0);
    // On a greyed item the message takes the hint colour, and replaces the value.
    hle_on = 0;
    menu.selected = ITEM_MSAA;
    menu.message = "No save";
    menu_compose(0, "");
    y = item_row(ITEM_MSAA);
    x = VALUE_RIGHT - ADVANCE * 7;
    EXPECT_GT(count(x, y, x + ADVANCE, y + CELL_ROWS, MENU_HINT), 0);
    EXPECT_EQ(count(0, y, x, y + 12, MENU_HINT), 0);
    EXPECT_EQ(count(0, y, 272, y + 12, MENU_VALUE), 0);
}

} // namespace
