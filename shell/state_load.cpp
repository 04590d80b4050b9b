// Loading the -l state at start-up; see state_load.h.
#include "shell/state_load.h"
#include "core/core.h"
#include "hle/capture.h"

#include <cstdio>

int state_load_at_start(const char *path)
{
    core_run_frame(0);
    if (!core_load_state(path)) {
        fprintf(stderr, "%s: not a saved state\n", path);
        return 0;
    }
    // Nothing captured before the load may be shown or blended afterwards.
    hle_reset();
    printf("state loaded from %s\n", path);
    return 1;
}
