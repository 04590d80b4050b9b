// The Mega Drive VDP (Yamaha YM7101) as a chip of its own: its memories
// (VRAM, CRAM, VSRAM), registers, ports, DMA, counters, interrupt outputs and
// the line renderer. It knows nothing but its bus interface:
//   - the data and control ports (vdp_ports.h), read and written by the
//     machine at the chip's current time;
//   - a reader of 68000 memory for DMA (vdp_bus_t.read_m68k, with a user
//     pointer);
//   - interrupt outputs: the 68000's levels 6 (V) and 4 (H) with an
//     acknowledge, and the Z80's interrupt line (vdp_timing.h);
//   - "68000 held": master clocks the 68000 must wait for a DMA from its
//     memory or for room in the write FIFO (vdp_take_m68k_hold);
//   - the picture: rows of a caller-given RGB565 320 x 240 screen, the 8-bit
//     line buffer and a backdrop mark per pixel (vdp_output_t).
//
// Driving: the machine runs the chip in master clocks (vdp_run; the 68000
// gives 7 per cycle, the Z80 15). A line is 3420 master clocks in every mode;
// a line's clock 0 is the point where its active picture starts (H counter
// 0). Before any port access the machine brings the chip up to the
// accessing processor's time, so that status bits, counters, the FIFO and
// DMA see the access where it happens. Each visible line is drawn as the
// chip reaches its clock 0, from the registers, VRAM, CRAM and VSRAM of that
// moment: a change made during the previous line's horizontal blank (an
// H-interrupt handler) shows on the next line, and so does every palette or
// register change made mid-frame. A line is therefore complete in the screen
// as soon as the chip has reached its clock 0; the machine lays the 32X
// layer over the Mega Drive rows after that.
//
// Rows: the visible lines (224, or 240 with register 1 bit 3) sit in the
// 240-row screen from row (240 - lines) / 2; the 32-column mode (256 pixels)
// is centred with 32 columns of backdrop on each side. The line buffer holds
// 328 bytes a row: 8 bytes of backdrop border, then pixel x at byte 8 + x,
// each byte the CRAM index (bits 0-5) with bit 6 set for a shadowed pixel and
// bit 7 for a highlighted one. The backdrop mark (320 bytes a row) is 1
// where no plane or sprite pixel covers the backdrop.
//
// Example: vdp_reset, then control words 0x8144 (display on, mode 5) and
// 0x8C81 (40 columns); vdp_run(v, 3420 * 262) runs one NTSC frame: lines 8
// to 231 of the screen are drawn, a V interrupt becomes pending at line 224
// and the Z80's line is raised for the rest of that line.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t VDP_VRAM_SIZE = 0x10000;
constexpr int VDP_CRAM_WORDS = 64;
constexpr int VDP_VSRAM_WORDS = 64;          // 40 exist; the state keeps 64
constexpr int VDP_VSRAM_USED = 40;
constexpr int VDP_REGISTERS = 32;            // 24 exist; writes to 24-31 are kept and ignored
constexpr int VDP_SCREEN_WIDTH = 320;
constexpr int VDP_SCREEN_ROWS = 240;
constexpr int VDP_LINE_BORDER = 8;
constexpr int VDP_LINE_BYTES = VDP_LINE_BORDER + VDP_SCREEN_WIDTH;
constexpr int VDP_MCLK_PER_LINE = 3420;
constexpr int VDP_MCLK_PER_M68K = 7;
constexpr int VDP_LINES_NTSC = 262;
constexpr int VDP_LINES_PAL = 313;
constexpr int VDP_MAX_SPRITES = 80;          // sprite table entries in 40 columns (64 in 32)
constexpr int VDP_SAT_CACHE_BYTES = 4;       // y and size/link words of each entry
constexpr int VDP_FIFO_DEPTH = 4;
constexpr uint8_t VDP_PIXEL_SHADOW = 0x40;   // line buffer bits beside the CRAM index
constexpr uint8_t VDP_PIXEL_HIGHLIGHT = 0x80;

