// The demo race's start for the GL benchmarks (see bench_demo_gl.h).
#include "bench_demo_gl.h"

#include "core/core.h"
#include "demo/cart_writer.h"
#include "hle/capture.h"
#include "hle/options.h"
#include "picture/layers.h"
#include "picture/window.h"
#include "shell/far_view_setup.h"
#include "shell/forwarders.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

bool bench_demo_gl_start(const char *rom_name, void (*settings_apply)(void), int near_limit)
{
    // SDL reads SDL_VIDEODRIVER when it starts, so this comes first; the overwrite flag of 1
    // replaces any value already set.
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string rom = std::string(P_tmpdir) + "/" + rom_name;
    if (!demo_cartridge_write(rom.c_str()))
        return false;
    settings_apply();
    // A context already current is reused, so a later benchmark in the same program skips SDL_Init
    // and picture_start.
    if (!SDL_GL_GetCurrentContext() && (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(1)))
        return false;
    if (core_init(rom.c_str(), 48000) != 0)
        return false;
    // Removed only once core_init succeeds; the earlier failure returns leave the file in the
    // temporary directory.
    remove(rom.c_str());
    far_view_apply_settings();
    hle_set_near_limit(near_limit);
    layers_init();
    forwarders_install();
    hle_reset();
    return true;
}
