// The scene builder over any 2560-byte scene block, any ROM and SDRAM
// contents and every setting's range: a build ends, says 0 or 1, and a built
// picture is well formed (at most 8192 polygons, the HUD's start within them,
// 3 or 4 corners each, a known facing result, exact corners that are finite).
//
// Input: byte 0 the switches (bit 0 far view, 1 detailed opponents, 2 the
// near limit, 3 command 5 instead of 2), byte 1 far_tiles (0-31), byte 2 the
// side reach (512 + 8 x byte), then the scene block, then patches of the
// game's memory, each: one byte (bit 0: SDRAM, else ROM), three bytes of
// offset, one byte of length, the bytes. The ROM starts as the scene kit
// leaves it (the game's sine table and nothing else) and is put back after
// every input.
#include "fuzz_common.h"
#include "console/stand_in/stand_in.h"
#include "hle/builder.h"
#include "hle/far_view.h"
#include "hle/options.h"
#include "hle/scene_block.h"
#include "support/scene_kit.h"

#include <cmath>
#include <cstring>

constexpr size_t HEADER = 3;
constexpr int MAX_PATCHES = 64;

struct patch_t {
    uint8_t *at;
    uint32_t length;
};

static uint8_t original_rom[KIT_ROM_SIZE];
static uint8_t original_sdram[MACHINE_SDRAM_SIZE];

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    kit_reset();
    memcpy(original_rom, machine.rom, sizeof original_rom);
    memcpy(original_sdram, machine.sdram, sizeof original_sdram);
    return 0;
}

// As the shell passes the settings on (the far view's distance rule).
static void apply_settings(uint8_t switches, int far_tiles, int side_reach)
{
    hle_set_far_view(switches & 1);
    int distance = 4080;
    if (far_tiles >= 4) distance = far_tiles >= 16 ? 16384 : far_tiles * 1024;
    hle_set_far_view_distance(distance);
    hle_set_far_view_tiles(far_tiles);
    hle_set_detailed_opponents(switches >> 1 & 1);
    hle_set_near_limit(switches >> 2 & 1);
    hle_set_side_reach(side_reach);
}

static void check_picture(const hle_picture_t &p)
{
    FUZZ_CHECK(p.polygon_count >= 0 && p.polygon_count <= HLE_MAX_POLYGONS);
    FUZZ_CHECK(p.hud_from >= 0 && p.hud_from <= p.polygon_count);
    for (int i = 0; i < p.polygon_count; i++) {
        const hle_polygon_t &q = p.polygons[i];
        FUZZ_CHECK(q.corners == 3 || q.corners == 4);
        FUZZ_CHECK(q.drawn_with >= 0 && q.drawn_with <= 2);
        // A 3D polygon's colour bit 0 says 3 corners (emit sets it); a HUD
        // polygon keeps the data's colour word, whose bit 0 is the data's own.
        if (i < p.hud_from) FUZZ_CHECK(((q.colour & 1) != 0) == (q.corners == 3));
        for (int c = 0; c < 4; c++) {
            if (std::isnan(q.fx[c]) || std::isnan(q.fy[c]))
                fprintf(stderr, "polygon %d of %d (HUD from %d) corner %d: %g %g x %d y %d colour %04x\n", i,
                        p.polygon_count, p.hud_from, c, q.fx[c], q.fy[c], q.x[c], q.y[c], q.colour);
            FUZZ_CHECK(!std::isnan(q.fx[c]) && !std::isnan(q.fy[c]));
            // (A negative scene near word lets corners behind the eye through,
            // with negative depths, as the game's own arithmetic would.)
            FUZZ_CHECK(std::isfinite(q.fx[c]) && std::isfinite(q.fy[c]) && std::isfinite(q.depth[c]));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HEADER + HLE_SCENE_BLOCK_BYTES)
        return 0;
    apply_settings(data[0], data[1] & 31, 512 + 8 * data[2]);
    const int command = data[0] & 8 ? 5 : 2;
    patch_t patches[MAX_PATCHES];
    int patch_count = 0;
    for (size_t at = HEADER + HLE_SCENE_BLOCK_BYTES; at + 5 <= size && patch_count < MAX_PATCHES;) {
        const int sdram = data[at] & 1;
        const uint32_t limit = sdram ? MACHINE_SDRAM_SIZE : KIT_ROM_SIZE;
        const uint32_t offset = ((uint32_t)data[at + 1] << 16 | (uint32_t)data[at + 2] << 8 | data[at + 3]) % limit;
        uint32_t length = data[at + 4];
        at += 5;
        if (length > size - at) length = (uint32_t)(size - at);
        if (length > limit - offset) length = limit - offset;
        uint8_t *target = (sdram ? machine.sdram : machine.rom) + offset;
        memcpy(target, data + at, length);
        patches[patch_count++] = patch_t{target, length};
        at += length;
    }
    // The grid cache and the last walk belong to the ROM as it was.
    hle_far_view_forget();
    hle_scene_load(data + HEADER);
    static hle_picture_t picture;
    const int built = hle_build(command, &picture);
    FUZZ_CHECK(built == 0 || built == 1);
    if (built) check_picture(picture);
    for (int i = 0; i < patch_count; i++) {
        const bool sdram = patches[i].at >= machine.sdram && patches[i].at < machine.sdram + MACHINE_SDRAM_SIZE;
        const uint8_t *from = sdram ? original_sdram + (patches[i].at - machine.sdram)
                                    : original_rom + (patches[i].at - machine.rom);
        memcpy(patches[i].at, from, patches[i].length);
    }
    return 0;
}
