// The machine's state file. Not written yet: saving and loading fail cleanly.
#include "core/machine.h"

int machine_save_state(const char *) { return 0; }
int machine_load_state(const char *) { return 0; }
