// Reading a model's data fast: the model loop reads through the stretch of
// the game memory view (game_memory.h) that held the last word it read, and
// asks the view again only when it leaves it. Within one stretch every word
// reads straight from memory, exactly as the view's rule would read it; runs
// that leave the stretch are read word by word by the rule.
//
// Example: a model in the cartridge at 0x02040000 resolves the stretch
// 0x02000000 up to the ROM's end once; its vertex words and every polygon
// are then read from the cartridge image by pointer, until a model in SDRAM
// (0x06010000, say) makes the loop resolve the SDRAM stretch instead.
#pragma once
#include <cstdint>
#include "hle/game_memory.h"

// The stretch the model loop reads through: every word from folded address
// start up to end (exclusive) reads from base, which points at start. Empty
// until a read resolves it; changed only by this module, forgotten at the
// start of every model and build (the cartridge image may change between).
struct hle_model_stretch_t {
    const uint8_t *base;
    uint32_t start, end;
};
extern hle_model_stretch_t hle_model_stretch;

// The longest polygon after its flags word: colour, four vertex indexes and
// the normal's three words; with the flags word in front of it.
constexpr uint32_t HLE_POLYGON_MAX_BYTES = 2 + 4 * 2 + 3 * 2;
constexpr uint32_t HLE_FLAGS_AND_POLYGON_MAX_BYTES = 2 + HLE_POLYGON_MAX_BYTES;

inline uint16_t hle_big_endian16(const uint8_t *p) { return (uint16_t)((p[0] << 8) | p[1]); }

// Offset into the stretch of the (even) word holding the address; at or
// beyond the stretch's size when the address lies outside it.
inline uint32_t hle_stretch_offset(uint32_t address)
{
    return (address & HLE_CACHE_THROUGH_FOLD & ~1u) - hle_model_stretch.start;
}

void hle_model_memory_forget(void);
// The word at the address by the view's rule, leaving the stretch: the
// stretch holding it is resolved on the way.
uint16_t hle_model_word_elsewhere(uint32_t address);
const uint8_t *hle_model_run_elsewhere(uint32_t address, uint32_t bytes);

inline uint16_t hle_model_word(uint32_t address)
{
    const uint32_t at = hle_stretch_offset(address);
    if (at >= hle_model_stretch.end - hle_model_stretch.start) return hle_model_word_elsewhere(address);
    return hle_big_endian16(hle_model_stretch.base + at);
}

// The bytes from the word holding the address on, when all of them lie in
// one stretch; null when the run leaves memory or crosses from one stretch
// into another, and the caller reads word by word. Asked once per polygon,
// so the common case stays inline.
__attribute__((always_inline)) inline const uint8_t *hle_model_run(uint32_t address, uint32_t bytes)
{
    const uint32_t at = hle_stretch_offset(address);
    const uint32_t size = hle_model_stretch.end - hle_model_stretch.start;
    if (at >= size) return hle_model_run_elsewhere(address, bytes);
    return size - at >= bytes ? hle_model_stretch.base + at : nullptr;
}

// 1 when the address reads real memory (SDRAM or ROM).
int hle_model_mapped(uint32_t address);

// The next bytes (at most HLE_FLAGS_AND_POLYGON_MAX_BYTES) of polygon data
// from the cursor on: straight from the stretch when they fit in it, else
// read word by word by the rule into spare.
const uint8_t *hle_polygon_words(uint32_t cursor, uint32_t bytes,
                                 uint8_t (&spare)[HLE_FLAGS_AND_POLYGON_MAX_BYTES]);
