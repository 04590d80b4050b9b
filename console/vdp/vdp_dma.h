// The VDP's DMA and write FIFO, paced by the access slots of each line.
//
// Register 23 bits 7-6 choose the kind: 0x from 68000 memory, 10 VRAM fill,
// 11 VRAM copy. Length (registers 19-20, 0 meaning 0x10000) counts words
// from the 68000 and bytes for fill and copy.
//   from the 68000: source byte address = (r23 & 0x7F) << 17 | r22 << 9 | r21 << 1;
//     the source walks within its 128 KB block (bits 17-23 never change);
//     each word goes where the access code points (VRAM, CRAM or VSRAM), as a
//     data-port write would; the 68000 is held until the last word is moved.
//   fill: starts with the next data-port word, which is written whole at the
//     address as usual; then, from that same address, the word's high byte is
//     written to (address XOR 1) `length` times, the address moving by the
//     increment each time. Example: address 0x1000, increment 1, length 5,
//     word 0xAB12: bytes 0x1000-0x1003 and 0x1005 become 0xAB, 0x1004 keeps
//     its value. To CRAM or VSRAM a fill writes the whole word each time.
//   copy: `length` bytes, one by one in order, from the VRAM source (r22 << 8
//     | r21) to the address, the source moving by 1 and the address by the
//     increment (an overlapping copy repeats what it has just written).
// Bytes moved per line (a word counts two), in the active picture / in
// blanking or with the display off:
//   from the 68000 and the FIFO: 32 columns 16 / 167, 40 columns 18 / 205
//   fill:                         32 columns 15 / 166, 40 columns 17 / 204
//   copy:                         32 columns  8 /  83, 40 columns  9 / 102
// spread evenly over the line's 3420 master clocks. At the end the length
// registers read 0 and the source registers the next source address.
//
// The write FIFO holds four words; each data-port word leaves it at the
// 68000 rate. A fifth word makes the 68000 wait until one has left, and a
// data-port read waits until all have left. (The words themselves reach the
// memories at once; the FIFO only times.)
#pragma once
#include "console/vdp/vdp.h"

// A DMA command word has arrived (code bit 5 with DMA enabled).
void vdp_dma_start(vdp_t *v);
// The data word that starts a pending fill; the address is the word's.
void vdp_dma_fill_begin(vdp_t *v, uint16_t word);
// A data-port word enters the FIFO.
void vdp_dma_fifo_push(vdp_t *v);
// A data-port read: the 68000 waits until the FIFO has emptied.
void vdp_dma_fifo_wait_empty(vdp_t *v);
// The current row's clocks [from, to) have passed: slots move DMA or FIFO.
void vdp_dma_progress(vdp_t *v, int from, int to);
