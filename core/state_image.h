// The state file's chunks as a running machine fills them. The file itself
// (core/state_file.cpp) is the same whichever machine runs the cartridge:
//
//   offset 0   8 bytes  magic "PicoSEXT" ("PicoSMCD" is accepted on reading)
//   offset 8   4 bytes  version 401, little-endian (not checked on reading)
//   offset 12  chunks to the end of the file: 1 byte id, 4 bytes length n
//              (little-endian), n bytes of data
//
// The chunks are those of the chunk-name table (state_chunk_name), in the
// order the running machine writes them; what is inside a chunk belongs to
// the machine. Each machine offers the file a staging image: every chunk it
// writes, at the length it writes it. Saving packs the machine into the image
// and writes the image; loading packs the running machine into the image,
// reads the file's chunks over it (so a short chunk keeps the rest as it was)
// and unpacks the image into the machine only when the whole file was read.
//
// After the machine's chunks comes the identity chunk (id 120, 16 bytes): the
// cartridge's CRC-32 and size in bytes, the format of the machine's packed
// contexts, and a zero word. A state whose identity names another cartridge
// (any image can be given the accepted CRC over its first bytes, but not the
// same size and CRC of the whole) or another context format is refused
// before anything is applied: its contexts would leave a stuck machine. A
// state without the chunk (written before it existed) loads as before;
// readers that do not know the id skip it.
// Example: a cartridge of 0x300000 bytes whose CRC-32 is 0x7896B62E, on a
// machine whose format is 1, gives the data bytes
// 2E B6 96 78  00 00 30 00  01 00 00 00  00 00 00 00.
#pragma once
#include <cstdint>

constexpr uint32_t STATE_VERSION = 401;
constexpr uint32_t STATE_MAX_CHUNK = 0x80000;        // longer chunks are refused
constexpr uint32_t STATE_VARIABLE_LIMIT = 67936;     // largest variable chunk read
constexpr uint8_t STATE_VARIABLE_FIRST = 58, STATE_DEVICES_CHUNK = 61;
constexpr uint8_t STATE_CD_FIRST = 12, STATE_CD_LAST = 23;
constexpr uint8_t STATE_IDENTITY_CHUNK = 120;
constexpr int STATE_ID_COUNT = 256;                  // a chunk id is one byte
constexpr uint32_t STATE_IDENTITY_LENGTH = 16;
constexpr int STATE_IMAGE_CHUNK_LIMIT = 40;          // chunks a machine may write

struct state_chunk_t {
    uint8_t id;
    uint32_t length;             // fixed length, or the machine's own size of a variable chunk
    int variable;
};

// One machine's side of the state file. Every function acts on the machine
// that runs the cartridge now; the image lives as long as the machine.
struct state_image_t {
    int (*chunk_count)(void);
    const state_chunk_t *(*chunk)(int k);            // k in 0..chunk_count()-1, file order
    uint8_t *(*data)(int k);                         // the chunk's bytes in the image
    int (*pack)(void);                               // machine -> image; 0 when it cannot
    // image -> machine; seen[id] is 1 for each chunk id the file held (a
    // machine may keep its own value of a chunk the file lacked, and the pad
    // devices start afresh without chunk 61). 0 when the machine refuses the
    // image, which leaves it as it was.
    int (*unpack)(const uint8_t seen[STATE_ID_COUNT]);
    uint32_t context_format;                         // raised whenever a packed layout changes
    // The machine's frame and line, the prefix of the load messages.
    int (*frame)(void);
    int (*line)(void);
};

// The name of a chunk id in the chunk-name table (ids 1-39); "" for the
// variable chunks and ids the table does not name.
const char *state_chunk_name(int id);
// 1 for the chunks of variable length (58-61: the chips' own packers).
int state_chunk_variable(int id);
// Index of an id in a machine's image, or -1.
int state_image_find(const state_image_t *image, int id);
