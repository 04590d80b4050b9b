// Read-only views of the stand-in machine's memories for the modules outside
// core/ that watch the game; see core.h for their byte order and lifetime.
#include "core/core.h"
#include "core/machine.h"

const uint8_t *core_sdram(void) { return machine.sdram; }
const uint8_t *core_rom(void) { return machine.rom; }
uint32_t core_rom_size(void) { return machine.rom_size; }
int core_32x_present(void) { return machine.rom_size != 0; }
const uint16_t *core_32x_vdp_regs(void) { return machine.vdp32x_regs; }
