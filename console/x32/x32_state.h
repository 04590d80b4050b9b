// The 32X chips in the machine's state file. Chunks (all multi-byte numbers
// little-endian unless said):
//   32 "32X system regs" 192 bytes: the system registers, the DREQ FIFO, the
//      VDP registers and the PWM, as 96 16-bit words:
//        0 adapter   1-2 masks   3 HEN   4 CMD   5-6 pending   7 standby
//        8 bank      9 H count   10 H counter   11 DREQ control
//        12-13 source   14-15 destination   16 length   17 TV
//        18-25 comm ports   26 cartridge absent
//        27-34 FIFO words   35-36 filled   37-38 taken   39 write block
//        40 read block   41 68S   42 accepted   43 remaining   44 FIFO length
//        48 mode   49 shift   50 fill length   51 fill start   52 fill data
//        53 FS   54 FS requested   55 NTSC   56 V blank   57 H blank
//        64 PWM control   65 cycle   66-68 left FIFO   69 left count
//        70 left last   71-73 right FIFO   74 right count   75 right last
//        76 timer   77 irq   78 dreq1   79 line of the frame
//        others 0
//      (words 27-44 are the FIFO: 8 words, then per block the words
//      written and read, the blocks in use, 68S, words accepted, words
//      still to read, the transfer's length)
//   37 "DRAM" 262144 bytes: frame buffer 0 then 1, big-endian as in memory
//   38 "32X palette" 512 bytes: the 256 words, little-endian
//   39 "32X events" 64 bytes: 8 little-endian 64-bit numbers: 0 the VDP's
//      time, 1 busy-until, 2 the PWM's clock into its cycle, 3 the first
//      32X line not yet composed in this frame; others 0
// Example: adapter 0x8083 is the first two bytes of chunk 32: 83 80.
#pragma once
#include <cstdint>

#include "console/x32/x32.h"

constexpr int X32_STATE_REGS_CHUNK = 32;
constexpr int X32_STATE_REGS_SIZE = 192;
constexpr int X32_STATE_DRAM_CHUNK = 37;
constexpr int X32_STATE_DRAM_SIZE = 2 * (int)X32_FB_BYTES;
constexpr int X32_STATE_PALETTE_CHUNK = 38;
constexpr int X32_STATE_PALETTE_SIZE = 512;
constexpr int X32_STATE_EVENTS_CHUNK = 39;
constexpr int X32_STATE_EVENTS_SIZE = 64;

void x32_state_save_regs(const x32_t *x, uint8_t *out);
void x32_state_save_dram(const x32_t *x, uint8_t *out);
void x32_state_save_palette(const x32_t *x, uint8_t *out);
void x32_state_save_events(const x32_t *x, uint8_t *out);
// Each returns 0 (nothing changed) when length is not the chunk's size;
// values are cut to their fields' widths.
int x32_state_load_regs(x32_t *x, const uint8_t *data, int length);
int x32_state_load_dram(x32_t *x, const uint8_t *data, int length);
int x32_state_load_palette(x32_t *x, const uint8_t *data, int length);
int x32_state_load_events(x32_t *x, const uint8_t *data, int length);
