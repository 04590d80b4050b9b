// HUD detection from the master SH2's accesses; see hud.h.
#include "picture/hud.h"

#include "picture/layers.h"
#include "renderer/picture_facts.h"
#include "shell/settings.h"

#include <cstring>

int32_t hud_current_item;
int32_t hud_current_type;
uint8_t written[2][HUD_FB_BYTES];
uint8_t written_item[2][HUD_FB_BYTES];
int32_t drawn_types[2];
int32_t target = -1;
uint8_t hud_group[HUD_ITEMS + 1];

static constexpr uint32_t CACHE_THROUGH = 0x20000000;     // SH2 address bit 29
static constexpr uint32_t ITEM_TABLE = 0x0600C800;
static constexpr uint32_t ITEM_TABLE_SPAN = 0x1FF;        // low 9 bits: 32 records of 16 bytes
static constexpr uint32_t ITEM_RECORD_BYTES = 16;
static constexpr uint32_t SDRAM_BASE = 0x06000000;
static constexpr uint32_t FB_BASE = 0x04000000;
static constexpr uint32_t FB_WINDOW = 2 * HUD_FB_BYTES;   // the buffer and its overwrite image
static constexpr uint32_t FB_OVERWRITE = HUD_FB_BYTES;
// The game lays line n out at word 0x2000 + 256 n of its frame buffer.
static constexpr uint32_t GAME_LINE_BASE = 0x2000;
static constexpr uint32_t GAME_LINE_WORDS = 256;
static constexpr uint32_t LINE_TABLE_WORDS = 256;
static constexpr int RACE_COMMAND = 2;

void hud_reset(void)
{
    hud_current_item = 0;
    hud_current_type = 0;
    memset(written, 0, sizeof written);
    memset(written_item, 0, sizeof written_item);
    memset(drawn_types, 0, sizeof drawn_types);
    target = -1;
    memset(hud_group, 0, sizeof hud_group);
}

static void note_table_read(uint32_t a)
{
    uint32_t offset = a - ITEM_TABLE;
    hud_current_item = (int32_t)(offset / ITEM_RECORD_BYTES) + 1;
    uint32_t record = a - SDRAM_BASE - offset % ITEM_RECORD_BYTES;
    hud_current_type = core_sdram()[record];
}

// The frame buffer the SH2s draw into is the one the machine maps at
// 0x04000000 now; a switch starts a new drawing of that buffer.
static void follow_target(void)
{
    int32_t now = core_32x_draw_buffer();
    if (now == target)
        return;
    target = now;
    memset(written[now], 0, HUD_FB_BYTES);
    memset(written_item[now], 0, HUD_FB_BYTES);
    drawn_types[now] = 0;
}

// The value's bytes in the SH2's order, the first at the (aligned) address.
// The bus drives 16- and 32-bit accesses at the aligned address, so the
// record follows the bytes to where they really land.
static void note_frame_buffer_write(uint32_t a, uint32_t value, uint32_t size)
{
    follow_target();
    int fb = target;
    int overwrite = (a - FB_BASE) >= FB_OVERWRITE;
    uint32_t start = (a - FB_BASE) & ~(size - 1);
    for (uint32_t i = 0; i < size; i++) {
        uint32_t byte = value >> (8 * (size - 1 - i)) & 0xFF;
        if (overwrite && byte == 0)
            continue;   // zero bytes of the overwrite image leave the buffer alone
        uint32_t o = (start + i) % HUD_FB_BYTES;
        written[fb][o] = byte != 0;
        written_item[fb][o] = byte ? (uint8_t)hud_current_item : 0;
        if (byte && hud_current_type >= 0 && hud_current_type < HUD_TYPE_LIMIT)
            drawn_types[fb] |= 1 << hud_current_type;
    }
}

