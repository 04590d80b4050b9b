// The 32X console built from the emulator's chips: one record that owns the
// 68000, both SH-2s, the Z80 with its sound RAM, the Mega Drive VDP, the
// sound chips and the 32X's own chips (console/x32), the memories none of
// them owns (68000 RAM, SDRAM, the cartridge, the 68000's vector area), and
// the wiring between them. The bus modules (machine_bus_68k, machine_bus_sh2,
// machine_bus_z80) decode each processor's addresses; the scheduler advances
// the processors in step; machine_boot starts a cartridge without boot ROMs;
// machine_frame runs one video frame.
//
// Time is counted in master clocks (MCLK) since reset: a 68000 cycle is 7, an
// SH-2 cycle 7/3 (three SH-2 cycles per 68000 cycle), a Z80 cycle 15, a line
// 3420. Each processor keeps its own count of cycles run; its time in MCLK is
// derived from that count, so rounding never accumulates.
//
// Example: after machine_init and machine_load_rom with a 32X cartridge,
// machine_boot copies the SH-2 program and starts all three processors;
// machine_frame(m, 0) then runs 262 lines (896,040 MCLK) and leaves the
// picture in m->screen and the sound in m->audio.
#pragma once
#include <cstdint>

#include "console/m68k/m68k.h"
#include "console/mixer/mixer.h"
#include "console/psg/psg.h"
#include "console/sh2/sh2.h"
#include "console/vdp/vdp.h"
#include "console/x32/x32.h"
#include "console/ym2612/ym2612.h"
#include "console/z80/z80_md_bus.h"

constexpr uint32_t MACHINE_ROM_LIMIT = 0x400000;     // the 68000's 4 MB cartridge space
constexpr uint32_t MACHINE_RAM_BYTES = 0x10000;
constexpr uint32_t MACHINE_SDRAM_BYTES = 0x40000;
constexpr uint32_t MACHINE_VECTOR_BYTES = 0x100;     // the 32X's 68000 vector area
constexpr uint32_t MACHINE_MASTER_BIOS_BYTES = 0x800;
constexpr uint32_t MACHINE_SLAVE_BIOS_BYTES = 0x400;
constexpr int32_t MACHINE_MCLK_PER_M68K = 7;
constexpr int32_t MACHINE_MCLK_PER_Z80 = 15;
constexpr int32_t MACHINE_SH2_PER_M68K = 3;
constexpr int32_t MACHINE_DEFAULT_SLICE_MCLK = 119;  // 51 SH-2 cycles, 17 68000 cycles

enum machine_cpu_t : int { MACHINE_68K = 0, MACHINE_MASTER = 1, MACHINE_SLAVE = 2, MACHINE_Z80 = 3, MACHINE_CPUS = 4 };

typedef void (*machine_comm_fn)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
typedef void (*machine_dreq_fn)(uint32_t, uint32_t, uint32_t);
typedef void (*machine_layer_fn)(int32_t, int32_t, int32_t, int32_t);

// The program's hook variables and the patch window, read afresh at every
// firing (null pointers: that hook is not wired).
struct machine_hooks_t {
    machine_comm_fn const *comm;
    machine_dreq_fn const *dreq;
    sh2_access_fn const *sh2_access;
    machine_layer_fn const *layer;
    const uint32_t *patch_low;
    const uint32_t *patch_span;
    m68k_patch_hook_t const *patch_hook;
};

struct machine_t;
// What an SH-2's bus hands back: the machine and which SH-2 is asking.
struct machine_sh2_link_t {
    machine_t *machine;
    int id;
};

struct machine_t {
    m68k_cpu_t m68k;
    sh2_t sh2[2];
    z80_md z80;
    vdp_t vdp;
    x32_t x32;
    ym2612_t ym;
    psg_t psg;
    mixer_t mixer;

    uint8_t rom[MACHINE_ROM_LIMIT];
    uint32_t rom_size;
    uint8_t ram[MACHINE_RAM_BYTES];
    uint8_t sdram[MACHINE_SDRAM_BYTES];
    uint8_t vectors[MACHINE_VECTOR_BYTES];
    uint8_t master_bios[MACHINE_MASTER_BIOS_BYTES];
    uint8_t slave_bios[MACHINE_SLAVE_BIOS_BYTES];

    // Pad 1 (machine_pad.h): buttons from the caller (bit set = pressed),
    // the port's data and control registers as the 68000 wrote them, the
    // six-button pad's count of TH falls and the MCLK time TH last changed.
    uint32_t buttons;
    uint8_t pad_data, pad_control;
    uint8_t pad_falls;
    int64_t pad_th_mclk;
    uint8_t pad_chunk_loaded;     // chunk 61 taken since the last machine_state_loaded
    uint8_t cache_tags_loaded[2]; // each SH-2's cache tag chunk taken since then

    // Scheduler.
    int64_t now;                  // MCLK every processor has reached
    int64_t run_until;            // where the current machine_run_to ends (MCLK)
    int32_t slice_mclk;
    int64_t m68k_given;           // 68000 cycles handed to its run loop
    int32_t m68k_run_start;       // ctx.cycles when the current run began
    int64_t sh2_done[2];          // SH-2 cycles run
    int64_t z80_done;             // Z80 T-states run
    int64_t vdp_mclk;             // the VDP's time
    int64_t x32_time;             // SH-2 clocks last given to the 32X chips
    uint8_t busy[MACHINE_CPUS];   // inside its run loop (cannot be run again)
    uint8_t restart_due[2];       // released while inside its run loop: restarts when the run ends
    int64_t frame_start;

    machine_hooks_t hooks;
    machine_sh2_link_t sh2_link[2];

    // Picture and sound of the last frame.
    uint16_t *screen;             // 240 x 320 RGB565 (own_screen unless given)
    uint16_t own_screen[VDP_SCREEN_ROWS * VDP_SCREEN_WIDTH];
    uint8_t line_bytes[VDP_SCREEN_ROWS * VDP_LINE_BYTES];
    uint8_t backdrop[VDP_SCREEN_ROWS * VDP_SCREEN_WIDTH];
    int16_t pwm_out[2 * X32_PWM_OUT_LIMIT];
    int pwm_count;
    int16_t audio[2 * MIXER_OUT_LIMIT];
    int audio_count;
};

// Power-on: every chip reset and wired, memories cleared, no cartridge.
// screen may be null (the machine's own buffer is used).
void machine_init(machine_t *m, const machine_hooks_t *hooks, uint16_t *screen);
// Copies a cartridge image in (0: empty or larger than 4 MB).
int machine_load_rom(machine_t *m, const uint8_t *data, uint32_t size);
// Interrupt lines from the chips' current outputs.
void machine_update_irqs(machine_t *m);
// DREQ0 of the 32X FIFO into both SH-2s' DMA channel 0.
void machine_update_dreq(machine_t *m);
// Acts on what an x32 write reported (x32_effect_t bits).
void machine_apply_x32_effects(machine_t *m, unsigned effects);
// Power-on reset of one SH-2 with the machine's wiring (bus and hooks).
void machine_reset_sh2(machine_t *m, int id);
// The SH-2s run while the adapter is enabled and RES releases them.
inline int machine_sh2_released(const machine_t *m)
{
    return x32_sys_aden(&m->x32.sys) && x32_sys_res(&m->x32.sys);
}
