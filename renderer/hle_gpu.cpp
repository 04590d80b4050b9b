// The colour, index and colourize passes of the race's 3D.
#include "renderer/hle_gpu.h"

#include "picture/gl_functions.h"
#include "picture/gl_objects.h"
#include "picture/software_path.h"
#include "renderer/hle_triangles.h"
#include "renderer/widescreen.h"
#include "shell/settings.h"

#include <cmath>
#include <cstdio>

// Lines of a full race picture: in widescreen its 3D fills the borders too.
constexpr int RACE_FIRST_LINE = 16;
// A scene spanning exactly these lines counts as a full race picture in hle_scissor_rows.
constexpr int RACE_LAST_LINE = 207;

// Example: far_tiles 8, haze_end 0, haze_start 3 gives F 8192, end 7680, start 3000. far_tiles 2
// with haze_end 5 gives F 4080 and end min(4080, 5000) = 4080.
hle_haze_t hle_haze_limits(int far_tiles_setting, int haze_start_setting, int haze_end_setting)
{
    double far_limit = HAZE_FAR_LIMIT_SHORT;
    if (far_tiles_setting >= HAZE_TILES_MINIMUM)
        far_limit = std::fmin(HAZE_TILE_UNITS * far_tiles_setting, HAZE_FAR_LIMIT_MAX);
    hle_haze_t haze;
    if (haze_end_setting != 0)
        haze.end = std::fmin(far_limit, HAZE_SETTING_UNITS * haze_end_setting);
    else
        haze.end = far_limit - HAZE_END_BEFORE_LIMIT;
    // The start stays at least one unit below the end: haze_start 9 with end 7680 gives 7679.
    haze.start = std::fmin(haze.end - 1.0, HAZE_SETTING_UNITS * haze_start_setting);
    return haze;
}

hle_rows_t hle_scissor_rows(const hle_picture_t *scene, int height, int widescreen_setting)
{
    if (widescreen_setting != 0 && scene->first_line == RACE_FIRST_LINE && scene->last_line == RACE_LAST_LINE)
        return {0, height};
    const double h = height;
    int first = static_cast<int>(std::floor(scene->first_line * h / CONSOLE_LINES));
    int end = static_cast<int>(std::ceil((scene->last_line + 1) * h / CONSOLE_LINES));
    return {first, end};
}

void hle_drawing_size(int resolution_setting, int picture_w, int picture_h, int *width, int *height)
{
    const int columns = console_columns();
    // A software driver draws the window's size at the console's resolution
    // (picture/software_path.h).
    if (resolution_setting == HLE_RESOLUTION_WINDOW && software_path)
        resolution_setting = 1;
    if (resolution_setting == HLE_RESOLUTION_WINDOW) {
        *width = picture_w > columns ? picture_w : columns;
        *height = picture_h > CONSOLE_LINES ? picture_h : CONSOLE_LINES;
        return;
    }
    *width = columns * resolution_setting;
    *height = CONSOLE_LINES * resolution_setting;
}

// The uniforms of the HLE programs, looked up once per program: the names
// are not searched again at every refresh. A program beyond the slots (none
// in the program itself) has its names looked up at each draw.
enum : int {
    // These enumerators index both uniform_names and each slot's location array, so both lists
    // must stay in the same order.
    U_PICODRIVE_GREEN,
    U_BLEND_DITHER,
    U_HAZE,
    U_HAZE_START,
    U_HAZE_END,
    U_SCALE,
    U_IMAGE_SIZE,
    U_SIDE,
    HLE_UNIFORMS
};
static const char *const uniform_names[HLE_UNIFORMS] = {
    "picodrive_green", "blend_dither", "haze", "haze_start", "haze_end", "scale", "image_size", "side",
};
constexpr int HLE_PROGRAM_SLOTS = 2;   // hle_colour_program and hle_index_program
struct uniform_slot_t {
    GLuint program;
    GLint location[HLE_UNIFORMS];
};
// A slot whose program is 0 is free; slots are claimed in first-use order and never released.
static uniform_slot_t uniform_slots[HLE_PROGRAM_SLOTS];

static void look_up_uniforms(GLuint program, GLint *location)
{
    for (int u = 0; u < HLE_UNIFORMS; u++)
        location[u] = zelk_glGetUniformLocation(program, uniform_names[u]);
}

