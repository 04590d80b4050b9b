// The front end's handlers for the machine's observation hooks: each passes
// what its subsystem needs and drops the rest (the writer's program counter,
// the DREQ word itself, which the capture reads from SDRAM with the block).
// Installed once the core is started, in check mode too, and never removed.
#pragma once
#include <cstdint>

void on_comm_write(uint32_t cpu, uint32_t pc, uint32_t offset, uint32_t value, uint32_t size);
void on_dreq_write(uint32_t sh2, uint32_t address, uint32_t word);
void on_sh2_access(uint32_t sh2, uint32_t pc, uint32_t address, uint32_t value, uint32_t size,
                   uint32_t direction);
// Start-up step 10: points the core's communication, DREQ and SH2 access
// hooks here.
void forwarders_install(void);
