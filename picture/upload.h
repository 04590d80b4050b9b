// Frame upload: once per display refresh in which frames were emulated, the
// layer record of the last emulated frame becomes the textures the composite
// reads, with the per-pixel flag image and the facts the composite decides by.
//
// md_flags, one byte per console pixel, row i for visible line i:
//   bits 0-1  2: the line has no 32X layer; 1: the Mega Drive pixel is the
//             backdrop (the 32X pixel is in front); 0: it is not (the 32X
//             pixel is in front only with its priority bit)
//   bit 2     the master SH2 wrote this 32X pixel in this frame
//   bit 3     the whole line was written so (a kept line) and has the layer
//   bits 4-5  HUD group of the item drawn there, when the HUD moves
// Example: a 32X line whose 320 pixels the master SH2 all wrote, over the
// backdrop, with item 3 of group 1 at column 10: byte 1 | 4 | 8 | 1 << 4 =
// 0x1D there, 0x0D where no item is.
//
// Uploads take the visible lines only, straight from the layer record with
// GL_UNPACK_ROW_LENGTH: texture row 0 is buffer row core_visible_top.
#pragma once
#include "hle/scene.h"
#include "picture/layers.h"

#include <cstdint>

constexpr int TRANSITION_FIRST_LINE = 16;    // a kept line from here ...
constexpr int TRANSITION_LAST_LINE = 207;    // ... to here covers the 3D band
constexpr int WRAP_EDGE_COLUMNS = 32;        // the edges repeated outwards
constexpr int WRAP_PERIOD = 16;

enum : uint8_t {
    MD_FLAG_MASK = 0x03,
    MD_FLAG_NOT_BACKDROP = 0,
    MD_FLAG_BACKDROP = 1,
    MD_FLAG_NO_32X = 2,
    MD_FLAG_KEEP = 0x04,
    MD_FLAG_KEPT_LINE = 0x08,
    MD_FLAG_GROUP_SHIFT = 4,
};

// The last uploaded frame's flags and facts; kept until the next upload.
// Written only by the functions below; read by the composite and tests.
extern uint8_t md_flags[LAYER_ROWS][LAYER_COLUMNS];
extern int in_transition;    // a kept line lies among visible lines 16-207
extern int sky_ready;        // plane_b shows what the Mega Drive picture shows on the 3D lines
extern int sides_wrap;       // no race, wide, and every line's edges repeat every 16 columns

// The whole upload, in order: HUD groups, flags, the two pictures, the sky
// decision, the wide sky and its blend, flags, 32X indexes and palettes.
// visible: the scene picture on display when the last emulated frame began
// (null for none). Needs the GL objects; leaves the resting state.
// A wide sky equal to the last one uploaded is not uploaded or blended again
// (upload.cpp).
void upload_frame(const hle_picture_t *visible);
// Forgets the wide sky last uploaded: the next upload sends and blends it
// (called when the textures are made anew).
void upload_forget_sky(void);

// The CPU steps on their own (the upload calls them; tests and the benchmark
// too): the flag image with in_transition, and the sky_ready / sides_wrap
// decision.
void upload_build_flags(void);
void upload_decide_sky(const hle_picture_t *visible);
