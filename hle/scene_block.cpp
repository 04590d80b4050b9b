// Storage and accessors of the captured scene block; layout in scene_block.h.
#include "hle/scene_block.h"
#include <cstring>

uint8_t hle_scene[HLE_SCENE_BLOCK_BYTES];
double hle_exact_word[HLE_SCENE_BLOCK_WORDS];

// Word offsets wrap inside the block: the block is 2560 bytes, not a power of
// two, so the offset is reduced rather than masked.
static uint32_t word_at(int offset)
{
    return ((uint32_t)offset & ~1u) % HLE_SCENE_BLOCK_BYTES;
}

uint16_t hle_scene_uword(int offset)
{
    const uint32_t at = word_at(offset);
    return (uint16_t)((hle_scene[at] << 8) | hle_scene[at + 1]);
}

int16_t hle_scene_word(int offset) { return (int16_t)hle_scene_uword(offset); }

uint32_t hle_scene_long(int offset)
{
    return ((uint32_t)hle_scene_uword(offset) << 16) | hle_scene_uword(offset + 2);
}

uint8_t hle_scene_byte(int offset) { return hle_scene[(uint32_t)offset % HLE_SCENE_BLOCK_BYTES]; }

double hle_scene_exact(int offset) { return hle_exact_word[word_at(offset) / 2]; }

void hle_scene_set_word(int offset, int16_t value)
{
    const uint32_t at = word_at(offset);
    hle_scene[at] = (uint8_t)((uint16_t)value >> 8);
    hle_scene[at + 1] = (uint8_t)value;
    hle_exact_word[at / 2] = value;
}

void hle_scene_set_long(int offset, uint32_t value)
{
    hle_scene_set_word(offset, (int16_t)(uint16_t)(value >> 16));
    hle_scene_set_word(offset + 2, (int16_t)(uint16_t)value);
}

void hle_scene_load(const uint8_t *block)
{
    memcpy(hle_scene, block, HLE_SCENE_BLOCK_BYTES);
    for (uint32_t i = 0; i < HLE_SCENE_BLOCK_WORDS; i++)
        hle_exact_word[i] = (int16_t)((block[2 * i] << 8) | block[2 * i + 1]);
}
