// Check mode's run (see check_mode.h): the frames with their checks, then the
// summary and the pictures.
#include "check/check_mode.h"

#include "check/check_summary.h"
#include "check/hle_picture.h"
#include "check/sh2_fill.h"
#include "check/sh2_span.h"
#include "core/core.h"
#include "hle/options.h"
#include "picture/composite.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/core_frame.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "picture/placement.h"
#include "picture/upload.h"
#include "renderer/hle_gpu.h"
#include "renderer/widescreen.h"
#include "check/ppm_file.h"
#include "shell/frame_loop.h"
#include "shell/settings.h"

#include <cstdio>
#include <cstring>

uint16_t ours[CHECK_ROWS * CHECK_COLUMNS];

static constexpr int NAME_LIMIT = 64;          // "hle_%06d_x%d.ppm" of two ints fits
static constexpr int RGBA = 4;

// The check framebuffer: one 320 x 240 RGBA8 renderbuffer, made at the start
// of the run and bound while frames are checked.
static GLuint check_framebuffer, check_renderbuffer;
// The composite read back, bottom row first.
static uint8_t readback[CHECK_ROWS * CHECK_COLUMNS * RGBA];
// The SH2-exact fill of the visible scene picture and the GPU's index image.
static uint8_t sh2_image[CHECK_3D_LINES * CHECK_COLUMNS];
static uint8_t gpu_image[CHECK_3D_LINES * CHECK_COLUMNS];

static check_counts_t counts;

void check_mode_settings(int exact)
{
    resolution = 1;
    msaa = 0;
    exact_vertices = exact ? 1 : 0;
    smooth = 0;
    widescreen = 0;
    picodrive_green = 1;
    blend_dither = 0;
    far_view = 0;
    detailed_opponents = 0;
    layers_read_past_buffer_end = 1;
}

uint16_t check_buttons_at(const int *frames, const uint16_t *buttons, int count, int frame, uint16_t previous)
{
    uint16_t mask = previous;
    for (int i = 0; i < count; i++)
        if (frames[i] == frame)
            mask = buttons[i];
    return mask;
}

static void make_check_framebuffer(void)
{
    zelk_glGenFramebuffers(1, &check_framebuffer);
    zelk_glGenRenderbuffers(1, &check_renderbuffer);
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, check_renderbuffer);
    zelk_glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, CHECK_COLUMNS, CHECK_ROWS);
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, 0);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, check_framebuffer);
    zelk_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, check_renderbuffer);
}

// The core's visible lines, kept inside the check framebuffer.
static int visible_lines(void)
{
    if (core_visible_lines < 0)
        return 0;
    return core_visible_lines > CHECK_ROWS ? CHECK_ROWS : core_visible_lines;
}

// Reads the bound framebuffer's composite into ours (RGB565, top row first).
static void read_rgb565(void)
{
    int lines = visible_lines();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, CHECK_COLUMNS, lines, GL_RGBA, GL_UNSIGNED_BYTE, readback);
    rgb565_from_readback(readback, lines, ours);
}

// The composite at the console's size into the check framebuffer, read back
// and compared with the core's frame.
static check_difference_t composite_against_core(const hle_picture_t *scene)
{
    composite(picture_rect_t{0, 0, CHECK_COLUMNS, visible_lines()}, scene, 0.0f);
    read_rgb565();
    return compare_with_core(ours);
}

// Check 2: the scene picture as the SH2s fill it, put through the colourize
// pass and the composite.
static void check_hle_composite(int frame, const hle_picture_t *scene)
{
    memset(sh2_image, 0, sizeof sh2_image);
    int n = scene->polygon_count < HLE_MAX_POLYGONS ? scene->polygon_count : HLE_MAX_POLYGONS;
    for (int i = 0; i < n; i++)
        sh2_draw_polygon(sh2_image, &scene->polygons[i], scene->first_line, scene->last_line);
    hle_colourize(sh2_image);
    count_hle_composite(stdout, &counts, frame, composite_against_core(scene));
}

// A scene's 3D lines kept inside the 3D images and the core's rows.
static void scene_lines(const hle_picture_t *scene, int *first, int *last)
{
    *first = scene->first_line < 0 ? 0 : scene->first_line;
    *last = scene->last_line >= CHECK_3D_LINES ? CHECK_3D_LINES - 1 : scene->last_line;
}

