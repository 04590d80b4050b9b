// The scene block and the ROM are the game's data and may be anything: random
// blocks, random models and random tables must build without reading or
// writing outside any buffer (the sanitizer build checks that) and without
// endless loops, and the picture must stay well formed.
#include <gtest/gtest.h>
#include <random>
#include "support/scene_kit.h"
#include "hle/geometry.h"
#include "console/stand_in/stand_in.h"
#include "hle/capture.h"
#include "hle/options.h"

namespace {

constexpr uint32_t RANDOM_ROM_AREA = 0x40000;      // models and the sine table live here
constexpr int ROUNDS = 60;

// An address the builder will follow: mostly into the random ROM area or
// SDRAM, sometimes anything at all.
uint32_t random_address(std::mt19937 &rng)
{
    switch (rng() % 4) {
    case 0: return 0x02000000 + (rng() % RANDOM_ROM_AREA);
    case 1: return 0x06000000 + (rng() % 0x40000);
    case 2: return 0x22000000 + 0x25B00 + (rng() % 0x200);
    default: return (uint32_t)rng();
    }
}

void randomise(std::mt19937 &rng)
{
    for (uint32_t i = 0; i < RANDOM_ROM_AREA; i++) machine.rom[i] = (uint8_t)rng();
    for (uint32_t i = 0x25B00; i < 0x28000; i++) machine.rom[i] = (uint8_t)rng();
    for (uint32_t i = 0x158E0; i < 0x15900; i++) machine.rom[i] = (uint8_t)rng();
    for (uint32_t i = 0; i < sizeof machine.sdram; i++) machine.sdram[i] = (uint8_t)rng();
    for (int k = 0; k < 64; k++) kit_scene32(4 * k, random_address(rng));
    for (int k = 0; k < 115; k++) kit_scene32(0x100 + 20 * k + 16, random_address(rng));
    // Small type words so that objects are placed and drawn, not just skipped.
    for (int k = 0; k < 115; k++) kit_scene16(0x100 + 20 * k, (uint16_t)(rng() % 4));
    kit_scene16(0x10E, (uint16_t)(rng() % 2 ? rng() % 80 : rng()));
    hle_options.far_view = rng() % 2;
    hle_options.detailed_opponents = rng() % 2;
    hle_options.near_limit = rng() % 2;
}

TEST(Robustness, RandomScenesAndRomsBuildWellFormedPictures)
{
    kit_reset();
    std::mt19937 rng(20261214);
    testing::internal::CaptureStderr();          // oversized models report themselves
    for (int round = 0; round < ROUNDS; round++) {
        randomise(rng);
        const hle_picture_t *p = kit_capture(rng() % 2 ? 2 : 5);
        if (!p) continue;
        ASSERT_GE(p->polygon_count, 0);
        ASSERT_LE(p->polygon_count, HLE_MAX_POLYGONS);
        ASSERT_GE(p->hud_from, 0);
        ASSERT_LE(p->hud_from, p->polygon_count);
        for (int i = 0; i < p->polygon_count; i++) {
            const hle_polygon_t &q = p->polygons[i];
            ASSERT_TRUE(q.corners == 3 || q.corners == 4);
            // 3D polygons carry their corner count in colour bit 0; HUD
            // polygons keep the colour word as the game wrote it.
            if (i < p->hud_from) {
                ASSERT_EQ((q.colour & 1) != 0, q.corners == 3);
            }
            ASSERT_GE(q.drawn_with, 0);
            ASSERT_LE(q.drawn_with, 2);
        }
    }
    testing::internal::GetCapturedStderr();
    kit_reset();
}

// A model stops after 4096 polygon records even when its data goes on: 4096
// quads that face away (they cost no budget) and then a visible one, which
// is never drawn; with one record fewer before it, it is.
TEST(Robustness, ModelsStopAtThePolygonCap)
{
    for (int before : {HLE_MAX_MODEL_POLYGONS, HLE_MAX_MODEL_POLYGONS - 1}) {
        SCOPED_TRACE(before);
        kit_reset();
        kit_camera_at(0, 0, 0);
        const uint32_t at = 0x100000;
        const int16_t corners[4][3] = {{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}};
        kit_rom16(at, 4);
        for (int i = 0; i < 4; i++)
            for (int j = 0; j < 3; j++) kit_rom16(at + 4 + 6 * (uint32_t)i + 2 * (uint32_t)j, (uint16_t)corners[i][j]);
        uint32_t cursor = at + 4 + 24;
        auto quad = [&](uint16_t flags, uint16_t colour, int a, int b, int c, int d) {
            const uint16_t w[6] = {flags, colour, (uint16_t)(a << 4), (uint16_t)(b << 4), (uint16_t)(c << 4),
                                   (uint16_t)(d << 4)};
            for (uint16_t x : w) {
                kit_rom16(cursor, x);
                cursor += 2;
            }
        };
        for (int i = 0; i < before; i++) quad(0x0010, 0x1100, 0, 3, 2, 1);   // facing away
        quad(0x0000, 0x2200, 0, 1, 2, 3);
        kit_rom16(cursor, 0x0C00);
        kit_record(59, {1, 0, 0, 0x40, 0, 0, 0, 0x100, kit_rom_address(at)});
        const hle_picture_t *p = kit_capture(2);
        ASSERT_NE(p, nullptr);
        int visible = 0;
        for (int i = 0; i < p->polygon_count; i++) visible += p->polygons[i].colour == 0x2200;
        EXPECT_EQ(visible, before < HLE_MAX_MODEL_POLYGONS ? 1 : 0);
    }
}

TEST(Robustness, ModelsWithoutAnEndMarkStop)
{
    // A model whose polygons never end (every flags word a quad) must stop:
    // at the end of mapped memory or after the polygon cap.
    kit_reset();
    kit_camera_at(0, 0, 0);
    kit_record(59, {1, 0, 0, 0x40, 0, 0, 0, 0x100, 0x02000000 + KIT_ROM_SIZE - 0x100});
    for (uint32_t i = KIT_ROM_SIZE - 0x100; i < KIT_ROM_SIZE; i += 2) kit_rom16(i, 0x0000);
    kit_rom16(KIT_ROM_SIZE - 0x100, 1);           // one vertex, then zeros to the end
    EXPECT_NE(kit_capture(2), nullptr);
    // The same model in SDRAM, whose end is followed by unmapped space.
    for (uint32_t i = 0x3F000; i < 0x40000; i += 2) kit_sdram16(i, 0);
    kit_sdram16(0x3F000, 1);
    kit_record(59, {1, 0, 0, 0x40, 0, 0, 0, 0x100, 0x0603F000});
    EXPECT_NE(kit_capture(2), nullptr);
}

} // namespace