// Returns a program's cached locations, claiming the first free slot on a program's first use.
// When every slot holds another program, the names are looked up into the caller's scratch on each
// call.
static const GLint *uniform_locations(GLuint program, GLint *scratch)
{
    for (uniform_slot_t &slot : uniform_slots) {
        if (slot.program == program)
            return slot.location;
        if (slot.program == 0) {
            slot.program = program;
            look_up_uniforms(program, slot.location);
            return slot.location;
        }
    }
    look_up_uniforms(program, scratch);
    return scratch;
}

// Uniforms a program lacks have location -1, which GL ignores.
static void set_uniforms(GLuint program, int width, int height)
{
    GLint scratch[HLE_UNIFORMS];
    const GLint *at = uniform_locations(program, scratch);
    // The haze is computed from the current settings at every draw, so a setting change shows at
    // the next draw.
    const hle_haze_t haze = hle_haze_limits(far_tiles, haze_start, haze_end);
    zelk_glUniform1i(at[U_PICODRIVE_GREEN], picodrive_green);
    zelk_glUniform1i(at[U_BLEND_DITHER], blend_dither);
    zelk_glUniform1i(at[U_HAZE], far_view == 1);
    zelk_glUniform1f(at[U_HAZE_START], static_cast<float>(haze.start));
    zelk_glUniform1f(at[U_HAZE_END], static_cast<float>(haze.end));
    // Pixels per console pixel: 872 / 436 and 448 / 224 both give 2.
    zelk_glUniform2f(at[U_SCALE], static_cast<float>(width) / static_cast<float>(console_columns()),
                     static_cast<float>(height) / CONSOLE_LINES);
    zelk_glUniform2f(at[U_IMAGE_SIZE], static_cast<float>(width), static_cast<float>(height));
    zelk_glUniform1i(at[U_SIDE], added_columns());
}

int hle_draw(const hle_picture_t *scene, GLuint program, int width, int height)
{
    const int count = hle_triangles(scene, hle_expand_for_width(width));
    glViewport(0, 0, width, height);
    // A null scene sets no scissor, so the whole viewport is drawn.
    if (scene) {
        const hle_rows_t rows = hle_scissor_rows(scene, height, widescreen);
        glEnable(GL_SCISSOR_TEST);
        // An empty or reversed row range is clamped to height 0 rather than passed as a negative
        // height.
        glScissor(0, rows.first, width, rows.end > rows.first ? rows.end - rows.first : 0);
    }
    zelk_glUseProgram(program);
    set_uniforms(program, width, height);
    zelk_glBindVertexArray(hle_vao);
    zelk_glBindBuffer(GL_ARRAY_BUFFER, hle_vertex_buffer);
    // With no triangles, the buffer keeps its older contents and nothing is drawn.
    if (count > 0) {
        // Only the vertices this scene uses go to the GPU.
        zelk_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * sizeof(hle_vertex_t), hle_vertices,
                          GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, count);
    }
    // The scissor, quad_vao and blit_program are restored for whatever draws next.
    glDisable(GL_SCISSOR_TEST);
    zelk_glBindVertexArray(quad_vao);
    zelk_glUseProgram(blit_program);
    return count;
}

static GLuint bound_framebuffer(void)
{
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    return static_cast<GLuint>(binding);
}

// Colour and haze images at a new size; their framebuffer keeps them attached.
static void size_colour_images(int width, int height)
{
    // Reallocation discards the images' contents, so it happens only on a size change, and
    // hle_colour_w and hle_colour_h record the current size.
    if (width == hle_colour_w && height == hle_colour_h)
        return;
    zelk_glActiveTexture(GL_TEXTURE0 + UNIT_HLE_COLOUR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    zelk_glActiveTexture(GL_TEXTURE0 + UNIT_HLE_HAZE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R16F, width, height, 0, GL_RED, GL_FLOAT, nullptr);
    zelk_glActiveTexture(GL_TEXTURE0);
    hle_colour_w = width;
    hle_colour_h = height;
}

// The multisample pair at the drawing size; 0 (after the message, with MSAA
// off for good) when the driver cannot draw into it.
static int size_msaa_images(int width, int height)
{
    // A pair already at this size is reused without any check.
    if (width == msaa_w && height == msaa_h)
        return 1;
    // A driver may refuse the sample count with an error instead of an
    // incomplete framebuffer (Mesa keeps the old storage then): both count as
    // refused, so no older error may be taken for the allocation's.
    while (glGetError() != GL_NO_ERROR) {
    }
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, msaa_framebuffer);
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, msaa_renderbuffer);
    zelk_glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa_samples, GL_RGBA16F, width, height);
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, msaa_haze_renderbuffer);
    zelk_glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa_samples, GL_R16F, width, height);
    zelk_glBindRenderbuffer(GL_RENDERBUFFER, 0);
    zelk_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_renderbuffer);
    zelk_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, msaa_haze_renderbuffer);
    zelk_glDrawBuffers(2, HLE_OUTPUTS);
    // An error from any call above counts as refused, the same as an incomplete framebuffer.
    const int refused = glGetError() != GL_NO_ERROR;
    if (refused || zelk_glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        fprintf(stderr, "MSAA: %d samples of RGBA16F not supported, drawing without\n", msaa_samples);
        // A count of 0 fails hle_draw_colour's "at least 2" test from now on, so the message
        // appears once.
        msaa_samples = 0;
        while (glGetError() != GL_NO_ERROR) {
        }
        return 0;
    }
    msaa_w = width;
    msaa_h = height;
    return 1;
}

