// Plane B's decoded rows kept between frames: over a sequence of changes to
// everything the wide plane is made from (scrolls, name table entries, tile
// patterns, colours, the backdrop, the plane's size and address), each draw
// must give exactly the wide rows of a full redraw (every row decoded afresh),
// and the sequence must really change the picture, so that rows kept when
// they should have been decoded again show up as differences.
#include "picture_kit.h"

#include "core/core.h"
#include "picture/layers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using wide_t = uint16_t[LAYER_ROWS][PLANE_B_WIDE];
wide_t kept, whole, before;

// Draws with the kept rows, then again from nothing; the number of pixels
// that differ between the two.
int differing_from_whole_redraw(void)
{
    layers_draw_plane_b();
    memcpy(kept, layers.plane_b, sizeof kept);
    layers_plane_b_forget();
    layers_draw_plane_b();
    memcpy(whole, layers.plane_b, sizeof whole);
    int n = 0;
    for (int r = 0; r < LAYER_ROWS; r++)
        for (int x = 0; x < PLANE_B_WIDE; x++)
            n += kept[r][x] != whole[r][x];
    return n;
}

int changed_since_before(void)
{
    int n = 0;
    for (int r = 0; r < LAYER_ROWS; r++)
        for (int x = 0; x < PLANE_B_WIDE; x++)
            n += whole[r][x] != before[r][x];
    return n;
}

void write_word(uint32_t address, uint16_t value)
{
    kit_vdp_write_vram(address, &value, 1);
}

// A tile pattern: every pixel (row, column) = (row * 3 + column + seed) % 15 + 1.
void write_tile(uint32_t tile, uint32_t seed)
{
    uint16_t words[16];
    for (uint32_t row = 0; row < 8; row++) {
        uint32_t bits = 0;
        for (uint32_t col = 0; col < 8; col++)
            bits |= ((row * 3 + col + seed) % 15 + 1) << (28 - 4 * col);
        words[row * 2] = (uint16_t)(bits >> 16);
        words[row * 2 + 1] = (uint16_t)bits;
    }
    kit_vdp_write_vram(tile * 32, words, 16);
}

struct step_t {
    const char *what;
    std::function<void()> change;
    bool changes_picture;
};

} // namespace

TEST(PlaneBReuse, EveryDrawEqualsAFullRedrawOverAChangingSequence)
{
    pkit_reset();
    // Plane B at 0xE000, 64 x 32 cells (register 16 = 0x01), the scroll
    // table at 0xFC00; the kit's tiles 1-4 with varied entries.
    const std::vector<step_t> steps = {
        {"first draw", [] {}, true},
        {"nothing changed", [] {}, false},
        {"horizontal scroll", [] { pkit_plane_b(0x01, 37, 0); }, true},
        {"vertical scroll", [] { pkit_plane_b(0x01, 37, 21); }, true},
        {"an entry of a visible cell row names another tile",
         [] { write_word(0xE000 + 2 * (64 * 5 + 9), 0x2003); }, true},
        {"the pattern of a tile the plane uses", [] { write_tile(2, 7); }, true},
        {"a tile the plane does not use", [] { write_tile(40, 3); }, false},
        {"a colour of a palette line in use", [] { kit_vdp_write_cram(17, 0x0E4A); }, true},
        {"a colour of the backdrop's entry", [] { kit_vdp_write_cram(0, 0x0246); }, true},
        {"the backdrop register", [] { kit_vdp_register(7, 0x05); }, true},
        // Rows out of sight change, then come into view.
        {"scroll down half the plane", [] { pkit_plane_b(0x01, 37, 128); }, true},
        // Lines 104-119 are out of sight at this scroll (cell rows 13 and 14).
        {"an entry of a cell row out of sight", [] { write_word(0xE000 + 2 * (64 * 13 + 3), 0x0004); }, false},
        {"scroll back", [] { pkit_plane_b(0x01, 37, 0); }, true},
        {"the plane 32 cells wide", [] { pkit_plane_b(0x00, 37, 0); }, true},
        {"the name table moved", [] { kit_vdp_register(4, 0x06); }, true},
        {"an entry in the moved table", [] { write_word(0xC000 + 2 * (32 * 10 + 4), 0x0801); }, true},
        {"the plane 128 cells wide", [] { pkit_plane_b(0x03, 901, 3); }, true},
    };
    layers_plane_b_forget();
    for (const step_t &s : steps) {
        memcpy(before, whole, sizeof before);
        s.change();
        ASSERT_EQ(differing_from_whole_redraw(), 0) << s.what;
        if (s.changes_picture)
            EXPECT_GT(changed_since_before(), 0) << s.what << ": the step changes nothing";
        else
            EXPECT_EQ(changed_since_before(), 0) << s.what;
    }
}
