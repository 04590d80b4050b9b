// The VDP's memories and power-on state: reset, the VRAM byte write that keeps
// the sprite cache in step, the CRAM write with its converted colours, and the
// colour conversion at the three intensities of shadow/highlight mode.
#include "console/vdp/vdp.h"

#include <cstring>

static constexpr uint16_t CRAM_MASK = 0x0EEE;     // 3 bits a component
static constexpr uint32_t SPRITE_ENTRY_BYTES = 8;
static constexpr int SPRITES_H32 = 64;

void vdp_vram_write_byte(vdp_t *v, uint32_t address, uint8_t value)
{
    address &= VDP_VRAM_SIZE - 1;
    v->vram[address] = value;
    uint32_t offset = (address - vdp_sprite_table(v)) & (VDP_VRAM_SIZE - 1);
    uint32_t entries = vdp_h40(v) ? VDP_MAX_SPRITES : SPRITES_H32;
    if (offset < entries * SPRITE_ENTRY_BYTES && (offset & 7) < VDP_SAT_CACHE_BYTES)
        v->sat_cache[offset / SPRITE_ENTRY_BYTES * VDP_SAT_CACHE_BYTES + (offset & 7)] = value;
}

// A component's level on a 0-15 scale: normal 2c, shadow c, highlight 7 + c;
// normal colours widen the 3 bits by repeating their top bits so that 7 is
// full scale, the shadow and highlight levels by their 4 bits.
static uint32_t widen(uint32_t c, int intensity, int bits)
{
    if (intensity == 0)
        return bits == 5 ? (c << 2 | c >> 1) : (c << 3 | c);
    uint32_t level = intensity == 1 ? c : 7 + c;
    return bits == 5 ? (level << 1 | level >> 3) : (level << 2 | level >> 2);
}

uint16_t vdp_colour_rgb565(uint16_t c, int intensity)
{
    uint32_t r = c >> 1 & 7, g = c >> 5 & 7, b = c >> 9 & 7;
    return (uint16_t)(widen(r, intensity, 5) << 11 | widen(g, intensity, 6) << 5 | widen(b, intensity, 5));
}

void vdp_cram_write(vdp_t *v, int index, uint16_t word)
{
    index &= VDP_CRAM_WORDS - 1;
    v->cram[index] = word & CRAM_MASK;
    for (int i = 0; i < 3; i++)
        v->rgb[i][index] = vdp_colour_rgb565(v->cram[index], i);
}

void vdp_rebuild(vdp_t *v)
{
    for (int i = 0; i < VDP_CRAM_WORDS; i++)
        vdp_cram_write(v, i, v->cram[i]);
    uint32_t base = vdp_sprite_table(v);
    for (uint32_t i = 0; i < VDP_MAX_SPRITES * SPRITE_ENTRY_BYTES; i++)
        if ((i & 7) < VDP_SAT_CACHE_BYTES)
            v->sat_cache[i / SPRITE_ENTRY_BYTES * VDP_SAT_CACHE_BYTES + (i & 7)] =
                v->vram[(base + i) & (VDP_VRAM_SIZE - 1)];
}

void vdp_reset(vdp_t *v, const vdp_bus_t *bus, const vdp_output_t *out, int pal)
{
    vdp_bus_t b = *bus;
    vdp_output_t o = *out;
    memset(v, 0, sizeof *v);
    v->bus = b;
    v->out = o;
    v->pal = pal ? 1 : 0;
    v->visible_lines = 224;
    v->hint_counter = 0;
    vdp_rebuild(v);
}
