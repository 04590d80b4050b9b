// Added props: the trackside props the game only sends when they are close,
// written by the far view into free prop slots of the scene block so that the
// builder places them like the game's own (and keeps them when they pass the
// far prop test). Each track has a few fixed props and a list of animated
// ones in the ROM; the 0x15D000 track has one more list of still props.
//
// Prop source entry (ROM, big-endian, read at 0x02000000 + offset):
//   +0 x, +2 y, +4 z, +6 angle, +8 extra word; in a track's prop list the
//   entries are 14 bytes and +10 is the 68000 address of a table of 6
//   model-list addresses, one per animation frame.
//
// Example: a list entry at ROM 0x150000 holding x 0x0800, y 0, z 0x1000,
// angle 0x0400, extra 0x0100 and frame table 0x9A0000 goes, with frame 2,
// into the first free prop slot as a type 1 record with those words and the
// model-list address read from ROM 0x9A0000 - 0x880000 + 8 = 0x120008.
#pragma once
#include <cstdint>

constexpr int HLE_PROP_ENTRY_BYTES = 14;        // an entry of a track's prop list
constexpr int HLE_STILL_PROP_ENTRY_BYTES = 10;
constexpr int HLE_PROP_FRAMES = 6;
constexpr int HLE_PROP_FRAME_ENTRIES = 3;       // list entries searched for slot 59's frame
constexpr int HLE_PROP_LIST_ENTRIES = 3;
constexpr uint32_t HLE_M68K_ROM_BASE = 0x880000;
constexpr int HLE_PROP_ANGLE_FIELD = 10;        // slot field the source angle usually goes to

// Writes one prop into the scene block: type, x, y, z, the angle into field
// dest, the extra word and the model; the slot becomes an extension record.
void hle_put_prop(int slot_offset, int type, uint32_t source, int dest, uint32_t model);
// Adds the entries base + stride * i (i < count) not already in a prop slot,
// each into the next free slot, with the given model or, if 0, the entry's
// model list for that animation frame. Stops when no slot is left.
void hle_list_props(uint32_t base, int count, int stride, uint32_t model, int frame);
// The animation frame for this scene's list props.
int hle_prop_frame(uint32_t list);
// The fixed props and lists of the track whose grid is given.
void hle_add_props(uint32_t grid);
