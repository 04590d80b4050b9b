// The entry point: brings the program up in a fixed order, one call per step,
// and then hands over to check mode or play mode:
//    1 unbuffered standard output        8 window, GL context, GL objects
//    2 crash report                      9 core, ROM identity, analog patches
//    3 command line and the ROM's path  10 layer capture and the core's hooks
//    4 settings                         11 a state given with -l
//    5 far view of the scene builder    12 check mode, which ends the process
//    6 SDL hints                        13 the input record of -o
//    7 SDL_Init                         14 play mode's loop
// Each step runs only when the ones before it succeeded. A failing step has
// already said why (one line on standard error, or a message box for the
// user-facing ones) and the process ends with status 1; nothing is released
// on the way out, the process simply ends.
#include <SDL.h>

#include "analog/analog_patches.h"
#include "check/check_mode.h"
#include "core/core.h"
#include "picture/layers.h"
#include "picture/window.h"
#include "shell/cmdline.h"
#include "shell/crash.h"
#include "shell/far_view_setup.h"
#include "shell/forwarders.h"
#include "shell/frame_loop.h"
#include "hle/options.h"
#include "shell/input_record.h"
#include "shell/paths.h"
#include "shell/rom_check.h"
#include "shell/settings.h"
#include "shell/state_load.h"

#include <cstdio>

// Hybrid-graphics drivers look these up in the executable and then run the
// program on the discrete GPU.
#ifdef _WIN32
#define ZELK_EXPORT __declspec(dllexport)
#else
#define ZELK_EXPORT __attribute__((visibility("default")))
#endif
extern "C" {
ZELK_EXPORT uint32_t NvOptimusEnablement = 1;
ZELK_EXPORT uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

static constexpr int SOUND_RATE = 48000;
static constexpr const char ROM_NOT_FOUND_TEXT[] =
    "ROM not found. Please place the ROM file in the same folder to play.";
static constexpr const char CANNOT_LOAD_TEXT[] = "Cannot load the ROM.";

static cmdline_t cmd;                 // the command line, for the whole run
static const char *rom_path;          // the operand or the ROM found beside the program

static bool check_mode(void) { return cmd.check_frames >= 0; }

// Step 1: every log line appears at once, even when the program dies after it.
static void start_console(void)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
}

// Step 3: -1 to go on, else the exit status (the version or usage was printed).
static int start_command_line(int argc, char **argv)
{
    switch (cmdline_read(argc, argv, &cmd)) {
    case CMDLINE_GO: return -1;
    case CMDLINE_VERSION: return 0;
    case CMDLINE_USAGE: break;
    }
    return 1;
}

// Step 3: the ROM is the operand, else the first .32x file beside the program.
static int start_rom(const char *program)
{
    rom_path = cmd.rom_path ? cmd.rom_path : find_rom_beside_program();
    if (rom_path)
        return 1;
    cmdline_usage(program);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, PROGRAM_TITLE, ROM_NOT_FOUND_TEXT, nullptr);
    return 0;
}

// Step 4. Play mode keeps its settings in the file beside the program and
// writes the defaults there when the file is missing. Check mode must give the
// same pictures on every machine, so it never touches the file and forces the
// settings its comparisons are made with.
static void start_settings(void)
{
    if (!check_mode()) {
        if (!settings_load(data_path(SETTINGS_FILE_NAME), settings, SETTINGS_COUNT))
            settings_save(data_path(SETTINGS_FILE_NAME), SETTINGS_HEADER, settings, SETTINGS_COUNT);
        return;
    }
    check_mode_settings(cmd.exact);
}

// Step 5: the scene builder's far view from the settings. Check mode
// compares with the game, so the near distance is not capped there.
static void start_far_view(void)
{
    far_view_apply_settings();
    hle_set_near_limit(!check_mode());
}

// Step 6: controller buttons by position; per-monitor DPI on Windows.
static void start_hints(void)
{
    SDL_SetHint("SDL_GAMECONTROLLER_USE_BUTTON_LABELS", "0");
    SDL_SetHint("SDL_WINDOWS_DPI_AWARENESS", "permonitorv2");
    SDL_SetHint("SDL_WINDOWS_DPI_SCALING", "1");
}

// Step 7: check mode needs neither sound nor controllers. Play mode needs a
// window someone can see: a driver without one is a start-up failure unless
// SDL_VIDEODRIVER asked for it.
static int start_sdl(void)
{
    Uint32 systems = check_mode() ? SDL_INIT_VIDEO : SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMECONTROLLER;
    if (SDL_Init(systems) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 0;
    }
    return check_mode() || video_driver_shows_window();
}

// Step 8 (the window is hidden in check mode), and the start of step 9: under
// gamescope play mode is full screen from the start and stays so.
static int start_window(void)
{
    if (!picture_start(check_mode()))
        return 0;
    under_gamescope = !check_mode() && gamescope_present();
    if (under_gamescope)
        set_fullscreen(main_window, 1);
    return 1;
}

// Step 9: the core on the ROM, then in play mode the identity check. In check
// mode the core's own "cannot load" line is the only message and any ROM runs.
static int start_core(void)
{
    if (core_init(rom_path, SOUND_RATE) != 0) {
        if (!check_mode())
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, PROGRAM_TITLE, CANNOT_LOAD_TEXT, main_window);
        return 0;
    }
    if (check_mode())
        return 1;
    if (!supported_rom(main_window))
        return 0;
    // Play mode only: check mode compares with the game's own digital code.
    analog_install();
    return 1;
}

// Step 12: check mode runs frames 0 to N with the scripted buttons; its
// result is the exit status.
static int run_check_mode(void)
{
    printf("checking frames 0 to %d\n", cmd.check_frames);
    return dump(cmd.check_frames, cmd.check_t, cmd.check_r, cmd.check_b ? 1 : 0, cmd.scripted_frames,
                cmd.scripted_buttons, cmd.scripted_count);
}

// Step 13: play mode's input record.
static int start_record(void)
{
    return !cmd.record_path || input_record_open(cmd.record_path);
}

int main(int argc, char *argv[])
{
    start_console();
    crash_install();
    int status = start_command_line(argc, argv);
    if (status >= 0)
        return status;
    if (!start_rom(argv[0]))
        return 1;
    start_settings();
    start_far_view();
    start_hints();
    if (!start_sdl() || !start_window())
        return 1;
    if (!start_core())
        return 1;
    layers_init();          // step 10: the layer capture and the other hooks
    forwarders_install();
    if (cmd.state_path && !state_load_at_start(cmd.state_path))
        return 1;           // step 11
    if (check_mode())
        return run_check_mode();
    if (!start_record())
        return 1;
    return frame_loop_run(main_window);
}
