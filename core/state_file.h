// Saving and loading the running machine's state file (layout: state_image.h).
// A failed save leaves any earlier file at the path intact; a failed load
// changes nothing. Both return 1 on success, else 0.
#pragma once
#include "core/state_image.h"

int state_file_save(const state_image_t *running, const char *path);
// The state written and flushed to a new temporary file beside path, named in
// temp; 1 when written, else 0 with nothing left behind.
int state_file_save_aside(const state_image_t *running, const char *path, char *temp, int temp_size);
int state_file_load(const state_image_t *running, const char *path);
