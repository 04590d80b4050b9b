// Scene capture: the protocol watcher of capture.h.
#include "hle/capture.h"
#include "hle/scene_block.h"
#include "hle/builder.h"
#include "hle/smooth.h"
#include "core/core.h"
#include <cstring>

// Before the first capture, `latest`, `finished`, `shown` and `shown_buffer` start at -1. The
// select bit read at a frame end is never -1, so the first frame end with a 32X counts as a flip.
hle_capture_t hle_capture = {
    0, {}, 0, 0, 0, {}, HLE_NONE, HLE_NONE, HLE_NONE, HLE_NONE,
};

// Communication ports as the hook reports them.
constexpr uint32_t COMM_SCENE_COMMAND = 0x20;      // 68000 -> SH2s: scene command
constexpr uint32_t COMM_MASTER_STATUS = 0x22;      // master SH2: 1 = picture drawn
constexpr uint32_t COMM_PICTURE_DONE = 1;

static int is_3d_command(uint32_t command)
{
    return command == HLE_COMMAND_RACE || command == HLE_COMMAND_OTHER_3D;
}

void hle_on_comm_write(uint32_t cpu, uint32_t reg, uint32_t value, uint32_t size)
{
    // The scene protocol lives in the low byte of each port; a byte write to
    // the port's high byte says nothing.
    if (size == 1 && (reg & 1) == 0) return;
    const uint32_t byte = value & 0xFF;
    // Dropping bit 0 maps a word write at 0x20 and a byte write at 0x21 to the same port. Example:
    // byte 2 written at 0x21 gives port 0x20 and command 2.
    const uint32_t port = reg & ~1u;
    if (cpu == 0 && port == COMM_SCENE_COMMAND) {
        hle_capture.command = (uint8_t)byte;
        // Without a 3D command `latest` is cleared, so a later picture-done report sets `finished`
        // to -1.
        if (!is_3d_command(byte)) hle_capture.latest = HLE_NONE;
    } else if (cpu == 1 && port == COMM_MASTER_STATUS && byte == COMM_PICTURE_DONE) {
        hle_capture.finished = hle_capture.latest;
    }
}

static void take_snapshot(const uint8_t *block)
{
    hle_capture_t &c = hle_capture;
    // The newer snapshot moves down before being overwritten, which keeps the pair oldest first.
    c.snapshots[0] = c.snapshots[1];
    memcpy(c.snapshots[1].block, block, HLE_SCENE_BLOCK_BYTES);
    c.snapshots[1].command = c.command;
    c.snapshots[1].frame = c.frame_count;
    if (c.snapshot_count < HLE_SNAPSHOTS) c.snapshot_count++;
}

// With three pictures and at most two held (finished, shown) one is free.
static int32_t free_picture(void)
{
    for (int32_t i = 0; i < HLE_PICTURES; i++)
        if (i != hle_capture.finished && i != hle_capture.shown) return i;
    return 0;
}

void hle_on_dreq_write(uint32_t address)
{
    // Earlier words of the stream are ignored, so the block is copied only once it is complete.
    if ((address & HLE_CACHE_THROUGH_FOLD) != HLE_SCENE_LAST_WORD) return;
    if (!is_3d_command(hle_capture.command)) return;
    const uint8_t *sdram = core_sdram();
    if (!sdram) return;
    static uint8_t block[HLE_SCENE_BLOCK_BYTES];
    memcpy(block, sdram + (HLE_SCENE_BLOCK_ADDRESS - HLE_SDRAM_BASE), HLE_SCENE_BLOCK_BYTES);
    hle_capture.scenes_taken++;
    take_snapshot(block);
    // The picture is chosen before building, so the build never writes over the finished or shown
    // picture. A failed build sets `latest` back to -1.
    hle_capture.latest = free_picture();
    hle_scene_load(block);
    if (!hle_build(hle_capture.command, &hle_capture.frames[hle_capture.latest]))
        hle_capture.latest = HLE_NONE;
}

const hle_picture_t *hle_on_frame_end(void)
{
    hle_capture.frame_count++;
    if (!core_32x_present()) return nullptr;
    const uint16_t *regs = core_32x_vdp_regs();
    if (!regs) return nullptr;
    const int32_t bit = regs[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT;
    // Returns null unless the select bit changed since the last frame end.
    if (bit == hle_capture.shown_buffer) return nullptr;
    hle_capture.shown_buffer = bit;
    // `shown` may become -1 here, and `hle_shown` then returns null.
    hle_capture.shown = hle_capture.finished;
    return hle_shown();
}

const hle_picture_t *hle_shown(void)
{
    const int32_t i = hle_capture.shown;
    return i >= 0 && i < HLE_PICTURES ? &hle_capture.frames[i] : nullptr;
}

int32_t hle_scene_count(void) { return hle_capture.scenes_taken; }

void hle_reset(void)
{
    // `command`, `scenes_taken` and `frame_count` survive a reset.
    hle_capture.shown = HLE_NONE;
    hle_capture.finished = HLE_NONE;
    hle_capture.latest = HLE_NONE;
    hle_capture.shown_buffer = HLE_NONE;
    hle_capture.snapshot_count = 0;
    hle_smooth_forget();
}
