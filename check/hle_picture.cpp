// The HLE picture and its seam count (see hle_picture.h).
#include "check/hle_picture.h"

#include "check/hle_seams.h"
#include "check/ppm_file.h"
#include "core/core.h"
#include "picture/composite.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "renderer/hle_gpu.h"
#include "renderer/scene_choice.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <cstdio>

static constexpr int RGBA = 4;
static constexpr int RGB = 3;
static constexpr int MAX_WIDTH = HLE_PICTURE_MAX_COLUMNS * HLE_PICTURE_SCALE_LIMIT;

// One band of rows read back, with a row of margin above and below for the
// seam test; and one row of the file.
static float band_floats[MAX_WIDTH * (HLE_PICTURE_BAND_ROWS + 2) * RGBA];
static uint8_t band_bytes[MAX_WIDTH * HLE_PICTURE_BAND_ROWS * RGBA];
static uint8_t file_row[MAX_WIDTH * RGB];

// The temporary target of the picture's composite: made at the first picture,
// given storage of the picture's size for each picture and shrunk to one
// pixel afterwards, so no memory stays held between pictures.
static GLuint dump_framebuffer, dump_renderbuffer;

// Seams of the colour image just drawn (row 0 is console line 0), read back
// band by band.
static long count_seams(const hle_picture_t *scene, int width, int height)
{
    int from = 0, to = 0;
    seam_rows(scene->first_line, scene->last_line, height, &from, &to);
    GLint saved = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, hle_colour_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    long seams = 0;
    for (int y = from; y < to; y += HLE_PICTURE_BAND_ROWS) {
        int rows = to - y < HLE_PICTURE_BAND_ROWS ? to - y : HLE_PICTURE_BAND_ROWS;
        glReadPixels(0, y - 1, width, rows + 2, GL_RGBA, GL_FLOAT, band_floats);
        seams += seams_in_band(band_floats, width, rows + 2);
    }
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
    return seams;
}

static void prepare_target(int width, int height)
{
    if (!dump_framebuffer) {
        zelk_glGenFramebuffers(1, &dump_framebuffer);
        zelk_glGenRenderbuffers(1, &dump_renderbuffer);
    }
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, dump_renderbuffer);
    zelk_glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, dump_framebuffer);
    zelk_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, dump_renderbuffer);
}

static void release_target(void)
{
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, dump_renderbuffer);
    zelk_glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// The bound framebuffer (width x height, GL rows bottom-up) as a PPM, top row
// first. 1 when the file was written and closed cleanly.
static int write_bound_ppm(const char *path, int width, int height)
{
    FILE *f = fopen(path, "wb");
    if (!f)
        return 0;
    ppm_write_header(f, width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int top = 0; top < height; top += HLE_PICTURE_BAND_ROWS) {
        int rows = height - top < HLE_PICTURE_BAND_ROWS ? height - top : HLE_PICTURE_BAND_ROWS;
        glReadPixels(0, height - top - rows, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band_bytes);
        for (int k = rows - 1; k >= 0; k--) {
            const uint8_t *from = band_bytes + static_cast<long>(k) * width * RGBA;
            for (int x = 0; x < width; x++)
                for (int c = 0; c < RGB; c++)
                    file_row[x * RGB + c] = from[x * RGBA + c];
            fwrite(file_row, RGB, static_cast<size_t>(width), f);
        }
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    int failed = ferror(f);
    return fclose(f) == 0 && !failed;
}

int write_hle_picture(const char *path, int scale)
{
    if (scale < 1 || scale > HLE_PICTURE_SCALE_LIMIT) {
        fprintf(stderr, "hle picture: scale %d is not between 1 and %d, %s not written\n", scale,
                HLE_PICTURE_SCALE_LIMIT, path);
        return 0;
    }
    int columns = console_columns();
    int width = columns * scale, height = core_visible_lines * scale;
    GLint saved = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    double sky_offset = 0;
    const hle_picture_t *scene = hle_to_draw(0.0, &sky_offset);
    if (scene) {
        int draw_w = columns * scale, draw_h = CONSOLE_LINES * scale;
        hle_draw_colour(scene, draw_w, draw_h, scale >= 2);
        if (scale >= 2) {
            long seams = count_seams(scene, draw_w, draw_h);
            printf("HLE seams at %dx (%s vertices): %ld pixels\n", scale,
                   smooth || exact_vertices ? "exact" : "original", seams);
        }
    }
    prepare_target(width, height);
    composite(picture_rect_t{0, 0, width, height}, scene, static_cast<float>(sky_offset));
    int written = write_bound_ppm(path, width, height);
    if (written)
        printf("wrote %s (%dx%d)\n", path, width, height);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
    release_target();
    return written;
}
