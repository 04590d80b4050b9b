// The DREQ FIFO between the 68000 and the SH-2s' DMA; rules in x32_dreq.h.
#include "console/x32/x32_dreq.h"

#include <cstring>

void x32_fifo_reset(x32_fifo_t *f)
{
    std::memset(f, 0, sizeof *f);
}

static void empty_blocks(x32_fifo_t *f)
{
    std::memset(f->filled, 0, sizeof f->filled);
    std::memset(f->taken, 0, sizeof f->taken);
    f->write_block = f->read_block = 0;
}

void x32_fifo_start(x32_fifo_t *f, uint16_t length)
{
    empty_blocks(f);
    f->active = 1;
    f->accepted = 0;
    f->remaining = length;
    f->length = length;
}

void x32_fifo_stop(x32_fifo_t *f)
{
    empty_blocks(f);
    f->active = 0;
}

int x32_fifo_push(x32_fifo_t *f, uint16_t word)
{
    if (!f->active || f->accepted >= f->length || x32_fifo_full(f))
        return 0;
    int b = f->write_block;
    f->word[b][f->filled[b]++] = word;
    f->accepted++;
    if (f->filled[b] == X32_FIFO_BLOCK_WORDS)
        f->write_block = (uint8_t)(b ^ 1);
    return 1;
}

// A block is readable once complete and until every word is read.
static int readable(const x32_fifo_t *f, int b)
{
    return f->filled[b] == X32_FIFO_BLOCK_WORDS && f->taken[b] < X32_FIFO_BLOCK_WORDS;
}

uint16_t x32_fifo_pop(x32_fifo_t *f)
{
    int b = f->read_block;
    if (!readable(f, b))
        return 0;
    uint16_t word = f->word[b][f->taken[b]++];
    if (f->taken[b] == X32_FIFO_BLOCK_WORDS) {
        f->filled[b] = f->taken[b] = 0;
        f->read_block = (uint8_t)(b ^ 1);
    }
    if (f->remaining && --f->remaining == 0)
        x32_fifo_stop(f);
    return word;
}

int x32_fifo_dreq(const x32_fifo_t *f)
{
    return readable(f, f->read_block);
}

// Full: the block being filled cannot take a word because it is complete
// and still unread (both blocks are then occupied).
int x32_fifo_full(const x32_fifo_t *f)
{
    return f->filled[f->write_block] == X32_FIFO_BLOCK_WORDS;
}

int x32_fifo_empty(const x32_fifo_t *f)
{
    return f->filled[0] == 0 && f->filled[1] == 0;
}
