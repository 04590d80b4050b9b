// 68000 code patches: native handlers registered for a few 68000 code
// addresses. Whenever the 68000 is about to execute the instruction at such an
// address, its run loop hands control to the handler, which may read and write
// 68000 memory (through the same bus as the 68000's own accesses), change the
// registers and the cycles left, and return where the 68000 goes on: the
// address itself (run the instruction there as usual) or another one (the
// stretch in between is replaced; the handler must leave memory and registers
// as that code would, subtract its cost from the cycles and return the address
// just past it).
//
// The run loop's test before each instruction, with low and span kept below:
//   (pc - zelk_m68k_patch_low) as unsigned 32 bits < zelk_m68k_patch_span
// so outside the window the cost is one subtraction and one comparison.
// Example: patches at 0x1000 and 0x1010 give low 0x1000, span 0x11; pc 0x0FFE
// gives 0xFFFFFFFE, not below 0x11, and runs on without a call.
#pragma once
#include <cstdint>

constexpr int M68K_PATCH_LIMIT = 16;

// What a handler sees of the 68000.
struct m68k_context_t {
    uint32_t (*read8)(uint32_t address);
    uint32_t (*read16)(uint32_t address);
    uint32_t (*read32)(uint32_t address);
    void (*write8)(uint32_t address, uint32_t value);
    void (*write16)(uint32_t address, uint32_t value);
    void (*write32)(uint32_t address, uint32_t value);
    uint32_t d[8];
    uint32_t a[8];
    int32_t cycles;          // cycles left in the current run of the 68000
};

// Returns the 68000 address at which execution continues.
typedef uint32_t (*m68k_patch_handler_t)(m68k_context_t *context, uint32_t address);

struct m68k_patch_t {
    uint32_t address;
    m68k_patch_handler_t handler;
};

// The table, in insertion order; patch_count entries in use. Changed only by
// m68k_patch_add; patches stay for the program's life (a state load keeps them).
extern m68k_patch_t patches[M68K_PATCH_LIMIT];
extern int patch_count;

// The window the run loop tests, and the dispatcher (run_patch, or null while
// no patch exists). Set by m68k_patch_add; read by the 68000 run loop.
extern uint32_t zelk_m68k_patch_low;
extern uint32_t zelk_m68k_patch_span;
extern uint32_t (*zelk_m68k_patch_hook)(m68k_context_t *context, uint32_t address);

// Registers a handler; an address already in the table gets the new handler.
// A 17th distinct address prints "too many patches\n" and exits with status 1.
void m68k_patch_add(uint32_t address, m68k_patch_handler_t handler);
// The handler's result for the address, or the address when it has none.
uint32_t run_patch(m68k_context_t *context, uint32_t address);
