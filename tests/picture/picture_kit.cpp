// The picture test kit; see picture_kit.h.
#include "picture_kit.h"

#include "core/core.h"
#include "console/stand_in/x32_picture.h"
#include "picture/hud.h"
#include "picture/layers.h"
#include "shell/forwarders.h"

#include <cstring>

// Stores the word big-endian, high byte first, and wraps each byte offset modulo the buffer size,
// so a word at the last byte spills its low byte into byte 0.
void pkit_fb_word(int fb, uint32_t byte, uint16_t word)
{
    machine.frame_buffer[fb][byte % MACHINE_FRAME_BUFFER_SIZE] = (uint8_t)(word >> 8);
    machine.frame_buffer[fb][(byte + 1) % MACHINE_FRAME_BUFFER_SIZE] = (uint8_t)word;
}

uint32_t pkit_pixel_offset(int line, int x)
{
    return 2 * (PKIT_LINE_BASE + PKIT_LINE_WORDS * (uint32_t)line) + (uint32_t)x;
}

void pkit_fb_pixel(int fb, int line, int x, uint8_t index)
{
    machine.frame_buffer[fb][pkit_pixel_offset(line, x)] = index;
}

void pkit_32x_register(int n, uint16_t value)
{
    // Register n is the 16-bit word at byte 0x4100 + 2n of the master SH2's space; n = 0 gives
    // 0x4100.
    sh2_poke16(0, 0x4100 + 2 * (uint32_t)n, value);
}

void pkit_plane_b(int size_register, uint16_t hscroll, uint16_t vscroll)
{
    kit_vdp_register(16, size_register);
    const uint16_t words[2] = {0, hscroll};
    // Plane A's word comes first in each scroll table entry, so plane B's scroll is the second
    // word.
    kit_vdp_write_vram(0xFC00, words, 2);
    kit_vdp_write_vsram(1, vscroll);
}

// Tiles 1-4: pixel (row, column) = 1 + (row + column + tile) % 15, so every
// row and column of every tile differs; tile 4 has a transparent column.
static void write_tiles(void)
{
    for (uint32_t tile = 1; tile <= 4; tile++) {
        uint16_t words[16];
        for (uint32_t row = 0; row < 8; row++) {
            uint32_t bits = 0;
            for (uint32_t col = 0; col < 8; col++) {
                // The values run from 1 to 15 and are never 0, so column 5 of tile 4 is the only
                // transparent pixel; tile 1 row 0 column 0 is 2.
                uint32_t pixel = 1 + (row + col + tile) % 15;
                if (tile == 4 && col == 5)
                    pixel = 0;
                // Four bits per pixel, with column 0 in the top nibble.
                bits |= pixel << (28 - 4 * col);
            }
            words[row * 2] = (uint16_t)(bits >> 16);
            words[row * 2 + 1] = (uint16_t)bits;
        }
        // Each tile is 32 bytes, so tile t starts at byte 32t.
        kit_vdp_write_vram(tile * 32, words, 16);
    }
}

// Plane B cells of a 128 x 128 table area: tile 1 + (cx * 3 + cy) % 4,
// palette lines and flips varying with the cell.
static void write_plane_b(void)
{
    static uint16_t entries[64 * 64];
    for (uint32_t i = 0; i < 64 * 64; i++) {
        uint32_t cx = i % 64, cy = i / 64;
        uint16_t entry = (uint16_t)(1 + (cx * 3 + cy) % 4);
        // Bits 13-14 pick the palette line, 0x0800 flips horizontally and 0x1000 vertically.
        entry |= (uint16_t)(((cx + cy) % 4) << 13);
        if (cx % 5 == 2)
            entry |= 0x0800;
        if (cy % 3 == 1)
            entry |= 0x1000;
        entries[i] = entry;
    }
    // 0xE000-0xFBFF: the name table up to the scroll table (3584 entries).
    kit_vdp_write_vram(0xE000, entries, 3584);
}

static void write_colours(void)
{
    // Masking with 0xE keeps each 3-bit channel even; i = 1 gives red 4, green 2, blue 6, which is
    // 0x0624.
    for (int i = 1; i < 64; i++)
        kit_vdp_write_cram(i, (uint16_t)(((i * 5) & 0xE) | ((i * 3) & 0xE) << 4 | ((i * 7) & 0xE) << 8));
    // Entry 0 is the backdrop, made black after the loop, which starts at 1.
    kit_vdp_write_cram(0, 0x0000);
}

void pkit_reset(void)
{
    kit_reset_machine();
    hud_reset();
    memset(&layers, 0, sizeof layers);
    memset(row_captured, 0, sizeof row_captured);
    layers_read_past_buffer_end = 0;
    // layers_init runs on the record just zeroed.
    layers_init();
    zelk_sh2_access_hook = on_sh2_access;
    kit_vdp_register(1, 0x44);
    kit_vdp_register(2, 0x30);
    kit_vdp_register(4, 0x07);
    kit_vdp_register(5, 0x7C);
    kit_vdp_register(7, 0x00);
    kit_vdp_register(13, 0x3F);
    write_tiles();
    write_plane_b();
    write_colours();
    pkit_plane_b(0x00, 0, 0);
    kit_enable_adapter();
    for (int fb = 0; fb < 2; fb++)
        for (uint32_t line = 0; line < 256; line++)
            pkit_fb_word(fb, line * 2, (uint16_t)(PKIT_LINE_BASE + PKIT_LINE_WORDS * line));
    pkit_32x_register(0, 0x0001);
}

void pkit_run_frame(void)
{
    // Frame start and end bracket the emulated frame so the capture covers all of its lines.
    layers_frame_start();
    core_run_frame(0);
    layers_frame_end();
}

uint16_t pkit_reference_pixel(int r, int x)
{
    uint16_t md = layers.md_rgb[r][x];
    if (!layers.has_32x[r])
        return md;
    uint16_t colour = layers.x32_colours[r][layers.x32_index[r][x]];
    // The 32X pixel wins where the Mega Drive pixel is the backdrop or its colour has bit 15 set.
    int in_front = layers.md_index[r][x] == layers.backdrop[r] || (colour & 0x8000);
    return in_front ? x32_rgb565(colour) : md;
}

hle_picture_t *pkit_scene(int first_line, int last_line, int command)
{
    static hle_picture_t scene;
    // Only the fields before polygons are cleared; the polygons are left as they were.
    memset(&scene, 0, offsetof(hle_picture_t, polygons));
    scene.first_line = first_line;
    scene.last_line = last_line;
    scene.command = command;
    scene.camera_t = 1.0;
    return &scene;
}
