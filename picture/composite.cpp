// The composite pass; see composite.h.
#include "picture/composite.h"

#include "core/core.h"
#include "picture/core_frame.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/layers.h"
#include "picture/software_path.h"
#include "picture/upload.h"
#include "renderer/picture_facts.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

// The 3D band every race picture of the game uses; only then are the
// borders above and below it filled with the sky.
static constexpr int RACE_FIRST_LINE = 16;
static constexpr int RACE_LAST_LINE = 207;

composite_uniforms_t composite_decide(const hle_picture_t *scene, float sky_offset)
{
    composite_uniforms_t u{};
    int top = 0, lines = 0;
    core_frame_rows(&top, &lines);
    u.side = added_columns();
    u.columns = CONSOLE_COLUMNS + 2 * u.side;
    u.lines = lines;
    u.sky_offset = sky_offset;
    u.use_sky = sky_ready && (sky_offset != 0.0f || blend_dither || widescreen != 0);
    u.use_md_blended = u.use_sky && blend_dither;
    u.fill_borders = u.use_sky && scene && widescreen != 0 && scene->first_line == RACE_FIRST_LINE &&
                     scene->last_line == RACE_LAST_LINE && !in_transition;
    u.wrap_sides = widescreen != 0 && !scene && sides_wrap;
    u.move_hud = moving_hud && scene;
    u.sky_first = layers.plane_b_top;
    u.sky_last = layers.plane_b_top + layers.plane_b_height - 1;
    u.use_hle = scene ? 1 : 0;
    u.use_haze = scene && far_view == 1;
    if (scene) {
        u.hle_first = scene->first_line;
        u.hle_last = scene->last_line;
    }
    return u;
}

static GLint at(const char *name)
{
    return zelk_glGetUniformLocation(composite_program, name);
}

// The software path: one fragment per picture pixel into picture_size_framebuffer,
// then a nearest-pixel blit to the rectangle of the framebuffer that was
// bound. The blit picks for each window pixel the picture pixel whose area
// holds the window pixel's centre, the one the full-size composite computes.
static void composite_scaled_up(picture_rect_t rect, int columns, int lines)
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, picture_size_framebuffer);
    glViewport(0, 0, columns, lines);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    zelk_glBindFramebuffer(GL_READ_FRAMEBUFFER, picture_size_framebuffer);
    zelk_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
    zelk_glBlitFramebuffer(0, 0, columns, lines, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h,
                           GL_COLOR_BUFFER_BIT, GL_NEAREST);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glViewport(rect.x, rect.y, rect.w, rect.h);
}

void composite(picture_rect_t rect, const hle_picture_t *scene, float sky_offset)
{
    composite_uniforms_t u = composite_decide(scene, sky_offset);
    zelk_glUseProgram(composite_program);
    zelk_glUniform1i(at("picodrive_green"), picodrive_green != 0);
    zelk_glUniform1i(at("use_sky"), u.use_sky);
    zelk_glUniform1f(at("sky_offset"), u.sky_offset);
    zelk_glUniform1i(at("use_md_blended"), u.use_md_blended);
    zelk_glUniform2f(at("frame_size"), static_cast<float>(u.columns), static_cast<float>(u.lines));
    zelk_glUniform1i(at("side"), u.side);
    zelk_glUniform1i(at("fill_borders"), u.fill_borders);
    zelk_glUniform1i(at("wrap_sides"), u.wrap_sides);
    zelk_glUniform1i(at("move_hud"), u.move_hud);
    zelk_glUniform2i(at("sky_lines"), u.sky_first, u.sky_last);
    zelk_glUniform1i(at("use_hle"), u.use_hle);
    zelk_glUniform1i(at("use_haze"), u.use_haze);
    zelk_glUniform2f(at("hle_size"), static_cast<float>(hle_colour_w), static_cast<float>(hle_colour_h));
    // Without a scene the 3D lines are left as they were: nothing reads them.
    if (scene)
        zelk_glUniform2i(at("hle_lines"), u.hle_first, u.hle_last);
    if (software_path && rect.w * rect.h > u.columns * u.lines && u.columns <= PICTURE_BUFFER_W &&
        u.lines <= PICTURE_BUFFER_H) {
        composite_scaled_up(rect, u.columns, u.lines);
    } else {
        glViewport(rect.x, rect.y, rect.w, rect.h);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    zelk_glUseProgram(blit_program);
}