// Premultiplied painting in list order into the bound framebuffer.
static void paint(const hle_picture_t *scene, GLuint framebuffer, int width, int height)
{
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // Premultiplied over: result = source + destination x (1 - source alpha), applied in list
    // order, farthest first.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    hle_draw(scene, hle_colour_program, width, height);
    glDisable(GL_BLEND);
}

// Each sample set of the MSAA pair averaged into the colour and haze images.
static void resolve(int width, int height)
{
    // A blit writes its one read buffer into every draw buffer, so colour and haze are resolved
    // separately, each with a single matching draw buffer; both draw buffers are set again
    // afterwards.
    zelk_glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_framebuffer);
    zelk_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, hle_colour_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    zelk_glDrawBuffers(1, &HLE_OUTPUTS[0]);
    zelk_glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    zelk_glDrawBuffers(1, &HLE_OUTPUTS[1]);
    zelk_glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    zelk_glDrawBuffers(2, HLE_OUTPUTS);
}

void hle_draw_colour(const hle_picture_t *scene, int width, int height, int use_msaa)
{
    if (width < 1 || height < 1)
        return;
    const GLuint saved = bound_framebuffer();
    size_colour_images(width, height);
    // No multisampling on a software driver (picture/software_path.h).
    if (use_msaa && !software_path && msaa_samples >= 2 && size_msaa_images(width, height)) {
        paint(scene, msaa_framebuffer, width, height);
        resolve(width, height);
    } else {
        paint(scene, hle_colour_framebuffer, width, height);
    }
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, saved);
}

void hle_draw_indices(const hle_picture_t *scene)
{
    const GLuint saved = bound_framebuffer();
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, hle_index_framebuffer);
    // The index image is unsigned-integer, so it is cleared with ClearBufferuiv to 0, which means
    // nothing was drawn.
    const GLuint nothing[4] = {0, 0, 0, 0};
    zelk_glClearBufferuiv(GL_COLOR, 0, nothing);
    hle_draw(scene, hle_index_program, HLE_INDEX_WIDTH, HLE_INDEX_HEIGHT);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, saved);
}

void hle_read_indices(uint8_t *out)
{
    const GLuint saved = bound_framebuffer();
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, hle_index_framebuffer);
    // Alignment 1 packs the rows tightly into out; it is put back to GL's default of 4 afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, HLE_INDEX_WIDTH, HLE_INDEX_HEIGHT, GL_RED_INTEGER, GL_UNSIGNED_BYTE, out);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, saved);
}

void hle_colourize(const uint8_t *indices)
{
    zelk_glActiveTexture(GL_TEXTURE0 + UNIT_HLE_INDICES);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, HLE_INDEX_WIDTH, HLE_INDEX_HEIGHT, GL_RED_INTEGER, GL_UNSIGNED_BYTE,
                    indices);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    zelk_glActiveTexture(GL_TEXTURE0);
    // The colour images are resized to 320 x 224, so a following colour pass at another size
    // reallocates them again.
    size_colour_images(HLE_INDEX_WIDTH, HLE_INDEX_HEIGHT);
    const GLuint saved = bound_framebuffer();
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, hle_colour_framebuffer);
    glViewport(0, 0, HLE_INDEX_WIDTH, HLE_INDEX_HEIGHT);
    zelk_glUseProgram(colourize_program);
    // The location is looked up on each call, because colourize_program is not one of the cached
    // slots.
    zelk_glUniform1i(zelk_glGetUniformLocation(colourize_program, "picodrive_green"), picodrive_green);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    zelk_glUseProgram(blit_program);
    zelk_glBindFramebuffer(GL_FRAMEBUFFER, saved);
}
