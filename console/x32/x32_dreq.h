// The 68000 -> SH-2 DREQ FIFO of the 32X: the 68000 writes 16-bit words into
// A15112 while 68S (A15106 bit 2) is set; an SH-2 (its DMAC channel 0, or a
// plain read of 20004012) takes them out.
//
// Rules this module keeps (hardware behaviour programs rely on):
//   - The FIFO is two blocks of four words. A block becomes readable only
//     when its fourth word arrives; DREQ0 is asserted while a readable block
//     holds words. FULL is set while both blocks hold words (the one being
//     filled and the one waiting to be read), and a 68000 write while FULL is
//     lost.
//   - Writing 68S = 1 starts a transfer of the length register's word count;
//     writing 68S = 0 stops it and empties the FIFO; 68000 writes while 68S
//     is clear are dropped.
//   - The transfer accepts exactly `length` words: the word after the last
//     one is dropped even if the SH-2 has not read the last block yet (one
//     title writes 65 words for a 64-word transfer and depends on the 65th
//     being lost). When the SH-2 has read the last word, 68S clears.
//   - A read with no readable word returns 0 and changes nothing.
//
// Example: length 8, 68S = 1; the 68000 writes 0x1111, 0x2222, 0x3333:
// DREQ0 = 0 (block incomplete). It writes 0x4444: DREQ0 = 1. Four reads give
// 0x1111..0x4444, DREQ0 = 0 again; 68S stays 1 until four more words have
// been written and read.
#pragma once
#include <cstdint>

constexpr int X32_FIFO_BLOCK_WORDS = 4;
constexpr int X32_FIFO_BLOCKS = 2;

struct x32_fifo_t {
    uint16_t word[X32_FIFO_BLOCKS][X32_FIFO_BLOCK_WORDS];
    uint8_t filled[X32_FIFO_BLOCKS];   // words written into each block
    uint8_t taken[X32_FIFO_BLOCKS];    // words read out of each block
    uint8_t write_block;               // block the 68000 fills
    uint8_t read_block;                // block the SH-2 reads
    uint8_t active;                    // 68S
    uint16_t accepted;                 // words taken from the 68000 in this transfer
    uint16_t remaining;                // words the SH-2 has still to read (DREQ length counter)
    uint16_t length;                   // word count of the transfer when it started
};

// Empty, 68S clear.
void x32_fifo_reset(x32_fifo_t *f);
// 68S written 1 (a new transfer of `length` words; 0 means nothing is
// accepted) or 0 (stop and empty).
void x32_fifo_start(x32_fifo_t *f, uint16_t length);
void x32_fifo_stop(x32_fifo_t *f);
// A 68000 write of A15112: 1 when the word was taken, 0 when dropped.
int x32_fifo_push(x32_fifo_t *f, uint16_t word);
// An SH-2 read of the FIFO register (or a DMA read): the oldest readable
// word, or 0 with nothing readable.
uint16_t x32_fifo_pop(x32_fifo_t *f);
// The DREQ0 line: 1 while a complete block waits to be read.
int x32_fifo_dreq(const x32_fifo_t *f);
int x32_fifo_full(const x32_fifo_t *f);
int x32_fifo_empty(const x32_fifo_t *f);
