// Frame upload; see upload.h.
#include "picture/upload.h"

#include "core/core.h"
#include "picture/core_frame.h"
#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/hud.h"
#include "renderer/picture_facts.h"
#include "shell/settings.h"

#include <cstring>

// Row i holds visible line i, not buffer row top + i, so md_flags uploads start at row 0 while
// every layers array is read at row top + i.
uint8_t md_flags[LAYER_ROWS][LAYER_COLUMNS];
int in_transition;
int sky_ready;
int sides_wrap;

// The bit of a 32X palette entry that puts its pixel in front of a Mega Drive pixel that is not
// the backdrop.
static constexpr uint16_t X32_PRIORITY = 0x8000;

// Returns 1 only for a line with the 32X layer whose every column has a non-zero keep byte, so one
// unwritten column makes it 0.
static int line_is_kept(int r)
{
    if (!layers.has_32x[r])
        return 0;
    const uint8_t *keep = layers.keep_32x[r];
    for (int x = 0; x < LAYER_COLUMNS; x++)
        if (!keep[x])
            return 0;
    return 1;
}

// The HUD groups only count on lines that have the 32X layer: a line without
// it keeps item numbers from an older frame, which must not move anything.
static void build_line_flags(int r, uint8_t *out)
{
    int kept = line_is_kept(r);
    // A line without the layer gets value 2 in bits 0-1 plus each pixel's keep bit, and never the
    // kept-line or group bits, because its HUD item ids are not read.
    if (!layers.has_32x[r]) {
        for (int x = 0; x < LAYER_COLUMNS; x++)
            out[x] = (uint8_t)(MD_FLAG_NO_32X | (layers.keep_32x[r][x] ? MD_FLAG_KEEP : 0));
        return;
    }
    const uint8_t *index = layers.md_index[r], *keep = layers.keep_32x[r], *item = layers.hud_item_id[r];
    uint8_t backdrop = layers.backdrop[r];
    // The kept-line bit is the same for every column of a line, so it is computed once and ORed
    // into each byte.
    uint8_t line_bits = kept ? MD_FLAG_KEPT_LINE : 0;
    for (int x = 0; x < LAYER_COLUMNS; x++) {
        // Traced example: backdrop pixel gives 1, a kept line adds 8 for 9, and a kept pixel adds
        // 4 for 0x0D.
        uint8_t f = (uint8_t)((index[x] == backdrop ? MD_FLAG_BACKDROP : MD_FLAG_NOT_BACKDROP) | line_bits);
        if (keep[x])
            f |= MD_FLAG_KEEP;
        // An item id above HUD_ITEMS leaves bits 4-5 at zero; group 2 becomes 2 << 4 = 0x20.
        if (moving_hud && item[x] <= HUD_ITEMS)
            f |= (uint8_t)(hud_group[item[x]] << MD_FLAG_GROUP_SHIFT);
        out[x] = f;
    }
}

// Rebuilds the flags of the visible lines and in_transition from scratch; rows at or beyond lines
// keep what an older frame left.
void upload_build_flags(void)
{
    int top = 0, lines = 0;
    core_frame_rows(&top, &lines);
    // Reset on every call, so a kept line from an earlier frame cannot leave the flag set.
    in_transition = 0;
    for (int i = 0; i < lines; i++) {
        int r = top + i;
        build_line_flags(r, md_flags[i]);
        // i counts visible lines, so the band is relative to the first visible line. Column 0
        // suffices because the kept-line bit is set on all columns of a line or on none.
        if (i >= TRANSITION_FIRST_LINE && i <= TRANSITION_LAST_LINE && (md_flags[i][0] & MD_FLAG_KEPT_LINE))
            in_transition = 1;
    }
}

// The 32X pixel is in front over the backdrop or with its priority bit.
static int x32_in_front(int r, int x)
{
    // The palette entry is the one that the pixel's 32X index selects in that line's own palette
    // row.
    return layers.md_index[r][x] == layers.backdrop[r] ||
           (layers.x32_colours[r][layers.x32_index[r][x]] & X32_PRIORITY);
}

// Both 32-column edges covered by the 32X layer and repeating every 16.
static int line_edges_wrap(int r)
{
    if (!layers.has_32x[r])
        return 0;
    // The first column of the right-hand strip; with 320 columns the strips are columns 0-31 and
    // 288-319.
    const int right = LAYER_COLUMNS - WRAP_EDGE_COLUMNS;
    // Every pixel in both strips must show the 32X pixel; one Mega Drive pixel in front stops the
    // wrap.
    for (int k = 0; k < WRAP_EDGE_COLUMNS; k++)
        if (!x32_in_front(r, k) || !x32_in_front(r, right + k))
            return 0;
    const uint8_t *index = layers.x32_index[r];
    // Index k must equal index k + 16 for k 0-15 in both strips. Only palette indexes are
    // compared, not colours.
    for (int k = 0; k < WRAP_PERIOD; k++)
        if (index[k] != index[k + WRAP_PERIOD] || index[right + k] != index[right + WRAP_PERIOD + k])
            return 0;
    return 1;
}

