// The line renderer's mixing and output; see vdp_render.h.
#include "console/vdp/vdp_render.h"
#include "console/vdp/vdp_planes.h"
#include "console/vdp/vdp_sprites.h"

#include <cstring>

// Register 12 selects double resolution only when both interlace bits are set. Any other setting
// draws normal lines.
static constexpr uint8_t INTERLACE_DOUBLE = 0x06;
static constexpr uint8_t OPERATOR_HIGHLIGHT = 0x3E;   // palette line 3, colour 14
static constexpr uint8_t OPERATOR_SHADOW = 0x3F;      // palette line 3, colour 15
static constexpr int LEFT_BLANK_PIXELS = 8;
// This order indexes v->rgb and INTENSITY_BITS and must match them.
enum { NORMAL, SHADOW, HIGHLIGHT };
// This order indexes the `layer` array in mix_shadow, which is built as {backdrop, s, a, b}.
enum { FROM_NONE, FROM_SPRITE, FROM_A, FROM_B };

void vdp_render_geometry(const vdp_t *v, int line, vdp_line_t *g)
{
    int doubled = (v->regs[VDP_REG_MODE4] & VDP_MODE4_INTERLACE) == INTERLACE_DOUBLE;
    g->line = line;
    g->y = doubled ? line * 2 + v->odd_frame : line;
    g->h40 = vdp_h40(v);
    g->width = g->h40 ? 320 : 256;
    g->cell_rows = doubled ? 16 : 8;
    g->cell_shift = doubled ? 4 : 3;
    g->tile_shift = doubled ? 6 : 5;
}

static inline int opaque(uint8_t p)
{
    // Colour 0 is transparent in every palette line.
    return (p & VDP_LAYER_COLOUR) != 0;
}

// Which layer shows, by priority; `skip_sprite` looks under the sprite.
static inline int pick(uint8_t s, uint8_t a, uint8_t b, int skip_sprite)
{
    // The checks run front to back, so the first opaque layer that matches wins.
    if (!skip_sprite && opaque(s) && (s & VDP_LAYER_PRIORITY))
        return FROM_SPRITE;
    if (opaque(a) && (a & VDP_LAYER_PRIORITY))
        return FROM_A;
    if (opaque(b) && (b & VDP_LAYER_PRIORITY))
        return FROM_B;
    if (!skip_sprite && opaque(s))
        return FROM_SPRITE;
    if (opaque(a))
        return FROM_A;
    if (opaque(b))
        return FROM_B;
    return FROM_NONE;
}

struct mixed_t {
    uint8_t index;
    uint8_t intensity;
    uint8_t backdrop;
};

// One pixel with shadow/highlight.
static inline mixed_t mix_shadow(uint8_t s, uint8_t a, uint8_t b, uint8_t backdrop)
{
    const uint8_t layer[4] = { backdrop, s, a, b };
    int from = pick(s, a, b, 0);
    // The backdrop mark is set only when no layer is opaque.
    mixed_t m = { (uint8_t)(layer[from] & VDP_LAYER_INDEX), NORMAL, (uint8_t)(from == FROM_NONE) };
    // The priority bit counts even where a plane's pixel is transparent, because the tile's
    // attribute is ORed into every pixel.
    int shadowed = !(a & VDP_LAYER_PRIORITY) && !(b & VDP_LAYER_PRIORITY);
    if (from == FROM_SPRITE) {
        uint8_t index = s & VDP_LAYER_INDEX;
        if (index == OPERATOR_HIGHLIGHT || index == OPERATOR_SHADOW) {
            // An operator sprite is not drawn. The pixel takes its colour from the layer under it,
            // which may be the backdrop.
            int under = pick(s, a, b, 1);
            m.index = layer[under] & VDP_LAYER_INDEX;
            m.backdrop = under == FROM_NONE;
            if (index == OPERATOR_SHADOW)
                m.intensity = SHADOW;
            else
                m.intensity = shadowed ? NORMAL : HIGHLIGHT;
            return m;
        }
        // A high-priority sprite pixel keeps normal intensity.
        if (s & VDP_LAYER_PRIORITY)
            return m;
    }
    // Low sprites, planes and the backdrop are shadowed when neither plane has its priority bit
    // set.
    m.intensity = shadowed ? SHADOW : NORMAL;
    return m;
}

