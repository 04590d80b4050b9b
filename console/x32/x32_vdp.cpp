// The 32X VDP's registers, frame buffers and palette; rules in x32_vdp.h.
#include "console/x32/x32_vdp.h"

#include <cstring>

static constexpr uint16_t MODE_WRITABLE = X32_MODE_PRI | X32_MODE_240 | X32_MODE_BITS;
static constexpr uint16_t SHIFT_WRITABLE = 0x0001;
static constexpr uint16_t FILL_LENGTH_BITS = 0x00FF;
// Bits 15-8 of the fill address stay fixed and bits 7-0 step, so the word after 0x01FF is 0x0100,
// not 0x0200.
static constexpr uint16_t FILL_LINE_BITS = 0xFF00;     // kept during a fill
static constexpr uint16_t FILL_STEP_BITS = 0x00FF;     // stepped during a fill
static constexpr int LINES_NORMAL = 224;
static constexpr int LINES_TALL = 240;

void x32_vdp_reset(x32_vdp_t *v, int ntsc)
{
    // Zeroing clears both buffers, the palette and every register, so mode is blank and both fs
    // and fs_requested are 0.
    std::memset(v, 0, sizeof *v);
    v->ntsc = ntsc ? 1 : 0;
    // Starting in V blank lets a first FS write take effect at once.
    v->vblank = 1;
}

void x32_vdp_set_time(x32_vdp_t *v, int64_t now)
{
    // An earlier time is ignored, so the busy_until comparisons never see the clock run backwards.
    if (now > v->now)
        v->now = now;
}

int x32_vdp_lines(const x32_vdp_t *v)
{
    // Only PAL honours the 240 bit; NTSC with the bit set still gives 224 lines.
    return (!v->ntsc && (v->mode & X32_MODE_240)) ? LINES_TALL : LINES_NORMAL;
}

// The palette is out of reach while a packed or run-length line is being
// displayed (the VDP reads it for every pixel).
static int palette_accessible(const x32_vdp_t *v)
{
    int mode = x32_vdp_mode(v);
    // Blank and direct-colour modes never block the palette; the other two modes block it outside
    // both blanks.
    if (mode != X32_PACKED && mode != X32_RUN_LENGTH)
        return 1;
    return v->vblank || v->hblank;
}

static uint16_t fb_control(const x32_vdp_t *v)
{
    // FS reports `fs`, the buffer actually displayed, not the pending request. FEN is 1 while
    // `now` is below busy_until, which fills and H blank refresh push forward.
    return (uint16_t)((v->vblank ? X32_FB_VBLK : 0) | (v->hblank ? X32_FB_HBLK : 0)
                      | (palette_accessible(v) ? X32_FB_PEN : 0)
                      | (v->now < v->busy_until ? X32_FB_FEN : 0) | v->fs);
}

uint16_t x32_vdp_reg_read16(const x32_vdp_t *v, uint32_t offset)
{
    // The offset folds into the 16-byte block and rounds down to even, so offset 0x1B reads
    // register 0x0A.
    switch (offset % X32_VDP_REG_BYTES & ~1u) {
    case X32_VDP_MODE: return (uint16_t)(v->mode | (v->ntsc ? X32_MODE_NTSC : 0));
    case X32_VDP_SHIFT: return v->shift;
    case X32_VDP_FILL_LENGTH: return v->fill_length;
    case X32_VDP_FILL_START: return v->fill_start;
    case X32_VDP_FILL_DATA: return v->fill_data;
    case X32_VDP_FB_CONTROL: return fb_control(v);
    // Offsets 0x0C and 0x0E read 0.
    default: return 0;
    }
}

static void fill(x32_vdp_t *v)
{
    // The fill writes into the buffer not displayed, the one the processors reach.
    uint8_t *fb = v->fb[x32_vdp_draw_buffer(v)];
    // A length of 0 still writes one word, and 0xFF writes 256.
    uint32_t words = (uint32_t)v->fill_length + 1;
    uint16_t address = v->fill_start;
    for (uint32_t i = 0; i < words; i++) {
        // The word address is 16 bits, so the byte address never exceeds 0x1FFFF and stays inside
        // the buffer.
        fb[address * 2u] = (uint8_t)(v->fill_data >> 8);
        fb[address * 2u + 1] = (uint8_t)v->fill_data;
        // For example, 0x01FF becomes (0x0100) | (0x0200 & 0xFF) = 0x0100, so the fill wraps
        // within its 256-word line.
        address = (uint16_t)((address & FILL_LINE_BITS) | ((address + 1) & FILL_STEP_BITS));
    }
    v->fill_start = address;
    // A fill started while still busy is timed from the end of the earlier busy period. Length 3
    // adds 7 + 3 * 4 = 19 clocks.
    int64_t start = v->now > v->busy_until ? v->now : v->busy_until;
    v->busy_until = start + X32_FILL_BASE_CLOCKS + X32_FILL_WORD_CLOCKS * (int64_t)words;
}

static void request_swap(x32_vdp_t *v, int fs)
{
    v->fs_requested = (uint8_t)(fs & X32_FB_FS);
    // The request is shown at once in V blank or blank mode; otherwise x32_vdp_vblank_start
    // applies it.
    if (v->vblank || x32_vdp_mode(v) == X32_BLANK)
        v->fs = v->fs_requested;
}

