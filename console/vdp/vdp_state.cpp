// Packing of the VDP's state chunks; see vdp_state.h.
#include "console/vdp/vdp_state.h"

#include <cstring>

// The CRAM and VSRAM chunks are each 128 bytes, room for 64 words.
static constexpr size_t WORD_CHUNK_BYTES = 128;
// Only registers 0-23 are saved.
static constexpr int SAVED_REGISTERS = 24;

// All values are stored little-endian.
static void put16(uint8_t *p, uint32_t x)
{
    p[0] = (uint8_t)x;
    p[1] = (uint8_t)(x >> 8);
}

static void put32(uint8_t *p, uint32_t x)
{
    put16(p, x);
    put16(p + 2, x >> 16);
}

static uint32_t get16(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8;
}

static uint32_t get32(const uint8_t *p)
{
    return get16(p) | get16(p + 2) << 16;
}

size_t vdp_state_chunk_size(int id)
{
    switch (id) {
    case VDP_CHUNK_VRAM: return VDP_VRAM_SIZE;
    case VDP_CHUNK_CRAM:
    case VDP_CHUNK_VSRAM: return WORD_CHUNK_BYTES;
    case VDP_CHUNK_VIDEO: return VDP_VIDEO_CHUNK_BYTES;
    case VDP_CHUNK_EXTRA: return VDP_EXTRA_CHUNK_BYTES;
    default: return 0;
    }
}

static void pack_video(const vdp_t *v, uint8_t *p)
{
    // Zeroing first leaves the unused bytes, such as byte 37, at 0.
    memset(p, 0, VDP_VIDEO_CHUNK_BYTES);
    memcpy(p, v->regs, SAVED_REGISTERS);
    put16(p + 24, v->address);
    p[26] = v->code;
    p[27] = (uint8_t)(v->pending | v->fill_pending << 1 | v->vint_pending << 2 | v->hint_pending << 3 |
                      v->z80_irq << 4 | v->sprite_overflow << 5 | v->sprite_collision << 6 | v->odd_frame << 7);
    p[28] = (uint8_t)(v->pal | v->prev_dot_overflow << 1);
    p[29] = (uint8_t)v->hint_counter;
    put16(p + 30, v->hv_latch);
    // Row and clock are stored in 16 bits.
    put16(p + 32, (uint32_t)v->row);
    put16(p + 34, (uint32_t)v->clock);
    p[36] = (uint8_t)v->events_done;
    put16(p + 38, (uint32_t)v->visible_lines);
    put32(p + 40, v->frame);
    put16(p + 44, v->last_data);
}

static void unpack_video(vdp_t *v, const uint8_t *p)
{
    memcpy(v->regs, p, SAVED_REGISTERS);
    v->address = get16(p + 24);
    v->code = p[26];
    uint8_t f = p[27];
    v->pending = f & 1;
    v->fill_pending = f >> 1 & 1;
    v->vint_pending = f >> 2 & 1;
    v->hint_pending = f >> 3 & 1;
    v->z80_irq = f >> 4 & 1;
    v->sprite_overflow = f >> 5 & 1;
    v->sprite_collision = f >> 6 & 1;
    v->odd_frame = f >> 7 & 1;
    v->pal = p[28] & 1;
    v->prev_dot_overflow = p[28] >> 1 & 1;
    v->hint_counter = p[29];
    v->hv_latch = (uint16_t)get16(p + 30);
    int lines = v->pal ? VDP_LINES_PAL : VDP_LINES_NTSC;
    // The modulo keeps the row within the frame's line count and the clock within one line,
    // whatever the chunk holds.
    v->row = (int)get16(p + 32) % lines;
    v->clock = (int)get16(p + 34) % VDP_MCLK_PER_LINE;
    // events_done is clamped to at most 3.
    v->events_done = p[36] > 3 ? 3 : p[36];
    // Any value other than 240 loads as 224.
    v->visible_lines = get16(p + 38) == 240 ? 240 : 224;
    v->frame = get32(p + 40);
    v->last_data = (uint16_t)get16(p + 44);
}

static void pack_extra(const vdp_t *v, uint8_t *p)
{
    p[0] = VDP_EXTRA_VERSION;
    p[1] = v->dma_kind;
    put32(p + 2, v->dma_left);
    put32(p + 6, v->dma_source);
    put32(p + 10, v->dma_credit);
    put32(p + 14, v->fifo_count);
    put32(p + 18, v->fifo_credit);
    put32(p + 22, v->hold_mclk);
    memcpy(p + 26, v->sat_cache, sizeof v->sat_cache);
}

