// The scheduler: one thread, deterministic. The 68000, the master SH-2, the
// slave SH-2 and the Z80 advance in slices of m->slice_mclk master clocks, in
// that order within each slice, and the VDP follows to the slice's end. An
// access that must see the others where they are (the 32X's comm ports, FIFO,
// DREQ registers, H count, interrupt clears: x32_needs_sync) first brings
// every other processor that is not itself inside its run loop up to the
// accessor's time; a 68000 comm-port write is covered by that rule too (the
// SH-2s catch up whenever they lag, which includes a lag of more than 64
// 68000 cycles). Nothing skips polling loops. While the adapter holds the
// SH-2s (ADEN or RES 0) their time passes without instructions; a release
// restarts them (machine_boot.h), one inside its run loop as that run ends.
//
// Example: slice 119 MCLK; machine_run_to(m, 238) runs two slices: the 68000
// to cycle 17 then 34, each SH-2 to cycle 51 then 102, the Z80 to T-state 7
// then 15, each computed from absolute time so that no remainder is lost.
#pragma once
#include <cstdint>

#include "console/machine/machine.h"

// The processor's time now in MCLK (inside its run: where it has got to).
int64_t machine_cpu_time(const machine_t *m, int cpu);
// Brings every processor except `accessor` (and those inside their run
// loop) and the VDP up to the accessor's time.
void machine_catch_up(machine_t *m, int accessor);
// The VDP up to a time (no effect when it is there already).
void machine_vdp_to(machine_t *m, int64_t mclk);
// Runs everything to the given MCLK in slices.
void machine_run_to(machine_t *m, int64_t mclk);
// SH-2 clocks of an MCLK time.
inline int64_t machine_sh2_clocks(int64_t mclk) { return mclk * MACHINE_SH2_PER_M68K / MACHINE_MCLK_PER_M68K; }
