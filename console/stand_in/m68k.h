// The stand-in's 68000: it has no instruction interpreter, so the machine's
// program runs it over native steps keyed by address. A step performs one
// instruction's effect through the 68000 bus (the context's memory functions,
// which name the step's address as pc), sets the next pc and returns the
// cycles it costs. m68k_run is the 68000's run loop for one slice: before
// every step it applies the code-patch dispatch of patches.h, then runs the
// step at pc, until the cycles are used up. A pc with no step ends the slice
// (the 68000 waits there for the next one).
//
// Example: steps at 0x200 (write a word, 8 cycles, next 0x204) and 0x204
// (branch to 0x200, 10 cycles): m68k_run(36) runs 0x200, 0x204, 0x200, 0x204
// (8 + 10 + 8 + 10 cycles) and stops with pc 0x200 and 0 cycles left.
#pragma once
#include "core/patches.h"

#include <cstdint>

constexpr int M68K_STEP_LIMIT = 256;

// next_pc starts as pc + 2; a step changes it for longer instructions and jumps.
typedef int32_t (*m68k_step_t)(m68k_context_t *context, uint32_t pc, uint32_t *next_pc);

// The live context (registers and cycles; the state file saves it). Lives
// for the whole run; changed by m68k_run, steps, patch handlers and a state load.
extern m68k_context_t m68k_context;

// Adds or replaces the step at an address; 0 when the table is full.
int m68k_step_add(uint32_t address, m68k_step_t step);
void m68k_steps_clear(void);
// Runs the 68000 for a slice of cycles from machine.m68k.pc; returns the
// cycles left (zero or below when the slice was used up).
int32_t m68k_run(int32_t cycles);
// Copies between the live context and machine.m68k (state file, reset).
void m68k_sync_to_machine(void);
void m68k_sync_from_machine(void);
