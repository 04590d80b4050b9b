// Test helpers for the VDP; see vdp_kit.h.
#include "console_vdp/vdp_kit.h"

// Wires a chip to a test-owned 68000 memory and a mode-change counter, then drives it only through
// its control and data ports. kit_new hands out two static kits in turn, so a third call resets
// the first one. The memory writers send a command and then stream data words, and the run helpers
// turn rows into master clocks.
static uint16_t read_m68k(void *user, uint32_t address)
{
    vdp_kit_t *k = (vdp_kit_t *)user;
    // Masking with KIT_M68K_MEMORY - 2 keeps the address even and inside the buffer, so address +
    // 1 is always in range; for example, 0x400003 reads bytes 2 and 3.
    address &= KIT_M68K_MEMORY - 2;
    return (uint16_t)(k->m68k[address] << 8 | k->m68k[address + 1]);
}

static void mode_change(void *user, int top, int lines)
{
    vdp_kit_t *k = (vdp_kit_t *)user;
    k->mode_changes++;
    k->last_top = top;
    k->last_lines = lines;
}

vdp_kit_t *kit_new(int pal)
{
    static vdp_kit_t kits[2];
    static int next;
    // Tests that compare two chips depend on both staying alive, which only holds for two calls in
    // a row.
    vdp_kit_t *k = &kits[next++ & 1];
    k->m68k.assign(KIT_M68K_MEMORY, 0);
    k->mode_changes = k->last_top = k->last_lines = 0;
    vdp_bus_t bus = { read_m68k, mode_change, k };
    vdp_output_t out = { k->screen, k->line_bytes, k->backdrop };
    vdp_reset(&k->chip, &bus, &out, pal);
    kit_register(k, VDP_REG_MODE2, 0x44);
    kit_register(k, VDP_REG_MODE4, 0x81);
    kit_register(k, VDP_REG_INCREMENT, 2);
    return k;
}

void kit_register(vdp_kit_t *k, int reg, int value)
{
    vdp_write_control(&k->chip, (uint16_t)(0x8000 | reg << 8 | (value & 0xFF)));
}

void kit_command(vdp_kit_t *k, uint8_t code, uint32_t address)
{
    vdp_write_control(&k->chip, (uint16_t)((code & 3) << 14 | (address & 0x3FFF)));
    // The second word carries code bits 2 to 5 in bits 4 to 7 and address bits 14 and 15 in bits 0
    // and 1; for address 0xA802, the first word holds 0x2802 and the second holds 2.
    vdp_write_control(&k->chip, (uint16_t)((code & 0x3C) << 2 | (address >> 14 & 3)));
}

void kit_vram_words(vdp_kit_t *k, uint32_t address, const uint16_t *words, int count)
{
    // Forcing increment 2 makes each data word land on the next VRAM word.
    kit_register(k, VDP_REG_INCREMENT, 2);
    kit_command(k, VDP_CODE_VRAM_WRITE, address);
    for (int i = 0; i < count; i++)
        vdp_write_data(&k->chip, words[i]);
}

void kit_vram_word(vdp_kit_t *k, uint32_t address, uint16_t word)
{
    kit_vram_words(k, address, &word, 1);
}

void kit_cram(vdp_kit_t *k, int index, uint16_t word)
{
    kit_command(k, VDP_CODE_CRAM_WRITE, (uint32_t)index * 2);
    vdp_write_data(&k->chip, word);
}

void kit_vsram(vdp_kit_t *k, int index, uint16_t word)
{
    kit_command(k, VDP_CODE_VSRAM_WRITE, (uint32_t)index * 2);
    vdp_write_data(&k->chip, word);
}

void kit_run_to_row(vdp_kit_t *k, int row)
{
    int lines = vdp_lines_per_frame(&k->chip);
    // Adding lines before the modulo keeps a row behind the current one positive: going to row 3
    // from row 10 of 262 runs 255 rows.
    int rows_ahead = (row - k->chip.row + lines) % lines;
    uint32_t clocks = (uint32_t)(rows_ahead * VDP_MCLK_PER_LINE - k->chip.clock);
    vdp_run(&k->chip, clocks);
}

void kit_run_frame(vdp_kit_t *k)
{
    vdp_run(&k->chip, (uint32_t)(vdp_lines_per_frame(&k->chip) * VDP_MCLK_PER_LINE));
}

const uint8_t *kit_row_bytes(const vdp_kit_t *k, int row)
{
    return k->line_bytes + row * VDP_LINE_BYTES + VDP_LINE_BORDER;
}

uint32_t kit_next(kit_random_t *r)
{
    uint32_t x = r->state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    r->state = x;
    return x;
}