// Registers and their bits, named once for every module of the chip.
constexpr int VDP_REG_MODE1 = 0;        // bit 5 blank left column, bit 4 H interrupt on, bit 1 HV latch
constexpr int VDP_REG_MODE2 = 1;        // bit 6 display on, bit 5 V interrupt on, bit 4 DMA on, bit 3 30 rows
constexpr int VDP_REG_PLANE_A = 2;      // bits 3-5 x 0x2000
constexpr int VDP_REG_WINDOW = 3;       // bits 1-5 x 0x800 (bit 1 ignored in 40 columns)
constexpr int VDP_REG_PLANE_B = 4;      // bits 0-2 x 0x2000
constexpr int VDP_REG_SPRITES = 5;      // bits 0-6 x 0x200 (bit 0 ignored in 40 columns)
constexpr int VDP_REG_BACKDROP = 7;     // bits 0-5 CRAM index
constexpr int VDP_REG_HINT = 10;        // H interrupt counter reload
constexpr int VDP_REG_MODE3 = 11;       // bit 2 two-cell vertical scroll, bits 0-1 horizontal scroll mode
constexpr int VDP_REG_MODE4 = 12;       // bit 0 40 columns, bit 3 shadow/highlight, bits 1-2 interlace
constexpr int VDP_REG_HSCROLL = 13;     // bits 0-5 x 0x400
constexpr int VDP_REG_INCREMENT = 15;
constexpr int VDP_REG_PLANE_SIZE = 16;  // bits 0-1 width, 4-5 height: 0 32 cells, 1 64, 3 128
constexpr int VDP_REG_WINDOW_H = 17;    // bit 7 right side, bits 0-4 x 16 pixels
constexpr int VDP_REG_WINDOW_V = 18;    // bit 7 lower part, bits 0-4 x 8 lines
constexpr int VDP_REG_DMA_LENGTH_LOW = 19, VDP_REG_DMA_LENGTH_HIGH = 20;
constexpr int VDP_REG_DMA_SOURCE_LOW = 21, VDP_REG_DMA_SOURCE_MID = 22, VDP_REG_DMA_SOURCE_HIGH = 23;
constexpr uint8_t VDP_MODE1_LEFT_BLANK = 0x20;
constexpr uint8_t VDP_MODE1_HINT_ON = 0x10;
constexpr uint8_t VDP_MODE1_HV_LATCH = 0x02;
constexpr uint8_t VDP_MODE2_DISPLAY = 0x40;
constexpr uint8_t VDP_MODE2_VINT_ON = 0x20;
constexpr uint8_t VDP_MODE2_DMA = 0x10;
constexpr uint8_t VDP_MODE2_V30 = 0x08;
constexpr uint8_t VDP_MODE4_H40 = 0x01;
constexpr uint8_t VDP_MODE4_SHADOW = 0x08;
constexpr uint8_t VDP_MODE4_INTERLACE = 0x06;    // 1 (bit 1): interlace, 3: double resolution
constexpr uint8_t VDP_DMA_NOT_FROM_68K = 0x80;   // register 23 bit 7: fill or copy
constexpr uint8_t VDP_DMA_COPY = 0x40;           // with bit 7: copy, else fill

// What the chip reaches outside itself. read_m68k reads the 68000's word at
// an even address (DMA source); mode_change, when set, is told the first
// visible row and the visible line count whenever a frame starts with a
// different count than the last one.
struct vdp_bus_t {
    uint16_t (*read_m68k)(void *user, uint32_t address);
    void (*mode_change)(void *user, int top, int lines);
    void *user;
};

// Caller-given picture buffers; any may be null (nothing is written there).
// screen: 240 rows of 320 RGB565; line_bytes: 240 rows of VDP_LINE_BYTES;
// backdrop: 240 rows of 320.
struct vdp_output_t {
    uint16_t *screen;
    uint8_t *line_bytes;
    uint8_t *backdrop;
};

// DMA kinds while one runs.
enum vdp_dma_kind_t : uint8_t { VDP_DMA_NONE = 0, VDP_DMA_M68K, VDP_DMA_FILL, VDP_DMA_COPY_RUN };

