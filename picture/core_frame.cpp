// Upload and blit of the core's frame.
#include "picture/core_frame.h"

#include "core/core.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"

void core_frame_rows(int *top, int *count)
{
    int t = core_visible_top, n = core_visible_lines;
    if (t < 0 || t > CORE_SCREEN_ROWS)
        t = 0;
    if (n < 0)
        n = 0;
    if (n > CORE_SCREEN_ROWS - t)
        n = CORE_SCREEN_ROWS - t;
    *top = t;
    *count = n;
}

void upload_core_frame(void)
{
    int top = 0, rows = 0;
    core_frame_rows(&top, &rows);
    if (rows == 0)
        return;
    // Unit 0 is the resting unit and holds the core frame texture.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, CORE_SCREEN_WIDTH);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, CORE_SCREEN_WIDTH, rows, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                    core_screen + top * CORE_SCREEN_WIDTH);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void draw_core_frame(picture_rect_t rect)
{
    int top = 0, rows = 0;
    core_frame_rows(&top, &rows);
    glViewport(rect.x, rect.y, rect.w, rect.h);
    // blit_program is current in the resting state.
    zelk_glUniform2f(zelk_glGetUniformLocation(blit_program, "uv_scale"), 1.0f,
                     static_cast<float>(rows) / FRAME_TEXTURE_ROWS);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}
