// The emulator's machine in the state file: its chunks as a staging image
// (state_image.h). Valid once emulator_start succeeded.
#pragma once
#include "core/state_image.h"

// Learns the machine's chunk list, once; 0 after a message when it does not
// fit the image (saves and loads then fail).
int emulator_state_prepare(void);
extern const state_image_t emulator_state_image;
