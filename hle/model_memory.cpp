// Fast model reads through one stretch of the game memory view; see
// model_memory.h for the rule and an example.
#include "hle/model_memory.h"

// Zero-initialised as a global, so start and end are both 0 and the size is 0. Every offset then
// counts as outside, and the first read resolves a stretch.
hle_model_stretch_t hle_model_stretch;

static void resolve_stretch(uint32_t address)
{
    hle_model_stretch.base = hle_game_region(address, &hle_model_stretch.start, &hle_model_stretch.end);
}

void hle_model_memory_forget(void)
{
    hle_model_stretch.base = nullptr;
    hle_model_stretch.start = hle_model_stretch.end = 0;
}

uint16_t hle_model_word_elsewhere(uint32_t address)
{
    resolve_stretch(address);
    const uint32_t at = hle_stretch_offset(address);
    // The offset is unsigned, so an address below start wraps to a large value; one comparison
    // catches both sides. It is still outside when the view resolved no stretch for it, and then
    // the rule reads the word.
    if (at >= hle_model_stretch.end - hle_model_stretch.start) return hle_game_read16u(address);
    return hle_big_endian16(hle_model_stretch.base + at);
}

const uint8_t *hle_model_run_elsewhere(uint32_t address, uint32_t bytes)
{
    resolve_stretch(address);
    const uint32_t at = hle_stretch_offset(address);
    const uint32_t size = hle_model_stretch.end - hle_model_stretch.start;
    if (at >= size) return nullptr;
    // A run that crosses the stretch's end gives null even though its start was resolved.
    return size - at >= bytes ? hle_model_stretch.base + at : nullptr;
}

int hle_model_mapped(uint32_t address)
{
    // Checks the current stretch first without resolving a new one, then asks the view.
    return hle_stretch_offset(address) < hle_model_stretch.end - hle_model_stretch.start ||
           hle_game_mapped(address);
}

const uint8_t *hle_polygon_words(uint32_t cursor, uint32_t bytes,
                                 uint8_t (&spare)[HLE_FLAGS_AND_POLYGON_MAX_BYTES])
{
    const uint8_t *run = hle_model_run(cursor, bytes);
    if (run) return run;
    // Clamped so the word-by-word copy never writes past spare.
    if (bytes > HLE_FLAGS_AND_POLYGON_MAX_BYTES) bytes = HLE_FLAGS_AND_POLYGON_MAX_BYTES;
    for (uint32_t i = 0; i < bytes; i += 2) {
        const uint16_t word = hle_model_word(cursor + i);
        spare[i] = (uint8_t)(word >> 8);
        spare[i + 1] = (uint8_t)word;
    }
    return spare;
}