static const uint8_t INTENSITY_BITS[3] = { 0, VDP_PIXEL_SHADOW, VDP_PIXEL_HIGHLIGHT };

// Fills a row's pixels [from, to) of all outputs with the backdrop.
static void fill_backdrop(vdp_t *v, int row, int from, int to, uint8_t backdrop)
{
    if (v->out.screen)
        for (int x = from; x < to; x++)
            v->out.screen[row * VDP_SCREEN_WIDTH + x] = v->rgb[NORMAL][backdrop];
    if (v->out.line_bytes)
        memset(v->out.line_bytes + row * VDP_LINE_BYTES + VDP_LINE_BORDER + from, backdrop, (size_t)(to - from));
    if (v->out.backdrop)
        memset(v->out.backdrop + row * VDP_SCREEN_WIDTH + from, 1, (size_t)(to - from));
}

// Without shadow/highlight: the layers painted from the back (low B, low A,
// low sprite, high B, high A, high sprite) over the backdrop, eight pixels
// at a time in a 64-bit word. Bit 7 of a mixed pixel marks a layer pixel.
static constexpr uint64_t BYTES_01 = VDP_BYTES_01;
static constexpr int SWAR_PIXELS = 8;

static inline uint64_t load8(const uint8_t *p)
{
    uint64_t x;
    memcpy(&x, p, sizeof x);
    return x;
}

// Paints the opaque pixels of a layer whose priority bit equals `high`.
static inline uint64_t paint(uint64_t under, uint64_t layer, int high)
{
    uint64_t opaque = vdp_opaque8(layer);
    // Bit 6 of each byte moves to bit 7. Bits carried into the next byte are cleared by the 0x80
    // mask.
    uint64_t priority = (layer << 1) & (BYTES_01 * 0x80);
    uint64_t take = opaque & (high ? priority : ~priority);
    // After the shift each chosen byte holds 1. Multiplying by 0xFF spreads that to a full byte
    // mask, with no carries because every byte is 0 or 1.
    uint64_t mask = (take >> 7) * 0xFF;
    // Painted bytes get bit 7 set as a layer mark. The backdrop keeps bit 7 clear, because its
    // index is at most 0x3F.
    return (under & ~mask) | ((layer | BYTES_01 * 0x80) & mask);
}

static void mix_plain(const uint8_t *sp, const uint8_t *pa, const uint8_t *pb, uint8_t backdrop,
                      int width, uint8_t *mixed)
{
    // Widths of 256 and 320 are both multiples of 8, so there is no tail to handle.
    for (int x = 0; x < width; x += SWAR_PIXELS) {
        uint64_t s = load8(sp + x), a = load8(pa + x), b = load8(pb + x);
        uint64_t o = BYTES_01 * backdrop;
        for (int high = 0; high < 2; high++)
            o = paint(paint(paint(o, b, high), a, high), s, high);
        memcpy(mixed + x, &o, sizeof o);
    }
}

static void put_plain(vdp_t *v, int row, int left, int width, const uint8_t *mixed)
{
    if (v->out.screen) {
        uint16_t *screen = v->out.screen + row * VDP_SCREEN_WIDTH + left;
        for (int x = 0; x < width; x++)
            screen[x] = v->rgb[NORMAL][mixed[x] & VDP_LAYER_INDEX];
    }
    uint8_t *bytes = v->out.line_bytes ? v->out.line_bytes + row * VDP_LINE_BYTES + VDP_LINE_BORDER + left : nullptr;
    uint8_t *marks = v->out.backdrop ? v->out.backdrop + row * VDP_SCREEN_WIDTH + left : nullptr;
    for (int x = 0; x < width; x += SWAR_PIXELS) {
        uint64_t m = load8(mixed + x);
        // A byte with bit 7 clear was never painted, so it is marked as backdrop.
        uint64_t index = m & (BYTES_01 * VDP_LAYER_INDEX), mark = (m >> 7 & BYTES_01) ^ BYTES_01;
        if (bytes)
            memcpy(bytes + x, &index, sizeof index);
        if (marks)
            memcpy(marks + x, &mark, sizeof mark);
    }
}