void hud_note_sh2_access(uint32_t sh2, uint32_t address, uint32_t value, uint32_t size, uint32_t direction)
{
    if (sh2 != 0)
        return;
    uint32_t a = address & ~CACHE_THROUGH;
    if (direction == 0) {
        if ((a & ~ITEM_TABLE_SPAN) == ITEM_TABLE)
            note_table_read(a);
        return;
    }
    if (a - FB_BASE < FB_WINDOW && (size == 1 || size == 2 || size == 4))
        note_frame_buffer_write(a, value, size);
}

// Byte offset of the pixel in packed-pixel layout, or -1 when the line is not
// laid out the game's way.
static int32_t pixel_offset(int fb, int line, int x)
{
    const uint8_t *bytes = core_32x_frame_buffer(fb);
    uint32_t entry = (uint32_t)line % LINE_TABLE_WORDS;
    uint32_t w = (uint32_t)bytes[entry * 2] << 8 | bytes[entry * 2 + 1];
    if (line < 0 || w != GAME_LINE_BASE + GAME_LINE_WORDS * (uint32_t)line)
        return -1;
    return (int32_t)((2 * w + (uint32_t)x) % HUD_FB_BYTES);
}

int hud_keep_framebuffer_pixel(int fb, int line, int x)
{
    int32_t o = pixel_offset(fb & 1, line, x);
    return o < 0 ? 1 : written[fb & 1][o];
}

int hud_item(int fb, int line, int x)
{
    int32_t o = pixel_offset(fb & 1, line, x);
    return o < 0 ? 0 : written_item[fb & 1][o];
}

// The line's 320 bytes follow each other from its first pixel's offset,
// wrapping at the end of the frame buffer.
void hud_line_answers(int fb, int line, uint8_t *keep, uint8_t *item)
{
    int32_t o = pixel_offset(fb & 1, line, 0);
    if (o < 0) {
        memset(keep, 1, LAYER_COLUMNS);
        memset(item, 0, LAYER_COLUMNS);
        return;
    }
    size_t first = (size_t)(HUD_FB_BYTES - o) < (size_t)LAYER_COLUMNS ? (size_t)(HUD_FB_BYTES - o) : LAYER_COLUMNS;
    memcpy(keep, &written[fb & 1][o], first);
    memcpy(item, &written_item[fb & 1][o], first);
    memcpy(keep + first, written[fb & 1], LAYER_COLUMNS - first);
    memcpy(item + first, written_item[fb & 1], LAYER_COLUMNS - first);
}

int32_t hud_drawn_types(int fb) { return drawn_types[fb & 1]; }

// Widens each item's column span over the visible lines that have the 32X
// layer, then sorts the items into groups.
void hud_update_groups(const hle_picture_t *visible)
{
    moving_hud = widescreen != 0 && visible && visible->command == RACE_COMMAND &&
                 (layers.hud_types & HUD_STILL_TYPES) == 0;
    int leftmost[HUD_ITEMS + 1], rightmost[HUD_ITEMS + 1];
    for (int i = 0; i <= HUD_ITEMS; i++) {
        leftmost[i] = LAYER_COLUMNS;
        rightmost[i] = -1;
    }
    int top = core_visible_top, lines = core_visible_lines;
    for (int r = top; r < top + lines && r < LAYER_ROWS; r++) {
        if (r < 0 || !layers.has_32x[r])
            continue;
        const uint8_t *items = layers.hud_item_id[r];
        for (int x = 0; x < LAYER_COLUMNS; x++) {
            int item = items[x];
            if (item == 0 || item > HUD_ITEMS)
                continue;
            if (x < leftmost[item])
                leftmost[item] = x;
            if (x > rightmost[item])
                rightmost[item] = x;
        }
    }
    hud_group[0] = HUD_GROUP_NONE;
    for (int i = 1; i <= HUD_ITEMS; i++) {
        if (rightmost[i] < 0)
            hud_group[i] = HUD_GROUP_NONE;
        else if (rightmost[i] < HUD_LEFT_BEFORE)
            hud_group[i] = HUD_GROUP_LEFT;
        else if (leftmost[i] > HUD_RIGHT_AFTER)
            hud_group[i] = HUD_GROUP_RIGHT;
        else
            hud_group[i] = HUD_GROUP_MIDDLE;
    }
}
