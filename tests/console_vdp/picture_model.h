// An independent model of the VDP's picture for the tests, written from the
// hardware's rules pixel by pixel (each pixel looked up on its own, every
// sprite walked from the table in VRAM), not from the renderer's tile-wise
// drawing. It reads the chip's memories and registers and gives a line as
// the line buffer holds it: CRAM index with the shadow (0x40) and highlight
// (0x80) bits. 40 and 32 columns, no interlace.
#pragma once
#include "console/vdp/vdp.h"

struct model_state_t {
    int prev_out_of_pixels;   // the line before ran out of sprite pixels
    int overflow;             // a line had more sprites than its limit
};

// Line `line` of the chip's current memories into out (width pixels).
void model_line(const vdp_t *v, int line, model_state_t *state, uint8_t *out);
int model_width(const vdp_t *v);