void x32_vdp_reg_write16(x32_vdp_t *v, uint32_t offset, uint16_t value)
{
    switch (offset % X32_VDP_REG_BYTES & ~1u) {
    // Writes to the NTSC bit and the undefined bits are dropped.
    case X32_VDP_MODE: v->mode = value & MODE_WRITABLE; break;
    case X32_VDP_SHIFT: v->shift = value & SHIFT_WRITABLE; break;
    case X32_VDP_FILL_LENGTH: v->fill_length = value & FILL_LENGTH_BITS; break;
    case X32_VDP_FILL_START: v->fill_start = value; break;
    case X32_VDP_FILL_DATA:
        v->fill_data = value;
        // Every write of the data register starts a new fill, even with an unchanged value.
        fill(v);
        break;
    // VBLK, HBLK, PEN and FEN are read-only; a write only requests FS.
    case X32_VDP_FB_CONTROL: request_swap(v, value); break;
    default: break;
    }
}

// A byte write of a register: the other half is what the register holds
// (for FB control, the swap requested rather than the one displayed).
void x32_vdp_reg_write8(x32_vdp_t *v, uint32_t offset, uint8_t value)
{
    uint32_t even = offset % X32_VDP_REG_BYTES & ~1u;
    // FB control uses fs_requested because a read would return the status bits and the displayed
    // FS. Writing 0x01 to byte 0x0B therefore requests buffer 1.
    uint16_t word = even == X32_VDP_FB_CONTROL ? v->fs_requested : x32_vdp_reg_read16(v, even);
    // Big-endian: the odd byte replaces the low half. A byte write to fill data also starts a
    // fill.
    word = (offset & 1) ? (uint16_t)((word & 0xFF00) | value) : (uint16_t)((word & 0x00FF) | value << 8);
    x32_vdp_reg_write16(v, even, word);
}

int x32_vdp_reg_changes_picture(uint32_t offset)
{
    uint32_t even = offset % X32_VDP_REG_BYTES & ~1u;
    return even == X32_VDP_MODE || even == X32_VDP_SHIFT;
}

uint16_t x32_vdp_palette_read16(const x32_vdp_t *v, uint32_t offset)
{
    // The offset wraps at 0x200 bytes, and an odd offset reads the word that contains it.
    return v->palette[offset % X32_PALETTE_BYTES / 2];
}

void x32_vdp_palette_write16(x32_vdp_t *v, uint32_t offset, uint16_t value)
{
    v->palette[offset % X32_PALETTE_BYTES / 2] = value;
}

void x32_vdp_palette_write8(x32_vdp_t *v, uint32_t offset, uint8_t value)
{
    // The palette takes byte writes whatever PEN reads; the even byte is the high half.
    uint16_t *p = &v->palette[offset % X32_PALETTE_BYTES / 2];
    *p = (offset & 1) ? (uint16_t)((*p & 0xFF00) | value) : (uint16_t)((*p & 0x00FF) | value << 8);
}

uint8_t x32_vdp_fb_read8(const x32_vdp_t *v, uint32_t offset)
{
    // Offsets in the overwrite image fold onto the same buffer bytes.
    return v->fb[x32_vdp_draw_buffer(v)][offset % X32_FB_BYTES];
}

uint16_t x32_vdp_fb_read16(const x32_vdp_t *v, uint32_t offset)
{
    return x32_vdp_fb_word(v, x32_vdp_draw_buffer(v), offset % X32_FB_BYTES / 2);
}

void x32_vdp_fb_write8(x32_vdp_t *v, uint32_t offset, uint8_t value, int skip_zero)
{
    offset %= X32_FB_WINDOW;
    // A zero byte is dropped when skip_zero is set or the offset lies in the overwrite image
    // (0x20000 and up).
    if (value == 0 && (skip_zero || offset >= X32_FB_OVERWRITE))
        return;
    v->fb[x32_vdp_draw_buffer(v)][offset % X32_FB_BYTES] = value;
}

void x32_vdp_fb_write16(x32_vdp_t *v, uint32_t offset, uint16_t value)
{
    // Word writes are aligned down to even.
    offset = offset % X32_FB_WINDOW & ~1u;
    // In the normal window a word writes both bytes, zeros included; in the overwrite image each
    // zero half is skipped.
    int skip_zero = offset >= X32_FB_OVERWRITE;
    x32_vdp_fb_write8(v, offset, (uint8_t)(value >> 8), skip_zero);
    x32_vdp_fb_write8(v, offset + 1, (uint8_t)value, skip_zero);
}

void x32_vdp_hblank(x32_vdp_t *v, int in_hblank)
{
    v->hblank = in_hblank ? 1 : 0;
    if (!in_hblank)
        return;
    // The 40 refresh clocks follow any fill still running.
    int64_t start = v->now > v->busy_until ? v->now : v->busy_until;
    v->busy_until = start + X32_REFRESH_CLOCKS;
}

int x32_vdp_vblank_start(x32_vdp_t *v)
{
    v->vblank = 1;
    // Returns 1 only when the displayed buffer actually changes.
    int swapped = v->fs != v->fs_requested;
    v->fs = v->fs_requested;
    return swapped;
}

void x32_vdp_vblank_end(x32_vdp_t *v)
{
    v->vblank = 0;
}
