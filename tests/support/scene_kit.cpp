// The scene kit; see scene_kit.h.
#include "support/scene_kit.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "support/emulator_kit.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "hle/far_view.h"
#include "hle/matrix.h"
#include <cmath>
#include <cstring>

// One model is staged here at a time, between kit_model_begin and kit_model_end. The vertex store
// holds 1025 vertices of three words each.
static struct {
    uint32_t offset;                // model start in the ROM
    uint16_t vertices[3 * 1024 + 3];
    int vertex_words;
    uint16_t polygons[KIT_MAX_MODEL_WORDS];
    int polygon_words;
} model;

void kit_rom16(uint32_t offset, uint16_t value)
{
    machine.rom[offset] = (uint8_t)(value >> 8);
    machine.rom[offset + 1] = (uint8_t)value;
}

void kit_rom32(uint32_t offset, uint32_t value)
{
    kit_rom16(offset, (uint16_t)(value >> 16));
    kit_rom16(offset + 2, (uint16_t)value);
}

void kit_sdram16(uint32_t offset, uint16_t value)
{
    machine.sdram[offset] = (uint8_t)(value >> 8);
    machine.sdram[offset + 1] = (uint8_t)value;
}

// For example, ROM offset 0x40000 is SH2 address 0x02040000.
uint32_t kit_rom_address(uint32_t offset) { return 0x02000000 + offset; }

constexpr double PI = 3.14159265358979323846;

// The game's table: entry i is sin(i turns / 4096) x 16384, rounded.
static void write_sine_table(void)
{
    for (int i = 0; i < 4096; i++) {
        // Entry 1024 is sin(pi/2) x 16384 = 16384 (0x4000). Entry 3072 is -16384, stored as
        // 0xC000.
        const double v = std::round(std::sin(i * 2.0 * PI / 4096.0) * 16384.0);
        kit_rom16(HLE_SINE_TABLE + 2 * i, (uint16_t)(int16_t)v);
    }
}

void kit_reset(void)
{
    // The scene is set up in the stand-in's memories: the views the builder
    // reads must lead there even after a cartridge ran on the emulator.
    emulator_kit_use_stand_in();
    // The sine table is written after the ROM is zeroed; in the other order the memset would erase
    // it.
    memset(machine.rom, 0, KIT_ROM_SIZE);
    machine.rom_size = KIT_ROM_SIZE;
    memset(machine.sdram, 0, sizeof machine.sdram);
    memset(machine.vdp32x_regs, 0, sizeof machine.vdp32x_regs);
    write_sine_table();
    hle_options = hle_options_t{0, HLE_FAR_VIEW_LIMIT_DEFAULT, HLE_FAR_VIEW_TILES_DEFAULT,
                                HLE_SIDE_REACH_MIN, 0, 0, 0};
    hle_reset();
    hle_far_view_forget();              // the grids of the last ROM are gone
    hle_capture.shown_buffer = 0;       // the machine starts showing buffer 0
    hle_capture.command = 0;
    kit_scene_clear();
}

// Only the staging counters reset here. Nothing reaches the ROM until kit_model_end.
uint32_t kit_model_begin(uint32_t rom_offset)
{
    model.offset = rom_offset;
    model.vertex_words = 0;
    model.polygon_words = 0;
    return kit_rom_address(rom_offset);
}

void kit_vertex(int16_t x, int16_t y, int16_t z)
{
    model.vertices[model.vertex_words++] = (uint16_t)x;
    model.vertices[model.vertex_words++] = (uint16_t)y;
    model.vertices[model.vertex_words++] = (uint16_t)z;
}

void kit_words(const uint16_t *words, int count)
{
    for (int i = 0; i < count; i++) model.polygons[model.polygon_words++] = words[i];
}

// A vertex index is stored shifted left four. For example, vertex 3 becomes 0x30.
static uint16_t index_word(int v) { return (uint16_t)(v << 4); }

