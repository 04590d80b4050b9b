// The emulator's machine behind the adapter; see emulator.h.
#include "core/emulator.h"

#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"
#include "core/core.h"
#include "core/hooks.h"
#include "core/patches.h"
#include "core/plat_memory.h"

#include <cstdio>
#include <cstring>

// Allocated by emulator_start from plat_mmap, so the first machine_init works on a zeroed record.
machine_t *emulator;

static constexpr int VDP_REG_WORDS = (int)(X32_VDP_REG_BYTES / 2);
static constexpr int SYS_REG_WORDS = CORE_32X_SYS_REG_WORDS;
static_assert(VDP_REG_WORDS == 8, "the view holds the 32X VDP's eight register words");
static_assert(CORE_32X_PALETTE_WORDS == X32_PALETTE_WORDS && CORE_FRAME_BUFFER_SIZE == X32_FB_BYTES,
              "the views hand out the 32X memories as they are");
static_assert(CORE_VDP_REGISTERS == VDP_REGISTERS && CORE_CRAM_WORDS == VDP_CRAM_WORDS &&
                  CORE_VSRAM_WORDS == VDP_VSRAM_WORDS && CORE_MD_LINE_BYTES == VDP_LINE_BYTES &&
                  CORE_VRAM_SIZE == VDP_VRAM_SIZE,
              "the views hand out the VDP's memories as they are");
static_assert(CORE_SDRAM_SIZE == MACHINE_SDRAM_BYTES && CORE_M68K_RAM_SIZE == MACHINE_RAM_BYTES,
              "the views hand out the machine's memories as they are");

// The adapter gets pointers to these two arrays, which stay fixed for the run; refresh_views
// rewrites their contents at start, at each frame's end, before each layer hook and after a state
// load.
static uint16_t vdp_regs_view[VDP_REG_WORDS];
static uint16_t sys_regs_view[SYS_REG_WORDS];

static void refresh_views(void)
{
    // Each register word is read at byte offset 2*i, so the VDP view takes offsets 0, 2 and so on
    // up to 14.
    for (int i = 0; i < VDP_REG_WORDS; i++)
        vdp_regs_view[i] = x32_vdp_reg_read16(&emulator->x32.vdp, (uint32_t)(2 * i));
    // Reading the FIFO register pops it: the words are read from a copy.
    x32_sys_t copy = emulator->x32.sys;
    for (int i = 0; i < SYS_REG_WORDS; i++)
        sys_regs_view[i] = x32_sys_read16(&copy, X32_68K, (uint32_t)(2 * i));
}

// The machine calls the layer hook through this, so the register views the
// program reads in its handler are those of the moment.
static void layer_relay(int32_t first_line, int32_t count, int32_t line_offset, int32_t shown)
{
    refresh_views();
    if (zelk_32x_layer_hook)
        zelk_32x_layer_hook(first_line, count, line_offset, shown);
}
// HOOKS holds the addresses of pointer variables, which the machine reads at each firing. This
// fixed pointer puts the relay in place of zelk_32x_layer_hook, and the relay does that hook's
// null test itself.
static machine_layer_fn const layer_relay_pointer = layer_relay;

static void mode_relay(void *, int top, int lines) { emu_video_mode_change(top, lines); }

// Aggregate order must follow machine_hooks_t's fields. The patch window and hook are passed by
// address, so later m68k_patch_add calls reach the machine.
static const machine_hooks_t HOOKS = {
    &zelk_comm_write_hook, &zelk_dreq_write_hook, &zelk_sh2_access_hook, &layer_relay_pointer,
    &zelk_m68k_patch_low,  &zelk_m68k_patch_span, &zelk_m68k_patch_hook,
};

int emulator_start(const uint8_t *rom, uint32_t size)
{
    // The record is allocated only on the first call; a later start initializes the same record
    // again.
    if (!emulator) {
        emulator = static_cast<machine_t *>(plat_mmap(sizeof(machine_t)));
        if (!emulator) {
            lprintf("core: no memory for the machine (%lu bytes)\n", (unsigned long)sizeof(machine_t));
            return 0;
        }
    }
    machine_init(emulator, &HOOKS, core_screen);
    emulator->vdp.bus.mode_change = mode_relay;
    // Boot runs only if the ROM loaded. On either failure the record stays allocated for the next
    // start.
    if (!machine_load_rom(emulator, rom, size) || !machine_boot(emulator)) {
        lprintf("core: the cartridge's header names an SH-2 program outside the cartridge or SDRAM\n");
        return 0;
    }
    std::memset(core_screen, 0, sizeof core_screen);
    emulator_loaded();
    return 1;
}

void emulator_run_frame(uint16_t buttons)
{
    machine_frame(emulator, buttons);
    refresh_views();
    // Each sample frame is 4 bytes. With a limit of 8192 bytes, 3000 frames would be cut to 2048
    // and 8192 bytes handed to write_sound.
    int count = emulator->audio_count;
    if (count > CORE_AUDIO_BYTES / 4)
        count = CORE_AUDIO_BYTES / 4;
    std::memcpy(core_mix_buffer, emulator->audio, (size_t)count * 4);
    write_sound(count * 4);
}

void emulator_loaded(void)
{
    refresh_views();
    // The visible lines are centred vertically. With 240 screen rows and 224 lines, the top is
    // (240 - 224) / 2 = 8.
    const int lines = emulator->vdp.visible_lines;
    emu_video_mode_change((CORE_SCREEN_ROWS - lines) / 2, lines);
}

const uint16_t *emulator_32x_vdp_regs(void) { return vdp_regs_view; }
const uint16_t *emulator_32x_sys_regs(void) { return sys_regs_view; }
