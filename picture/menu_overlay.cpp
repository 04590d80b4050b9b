// Uploading the menu image and drawing it over the window (see menu_overlay.h).
#include "picture/menu_overlay.h"

#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/menu_text.h"

#include <cstring>

// Largest whole factor at which the image fits both ways, at least 1: 544 x 400 gives min(2, 1) =
// 1, and a drawable under 272 x 224 also gets 1, so the image overhangs it.
int menu_scale(int dw, int dh)
{
    int sx = dw / MENU_W, sy = dh / MENU_H;
    int s = sx < sy ? sx : sy;
    return s < 1 ? 1 : s;
}

menu_viewport_t menu_viewport(int dw, int dh)
{
    int s = menu_scale(dw, dh);
    return {(dw - MENU_W * s) / 2, (dh - MENU_H * s) / 2, MENU_W * s, MENU_H * s};
}

menu_viewport_t text_viewport(int dw, int dh, int first_line, int count, int w, int h)
{
    int s = menu_scale(dw, dh);
    // GL y runs up from the bottom, so the block's bottom edge sits under the margin and all lines
    // through the last. Example: dh 720, s 3, first_line 0 and two lines (h 24) give y = 720 - 24
    // - 72 = 624, with the top at 696.
    return {MENU_TEXT_MARGIN * s, dh - MENU_TEXT_MARGIN * s - MENU_LINE_HEIGHT * s * (first_line + count), w * s,
            h * s};
}

// The w x h top-left corner of the image to unit 10.
static void upload_corner(int w, int h)
{
    zelk_glActiveTexture(GL_TEXTURE0 + UNIT_MENU);
    // Each row of the corner steps a full 272-pixel image row; setting 0 afterwards restores
    // tightly packed rows for other uploads.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, MENU_W);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, menu_image);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    zelk_glActiveTexture(GL_TEXTURE0);
}

static void draw_blended(menu_viewport_t v)
{
    glViewport(v.x, v.y, v.w, v.h);
    zelk_glUseProgram(menu_program);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
}

void draw_menu_image(int dw, int dh)
{
    upload_corner(MENU_W, MENU_H);
    draw_blended(menu_viewport(dw, dh));
    zelk_glUseProgram(blit_program);
}

void draw_text_lines(int dw, int dh, int first_line, const char *const *lines, int count)
{
    if (count > MENU_TEXT_LINE_LIMIT)
        count = MENU_TEXT_LINE_LIMIT;
    int longest = 0;
    for (int i = 0; i < count; i++) {
        int n = static_cast<int>(strlen(lines[i]));
        longest = n > longest ? n : longest;
    }
    // The block size comes from the longest line: two lines, the longest 8 characters, give 64 x
    // 24.
    int w = MENU_ADVANCE * longest, h = MENU_LINE_HEIGHT * count;
    if (w > MENU_W)
        w = MENU_W;
    if (w == 0 || h == 0)
        return;
    // Transparent with zero colour, so under this blending the cleared pixels leave the window
    // unchanged.
    menu_fill(0, 0, w, h, MENU_CLEAR);
    for (int i = 0; i < count; i++)
        menu_text(0, MENU_LINE_HEIGHT * i, lines[i], MENU_TITLE);
    upload_corner(w, h);
    // Passes the corner's share of the image (64 x 24 gives 0.235 and 0.107); it is set back to 1,
    // 1 after drawing.
    set_uv_scale(menu_program, static_cast<float>(w) / MENU_W, static_cast<float>(h) / MENU_H);
    draw_blended(text_viewport(dw, dh, first_line, count, w, h));
    set_uv_scale(menu_program, 1.0f, 1.0f);
    zelk_glUseProgram(blit_program);
}
