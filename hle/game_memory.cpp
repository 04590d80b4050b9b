// The game memory view; see game_memory.h for the read rule and its example.
#include "hle/game_memory.h"
#include "hle/scene_block.h"
#include "core/core.h"

static uint16_t big_endian16(const uint8_t *p) { return (uint16_t)((p[0] << 8) | p[1]); }

uint16_t hle_rom_read16(uint32_t offset)
{
    const uint32_t size = core_rom_size();
    const uint8_t *rom = core_rom();
    // Without an image, or at or past its end, the word reads 0.
    if (!rom || offset >= size) return 0;
    // An odd-sized image ends in half a word: its missing byte reads 0.
    const uint8_t low = offset + 1 < size ? rom[offset + 1] : 0;
    return (uint16_t)((rom[offset] << 8) | low);
}

uint32_t hle_rom_read32(uint32_t offset)
{
    // From 0xFFFFFFFE on, offset + 2 would wrap to the start of the image, so such a longword
    // reads 0.
    if (offset > 0xFFFFFFFFu - 2) return 0;
    return ((uint32_t)hle_rom_read16(offset) << 16) | hle_rom_read16(offset + 2);
}

uint16_t hle_game_read16u(uint32_t address)
{
    const uint32_t folded = address & HLE_CACHE_THROUGH_FOLD;
    // The mask drops bit 29 and the low 18 bits, so one compare matches the 256 KiB SDRAM and its
    // mirror: 0x2600C0CE gives 0x06000000.
    if ((address & HLE_SDRAM_MATCH_MASK) == HLE_SDRAM_BASE) {
        // Unsigned subtraction wraps addresses below the block to huge values, so this one test
        // bounds both ends.
        const uint32_t in_block = folded - HLE_SCENE_BLOCK_ADDRESS;
        if (in_block < HLE_SCENE_BLOCK_BYTES)
            return big_endian16(hle_scene + (in_block & ~1u));
        const uint8_t *sdram = core_sdram();
        if (!sdram) return 0;
        return big_endian16(sdram + ((folded - HLE_SDRAM_BASE) & ~1u));
    }
    if (folded >= HLE_ROM_BASE && folded - HLE_ROM_BASE < core_rom_size())
        return hle_rom_read16((folded - HLE_ROM_BASE) & ~1u);
    return 0;
}

int16_t hle_game_read16(uint32_t address) { return (int16_t)hle_game_read16u(address); }

uint32_t hle_game_read32(uint32_t address)
{
    // High word first, each half by the full rule, so a longword at the block's last word takes
    // its low half from live SDRAM.
    return ((uint32_t)hle_game_read16u(address) << 16) | hle_game_read16u(address + 2);
}

int hle_game_mapped(uint32_t address)
{
    const uint32_t folded = address & HLE_CACHE_THROUGH_FOLD;
    // Any SDRAM address counts, even when the core has no SDRAM to read.
    if ((address & HLE_SDRAM_MATCH_MASK) == HLE_SDRAM_BASE) return 1;
    return folded >= HLE_ROM_BASE && folded - HLE_ROM_BASE < core_rom_size();
}

const uint8_t *hle_game_region(uint32_t address, uint32_t *start, uint32_t *end)
{
    const uint32_t folded = address & HLE_CACHE_THROUGH_FOLD;
    *start = *end = 0;
    if ((address & HLE_SDRAM_MATCH_MASK) == HLE_SDRAM_BASE) {
        const uint32_t block_end = HLE_SCENE_BLOCK_ADDRESS + HLE_SCENE_BLOCK_BYTES;
        if (folded - HLE_SCENE_BLOCK_ADDRESS < HLE_SCENE_BLOCK_BYTES) {
            *start = HLE_SCENE_BLOCK_ADDRESS;
            *end = block_end;
            return hle_scene;
        }
        const uint8_t *sdram = core_sdram();
        if (!sdram) return nullptr;
        *start = folded < HLE_SCENE_BLOCK_ADDRESS ? HLE_SDRAM_BASE : block_end;
        *end = folded < HLE_SCENE_BLOCK_ADDRESS ? HLE_SCENE_BLOCK_ADDRESS : HLE_SDRAM_BASE + CORE_SDRAM_SIZE;
        return sdram + (*start - HLE_SDRAM_BASE);
    }
    const uint32_t size = core_rom_size();
    if (folded >= HLE_ROM_BASE && folded - HLE_ROM_BASE < size && core_rom()) {
        *start = HLE_ROM_BASE;
        *end = HLE_ROM_BASE + (size & ~1u);   // an odd last byte is left to the word reads
        return core_rom();
    }
    return nullptr;
}