void upload_decide_sky(const hle_picture_t *visible)
{
    int top = 0, lines = 0;
    core_frame_rows(&top, &lines);
    sky_ready = 0;
    // An empty scene range, first line after last, counts as ready with no wrap, and no row is
    // compared.
    if (visible && visible->first_line > visible->last_line) {
        sky_ready = 1;
        sides_wrap = 0;
        return;
    }
    if (visible) {
        sky_ready = 1;
        // The scene's range is clamped to the visible lines: with 224 lines, first -3 becomes 0
        // and last 230 becomes 223.
        int first = visible->first_line < 0 ? 0 : visible->first_line;
        int last = visible->last_line >= lines ? lines - 1 : visible->last_line;
        // The loop stops at the first visible line whose plane_b bytes, from column PLANE_B_LEFT
        // over one md_rgb row, differ.
        for (int i = first; i <= last && sky_ready; i++)
            sky_ready = memcmp(&layers.plane_b[top + i][PLANE_B_LEFT], layers.md_rgb[top + i],
                               sizeof layers.md_rgb[0]) == 0;
    }
    sides_wrap = 0;
    // With no scene, sky_ready is 0. sides_wrap is tested only when no scene is shown and
    // widescreen is non-zero.
    if (visible || widescreen == 0)
        return;
    sides_wrap = 1;
    // The loop stops at the first line that does not wrap, so one such line turns sides_wrap off.
    for (int i = 0; i < lines && sides_wrap; i++)
        sides_wrap = line_edges_wrap(top + i);
}

// The row length lets a texture narrower than the source rows be read from it. Rows go to the
// texture's top-left, and the unit and row length stay set for upload_frame to reset.
static void upload_rows(int unit, int row_length, int width, int rows, GLenum format, GLenum type,
                        const void *pixels)
{
    zelk_glActiveTexture(GL_TEXTURE0 + unit);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, rows, format, type, pixels);
}

// Averages the sky's dithering into md_blended (sky blend program).
static void blend_sky(int rows)
{
    // The caller's framebuffer binding is saved and restored, so blending does not move the
    // caller's drawing target.
    GLint saved = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, sky_framebuffer);
    glViewport(0, 0, MD_WIDE_WIDTH, rows);
    zelk_glUseProgram(skyblend_program);
    zelk_glUniform2f(zelk_glGetUniformLocation(skyblend_program, "size"), static_cast<float>(MD_WIDE_WIDTH),
                     static_cast<float>(rows));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // blit_program is left in use rather than the program that was bound before.
    zelk_glUseProgram(blit_program);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
}

// The wide sky as last uploaded to md_wide, and whether md_blended was made
// from it. A frame whose wide rows equal them (a sky that did not scroll or
// change) uploads nothing and blends nothing: both textures already hold
// what this frame would put there. The blend is most of a software driver's
// upload cost.
static uint16_t uploaded_wide[LAYER_ROWS][PLANE_B_WIDE];
// The -1 values never equal a real top or count, so the first upload_sky always sends the sky.
static int uploaded_top = -1, uploaded_lines = -1, blended_uploaded = 0;

static void upload_sky(int top, int lines)
{
    // One wide row per visible line is compared and copied: lines x PLANE_B_WIDE 16-bit pixels.
    const size_t bytes = (size_t)lines * sizeof uploaded_wide[0];
    // A different top or line count forces an upload even when the pixels are equal.
    int same = top == uploaded_top && lines == uploaded_lines && memcmp(uploaded_wide, layers.plane_b[top], bytes) == 0;
    if (!same) {
        upload_rows(UNIT_MD_WIDE, PLANE_B_WIDE, PLANE_B_WIDE, lines, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                    layers.plane_b[top]);
        memcpy(uploaded_wide, layers.plane_b[top], bytes);
        uploaded_top = top;
        uploaded_lines = lines;
        // A newly sent sky makes the earlier blend stale.
        blended_uploaded = 0;
    }
    // Once blended, a repeated sky is not blended again until it changes or upload_forget_sky
    // runs.
    if (blend_dither && skyblend_program && !blended_uploaded) {
        blend_sky(lines);
        blended_uploaded = 1;
    }
}

void upload_forget_sky(void)
{
    uploaded_top = uploaded_lines = -1;
    blended_uploaded = 0;
}

void upload_frame(const hle_picture_t *visible)
{
    // hud_update_groups runs first because build_line_flags reads hud_group.
    hud_update_groups(visible);
    upload_build_flags();
    int top = 0, lines = 0;
    core_frame_rows(&top, &lines);
    upload_core_frame();
    if (lines > 0)
        upload_rows(UNIT_MD_PICTURE, LAYER_COLUMNS, LAYER_COLUMNS, lines, GL_RGB, GL_UNSIGNED_SHORT_5_6_5,
                    layers.md_rgb[top]);
    upload_decide_sky(visible);
    // Without sky_ready, md_wide keeps the older sky, which the uploaded_* record still describes
    // correctly.
    if (sky_ready && lines > 0)
        upload_sky(top, lines);
    if (lines > 0) {
        // md_flags is read from row 0, not top, because it is indexed by visible line.
        upload_rows(UNIT_MD_FLAGS, LAYER_COLUMNS, LAYER_COLUMNS, lines, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                    md_flags[0]);
        upload_rows(UNIT_X32_INDICES, LAYER_COLUMNS, LAYER_COLUMNS, lines, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                    layers.x32_index[top]);
        // Each line has its own palette row of X32_COLOURS 16-bit entries.
        upload_rows(UNIT_X32_PALETTE, X32_COLOURS, X32_COLOURS, lines, GL_RED_INTEGER, GL_UNSIGNED_SHORT,
                    layers.x32_colours[top]);
    }
    // A row length of 0 and unit 0 are restored so that later uploads and texture code find GL's
    // defaults.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    zelk_glActiveTexture(GL_TEXTURE0);
}
