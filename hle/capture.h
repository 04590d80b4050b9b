// Scene capture: watches the 68000 / SH2 scene protocol through the machine's
// hooks and keeps the pictures the builder makes from it.
//
// One game tick: the 68000 writes the scene command (2 a race picture, 5
// another 3D picture) into the low byte of the first communication word, then
// streams the scene block into SDRAM through the DREQ FIFO. When the block's
// last word (0x0600C9FE) lands, the block is copied, kept as the newer of two
// snapshots and built into a free one of three pictures (`latest`). The master
// SH2 writing 1 into the second communication word marks that picture
// `finished`; the next frame end at which the 32X frame-buffer select bit has
// changed makes it `shown`.
//
// Example: command 2 written, block captured into picture 0 (latest 0),
// master reports 1 (finished 0), the VDP flips: hle_on_frame_end returns
// picture 0 and hle_shown keeps returning it until the next flip.
#pragma once
#include <cstdint>
#include "hle/scene.h"
#include "hle/game_memory.h"

constexpr int HLE_PICTURES = 3;
constexpr int HLE_SNAPSHOTS = 2;
constexpr int HLE_NONE = -1;

constexpr uint8_t HLE_COMMAND_RACE = 2;
constexpr uint8_t HLE_COMMAND_OTHER_3D = 5;

struct hle_snapshot_t {
    uint8_t block[HLE_SCENE_BLOCK_BYTES];
    int32_t command;
    int32_t frame;              // frame_count at capture
};

struct hle_capture_t {
    uint8_t command;            // last scene command the 68000 wrote
    hle_snapshot_t snapshots[HLE_SNAPSHOTS];   // oldest first
    int32_t snapshot_count;     // 0 to 2
    int32_t scenes_taken;       // scenes captured since start
    int32_t frame_count;        // emulated frames ended since start
    hle_picture_t frames[HLE_PICTURES];
    int32_t latest;             // picture built from the newest capture, or -1
    int32_t finished;           // picture the master SH2 last reported finished
    int32_t shown;              // picture the game shows now
    int32_t shown_buffer;       // frame-buffer select bit at the last frame end, -1 before
};

// The one capture state: lives for the whole run, written only by the entry
// points below (the in-between builder reads the snapshots and counters).
extern hle_capture_t hle_capture;

// cpu 0 = 68000, 1 = master SH2, 2 = slave SH2; reg = byte offset in the 32X
// system registers (0x20 is the first communication word); size 1 or 2.
void hle_on_comm_write(uint32_t cpu, uint32_t reg, uint32_t value, uint32_t size);
// SH2 destination address of a word the DREQ DMA has just written.
void hle_on_dreq_write(uint32_t address);
// After every emulated frame: the picture that has just come on display, or null.
const hle_picture_t *hle_on_frame_end(void);
const hle_picture_t *hle_shown(void);
int32_t hle_scene_count(void);
// Forgets every picture and snapshot (after a saved state is loaded).
void hle_reset(void);