void kit_quad(uint16_t flags, uint16_t colour, int a, int b, int c, int d)
{
    // A quad clears bit 0 of both flags and colour; kit_triangle sets it in both and writes one
    // index fewer (five words instead of six).
    const uint16_t w[] = {(uint16_t)(flags & ~1u), (uint16_t)(colour & ~1u), index_word(a),
                          index_word(b), index_word(c), index_word(d)};
    kit_words(w, 6);
}

void kit_triangle(uint16_t flags, uint16_t colour, int a, int b, int c)
{
    const uint16_t w[] = {(uint16_t)(flags | 1u), (uint16_t)(colour | 1u), index_word(a),
                          index_word(b), index_word(c)};
    kit_words(w, 5);
}

// The layout is the vertex count twice, the vertex words, the polygon words, then end mark 0x0C00.
// For a four-vertex quad at 0x40000: counts at 0x40000 and 0x40002, vertices at 0x40004 to
// 0x4001B, quad at 0x4001C to 0x40027, mark at 0x40028, and 0x4002A is returned.
uint32_t kit_model_end(void)
{
    uint32_t at = model.offset;
    kit_rom16(at, (uint16_t)(model.vertex_words / 3));
    kit_rom16(at + 2, (uint16_t)(model.vertex_words / 3));
    at += 4;
    for (int i = 0; i < model.vertex_words; i++, at += 2) kit_rom16(at, model.vertices[i]);
    for (int i = 0; i < model.polygon_words; i++, at += 2) kit_rom16(at, model.polygons[i]);
    kit_rom16(at, 0x0C00);
    return at + 2;
}

void kit_scene_clear(void) { memset(machine.sdram + KIT_SCENE_SDRAM, 0, HLE_SCENE_BLOCK_BYTES); }

void kit_scene16(int offset, uint16_t value) { kit_sdram16(KIT_SCENE_SDRAM + offset, value); }

void kit_scene32(int offset, uint32_t value)
{
    kit_scene16(offset, (uint16_t)(value >> 16));
    kit_scene16(offset + 2, (uint16_t)value);
}

void kit_record(int k, const kit_object &o)
{
    // Each record is 20 bytes: eight words, then the model longword. For example, record 59 starts
    // at block offset 0x59C.
    const int at = 0x100 + 20 * k;
    const uint16_t words[] = {o.type, (uint16_t)o.x, (uint16_t)o.y, (uint16_t)o.z,
                              (uint16_t)o.angle_x, (uint16_t)o.angle_y, (uint16_t)o.angle_z,
                              (uint16_t)o.extra};
    for (int i = 0; i < 8; i++) kit_scene16(at + 2 * i, words[i]);
    kit_scene32(at + 16, o.model);
}

void kit_tiles(const uint32_t *models, int count)
{
    // Tile model addresses fill the block from offset 0, one longword each. The count goes to
    // 0x10E, which is record 0's extra word.
    for (int i = 0; i < count; i++) kit_scene32(4 * i, models[i]);
    kit_scene16(0x10E, (uint16_t)count);
}

void kit_focal(int16_t focal) { kit_scene16(0x0CE, (uint16_t)focal); }
void kit_near(int16_t near_word) { kit_scene16(0x0CC, (uint16_t)near_word); }

void kit_mirror(int on)
{
    machine.sdram[KIT_SCENE_SDRAM + 0x0D4] = on ? 1 : 0;
}

void kit_camera_at(int16_t x, int16_t y, int16_t z)
{
    kit_object camera{2, x, y, z, 0, 0, 0, 0, 0};
    // Record 0's extra word is the tile count: keep what kit_tiles wrote.
    camera.extra = (int16_t)((machine.sdram[KIT_SCENE_SDRAM + 0x10E] << 8) |
                             machine.sdram[KIT_SCENE_SDRAM + 0x10F]);
    kit_record(0, camera);
    kit_focal(0x100);
    kit_near(1);
}

