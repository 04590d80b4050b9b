// The GPU passes of the race's 3D. The triangle stream of a scene picture is
// drawn in the game's order (farthest first, no depth buffer) into:
//   - the colour pass: hle_colour_texture (unit 6, RGBA16F, premultiplied
//     linear colour with coverage in alpha) and hle_haze_texture (unit 7,
//     R16F, haze amount premultiplied by coverage), hle_colour_w x
//     hle_colour_h, optionally through the 4-sample MSAA pair and resolved;
//   - the index pass: hle_indices_texture (unit 5, R8UI, 320 x 224), one
//     32X palette index per console pixel, 0 where nothing was drawn, for
//     the check mode's comparison with the SH2s' own picture;
// and the colourize pass turns a palette-index image back into the colour
// image, so that the SH2s' own fill can go through the composite.
//
// Row 0 of every image is console line 0, the top of the picture (so a GL
// read-back gives the picture top row first). Column 0 of the colour image is
// the left edge of the wide picture, added_columns left of the 4:3 picture.
//
// Example: widescreen 16:9 (436 console columns) at resolution 2 draws an
// 872 x 448 image with scale (2, 2); console pixel (0, 16) of the 4:3 picture
// covers image pixels x 116-117, y 32-33, and polygons are grown by
// min(0.75 / 2, 0.375) = 0.375 console pixels.
//
// Every pass leaves the resting state of picture/gl_objects.h behind.
#pragma once
#include "hle/scene.h"

#include <SDL_opengl.h>

#include <cstdint>

constexpr int HLE_INDEX_WIDTH = 320;       // the index image: the console's own picture
constexpr int HLE_INDEX_HEIGHT = 224;
constexpr int HLE_RESOLUTION_WINDOW = 0;   // `resolution` 0: the picture rectangle's size
// The far view's haze: the far limit F is 1024 world units a tile up to 16
// tiles (4080 when the far view is shorter than 4 tiles); the haze ends half
// a tile before F unless the haze_end setting (thousands of units) says
// nearer, and starts at the haze_start setting, always before its end.
constexpr double HAZE_TILE_UNITS = 1024.0;
constexpr double HAZE_FAR_LIMIT_MAX = 16384.0;
constexpr double HAZE_FAR_LIMIT_SHORT = 4080.0;
constexpr int HAZE_TILES_MINIMUM = 4;
constexpr double HAZE_SETTING_UNITS = 1000.0;
constexpr double HAZE_END_BEFORE_LIMIT = 512.0;

struct hle_haze_t {
    double start, end;
};
// The haze uniforms for the settings far_tiles, haze_start, haze_end.
hle_haze_t hle_haze_limits(int far_tiles_setting, int haze_start_setting, int haze_end_setting);

// Scissor rows of a scene drawn height pixels high: from floor(first_line x
// height / 224) up to, not including, ceil((last_line + 1) x height / 224); the
// whole height for a full race picture (lines 16 to 207) in widescreen, whose
// 3D reaches into the borders.
struct hle_rows_t {
    int first, end;
};
hle_rows_t hle_scissor_rows(const hle_picture_t *scene, int height, int widescreen_setting);

// The drawing size for the resolution setting: 1, 2, 4 times console_columns()
// x 224, or (resolution 0) the picture rectangle's size but never below
// console_columns() x 224.
void hle_drawing_size(int resolution_setting, int picture_w, int picture_h, int *width, int *height);

// Triangulates scene and draws it with program (hle_colour_program or
// hle_index_program) into the bound framebuffer at width x height: one
// upload of the vertices used, one draw call. Returns the vertex count.
int hle_draw(const hle_picture_t *scene, GLuint program, int width, int height);

// The colour pass: scene into hle_colour_texture and hle_haze_texture at
// width x height (re-allocated only when the size changes), through the MSAA
// pair when use_msaa is non-zero and msaa_samples is at least 2. A driver
// that refuses the multisample framebuffer gets "MSAA: %d samples of RGBA16F
// not supported, drawing without" on standard error once, and MSAA stays off
// for the rest of the run. Sizes below 1 draw nothing.
void hle_draw_colour(const hle_picture_t *scene, int width, int height, int use_msaa);

// The index pass: scene into hle_indices_texture at 320 x 224, cleared to 0
// first. hle_read_indices reads that image back, row 0 = console line 0, into
// out (HLE_INDEX_WIDTH x HLE_INDEX_HEIGHT bytes).
void hle_draw_indices(const hle_picture_t *scene);
void hle_read_indices(uint8_t *out);

// The colourize pass: indices (HLE_INDEX_WIDTH x HLE_INDEX_HEIGHT bytes, row
// 0 = console line 0, 0 for nothing) uploaded to unit 5 and turned into the
// colour image at 320 x 224 with each line's own 32X palette (unit 4) and the
// picodrive_green setting; no haze. The composite then shows it as it shows
// a drawn scene.
void hle_colourize(const uint8_t *indices);
