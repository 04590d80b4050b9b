// Scenes for the picture tests; see scene_kit.h.
#include "console_vdp/scene_kit.h"

#include <gtest/gtest.h>

#include <cstring>

void set_layout(vdp_kit_t *k)
{
    kit_register(k, 2, PLANE_A >> 10);
    kit_register(k, 3, WINDOW >> 10);
    kit_register(k, 4, PLANE_B >> 13);
    kit_register(k, 5, SPRITES >> 9);
    kit_register(k, 13, HSCROLL >> 10);
    kit_register(k, 7, 0x21);
}

// Tiles whose pixels are transparent one time in three.
void random_tiles(vdp_kit_t *k, kit_random_t *r)
{
    static uint16_t words[TILES * 16];
    for (int i = 0; i < TILES * 16; i++) {
        uint16_t w = 0;
        for (int n = 0; n < 4; n++) {
            uint32_t x = kit_next(r);
            w = (uint16_t)(w << 4 | (x % 3 == 0 ? 0 : 1 + (x >> 8) % 15));
        }
        words[i] = w;
    }
    kit_vram_words(k, 0, words, TILES * 16);
}

// Name-table words with every flag: priority on one entry in `high_share`.
void random_names(vdp_kit_t *k, kit_random_t *r, uint32_t table, int count, int high_share)
{
    static uint16_t words[8192];
    for (int i = 0; i < count; i++) {
        uint32_t x = kit_next(r);
        uint16_t entry = (uint16_t)((x % TILES) | (x >> 11 & 0x7800));
        if ((int)(x >> 20) % high_share == 0)
            entry |= 0x8000;
        else
            entry &= 0x7FFF;
        words[i] = entry;
    }
    kit_vram_words(k, table, words, count);
}

void random_cram(vdp_kit_t *k, kit_random_t *r)
{
    for (int i = 0; i < 64; i++)
        kit_cram(k, i, (uint16_t)(kit_next(r) & 0x0EEE));
}

// Tiles, colours and both planes' names (one entry in `high_a` / `high_b`
// of high priority).
void random_planes(vdp_kit_t *k, kit_random_t *r, int count, int high_a, int high_b)
{
    random_tiles(k, r);
    random_cram(k, r);
    random_names(k, r, PLANE_A, count, high_a);
    random_names(k, r, PLANE_B, count, high_b);
}

void sprites_off(vdp_kit_t *k)
{
    static const uint16_t none[4] = { 0, 0, 0, 0 };
    kit_vram_words(k, SPRITES, none, 4);
}

// Runs a frame and compares every visible line with the model.
void expect_frame_matches(vdp_kit_t *k, model_state_t *st)
{
    kit_run_frame(k);
    int top = (VDP_SCREEN_ROWS - k->chip.visible_lines) / 2;
    int width = model_width(&k->chip), left = (VDP_SCREEN_WIDTH - width) / 2;
    uint8_t want[VDP_SCREEN_WIDTH];
    int failed = 0;
    for (int line = 0; line < k->chip.visible_lines && failed < 3; line++) {
        model_line(&k->chip, line, st, want);
        const uint8_t *got = kit_row_bytes(k, top + line) + left;
        if (memcmp(got, want, (size_t)width) != 0) {
            int x = 0;
            while (got[x] == want[x])
                x++;
            ADD_FAILURE() << "line " << line << " differs first at x " << x << ": got 0x" << std::hex
                          << (int)got[x] << ", model 0x" << (int)want[x];
            failed++;
        }
    }
}

// 80 linked sprites crowded into a band of lines, so that many lines hold
// more than 20 sprites or more than 40 cells; sprite 30 sits at x = 0 and
// masks the sprites after it where an earlier one on its lines has x != 0.
void crowd_sprites(vdp_kit_t *k, kit_random_t *r, int operators)
{
    static uint16_t table[VDP_MAX_SPRITES * 4];
    for (int i = 0; i < VDP_MAX_SPRITES; i++) {
        uint32_t x = kit_next(r);
        // Mostly one cell wide, so that lines pass 20 sprites before 40 cells.
        int size = (int)(x & 3) | (i % 4 == 0 ? (int)(x & 12) : 0);
        int y = 128 + 40 + (int)(x >> 4) % 100;
        int sx = 128 - 16 + (int)(x >> 12) % 340;
        int link = i + 1 < VDP_MAX_SPRITES ? i + 1 : 0;
        uint16_t attr = (uint16_t)((x >> 20) % TILES | (kit_next(r) & 0xF800));
        if (operators && i % 5 == 0)
            attr = (uint16_t)(0x6000 | (attr & 0x9FFF));   // palette line 3: colours 14 and 15 operate
        if (i == 30)
            sx = 0, y = 128 + 60;
        table[i * 4 + 0] = (uint16_t)y;
        table[i * 4 + 1] = (uint16_t)(size << 8 | link);
        table[i * 4 + 2] = attr;
        table[i * 4 + 3] = (uint16_t)sx;
    }
    kit_vram_words(k, SPRITES, table, VDP_MAX_SPRITES * 4);
}