const hle_picture_t *kit_capture(int command)
{
    // The command goes in as a one-byte write by CPU 0 to communication offset 0x21. 0x0600C9FE is
    // the last word of the 0xA00-byte block at 0x0600C000, so the picture is built once the whole
    // block is in.
    hle_on_comm_write(0, 0x21, (uint32_t)command, 1);
    hle_on_dreq_write(0x0600C9FE);
    const int32_t latest = hle_capture.latest;
    return latest >= 0 ? &hle_capture.frames[latest] : nullptr;
}

void kit_set_fb_select(int bit)
{
    // The whole register is written, so every bit but the select bit is cleared.
    machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] = (uint16_t)(bit ? CORE_32X_FB_SELECT : 0);
}

const hle_picture_t *kit_finish_and_flip(void)
{
    // CPU 1's one-byte write of 1 to offset 0x23 reports the drawing done. The select bit is then
    // inverted before the frame ends.
    hle_on_comm_write(1, 0x23, 1, 1);
    kit_set_fb_select(!(machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT));
    return hle_on_frame_end();
}

// ---- Tile grids and prop lists ----

void kit_grid_clear(uint32_t grid)
{
    // Every one of the HLE_GRID_CELLS longwords is set to HLE_EMPTY_CELL, so no stale tile from a
    // previous layout remains.
    for (int i = 0; i < HLE_GRID_CELLS; i++) kit_rom32(grid + 4 * (uint32_t)i, HLE_EMPTY_CELL);
}

// Tile model words are shifted left 11 and position words 12, so a tile is
// 2048 model words wide; the grid's far edge (32768) is kept at 32767.
static int16_t tile_word(int v) { return (int16_t)(v > 32767 ? 32767 : v); }

uint32_t kit_tile(uint32_t grid, int cell, uint16_t colour)
{
    // For example, cell 0 (row 0, column 0) spans x -32768 to -30720 and z 30720 to 32768, which
    // tile_word holds at 32767.
    const int row = cell / HLE_GRID_SIDE, column = cell % HLE_GRID_SIDE;
    const int16_t x0 = tile_word((column - 16) * 2048), x1 = tile_word((column - 15) * 2048);
    const int16_t z0 = tile_word((15 - row) * 2048), z1 = tile_word((16 - row) * 2048);
    // Each cell gets its own 48 bytes; a four-vertex quad takes 42 of them.
    const uint32_t at = kit_model_begin(KIT_TILE_AREA + 48 * (uint32_t)cell);
    kit_vertex(x0, -32, z0);
    kit_vertex(x1, -32, z0);
    kit_vertex(x1, -32, z1);
    kit_vertex(x0, -32, z1);
    kit_quad(0, colour, 0, 1, 2, 3);
    kit_model_end();
    kit_rom32(grid + 4 * (uint32_t)cell, at);
    return at;
}

// For example, list 0x1000 is stored as 0x881000.
void kit_prop_list(uint32_t list_at, uint32_t list) { kit_rom32(list_at, KIT_M68K_ROM + list); }

void kit_prop_entry(uint32_t rom_offset, const kit_prop &p)
{
    const uint16_t words[] = {(uint16_t)p.x, (uint16_t)p.y, (uint16_t)p.z, (uint16_t)p.angle,
                              (uint16_t)p.extra};
    // Five words are followed by the frame longword at +10, making each entry 14 bytes.
    for (int i = 0; i < 5; i++) kit_rom16(rom_offset + 2 * (uint32_t)i, words[i]);
    kit_rom32(rom_offset + 10, p.frames);
}

uint32_t kit_square_model(uint32_t rom_offset, uint16_t colour)
{
    const uint32_t at = kit_model_begin(rom_offset);
    kit_vertex(-99, -99, 0);
    kit_vertex(99, -99, 0);
    kit_vertex(99, 99, 0);
    kit_vertex(-99, 99, 0);
    kit_quad(0, colour, 0, 1, 2, 3);
    kit_model_end();
    return at;
}