static void mix_line(vdp_t *v, int row, int left, const vdp_line_t *g, const uint8_t *sp,
                     const uint8_t *pa, const uint8_t *pb, uint8_t backdrop)
{
    int shadow_mode = (v->regs[VDP_REG_MODE4] & VDP_MODE4_SHADOW) != 0;
    if (!shadow_mode) {
        uint8_t mixed[VDP_SCREEN_WIDTH];
        int m = VDP_LAYER_MARGIN;
        // The layer lines start VDP_LAYER_MARGIN bytes before pixel 0.
        mix_plain(sp + m, pa + m, pb + m, backdrop, g->width, mixed);
        put_plain(v, row, left, g->width, mixed);
        return;
    }
    uint16_t *screen = v->out.screen ? v->out.screen + row * VDP_SCREEN_WIDTH + left : nullptr;
    uint8_t *bytes = v->out.line_bytes ? v->out.line_bytes + row * VDP_LINE_BYTES + VDP_LINE_BORDER + left : nullptr;
    uint8_t *marks = v->out.backdrop ? v->out.backdrop + row * VDP_SCREEN_WIDTH + left : nullptr;
    for (int x = 0; x < g->width; x++) {
        int i = VDP_LAYER_MARGIN + x;
        mixed_t m = mix_shadow(sp[i], pa[i], pb[i], backdrop);
        if (screen)
            screen[x] = v->rgb[m.intensity][m.index];
        if (bytes)
            bytes[x] = (uint8_t)(m.index | INTENSITY_BITS[m.intensity]);
        if (marks)
            marks[x] = m.backdrop;
    }
}

void vdp_render_line(vdp_t *v, int line)
{
    // Fewer visible lines than screen rows are centred, starting half the difference down.
    int row = line + (VDP_SCREEN_ROWS - v->visible_lines) / 2;
    if (row < 0 || row >= VDP_SCREEN_ROWS)
        return;
    uint8_t backdrop = v->regs[VDP_REG_BACKDROP] & VDP_LAYER_INDEX;
    if (v->out.line_bytes)
        memset(v->out.line_bytes + row * VDP_LINE_BYTES, backdrop, VDP_LINE_BORDER);
    if (!(v->regs[VDP_REG_MODE2] & VDP_MODE2_DISPLAY)) {
        fill_backdrop(v, row, 0, VDP_SCREEN_WIDTH, backdrop);
        return;
    }
    vdp_line_t g;
    vdp_render_geometry(v, line, &g);
    // The layer lines of the line being drawn (one chip drawn at a time).
    static uint8_t sp[VDP_LAYER_PIXELS], pa[VDP_LAYER_PIXELS], pb[VDP_LAYER_PIXELS];
    vdp_planes_draw(v, &g, pa, pb);
    vdp_sprites_draw(v, &g, sp);
    // A 256-pixel line is centred, with (VDP_SCREEN_WIDTH - 256) / 2 backdrop pixels on each side.
    int left = (VDP_SCREEN_WIDTH - g.width) / 2;
    mix_line(v, row, left, &g, sp, pa, pb, backdrop);
    if (left) {
        fill_backdrop(v, row, 0, left, backdrop);
        fill_backdrop(v, row, left + g.width, VDP_SCREEN_WIDTH, backdrop);
    }
    // This runs after mixing, so it overwrites the first 8 pixels that were drawn.
    if (v->regs[VDP_REG_MODE1] & VDP_MODE1_LEFT_BLANK)
        fill_backdrop(v, row, left, left + LEFT_BLANK_PIXELS, backdrop);
}

void vdp_render_clear(vdp_t *v)
{
    // Rows are cleared to zero, not to the backdrop colour.
    if (v->out.screen)
        memset(v->out.screen, 0, sizeof(uint16_t) * VDP_SCREEN_WIDTH * VDP_SCREEN_ROWS);
    if (v->out.line_bytes)
        memset(v->out.line_bytes, 0, (size_t)VDP_LINE_BYTES * VDP_SCREEN_ROWS);
    if (v->out.backdrop)
        memset(v->out.backdrop, 0, (size_t)VDP_SCREEN_WIDTH * VDP_SCREEN_ROWS);
}
