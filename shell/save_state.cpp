// Saving and loading the slot; see save_state.h.
#include "shell/save_state.h"
#include "analog/analog_record.h"
#include "core/core.h"
#include "hle/capture.h"
#include "shell/frame_loop.h"
#include "shell/input_record.h"
#include "shell/paths.h"

#include <cstdio>
#include <cstring>

static constexpr const char LOAD_ENDS_RECORD[] = "a state was loaded";

// The analog record's path for a state path; 0 when it would not fit, so a
// long path never names some other, cut-short file.
static int analog_record_path(const char *state_path, char *out)
{
    int n = snprintf(out, ANALOG_RECORD_PATH_LIMIT, "%s%s", state_path, ANALOG_RECORD_SUFFIX);
    return n > 0 && n < ANALOG_RECORD_PATH_LIMIT;
}

int save_state(void)
{
    char path[PATH_LIMIT];
    snprintf(path, sizeof path, "%s", data_path(SAVE_SLOT_NAME));
    char analog_path[ANALOG_RECORD_PATH_LIMIT];
    if (!core_save_state(path) || !analog_record_path(path, analog_path) || !analog_save_record(analog_path)) {
        set_notice("State not saved");
        return 0;
    }
    printf("state saved to %s\n", path);
    set_notice("State saved");
    return 1;
}

int load_state(const char *path)
{
    if (!core_load_state(path)) {
        set_notice("No saved state");
        return 0;
    }
    input_record_end(LOAD_ENDS_RECORD);
    char analog_path[ANALOG_RECORD_PATH_LIMIT];
    // Without a usable analog file the record is emptied; the load goes on.
    analog_load_record(analog_record_path(path, analog_path) ? analog_path : "");
    hle_reset();
    printf("state loaded from %s\n", path);
    set_notice("State loaded");
    return 1;
}
