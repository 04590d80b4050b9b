// The state-file loader's check, shared by the harness of each machine: a
// load that fails leaves the running machine unchanged (compared through the
// chunk images the loader itself would write), and a load that succeeds
// leaves a machine that runs a frame and saves again.
//
// Input: the first byte picks the name (odd: "state.gz", read as gzip; even:
// "state.mds", plain), the rest is the file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/state_image.h"

// The harness's start: a test image written by write_image (which picks the
// machine it runs on), started, and one frame run; aborts when that fails.
void state_load_start(int (*write_image)(const char *path, uint32_t size));
// Runs one input against the machine core_init started, whose image is given.
int state_load_check(const state_image_t *image, const uint8_t *data, size_t size);
