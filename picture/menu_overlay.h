// Laying the menu image over the window: the whole 272 x 224 image for the
// settings menu, or only its top-left corner for the text overlay (statistics
// and notices). Both upload the image to texture unit 10 and draw it with
// menu_program at an integer scale, blended with premultiplied alpha (source
// one, destination one minus source alpha), and leave the resting state.
//
// Scale s = max(1, min(dw / 272, dh / 224)) in integer division. Example: a
// 1280 x 720 drawable gives s = min(4, 3) = 3, so the menu is 816 x 672 at
// (232, 24); text lines are 12 x s pixels apart, the block 8 x s from the
// left and from the top.
#pragma once

constexpr int MENU_LINE_HEIGHT = 12;       // pixels of the image between text lines
constexpr int MENU_TEXT_MARGIN = 8;        // image pixels from the window's top-left
// Lines one text block can hold; further lines are not drawn.
constexpr int MENU_TEXT_LINE_LIMIT = 224 / MENU_LINE_HEIGHT;

struct menu_viewport_t {
    int x, y, w, h;   // a GL viewport: from the bottom-left, drawable pixels
};

int menu_scale(int dw, int dh);
// Where the whole menu goes in a dw x dh drawable.
menu_viewport_t menu_viewport(int dw, int dh);
// Where a w x h corner of text, first_line lines down, goes.
menu_viewport_t text_viewport(int dw, int dh, int first_line, int count, int w, int h);

// Uploads the whole image and draws it centred.
void draw_menu_image(int dw, int dh);
// Draws count lines (at most MENU_TEXT_LINE_LIMIT) in MENU_TITLE colour in the
// top-left corner, first_line text lines down. Clears the image's corner
// first, so a menu drawn into the image afterwards must be drawn whole again.
void draw_text_lines(int dw, int dh, int first_line, const char *const *lines, int count);
