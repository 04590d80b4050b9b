// Added props; see props.h for the source entries. The fixed props and lists
// per track are tables of the game's ROM addresses; which slot a fixed prop
// goes to, and the slot that must be free first, are the game's own choice
// (its prop code fills slots 60 to 62 on these tracks).
#include "hle/props.h"
#include "hle/builder.h"
#include "hle/capture.h"
#include "hle/far_view.h"
#include "hle/game_memory.h"
#include "hle/scene_block.h"

constexpr int SOURCE_X = 0, SOURCE_Y = 2, SOURCE_Z = 4, SOURCE_ANGLE = 6, SOURCE_EXTRA = 8;
constexpr int SOURCE_FRAMES = 10;
constexpr int TYPE_TWO_SLOT = 2;
constexpr int TYPE_ONE_SLOT = 1;
constexpr int FIRST_SLOT = hle_record_offset(HLE_REC_PROPS);
constexpr int LAST_SLOT_END = hle_record_offset(HLE_REC_PROPS + HLE_PROP_SLOTS) - 1;   // 0x6DB

namespace {

struct fixed_prop_t {
    int type;
    int slot;                   // scene block offset
    uint32_t source;            // ROM offset of the source entry
    int dest;                   // field the angle goes to
    uint32_t model_at;          // ROM offset of the model longword, or 0
    uint32_t model;             // the model itself when model_at is 0
};

// Props written only when the guard slot is empty; up to three per group.
struct fixed_group_t {
    uint32_t grid;
    int guard;
    int count;
    fixed_prop_t props[3];
};

constexpr int ANGLE = HLE_PROP_ANGLE_FIELD, TURN_Z = HLE_FIELD_ANGLE_Z;
constexpr uint32_t FIXED_ONE_SLOT_MODEL = 0x222A218E;     // the 0x15D000 track's one-slot fixed prop

constexpr fixed_group_t FIXED_GROUPS[] = {
    {0x15C000, 0x5B0, 2, {{2, 0x5B0, 0x3924, ANGLE, 0x392E, 0}, {2, 0x5C4, 0x3932, ANGLE, 0x393C, 0}}},
    {0x15C000, 0x5D8, 2, {{2, 0x5D8, 0x3940, ANGLE, 0x394A, 0}, {2, 0x5EC, 0x394E, ANGLE, 0x3958, 0}}},
    {0x15D000, 0x5D8, 3,
     {{2, 0x5D8, 0x3A80, ANGLE, 0x3A8A, 0}, {2, 0x5EC, 0x3A8E, ANGLE, 0x3A98, 0},
      {1, 0x5C4, 0x3A76, ANGLE, 0, FIXED_ONE_SLOT_MODEL}}},
    // This track's prop turns about z: its angle goes to +12.
    {0x15F000, 0x5B0, 1, {{1, 0x5B0, 0x3A9C, TURN_Z, 0x3AA6, 0}}},
};

// ROM longwords holding the 68000 address of each track's prop list, in the
// order of HLE_TRACK_GRID.
constexpr uint32_t PROP_LIST_AT[HLE_TRACK_GRIDS] = {0x15A64, 0x15A68, 0x15A6C, 0x15A70, 0x15A74};

// The 0x15D000 track's still props.
constexpr uint32_t STILL_GRID = 0x15D000;
constexpr uint32_t STILL_LIST = 0x3A4E;
constexpr int STILL_COUNT = 4;
constexpr uint32_t STILL_MODEL = 0x22295A24;

uint32_t rom_source(uint32_t offset) { return HLE_ROM_BASE + offset; }
// A 68000 ROM address as the SH2 reads the same byte.
uint32_t sh2_address(uint32_t m68k) { return m68k + HLE_M68K_ROM_TO_SH2; }

// The model-list address of frame j of a list entry.
uint32_t frame_model(uint32_t entry, int frame)
{
    const uint32_t table = hle_game_read32(rom_source(entry + SOURCE_FRAMES));
    return hle_game_read32(sh2_address(table) + 4u * (uint32_t)frame);
}

int already_there(uint32_t entry)
{
    const int16_t x = hle_game_read16(rom_source(entry + SOURCE_X));
    const int16_t z = hle_game_read16(rom_source(entry + SOURCE_Z));
    for (int k = HLE_REC_PROPS; k < HLE_REC_PROPS + HLE_PROP_SLOTS; k++) {
        const int at = hle_record_offset(k);
        if (hle_scene_uword(at) != 0 && hle_scene_word(at + HLE_FIELD_X) == x &&
            hle_scene_word(at + HLE_FIELD_Z) == z)
            return 1;
    }
    return 0;
}

// The first free slot at or after the last one filled, walking the slots as
// the placement does (a two-slot prop covers the next slot); -1 when none.
int free_slot(int from)
{
    for (int at = FIRST_SLOT; at <= LAST_SLOT_END;) {
        const int type = hle_scene_uword(at);
        if (type == 0 && at >= from) return at;
        at += type == TYPE_TWO_SLOT ? 2 * HLE_RECORD_BYTES : HLE_RECORD_BYTES;
    }
    return -1;
}

} // namespace

