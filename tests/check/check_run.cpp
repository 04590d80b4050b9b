// Check mode in a child process (see check_run.h).
#include "check_run.h"

#include "check/check_mode.h"
#include "core/core.h"
#include "console/stand_in/stand_in.h"
#include "hle/options.h"
#include "picture/layers.h"
#include "picture/window.h"
#include "shell/far_view_setup.h"
#include "shell/forwarders.h"
#include "support/child_process.h"
#include "support/rom_image.h"
#include "support/test_files.h"

#include <SDL.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Size in bytes handed to rom_image_write_supported for the synthetic cartridge that core_init
// later loads as game.32x.
static constexpr uint32_t ROM_SIZE = 0x10000;

// Pad 1 as the machine saw it in each frame, written by the child.
static FILE *buttons_log;
// The machine_program the race installed, kept so logging_program can pass every line on to it.
static void (*race_program)(int line);

static void logging_program(int line)
{
    if (line == 0 && buttons_log)
        fprintf(buttons_log, "%x\n", machine.buttons);
    race_program(line);
}

[[noreturn]] static void child(const check_args_t &a, const std::string &folder)
{
    // The later relative names (game.32x, out.txt, err.txt, buttons.txt, the pictures) all land in
    // the run's folder. Status 126 marks a failure here, before any output could be captured.
    if (chdir(folder.c_str()) != 0 || !freopen("out.txt", "w", stdout) || !freopen("err.txt", "w", stderr))
        _exit(126);
    // Unbuffered, so every line printed before the child ends abnormally is already in out.txt.
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (!getenv("DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    check_mode_settings(a.exact);
    // Status 125 separates a failed SDL, picture or core start from dump's own statuses.
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !picture_start(1) || core_init("game.32x", 48000) != 0)
        _exit(125);
    race_game_start(a.game);
    far_view_apply_settings();
    hle_set_near_limit(0);
    layers_init();
    forwarders_install();
    buttons_log = fopen("buttons.txt", "w");
    // Saved before being replaced; in the other order, logging_program would call itself.
    race_program = machine_program;
    machine_program = logging_program;
    printf("checking frames 0 to %d\n", a.n);
    int status = dump(a.n, a.t, a.r, a.b ? 1 : 0, a.frames.data(), a.buttons.data(), (int)a.frames.size());
    fclose(buttons_log);
    fflush(stdout);
    fflush(stderr);
    // _exit skips stdio's flushing at exit, which is why the streams are flushed just above.
    _exit(status);
}

check_result_t check_run(const check_args_t &args)
{
    check_result_t r;
    r.folder = temp_folder_make();
    // On failure, status stays -1 and the folder may be empty, which check_run_remove accepts.
    if (r.folder.empty() || !rom_image_write_supported((r.folder + "/game.32x").c_str(), ROM_SIZE))
        return r;
    // Without this flush, output still buffered in the parent would be copied into the child and
    // written twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
        child(args, r.folder);
    int wstatus = child_wait(pid, 300);
    // Any end other than a normal exit, such as a signal, reads as -1.
    r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    r.out = file_text(r.folder + "/out.txt");
    r.err = file_text(r.folder + "/err.txt");
    r.buttons = file_text(r.folder + "/buttons.txt");
    return r;
}

void check_run_remove(const check_result_t &result)
{
    if (!result.folder.empty())
        temp_folder_remove(result.folder);
}

std::string check_file(const check_result_t &result, const std::string &name)
{
    return file_text(result.folder + "/" + name);
}
