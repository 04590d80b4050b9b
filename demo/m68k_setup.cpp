// The demo's 68000 set-up: the Mega Drive VDP with the sky on plane B, the
// 32X adapter, packed-pixel mode, the 32X palette and the frame buffers' line
// tables, all through the 68000's ports; and the game state at power-on.
#include "demo/m68k_parts.h"
#include "demo/program.h"
#include "demo/cart_layout.h"
#include "console/stand_in/bus_68k.h"

static constexpr uint32_t VDP_REGISTER = 0x8000;
// Register values: mode 1, display on with 224 lines, plane A at 0xC000,
// plane B at 0xE000, sprites at 0xF000, backdrop 0, full-screen scroll,
// 40 cells, scroll table at 0xFC00, increment 2, planes 64 x 32 cells.
static const uint8_t VDP_SETUP[][2] = {
    { 0, 0x04 }, { 1, 0x44 }, { 2, 0x30 }, { 4, 0x07 }, { 5, 0x78 }, { 7, 0x00 },
    { 11, 0x00 }, { 12, 0x81 }, { 13, 0x3F }, { 15, 0x02 }, { 16, 0x01 },
};
static constexpr uint32_t VDP_CODE_VRAM = 1, VDP_CODE_CRAM = 3;
static constexpr uint32_t BITMAP_PACKED = 1;
static constexpr uint32_t ROM_BANK_TABLES = 1;        // 0x900000 shows ROM 0x100000 on (the grid)
static constexpr uint32_t FB_LINE_TABLE_WORDS = 256;

static void vdp_address(m68k_context_t *c, uint32_t code, uint32_t address)
{
    c->write16(M68K_VDP_CONTROL, (code & 3) << 14 | (address & 0x3FFF));
    c->write16(M68K_VDP_CONTROL, (code & 0x3C) << 2 | address >> 14);
}

static void copy_rom_to_vdp(m68k_context_t *c, uint32_t code, uint32_t address, uint32_t rom, uint32_t words)
{
    vdp_address(c, code, address);
    for (uint32_t i = 0; i < words; i++)
        c->write16(M68K_VDP_DATA, c->read16(demo_m68k_address(rom) + 2 * i));
}

void demo_setup_hardware(m68k_context_t *c)
{
    for (const auto &r : VDP_SETUP)
        c->write16(M68K_VDP_CONTROL, VDP_REGISTER | (uint32_t)r[0] << 8 | r[1]);
    copy_rom_to_vdp(c, VDP_CODE_CRAM, 0, DEMO_CRAM, 16);
    copy_rom_to_vdp(c, VDP_CODE_VRAM, DEMO_VRAM_TILES, DEMO_SKY + 32, (DEMO_SKY_TILES - 1) * 16);
    copy_rom_to_vdp(c, VDP_CODE_VRAM, DEMO_VRAM_PLANE_B, DEMO_SKY_NAMES, DEMO_SKY_COLUMNS * DEMO_SKY_ROWS);
    vdp_address(c, VDP_CODE_VRAM, DEMO_VRAM_HSCROLL);
    c->write16(M68K_VDP_DATA, 0);
    c->write16(M68K_VDP_DATA, 0);
    c->write16(M68K_SYS_BASE + X32_SYS_ADAPTER, X32_ADAPTER_ENABLE);
    c->write16(M68K_SYS_BASE + X32_SYS_BANK, ROM_BANK_TABLES);
    for (uint32_t i = 0; i < 256; i++)
        c->write16(M68K_32X_PALETTE + 2 * i, c->read16(demo_m68k_address(DEMO_PALETTE) + 2 * i));
    c->write16(M68K_32X_VDP_BASE, BITMAP_PACKED);
}

void demo_write_line_table(m68k_context_t *c)
{
    for (uint32_t line = 0; line < FB_LINE_TABLE_WORDS; line++) {
        uint32_t l = line < (uint32_t)DEMO_LINES ? line : 0;
        c->write16(M68K_FRAME_BUFFER + 2 * line, DEMO_LINE_TABLE_WORD + DEMO_LINE_WORDS * l);
    }
}

void demo_reset_game(m68k_context_t *c)
{
    c->write16(DEMO_RAM_PHASE, DEMO_PHASE_MENU);
    c->write16(DEMO_RAM_TICK, 0);
    c->write16(DEMO_RAM_SEQUENCE, 0);
    c->write16(DEMO_CAR_RECORD + DEMO_CAR_GATE, 1);
    c->write8(DEMO_SWAP_SIDES, 0);
    demo_grid(c, DEMO_PHASE_MENU);
}
