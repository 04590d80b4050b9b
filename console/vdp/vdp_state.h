// The VDP's part of the state file: five chunks, all numbers little-endian.
//   3  "VRAM"   65536 bytes   VRAM in the console's byte order
//   5  "CRAM"   128 bytes     64 words
//   6  "VSRAM"  128 bytes     64 words (the 40 that exist, then zeros)
//   8  "VIDEO"  64 bytes      registers and the state of ports, counters, interrupts:
//        0-23 registers 0-23          24-25 access address   26 access code
//        27 bits: 0 half-written command, 1 fill waiting, 2 V interrupt pending,
//           3 H interrupt pending, 4 Z80 line, 5 sprite overflow, 6 collision, 7 odd frame
//        28 bits: 0 PAL, 1 last line out of sprite pixels
//        29 H interrupt counter       30-31 latched HV       32-33 row
//        34-35 master clock in the row                       36 events of the row done
//        38-39 visible lines          40-43 frame count      44-45 last data word
//        37, 46-63 zero
//   58  (no name) 346 bytes, the rest, resumable mid-frame:
//        0 layout version (1)         1 DMA kind (0 none, 1 from the 68000, 2 fill, 3 copy)
//        2-5 DMA words or bytes left  6-9 DMA source          10-13 DMA slot bytes
//        14-17 FIFO words             18-21 FIFO slot bytes   22-25 68000 clocks owed
//        26-345 sprite cache (80 entries of 4 bytes)
// Example: a chip at row 100, clock 1200 with register 1 = 0x74 packs chunk
// 8 with byte 1 = 0x74, bytes 32-33 = 64 00, bytes 34-35 = B0 04.
// Loading takes each chunk on its own; vdp_state_loaded then rebuilds the
// converted palette (and the sprite cache when chunk 58 was missing).
#pragma once
#include "console/vdp/vdp.h"

constexpr int VDP_CHUNK_VRAM = 3, VDP_CHUNK_CRAM = 5, VDP_CHUNK_VSRAM = 6;
constexpr int VDP_CHUNK_VIDEO = 8, VDP_CHUNK_EXTRA = 58;
constexpr size_t VDP_VIDEO_CHUNK_BYTES = 64;
constexpr size_t VDP_EXTRA_CHUNK_BYTES = 26 + VDP_MAX_SPRITES * VDP_SAT_CACHE_BYTES;
constexpr uint8_t VDP_EXTRA_VERSION = 1;

// Bytes of a chunk (0 for an id the chip does not own).
size_t vdp_state_chunk_size(int id);
// Packs a chunk into out; its size, or 0 when the id is not the chip's or
// out is too small.
size_t vdp_state_save(const vdp_t *v, int id, uint8_t *out, size_t room);
// Takes a chunk: the fixed ones read up to their size from what is given
// (whether a longer chunk fails the whole load is the file reader's call);
// 58 must be whole and of this layout. 1 on success, else 0 (nothing changed).
int vdp_state_load(vdp_t *v, int id, const uint8_t *data, size_t size);
// After the chunks: rebuilds what depends on them. had_extra: chunk 58 was loaded.
void vdp_state_loaded(vdp_t *v, int had_extra);