// The whole chip. Memories hold the console's big-endian byte order (VRAM)
// or word values (CRAM, VSRAM).
struct vdp_t {
    uint8_t vram[VDP_VRAM_SIZE];
    uint16_t cram[VDP_CRAM_WORDS];
    uint16_t vsram[VDP_VSRAM_WORDS];
    uint8_t regs[VDP_REGISTERS];
    // The chip keeps the first four bytes of each sprite entry (y, size,
    // link) in its own cache, written when VRAM inside the table is written;
    // the renderer's line search reads the cache, not VRAM.
    uint8_t sat_cache[VDP_MAX_SPRITES * VDP_SAT_CACHE_BYTES];

    // Ports.
    uint32_t address;          // 16-bit access address (bit 16 unused)
    uint8_t code;              // access code CD5-CD0
    uint8_t pending;           // first half of a command word seen
    uint8_t fill_pending;      // a fill waits for its data word
    uint16_t last_data;        // last data word written (fills, undriven read bits)

    // Status latches and interrupts.
    uint8_t sprite_overflow, sprite_collision;
    uint8_t odd_frame, pal;
    uint8_t vint_pending, hint_pending, z80_irq;
    int32_t hint_counter;
    uint16_t hv_latch;

    // Timing: row of the frame (0 = first visible line), master clocks into
    // the row, and the events of the row already handled.
    int32_t row;
    int32_t clock;
    int32_t events_done;
    int32_t visible_lines;     // 224 or 240, taken at the start of a frame
    uint32_t frame;
    uint8_t prev_dot_overflow; // last drawn line ran out of sprite pixels

    // DMA and FIFO.
    uint8_t dma_kind;          // vdp_dma_kind_t
    uint32_t dma_left;         // words (68000 DMA) or bytes (fill, copy) still to move
    uint32_t dma_source;       // 68000 byte address, or VRAM byte address for a copy
    uint32_t dma_credit;       // bytes of access slots not yet used
    uint32_t fifo_count;       // words in the write FIFO (may exceed the depth while the 68000 waits)
    uint32_t fifo_credit;
    uint32_t hold_mclk;        // master clocks the 68000 still owes

    vdp_bus_t bus;
    vdp_output_t out;
    // CRAM as RGB565: normal, shadowed, highlighted.
    uint16_t rgb[3][VDP_CRAM_WORDS];
};

// Power-on state: memories and registers zero, the first line of an NTSC
// (pal 0) or PAL (pal 1) frame. Keeps bus and output as given.
void vdp_reset(vdp_t *v, const vdp_bus_t *bus, const vdp_output_t *out, int pal);
// Writes one VRAM byte, keeping the sprite cache in step.
void vdp_vram_write_byte(vdp_t *v, uint32_t address, uint8_t value);
// Writes one CRAM word (masked to its 9 bits) and its converted colours.
void vdp_cram_write(vdp_t *v, int index, uint16_t word);
// RGB565 of a CRAM word (----BBB-GGG-RRR-) at normal, shadow or highlight
// intensity (0, 1, 2).
uint16_t vdp_colour_rgb565(uint16_t cram_word, int intensity);
// Recomputes the converted palette and the sprite cache from CRAM and VRAM
// (after they were replaced wholesale).
void vdp_rebuild(vdp_t *v);
// 1 in 40-column mode.
inline int vdp_h40(const vdp_t *v)
{
    return (v->regs[VDP_REG_MODE4] & VDP_MODE4_H40) != 0;
}

// Sprite table base address (register 5, bit 0 ignored in 40 columns).
inline uint32_t vdp_sprite_table(const vdp_t *v)
{
    uint32_t base = (uint32_t)(v->regs[VDP_REG_SPRITES] & 0x7F) << 9;
    return vdp_h40(v) ? base & ~0x3FFu : base;
}

// Big-endian VRAM word at an address (bit 0 ignored).
inline uint16_t vdp_vram_word(const vdp_t *v, uint32_t address)
{
    address &= 0xFFFE;
    return (uint16_t)(v->vram[address] << 8 | v->vram[address + 1]);
}
