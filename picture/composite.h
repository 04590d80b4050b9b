// The composite pass: the one draw that makes the race picture in the window
// (views 0 and 2) and in check mode (at the console's size). It reads what the
// upload left (md_picture, md_flags, the 32X indexes and palettes, the wide
// sky) and the GPU's 3D images, and decides per pixel which layer shows; see
// composite.frag for the rules.
//
// Widescreen: the picture is console_columns wide (320 + 2 x added_columns),
// so with 16:9 (58 added columns) a HUD pixel of the left group at console
// column 10 shows at picture column -48.
#pragma once
#include "hle/scene.h"
#include "picture/placement.h"

// The uniforms of one composite, as decided from the settings, the upload's
// facts and the scene drawn (tests and check mode read them).
struct composite_uniforms_t {
    int use_sky, use_md_blended, fill_borders, wrap_sides, move_hud, use_hle, use_haze;
    float sky_offset;
    int side, columns, lines;
    int sky_first, sky_last;
    int hle_first, hle_last;     // only meaningful with a scene
};

// The values for a composite of `scene` (null for none) with a sky offset.
composite_uniforms_t composite_decide(const hle_picture_t *scene, float sky_offset);
// Draws the composite into rect (a GL viewport, drawn over whatever is
// there), with `scene` the picture the GPU drew (null for none) and the
// sky offset of the scene choice. Leaves blit_program current.
void composite(picture_rect_t rect, const hle_picture_t *scene, float sky_offset);
