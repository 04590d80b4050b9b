// The emulator's 32X machine (console/machine) behind the adapter: every
// cartridge but the stand-in's own programs runs here. This module owns the
// one machine record, wires the program's hook variables and the 68000 patch
// window into it, runs its frames with the pad-1 buttons, hands each frame's
// sound to write_sound and the picture geometry to emu_video_mode_change, and
// keeps the few views the machine does not hold as the views promise them
// (the 32X VDP and system register words).
//
// The picture is drawn straight into core_screen. The layer hook reaches the
// program through a relay here, which first brings the register views up to
// the moment of the call, so the program reads them as the machine has them
// at that point of the frame.
#pragma once
#include <cstdint>

#include "console/machine/machine.h"

// The running machine; null until emulator_start first succeeds. Lives for
// the rest of the run (a later emulator_start reuses it); changed only by
// this module and a state load (core/emulator_state.cpp).
extern machine_t *emulator;
// 1 while the running cartridge is on this machine (else on the stand-in);
// set by core_init.
extern int core_on_emulator;

// Powers the machine on with the cartridge and starts it without boot ROMs.
// 0 after a message when the image cannot be started (no memory, or a header
// whose SH-2 program does not fit).
int emulator_start(const uint8_t *rom, uint32_t size);
// One frame with the pad-1 buttons (core.h's button bits).
void emulator_run_frame(uint16_t buttons);
// After a state load: the register views and the video mode again.
void emulator_loaded(void);

// Views the adapter hands out while the machine runs.
const uint16_t *emulator_32x_vdp_regs(void);   // the adapter's 8 VDP register words
const uint16_t *emulator_32x_sys_regs(void);   // 24 words as the 68000 reads them