static int unpack_extra(vdp_t *v, const uint8_t *p, size_t size)
{
    // The whole chunk is rejected, changing nothing, unless its size matches exactly, its version
    // matches and its DMA kind is at most VDP_DMA_COPY_RUN.
    if (size != VDP_EXTRA_CHUNK_BYTES || p[0] != VDP_EXTRA_VERSION || p[1] > VDP_DMA_COPY_RUN)
        return 0;
    v->dma_kind = p[1];
    // Each count is masked to its field's range.
    v->dma_left = get32(p + 2) & 0x1FFFF;
    v->dma_source = get32(p + 6) & 0xFFFFFF;
    v->dma_credit = get32(p + 10) & 0xFFFF;
    v->fifo_count = get32(p + 14) & 0xFF;
    v->fifo_credit = get32(p + 18) & 0xFFFF;
    v->hold_mclk = get32(p + 22);
    memcpy(v->sat_cache, p + 26, sizeof v->sat_cache);
    return 1;
}

static void pack_words(const uint16_t *words, int count, uint8_t *p)
{
    // VSRAM saves all VDP_VSRAM_WORDS words, but a load restores only the used ones.
    memset(p, 0, WORD_CHUNK_BYTES);
    for (int i = 0; i < count; i++)
        put16(p + 2 * i, words[i]);
}

size_t vdp_state_save(const vdp_t *v, int id, uint8_t *out, size_t room)
{
    size_t size = vdp_state_chunk_size(id);
    // If there is too little room, nothing is written and 0 is returned.
    if (size == 0 || room < size)
        return 0;
    switch (id) {
    case VDP_CHUNK_VRAM: memcpy(out, v->vram, VDP_VRAM_SIZE); break;
    case VDP_CHUNK_CRAM: pack_words(v->cram, VDP_CRAM_WORDS, out); break;
    case VDP_CHUNK_VSRAM: pack_words(v->vsram, VDP_VSRAM_WORDS, out); break;
    case VDP_CHUNK_VIDEO: pack_video(v, out); break;
    default: pack_extra(v, out); break;
    }
    return size;
}

// A fixed chunk shorter than its size fills the start; the rest is kept.
static void load_words(uint16_t *words, int count, uint16_t mask, const uint8_t *p, size_t size)
{
    // An odd trailing byte is ignored.
    for (int i = 0; i < count && (size_t)(2 * i + 2) <= size; i++)
        words[i] = (uint16_t)(get16(p + 2 * i) & mask);
}

int vdp_state_load(vdp_t *v, int id, const uint8_t *data, size_t size)
{
    size_t want = vdp_state_chunk_size(id);
    if (want == 0)
        return 0;
    // Oversized fixed chunks are cut to their size. The extra chunk is left at its size, so
    // unpack_extra's exact-size check can reject it.
    if (size > want && id != VDP_CHUNK_EXTRA)
        size = want;
    switch (id) {
    // A short VRAM chunk leaves the rest of VRAM as it was.
    case VDP_CHUNK_VRAM: memcpy(v->vram, data, size); return 1;
    case VDP_CHUNK_CRAM: load_words(v->cram, VDP_CRAM_WORDS, 0x0EEE, data, size); return 1;
    case VDP_CHUNK_VSRAM: load_words(v->vsram, VDP_VSRAM_USED, 0x07FF, data, size); return 1;
    case VDP_CHUNK_VIDEO: {
        uint8_t whole[VDP_VIDEO_CHUNK_BYTES];
        // Packing the current state first means a short chunk replaces only its leading bytes. The
        // whole chunk then goes through unpack_video's clamps.
        pack_video(v, whole);
        memcpy(whole, data, size);
        unpack_video(v, whole);
        return 1;
    }
    default: return unpack_extra(v, data, size);
    }
}

void vdp_state_loaded(vdp_t *v, int had_extra)
{
    uint8_t cache[sizeof v->sat_cache];
    memcpy(cache, v->sat_cache, sizeof cache);
    // The cache copy taken before vdp_rebuild is put back after it when the extra chunk was
    // loaded, so the loaded sprite cache wins over whatever vdp_rebuild leaves.
    vdp_rebuild(v);
    if (had_extra)
        memcpy(v->sat_cache, cache, sizeof cache);
}