void hle_put_prop(int slot_offset, int type, uint32_t source, int dest, uint32_t model)
{
    hle_scene_set_word(slot_offset, (int16_t)type);
    hle_scene_set_word(slot_offset + HLE_FIELD_X, hle_game_read16(rom_source(source + SOURCE_X)));
    hle_scene_set_word(slot_offset + HLE_FIELD_Y, hle_game_read16(rom_source(source + SOURCE_Y)));
    hle_scene_set_word(slot_offset + HLE_FIELD_Z, hle_game_read16(rom_source(source + SOURCE_Z)));
    hle_scene_set_word(slot_offset + dest, hle_game_read16(rom_source(source + SOURCE_ANGLE)));
    hle_scene_set_word(slot_offset + HLE_FIELD_EXTRA, hle_game_read16(rom_source(source + SOURCE_EXTRA)));
    hle_scene_set_long(slot_offset + HLE_FIELD_MODEL, model);
    const int k = hle_record_index(slot_offset);
    if (k >= 0 && k < HLE_RECORDS) hle_record_extra[k] = 1;
}

void hle_list_props(uint32_t base, int count, int stride, uint32_t model, int frame)
{
    int last_filled = FIRST_SLOT;
    for (int i = 0; i < count; i++) {
        const uint32_t entry = base + (uint32_t)(stride * i);
        if (already_there(entry)) continue;
        const int slot = free_slot(last_filled);
        if (slot < 0) return;
        hle_put_prop(slot, TYPE_ONE_SLOT, entry, HLE_PROP_ANGLE_FIELD, model ? model : frame_model(entry, frame));
        last_filled = slot;
    }
}

int hle_prop_frame(uint32_t list)
{
    const int first = hle_record_offset(HLE_REC_PROPS);
    if (hle_scene_uword(first) != 0) {
        const uint32_t shown = hle_scene_long(first + HLE_FIELD_MODEL);
        for (int e = 0; e < HLE_PROP_FRAME_ENTRIES; e++)
            for (int j = 0; j < HLE_PROP_FRAMES; j++)
                if (frame_model(list + (uint32_t)(HLE_PROP_ENTRY_BYTES * e), j) == shown) return j;
    }
    // The game turns its animated props every second tick.
    return (int)(((uint32_t)hle_capture.scenes_taken / 2) % HLE_PROP_FRAMES);
}

void hle_add_props(uint32_t grid)
{
    for (const fixed_group_t &group : FIXED_GROUPS) {
        if (group.grid != grid || hle_scene_uword(group.guard) != 0) continue;
        for (int i = 0; i < group.count; i++) {
            const fixed_prop_t &p = group.props[i];
            const uint32_t model = p.model_at ? hle_rom_read32(p.model_at) : p.model;
            hle_put_prop(p.slot, p.type, p.source, p.dest, model);
        }
    }
    for (int g = 0; g < HLE_TRACK_GRIDS; g++) {
        if (HLE_TRACK_GRID[g] != grid) continue;
        const uint32_t list = hle_rom_read32(PROP_LIST_AT[g]) - HLE_M68K_ROM_BASE;
        hle_list_props(list, HLE_PROP_LIST_ENTRIES, HLE_PROP_ENTRY_BYTES, 0, hle_prop_frame(list));
    }
    if (grid == STILL_GRID) hle_list_props(STILL_LIST, STILL_COUNT, HLE_STILL_PROP_ENTRY_BYTES, STILL_MODEL, 0);
}
