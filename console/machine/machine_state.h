// The machine in the state file: every chip's packed context and memory as
// the file's chunks, in the file's order, and back. The chips own their
// chunks' layouts; this module owns the order, the memories no chip owns and
// two small chunks:
//   7  "emu state" 32 bytes, little-endian: 0-7 the frame's start (MCLK),
//      then as signed 32-bit numbers counted from that start: 8 the
//      scheduler's time (MCLK), 12 the 68000's cycles handed out, 16/20 the
//      master's/slave's cycles run, 24 the Z80's T-states, 28 the VDP's time
//      (MCLK); each in its processor's own unit and origin (the frame start
//      converted to that unit, rounded down)
//   24 "IO" 16 bytes: 0 pad 1 data, 1 pad 1 control, 2-5 the buttons; rest 0
// the pad's chunk 61 (machine_pad.h), written right after chunk 24 (a state
// without it leaves the pad's count as after power-on), and one chunk
// shared with a chip:
//   60 the YM2612's chunk (YM_STATE_SIZE bytes, ym2612_state.h) followed by
//      the mixer's (MIXER_STATE_SIZE bytes, mixer_state.h): the carried
//      output time and the held samples, without which a loaded state would
//      not give the same sound. They go here because the mixer is the
//      sound's last stage and this is the sound's variable chunk; chunk 7 is
//      full, and chunk 61 belongs to the I/O devices, reset when it is
//      missing, which the sound must not be. A chunk 60 of the YM's bytes
//      alone is taken too: the mixer then starts as after power-on.
// and the memories: 2 RAM, 33 the 68000 vector area, 34/35 the SH-2 boot
// ROM areas, 36 SDRAM. After the 32X's chunks come two of the machine's own:
//   121/122 the master's/slave's cache tags (SH2_CACHE_TAG_PACK_BYTES,
//      sh2_cache.h). Without them a cache would come back purged, and a
//      line the cache still held while memory changed behind it (written
//      through the other processor, or by DMA) would read the new value
//      after the load but the old one in the run the state was taken from.
//      A state without them (or a reader that skips them) purges the caches.
// A state is taken between frames.
// Example: a state saved after 10 frames holds in chunk 7 the frame start
// 10 * 896040 = 8960400 (bytes 90 B9 88 00 00 00 00 00).
#pragma once
#include <cstdint>

#include "console/machine/machine.h"
#include "console/mixer/mixer_state.h"
#include "console/ym2612/ym2612_state.h"

constexpr int MACHINE_STATE_EMU_CHUNK = 7;
constexpr int MACHINE_STATE_EMU_SIZE = 32;
constexpr int MACHINE_STATE_IO_CHUNK = 24;
constexpr int MACHINE_STATE_IO_SIZE = 16;
constexpr int MACHINE_STATE_MSH2_TAGS_CHUNK = 121, MACHINE_STATE_SSH2_TAGS_CHUNK = 122;
constexpr uint32_t MACHINE_STATE_SOUND_SIZE = YM_STATE_SIZE + MIXER_STATE_SIZE;   // chunk 60
constexpr uint32_t MACHINE_STATE_CHUNK_LIMIT = 0x40000;   // the largest chunk (SDRAM, DRAM)

// Receives one chunk; returns 1, or 0 to stop the save.
typedef int (*machine_chunk_writer_fn)(void *user, int id, const uint8_t *data, uint32_t size);

// Writes every chunk in the file's order through `writer` using `scratch`
// (MACHINE_STATE_CHUNK_LIMIT bytes). 1 when every write succeeded.
int machine_state_save(const machine_t *m, machine_chunk_writer_fn writer, void *user, uint8_t *scratch);
// Takes one chunk (1; 0 for an unknown id or a chunk its owner refuses).
// A load is the chunks of one file, then machine_state_loaded.
int machine_state_load_chunk(machine_t *m, int id, const uint8_t *data, uint32_t size);
// After the chunks, before machine_state_loaded: 1 when the times the chunks
// gave fit together (the 68000's own cycle count and cycles left, the 32X
// VDP's clock and the VDP's hold on the 68000 within a frame of the frame's
// start). Each chunk may be well formed alone and still leave a machine that
// would spend minutes catching one processor up: such a state is refused
// whole.
int machine_state_consistent(const machine_t *m);
// After the chunks: rebuilds what depends on them (the pad without its chunk
// starts afresh, a cache without its tags is purged).
void machine_state_loaded(machine_t *m);
