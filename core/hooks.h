// The observation hooks the machine offers the program. Each is a global
// function pointer, null until the program installs a handler; at each firing
// point the machine reads the pointer afresh, calls it when set and carries on
// exactly as it would without it (handlers change no emulated state).
//
// Processor numbering differs between hooks: the communication hook numbers the
// writer 0 for the 68000, 1 master SH2, 2 slave SH2; the DREQ and SH2 access
// hooks number the SH2 0 master, 1 slave. All values are zero-extended from the
// access size.
#pragma once
#include <cstdint>

enum : uint32_t { HOOK_CPU_68K = 0, HOOK_CPU_MASTER = 1, HOOK_CPU_SLAVE = 2 };
enum : uint32_t { HOOK_READ = 0, HOOK_WRITE = 1 };

// cpu, pc, register offset (0x20-0x2F), value, size (1 or 2)
extern void (*zelk_comm_write_hook)(uint32_t cpu, uint32_t pc, uint32_t offset,
                                    uint32_t value, uint32_t size);
// sh2, destination address, word (already in SH2 memory)
extern void (*zelk_dreq_write_hook)(uint32_t sh2, uint32_t address, uint32_t word);
// sh2, pc, address, value, size (1, 2, 4), direction (HOOK_READ / HOOK_WRITE)
extern void (*zelk_sh2_access_hook)(uint32_t sh2, uint32_t pc, uint32_t address,
                                    uint32_t value, uint32_t size, uint32_t direction);
// first 32X line not yet handed over, line count (<= 0: none), line offset, shown
extern void (*zelk_32x_layer_hook)(int32_t first_line, int32_t count,
                                   int32_t line_offset, int32_t shown);
