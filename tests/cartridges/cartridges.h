// The project's own 32X test cartridges as the machine's tests see them:
// where each built cartridge is, where it reports and what it reports when
// it passes. The shared layout (header, SH-2 program, result area, pass
// words) is in cart_layout.h; each cartridge's program says what it checks.
//
// Result places: "SDRAM n" is the long at SDRAM offset CART_RESULT_SDRAM + n
// (big-endian); "port n" is comm port n, a pair n-(n+1) read as one long
// with port n the high half.
//   boot: SDRAM 0 master, SDRAM 4 slave; ports 0-1 master, 2-3 slave,
//         6-7 the 68000; port 4 the go word
//   comm: SDRAM 0 master, SDRAM 4 slave; ports 0-1 the 68000; ports 4, 5
//         and 6 end at CART_COMM_ROUNDS
//   hello: SDRAM 0 master (after the swap was asked for), SDRAM 4 slave;
//         ports 0-1 the 68000; the picture (HELLO_* below)
//   irq: SDRAM 0 master, SDRAM 4 slave; ports 0-1 the 68000; ports 6 and
//         7 the CMD counts; the blocks at SDRAM 0x40 / 0x60 the counts
//   cache: SDRAM 0 master, SDRAM 4 slave; the master's four reads from
//         SDRAM 0x20 (CART_CACHE_RECORD); ports 0-1 the 68000
//   pwm: SDRAM 0 master, SDRAM 4 slave; the interrupt count at SDRAM 0x40;
//         ports 0-1 the 68000
//   vdp: SDRAM 0 master, SDRAM 4 slave; port CART_VDP_PORT the phase; the
//         pictures (CART_VDP_* in cart_layout.h); ports 0-1 the 68000
//   bank: SDRAM 0 master, SDRAM 4 slave; ports 0-1 the 68000 (its checks)
//   reset: SDRAM 0 master (after its restart), SDRAM 4 slave; the start
//         counts at SDRAM CART_RESET_COUNTS (master) and + 4 (slave); ports
//         6-7 the 68000
//   dreq: SDRAM 0 master, SDRAM 4 slave, SDRAM 8 the DREQ control register
//         as the master read it after the 65th word; SDRAM 0x100 the 64
//         words that arrived; ports 0-1 the 68000
// Example: after the boot cartridge ran, the long at SDRAM 0x20000 is
// CART_MASTER_PASS ("MPAS") and comm ports 6-7 hold CART_M68K_PASS ("68OK").
#pragma once
#include <cstdint>

#include "cartridges/cart_layout.h"

struct cart_expect_t {
    uint32_t where;   // SDRAM offset, or a comm port number when is_port is 1
    int is_port;
    uint32_t value;   // a long (two ports for a port pair) or a port's word
    int is_word;      // 1: a single comm port's word
};

constexpr int CART_EXPECT_LIMIT = 6;   // result places a cartridge reports at most

struct cart_case_t {
    const char *name;               // file name in the build's cartridge folder
    cart_expect_t expect[CART_EXPECT_LIMIT];
    int expect_count;
};

constexpr uint32_t cart_sdram_result(uint32_t at) { return CART_RESULT_SDRAM + at; }

constexpr cart_case_t CART_CASES[] = {
    {"boot.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_MASTER_PASS, 0},
      {2, 1, CART_SLAVE_PASS, 0},
      {6, 1, CART_M68K_PASS, 0},
      {4, 1, CART_BOOT_GO, 1}},
     6},
    {"comm.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_M68K_PASS, 0},
      {4, 1, CART_COMM_ROUNDS, 1},
      {5, 1, CART_COMM_ROUNDS, 1},
      {6, 1, CART_COMM_ROUNDS, 1}},
     6},
    {"dreq.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_M68K_PASS, 0},
      {6, 1, CART_DREQ_SENT, 1}},
     4},
    {"hello.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_M68K_PASS, 0}},
     3},
    {"irq.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_M68K_PASS, 0},
      {6, 1, CART_IRQ_ROUNDS, 1},
      {7, 1, CART_IRQ_ROUNDS, 1},
      {cart_sdram_result(CART_IRQ_SLAVE_BLOCK), 0, CART_IRQ_ROUNDS, 0}},
     6},
    {"cache.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_M68K_PASS, 0},
      {cart_sdram_result(CART_CACHE_RECORD + 4), 0, CART_CACHE_OLD, 0},
      {cart_sdram_result(CART_CACHE_RECORD + 12), 0, CART_CACHE_NEW, 0}},
     5},
    {"pwm.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_M68K_PASS, 0}},
     3},
    {"vdp.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_M68K_PASS, 0},
      {CART_VDP_PORT, 1, 2, 1}},
     4},
    {"reset.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {6, 1, CART_M68K_PASS, 0},
      {cart_sdram_result(CART_RESET_COUNTS), 0, 2, 0},
      {cart_sdram_result(CART_RESET_COUNTS + 4), 0, 2, 0}},
     5},
    {"bank.32x",
     {{cart_sdram_result(CART_RESULT_MASTER), 0, CART_MASTER_PASS, 0},
      {cart_sdram_result(CART_RESULT_SLAVE), 0, CART_SLAVE_PASS, 0},
      {0, 1, CART_M68K_PASS, 0}},
     3},
};

// The hello picture, 320 x 224: pixel (x, y) is a bar of palette index
// (y / HELLO_BAND) & 15 where (x / HELLO_BAR) is even, else index 0. Palette
// entry n (1-15) is 0x8000 | n << 10 | (31 - 2n) << 5 | 2n (priority set,
// so bars cover the Mega Drive plane); entry 0 is 0 without priority, so the
// plane's checker (tile pixel colour 1 where (x & 7) < 4 equals (y & 7) < 4,
// else the backdrop) shows in the gaps and the 32X's black where the plane
// is backdrop.
constexpr int HELLO_BAR = 16;
constexpr int HELLO_BAND = 8;
constexpr int HELLO_CHECKER = 4;

// No SH-2 took an unexpected exception while the long here is zero.
constexpr uint32_t CART_FAULT_AT = cart_sdram_result(CART_RESULT_FAULT);

#ifdef ZELK_CARTRIDGE_DIR
constexpr const char *CART_DIR = ZELK_CARTRIDGE_DIR;   // the build's cartridges, when built
#endif
