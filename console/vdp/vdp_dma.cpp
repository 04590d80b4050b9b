// The VDP's DMA kinds and write FIFO timing; see vdp_dma.h.
#include "console/vdp/vdp_dma.h"
#include "console/vdp/vdp_ports.h"
#include "console/vdp/vdp_timing.h"

enum { RATE_M68K, RATE_FILL, RATE_COPY, RATE_KINDS };
// Bytes a line by kind, [40 columns][active].
static constexpr int RATES[RATE_KINDS][2][2] = {
    { { 167, 16 }, { 205, 18 } },
    { { 166, 15 }, { 204, 17 } },
    { { 83, 8 }, { 102, 9 } },
};
// Only the low 17 bits of the source advance: 0x23FFFE plus 2 becomes 0x220000.
static constexpr uint32_t SOURCE_BLOCK = 0x1FFFF;     // 128 KB the 68000 source walks in
static constexpr uint32_t WORD_BYTES = 2;

// Rate row is chosen by 40-column mode; the column is chosen by whether the row is in the active
// picture (1) or in blanking (0).
static int rate_of(const vdp_t *v, int kind, int row)
{
    return RATES[kind][vdp_h40(v)][vdp_timing_row_active(v, row)];
}

// Slot positions are floor(clock * rate / 3420), so adjacent intervals add up exactly with no slot
// lost or counted twice. For example, rate 18 over clocks 0-190 gives 1 byte.
static uint32_t slots_between(int rate, int from, int to)
{
    return (uint32_t)(to * rate / VDP_MCLK_PER_LINE - from * rate / VDP_MCLK_PER_LINE);
}

// Master clocks from now until `need` more bytes of slots have passed.
static uint32_t clocks_until(const vdp_t *v, int kind, uint32_t need)
{
    // Walks forward from the chip's current row and clock using today's registers; the chip's
    // state is not changed.
    int row = v->row, clock = v->clock;
    uint32_t total = 0;
    for (;;) {
        int rate = rate_of(v, kind, row);
        uint32_t have = slots_between(rate, clock, VDP_MCLK_PER_LINE);
        if (have >= need) {
            // A ceiling division finds the first clock at which the slot count reaches the target.
            // For example, rate 205, clock 0 and need 32 give end 534.
            int target = clock * rate / VDP_MCLK_PER_LINE + (int)need;
            int end = (target * VDP_MCLK_PER_LINE + rate - 1) / rate;
            return total + (uint32_t)(end - clock);
        }
        // The rest of this row is not enough: its slots and clocks are consumed, and the walk goes
        // on at clock 0 of the next row, wrapping at the end of the frame.
        need -= have;
        total += (uint32_t)(VDP_MCLK_PER_LINE - clock);
        clock = 0;
        row = (row + 1) % vdp_lines_per_frame(v);
    }
}

static uint32_t dma_length(const vdp_t *v)
{
    uint32_t length = (uint32_t)v->regs[VDP_REG_DMA_LENGTH_HIGH] << 8 | v->regs[VDP_REG_DMA_LENGTH_LOW];
    // A length of 0 means 0x10000.
    return length ? length : 0x10000;
}

static void begin(vdp_t *v, uint8_t kind, uint32_t left, uint32_t source)
{
    v->dma_kind = kind;
    v->dma_left = left;
    v->dma_source = source;
    v->dma_credit = 0;
    // A new DMA drops the FIFO's pending words and any leftover credit.
    v->fifo_count = 0;
    v->fifo_credit = 0;
}

void vdp_dma_start(vdp_t *v)
{
    const uint8_t *r = v->regs;
    uint8_t mode = r[VDP_REG_DMA_SOURCE_HIGH];
    if (!(mode & VDP_DMA_NOT_FROM_68K)) {
        uint32_t source = (uint32_t)(mode & 0x7F) << 17 | (uint32_t)r[VDP_REG_DMA_SOURCE_MID] << 9 |
                          (uint32_t)r[VDP_REG_DMA_SOURCE_LOW] << 1;
        begin(v, VDP_DMA_M68K, dma_length(v), source);
        // The 68000 is held for the whole transfer at once: the clocks until length * 2 bytes of
        // 68000-rate slots have passed.
        v->hold_mclk += clocks_until(v, RATE_M68K, v->dma_left * WORD_BYTES);
    } else if (mode & VDP_DMA_COPY) {
        // A copy source is a VRAM byte address taken from registers 22 and 21 only.
        uint32_t source = (uint32_t)r[VDP_REG_DMA_SOURCE_MID] << 8 | r[VDP_REG_DMA_SOURCE_LOW];
        begin(v, VDP_DMA_COPY_RUN, dma_length(v), source);
    } else {
        // A fill only arms here; vdp_dma_fill_begin starts it with the next data word.
        v->fill_pending = 1;
    }
}

void vdp_dma_fill_begin(vdp_t *v, uint16_t word)
{
    v->last_data = word;
    begin(v, VDP_DMA_FILL, dma_length(v), 0);
}