// Check 3: plane B as the program draws it against the core's Mega Drive
// layer on the scene's 3D lines.
static void check_plane_b(int frame, const hle_picture_t *scene)
{
    int first = 0, last = 0;
    scene_lines(scene, &first, &last);
    int differs = 0;
    for (int k = first; k <= last && !differs; k++) {
        int row = core_visible_top + k;
        if (row < 0 || row >= CORE_SCREEN_ROWS)
            continue;
        differs = memcmp(layers.plane_b[row] + PLANE_B_LEFT, layers.md_rgb[row],
                         CHECK_COLUMNS * sizeof(uint16_t)) != 0;
    }
    count_plane_b(&counts, frame, differs);
}

void hlecheck_compare(const hle_picture_t *scene, const uint8_t *gpu, int *total, int *matching)
{
    *total = 0;
    *matching = 0;
    int first = 0, last = 0;
    scene_lines(scene, &first, &last);
    int fb = core_32x_vdp_regs()[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT;
    uint8_t sh2[CHECK_COLUMNS];
    for (int line = first; line <= last; line++) {
        const uint8_t *row = gpu + line * CHECK_COLUMNS;
        sh2_displayed_line(line, sh2);
        for (int x = 0; x < CHECK_COLUMNS; x++) {
            if ((row[x] == 0 && sh2[x] == 0) || hud_keep_framebuffer_pixel(fb, line, x))
                continue;
            ++*total;
            *matching += row[x] == sh2[x];
        }
    }
}

// Check 4: the GPU's index drawing of the picture that has just come on
// display against the SH2s' pixels in the frame buffer on display.
static void check_hle_gpu(int frame, const hle_picture_t *scene)
{
    hle_draw_indices(scene);
    hle_read_indices(gpu_image);
    int total = 0, matching = 0;
    hlecheck_compare(scene, gpu_image, &total, &matching);
    count_gpu(stdout, frame, total, matching);
}

void check_frame(int frame, int t, uint16_t buttons)
{
    const hle_picture_t *fresh = run_frame(buttons);
    upload_frame(hle_visible);
    count_composite(stdout, &counts, frame, composite_against_core(nullptr));
    if (t < 0 || frame < t)
        return;
    if (hle_visible) {
        check_hle_composite(frame, hle_visible);
        check_plane_b(frame, hle_visible);
    }
    if (fresh)
        check_hle_gpu(frame, fresh);
}

// Play settings for the extra picture of -b, as a player would see the frame.
static void switch_to_play_settings(void)
{
    blend_dither = 1;
    picodrive_green = 0;
    smooth = 1;
    widescreen = WIDESCREEN_16_9;
    // The frame loop never ran, so the scene builder still has its start
    // reach; it is told only when the wider picture needs more.
    int reach = side_reach_for(added_columns());
    if (reach != SIDE_REACH_MINIMUM)
        hle_set_side_reach(reach);
    hle_set_near_limit(1);
    far_view = 1;
    hle_set_far_view(1);
    detailed_opponents = 1;
    hle_set_detailed_opponents(1);
    upload_frame(hle_visible);
}

static void write_pictures(int n, int r, int b)
{
    char name[NAME_LIMIT];
    int top = 0, rows = 0;
    core_frame_rows(&top, &rows);
    snprintf(name, sizeof name, "zelk_%06d.ppm", n);
    write_rgb565_ppm(name, rows, core_screen + top * CORE_SCREEN_WIDTH);
    snprintf(name, sizeof name, "composite_%06d.ppm", n);
    write_rgb565_ppm(name, visible_lines(), ours);
    if (hle_visible) {
        snprintf(name, sizeof name, "hle_%06d.ppm", n);
        write_hle_picture(name, 1);
    }
    if (r < 2 || (!b && !hle_visible))
        return;
    if (b)
        switch_to_play_settings();
    snprintf(name, sizeof name, "hle_%06d_x%d.ppm", n, r);
    write_hle_picture(name, r);
}

void check_begin(int n)
{
    if (!check_framebuffer)
        make_check_framebuffer();
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, check_framebuffer);
    check_counts_reset(&counts);
    gpu_results_reset();
    counts.frames = n + 1;
}

int dump(int n, int t, int r, int b, const int *frames, const uint16_t *buttons, int count)
{
    check_begin(n);
    uint16_t mask = 0;
    for (int frame = 0; frame <= n; frame++) {
        mask = check_buttons_at(frames, buttons, count, frame, mask);
        check_frame(frame, t, mask);
    }
    print_check_summary(stdout, &counts, t >= 0);
    // Run-length lines that ran off their frame buffer were read on into the
    // memory after it, as the console reads it; worth knowing when a picture
    // differs there.
    if (layers_past_end_lines > 0)
        fprintf(stderr, "layers: %d run-length lines read past the end of the frame buffer\n",
                layers_past_end_lines);
    write_pictures(n, r, b);
    return counts.composite_frames > 0 ? 1 : 0;
}
