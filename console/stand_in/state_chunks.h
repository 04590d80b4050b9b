// The stand-in machine's chunks of the state file (the file and its
// identity chunk: core/state_image.h) and how its memories and registers are
// packed into them.
//
// Chunks in the order they are written, with fixed lengths (variable ones are
// the stand-in's own sizes, 0 in the table's length column):
//    1 M68K state 96     2 RAM 65536      6 VSRAM 128       24 IO 16
//   61 (devices) var    60 (YM2612) var  59 (YM timers) var 10 PSG 112
//    9 Z80 state 96      4 ZRAM 8192      3 VRAM 65536       5 CRAM 128
//    7 emu state 32     58 (VDP) var      8 VIDEO 64        26 MSH2 160
//   27 MSH2 data 4096   28 MSH2 peri 512 29 SSH2 160        30 SSH2 data 4096
//   31 SSH2 peri 512    32 32X system regs 192               33 M68K BIOS 256
//   34 MSH2 BIOS 2048   35 SSH2 BIOS 1024 36 SDRAM 262144   37 DRAM 262144
//   38 32X palette 512  39 32X events 64
//
// Inside the chunks: memories in the console's byte order; word memories
// (VSRAM, CRAM, 32X palette) as big-endian words; packed contexts as
// little-endian 32-bit fields. The stand-in has no sound chips, Z80, BIOS or
// event queue: those chunks are written as zeros of their length.
//   M68K state: D0-D7, A0-A7, pc, sr (72 bytes), zeros.
//   emu state: frame number, audio carry as a 64-bit double, zeros.
//   VDP (58, 16 bytes): port address, access code, pending half, fill pending.
//   VIDEO: the 32 VDP registers, zeros.
//   MSH2 / SSH2: last reported pc, interrupt mask, zeros.
//   32X system regs: 24 system register words, 8 VDP register words,
//     requested frame buffer, 8 DREQ FIFO words (each 16-bit little-endian),
//     then FIFO word count and words still to come (32-bit), zeros.
//   devices (61, 16 bytes): pad-1 buttons (16-bit), zeros.
//
// Example: a saved machine whose D0 is 0x12345678 starts chunk 1 with the
// bytes 78 56 34 12 right after its id byte 01 and length bytes 60 00 00 00.
#pragma once
#include <cstdint>

#include "core/state_image.h"

constexpr int STATE_CHUNK_COUNT = 29;
// The layout of the packed contexts (chunks 1, 9, 26, 29 and the variable
// chip chunks). Raised whenever any of them changes, so that a state written
// by another layout is refused instead of misread.
constexpr uint32_t STAND_IN_CONTEXT_FORMAT = 1;

extern const state_chunk_t state_chunks[STATE_CHUNK_COUNT];

// The staging image: every chunk's data at its length. Lives for the whole
// run; written by state_pack and by the loader, read by state_unpack.
uint8_t *state_chunk_data(int chunk);
// Machine -> image (all chunks), image -> machine (all chunks, values made
// safe: counts clamped, the audio carry kept in 0..1).
void state_pack(void);
void state_unpack(void);

// The image as the state file takes it.
extern const state_image_t stand_in_state_image;