void vdp_dma_fifo_push(vdp_t *v)
{
    // A word arriving at a full FIFO waits for the oldest to leave; the
    // count stays one over the depth until the chip runs through the wait,
    // so a machine that runs the chip late only adds a word's time a word.
    if (v->fifo_count < (uint32_t)VDP_FIFO_DEPTH + 1)
        v->fifo_count++;
    if (v->fifo_count > (uint32_t)VDP_FIFO_DEPTH) {
        // Only the part of a word not yet paid for by fifo_credit is waited for: with credit 1,
        // the 68000 waits for 1 byte of slots.
        uint32_t need = WORD_BYTES > v->fifo_credit ? WORD_BYTES - v->fifo_credit : 0;
        v->hold_mclk += clocks_until(v, RATE_M68K, need);
    }
}

void vdp_dma_fifo_wait_empty(vdp_t *v)
{
    // Every queued word must leave: for 3 words with credit 1, the wait covers 5 bytes.
    uint32_t need = v->fifo_count * WORD_BYTES;
    if (need > v->fifo_credit)
        v->hold_mclk += clocks_until(v, RATE_M68K, need - v->fifo_credit);
}

static void finish(vdp_t *v)
{
    // The source registers then hold the next source address; register 23 is untouched, since the
    // block bits never change.
    v->regs[VDP_REG_DMA_LENGTH_LOW] = v->regs[VDP_REG_DMA_LENGTH_HIGH] = 0;
    if (v->dma_kind == VDP_DMA_M68K) {
        v->regs[VDP_REG_DMA_SOURCE_LOW] = (uint8_t)(v->dma_source >> 1);
        v->regs[VDP_REG_DMA_SOURCE_MID] = (uint8_t)(v->dma_source >> 9);
    } else if (v->dma_kind == VDP_DMA_COPY_RUN) {
        v->regs[VDP_REG_DMA_SOURCE_LOW] = (uint8_t)v->dma_source;
        v->regs[VDP_REG_DMA_SOURCE_MID] = (uint8_t)(v->dma_source >> 8);
    }
    v->dma_kind = VDP_DMA_NONE;
    // Credit left over from the last slots is not carried into later work.
    v->dma_credit = 0;
}

static void move_from_68k(vdp_t *v)
{
    while (v->dma_left && v->dma_credit >= WORD_BYTES) {
        // Each word costs 2 bytes of credit; with no read_m68k set, zeros are written.
        uint16_t word = v->bus.read_m68k ? v->bus.read_m68k(v->bus.user, v->dma_source) : 0;
        vdp_store_word(v, v->code, v->address, word);
        vdp_advance_address(v);
        v->dma_source = (v->dma_source & ~SOURCE_BLOCK) | ((v->dma_source + WORD_BYTES) & SOURCE_BLOCK);
        v->dma_left--;
        v->dma_credit -= WORD_BYTES;
    }
}

static void move_fill(vdp_t *v)
{
    int to_vram = (v->code & VDP_CODE_ACCESS) == VDP_CODE_VRAM_WRITE;
    while (v->dma_left && v->dma_credit) {
        // For a VRAM fill, only the fill word's high byte is written, at address XOR 1. For CRAM
        // or VSRAM, the whole word is written.
        if (to_vram)
            vdp_vram_write_byte(v, v->address ^ 1, (uint8_t)(v->last_data >> 8));
        else
            vdp_store_word(v, v->code, v->address, v->last_data);
        vdp_advance_address(v);
        v->dma_left--;
        v->dma_credit--;
    }
}

static void move_copy(vdp_t *v)
{
    while (v->dma_left && v->dma_credit) {
        vdp_vram_write_byte(v, v->address, v->vram[v->dma_source]);
        // The copy source wraps within the 64 KB of VRAM.
        v->dma_source = (v->dma_source + 1) & (VDP_VRAM_SIZE - 1);
        vdp_advance_address(v);
        v->dma_left--;
        v->dma_credit--;
    }
}

void vdp_dma_progress(vdp_t *v, int from, int to)
{
    if (v->dma_kind != VDP_DMA_NONE) {
        // Indexed by dma_kind (NONE, M68K, FILL, COPY_RUN); the NONE entry is never reached
        // because of the test above.
        static constexpr int KIND_RATE[] = { RATE_M68K, RATE_M68K, RATE_FILL, RATE_COPY };
        v->dma_credit += slots_between(rate_of(v, KIND_RATE[v->dma_kind], v->row), from, to);
        if (v->dma_kind == VDP_DMA_M68K)
            move_from_68k(v);
        else if (v->dma_kind == VDP_DMA_FILL)
            move_fill(v);
        else
            move_copy(v);
        if (v->dma_left == 0)
            finish(v);
        // While a DMA runs, the FIFO is not drained; begin has emptied it.
        return;
    }
    if (v->fifo_count == 0)
        return;
    v->fifo_credit += slots_between(rate_of(v, RATE_M68K, v->row), from, to);
    while (v->fifo_credit >= WORD_BYTES && v->fifo_count) {
        v->fifo_credit -= WORD_BYTES;
        v->fifo_count--;
    }
    // With the FIFO empty, leftover credit is dropped so that idle slots never pay for later
    // words.
    if (v->fifo_count == 0)
        v->fifo_credit = 0;
}
