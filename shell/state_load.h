// Start-up step 11: a saved state given with -l. The machine first runs one
// frame with no buttons directly on the core (not through the frame loop's
// runner, so nothing counts it) so that it is initialised, then the state is
// loaded as the load key does it (shell/save_state.h: its analog record, its
// line and notice; the scene capture forgets the scenes of that frame).
#pragma once

// 1 when the state was loaded; 0 after "%s: not a saved state\n" on standard
// error, and the caller ends with status 1.
int state_load_at_start(const char *path);
