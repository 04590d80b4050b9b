// Read-only views of the stand-in machine's memories for the modules outside
// core/ that watch the game; see core.h for their byte order and lifetime.
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/x32_memory.h"

const uint8_t *core_sdram(void) { return machine.sdram; }
const uint8_t *core_rom(void) { return machine.rom; }
uint32_t core_rom_size(void) { return machine.rom_size; }
int core_32x_present(void) { return machine.rom_size != 0; }
const uint16_t *core_32x_vdp_regs(void) { return machine.vdp32x_regs; }

const uint8_t *core_m68k_ram(void) { return machine.m68k_ram; }
const uint8_t *core_vdp_regs(void) { return machine.vdp_regs; }
const uint8_t *core_vram(void) { return machine.vram; }
const uint16_t *core_vsram(void) { return machine.vsram; }
const uint16_t *core_cram(void) { return machine.cram; }
const uint16_t *core_md_palette_rgb565(void) { return machine.cram565; }

const uint8_t *core_md_line(int row)
{
    if (row < 0 || row >= MACHINE_SCREEN_ROWS)
        return nullptr;
    return machine.md_line[row];
}

const uint16_t *core_32x_sys_regs(void) { return machine.sys_regs; }

const uint8_t *core_32x_frame_buffer(int fb)
{
    return machine.frame_buffer[fb & 1];
}

int core_32x_draw_buffer(void) { return x32_draw_buffer(); }

uint32_t core_32x_layer_word(int fb, uint32_t word_address)
{
    if (word_address >= MACHINE_FRAME_BUFFER_SIZE / 2)
        return 0;
    const uint8_t *bytes = machine.frame_buffer[fb & 1];
    return (uint32_t)bytes[word_address * 2] << 8 | bytes[word_address * 2 + 1];
}
const uint16_t *core_32x_palette(void) { return machine.palette; }
