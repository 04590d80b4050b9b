// The game memory view: the one rule by which the scene builder reads the
// game's data at SH2 addresses. The scene block always comes from the copy
// taken at capture (the game may already be streaming the next scene into
// SDRAM), the rest of SDRAM live from the machine, the cartridge as the SH2s
// see it at 0x02000000, and anything else reads as 0.
//
//   address                         read from
//   0x0600C000-0x0600C9FF (+mirror)  hle_scene (captured block)
//   0x06000000-0x0603FFFF (+mirror)  live SDRAM, offset with bit 0 cleared
//   0x02000000 + offset < ROM size   ROM image, offset with bit 0 cleared
//   anything else                    0
//
// Bit 29 selects the SH2's cache-through mirror, so it is folded away first:
// 0x2600C0CE reads the same word as 0x0600C0CE. The SH2 cannot read a word at
// an odd address, so every word read here is aligned down to an even one.
//
// Example: with a 1 MiB ROM whose bytes 0x25B84-0x25B85 are 00 40,
// hle_game_read16(0x02025B84) = 0x0040 and hle_game_read16(0x02100000) = 0.
#pragma once
#include <cstdint>

constexpr uint32_t HLE_CACHE_THROUGH_FOLD = 0xDFFFFFFF;   // clears bit 29
constexpr uint32_t HLE_SDRAM_MATCH_MASK = 0xDFFC0000;
constexpr uint32_t HLE_SDRAM_BASE = 0x06000000;
constexpr uint32_t HLE_SCENE_BLOCK_ADDRESS = 0x0600C000;
constexpr uint32_t HLE_SCENE_BLOCK_BYTES = 2560;
constexpr uint32_t HLE_SCENE_BLOCK_WORDS = HLE_SCENE_BLOCK_BYTES / 2;
constexpr uint32_t HLE_SCENE_LAST_WORD = HLE_SCENE_BLOCK_ADDRESS + HLE_SCENE_BLOCK_BYTES - 2;
constexpr uint32_t HLE_ROM_BASE = 0x02000000;
// 68000 ROM addresses (0x880000 on) become SH2 cartridge addresses by this.
constexpr uint32_t HLE_M68K_ROM_TO_SH2 = 0x1780000;

int16_t hle_game_read16(uint32_t address);
uint16_t hle_game_read16u(uint32_t address);
uint32_t hle_game_read32(uint32_t address);
// 1 when the address reads real memory (SDRAM or ROM): a model elsewhere,
// address 0 included, draws nothing.
int hle_game_mapped(uint32_t address);

// The stretch of memory, read by the same rule, that holds the word at the
// address: base points at the byte of folded address *start, and every word
// from *start up to *end (exclusive) reads from base. The model loop reads
// through it instead of word by word; null (and an empty stretch) where the
// rule reads 0.
const uint8_t *hle_game_region(uint32_t address, uint32_t *start, uint32_t *end);

// Straight reads of the cartridge image by file offset (tables the game's
// 68000 code reads); beyond the image they read 0.
uint16_t hle_rom_read16(uint32_t offset);
uint32_t hle_rom_read32(uint32_t offset);
