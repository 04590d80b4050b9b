// Read-only views of the running machine's memories for the modules outside
// core/ that watch the game; see core.h for their byte order and lifetime.
// Each view leads into the machine the cartridge runs on: the emulator's
// (core_on_emulator) or the stand-in.
#include "core/core.h"
#include "core/emulator.h"
#include "console/stand_in/stand_in.h"

const uint8_t *core_sdram(void) { return core_on_emulator ? emulator->sdram : machine.sdram; }
const uint8_t *core_rom(void) { return core_on_emulator ? emulator->rom : machine.rom; }
uint32_t core_rom_size(void) { return core_on_emulator ? emulator->rom_size : machine.rom_size; }
int core_32x_present(void) { return core_rom_size() != 0; }
const uint16_t *core_32x_vdp_regs(void)
{
    return core_on_emulator ? emulator_32x_vdp_regs() : machine.vdp32x_regs;
}

const uint8_t *core_m68k_ram(void) { return core_on_emulator ? emulator->ram : machine.m68k_ram; }
const uint8_t *core_vdp_regs(void) { return core_on_emulator ? emulator->vdp.regs : machine.vdp_regs; }
const uint8_t *core_vram(void) { return core_on_emulator ? emulator->vdp.vram : machine.vram; }
const uint16_t *core_vsram(void) { return core_on_emulator ? emulator->vdp.vsram : machine.vsram; }
const uint16_t *core_cram(void) { return core_on_emulator ? emulator->vdp.cram : machine.cram; }
const uint16_t *core_md_palette_rgb565(void) { return core_on_emulator ? emulator->vdp.rgb[0] : machine.cram565; }

const uint8_t *core_md_line(int row)
{
    if (row < 0 || row >= CORE_SCREEN_ROWS)
        return nullptr;
    return core_on_emulator ? emulator->line_bytes + row * CORE_MD_LINE_BYTES : machine.md_line[row];
}

const uint16_t *core_32x_sys_regs(void) { return core_on_emulator ? emulator_32x_sys_regs() : machine.sys_regs; }

const uint8_t *core_32x_frame_buffer(int fb)
{
    return core_on_emulator ? emulator->x32.vdp.fb[fb & 1] : machine.frame_buffer[fb & 1];
}

// The processors reach the buffer not displayed.
int core_32x_draw_buffer(void)
{
    if (core_on_emulator)
        return emulator->x32.vdp.fs ^ 1;
    return (machine.vdp32x_regs[CORE_32X_VDP_FB_CONTROL] & CORE_32X_FB_SELECT) ^ 1;
}

// Both machines' 32X renderers read 0 past a buffer's end.
uint32_t core_32x_layer_word(int fb, uint32_t word_address)
{
    if (word_address >= CORE_FRAME_BUFFER_SIZE / 2)
        return 0;
    const uint8_t *bytes = core_32x_frame_buffer(fb);
    return (uint32_t)bytes[word_address * 2] << 8 | bytes[word_address * 2 + 1];
}
const uint16_t *core_32x_palette(void) { return core_on_emulator ? emulator->x32.vdp.palette : machine.palette; }
