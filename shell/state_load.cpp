// Loading the -l state at start-up; see state_load.h.
#include "shell/state_load.h"
#include "core/core.h"
#include "shell/save_state.h"

#include <cstdio>

int state_load_at_start(const char *path)
{
    core_run_frame(0);
    if (!load_state(path)) {
        fprintf(stderr, "%s: not a saved state\n", path);
        return 0;
    }
    return 1;
}
