// See emulator_kit.h.
#include "support/emulator_kit.h"

#include "core/emulator.h"

int emulator_kit_running(void) { return core_on_emulator; }
uint8_t *emulator_kit_ram(void) { return emulator->ram; }
void emulator_kit_use_stand_in(void) { core_on_emulator = 0; }
