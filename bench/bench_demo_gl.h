// The start shared by the benchmarks that run the demo race with the real GL
// driver (check mode, a play refresh): the demo cartridge written to a
// temporary file, the GL context (SDL's offscreen driver unless DISPLAY is
// set; one context serves every benchmark of the program), the core on the
// cartridge, the far view from the settings in force, the hooks installed.
#pragma once

// settings_apply: called before anything starts, to put the settings in
// force (check mode's or play's). near_limit: passed to hle_set_near_limit.
// false when there is no GL context or no cartridge.
bool bench_demo_gl_start(const char *rom_name, void (*settings_apply)(void), int near_limit);
