// The Motorola 68000 of the Mega Drive: state, reset, the run loop and the
// interrupt line. The chip knows only its bus (m68k_bus_t), an interrupt
// level with its vector, and a budget of cycles; the machine around it is
// someone else's business, so the chip is tested alone.
//
// Programming model kept here:
// - The live register file IS a patch-handler context (m68k_context_t): D0-D7,
//   A0-A7 (A7 the active stack pointer) and the cycles left in the current
//   run, so a code patch sees and changes the real registers and budget. The
//   inactive stack pointer waits in usp or ssp.
// - The two-word prefetch queue: ir holds the opcode being executed, irc the
//   word after it, and pc is the address of the next word to fetch into the
//   queue (4 bytes past the instruction on entry). Extension words are taken
//   from irc, each refilling it from pc.
// - Every bus cycle costs 4 clocks, idle states 2 or more; an instruction's
//   duration is what it spends of ctx.cycles.
//
// Example: "ADDQ.W #1,D4" at 0x71734E: ir 0x5244, pc 0x717352; one prefetch
// later D4 has grown by one, ir holds the next opcode, pc is 0x717354 and the
// instruction spent 4 cycles.
#pragma once
#include <csetjmp>
#include <cstdint>

#include "core/patches.h"

// The 68000's external bus: 24 address lines (the chip masks the address),
// 16 data lines. A long access is one 32-bit call; the bus splits it.
struct m68k_bus_t {
    void *user;   // the machine's, handed back unchanged
    uint32_t (*read8)(void *user, uint32_t address);
    uint32_t (*read16)(void *user, uint32_t address);
    uint32_t (*read32)(void *user, uint32_t address);
    void (*write8)(void *user, uint32_t address, uint32_t value);
    void (*write16)(void *user, uint32_t address, uint32_t value);
    void (*write32)(void *user, uint32_t address, uint32_t value);
};

typedef uint32_t (*m68k_patch_hook_t)(m68k_context_t *context, uint32_t address);

// Interrupt vector choice for the level on the line.
constexpr int M68K_AUTOVECTOR = -1;   // vector 24 + level (the Mega Drive's way)
constexpr int M68K_SPURIOUS = -2;     // vector 24

struct m68k_cpu_t {
    m68k_context_t ctx;    // D0-D7, A0-A7, cycles left, memory functions
    m68k_bus_t bus;
    uint32_t pc;           // address of the next prefetch
    uint16_t ir, irc;      // prefetch queue: opcode and the word after it
    uint16_t sr;
    uint32_t usp, ssp;     // the inactive one is current; A7 is the active one
    int irq_level;         // 0-7 on the interrupt line
    int irq_vector;        // M68K_AUTOVECTOR, M68K_SPURIOUS or 0-255
    int nmi_latched;       // level 7 is edge-triggered: taken once per rise
    uint8_t stopped;       // STOP: waits for an interrupt above the mask
    uint8_t halted;        // double bus fault: nothing runs until reset
    uint8_t trace_pending; // T was set when the last instruction began
    uint8_t in_group0;     // building a group 0 frame (a second fault halts)
    uint64_t clock;        // cycles run since reset (for the machine's timing)
    // Patch window, read afresh before each instruction: the run loop calls
    // *patch_hook when (pc - *patch_low) as unsigned 32 bits < *patch_span.
    const uint32_t *patch_low;
    const uint32_t *patch_span;
    m68k_patch_hook_t const *patch_hook;
    // RESET instruction: the external reset line pulse (may be null).
    void (*reset_out)(void *user);
    // Interrupt acknowledge: told the level taken so the machine can drop
    // the request (may be null).
    void (*irq_ack)(void *user, int level);
    std::jmp_buf *fault;   // where an address error unwinds to while running
    int32_t ae_adjust;     // stacked-PC correction of the access in progress
};

// Builds the decoder table; safe to call more than once.
void m68k_cpu_init_tables();
// Zeroes the processor, connects the bus and takes the reset exception
// (SSP from address 0, PC from address 4, supervisor, mask 7). The patch
// pointers start null (no window) and are the caller's to set.
void m68k_cpu_reset(m68k_cpu_t *cpu, const m68k_bus_t *bus);
// Runs for a budget of cycles (added to what is left over from the last run,
// which may be negative); returns the cycles actually run.
int32_t m68k_cpu_run(m68k_cpu_t *cpu, int32_t cycles);
// Runs exactly one instruction (or takes one pending exception, or one
// interrupt); returns its cycles. Patches are not consulted.
int32_t m68k_cpu_step(m68k_cpu_t *cpu);
// Sets the interrupt line: level 0-7 and how its vector is found.
void m68k_cpu_set_irq(m68k_cpu_t *cpu, int level, int vector);
// Ends the bus access in progress with a bus error: called by a bus function
// from inside an access while the processor runs, it stacks the 14-byte
// group 0 frame (function code of a data access), jumps through vector 2 and
// abandons the instruction by unwinding out of the bus function, which must
// therefore hold nothing that needs releasing. Outside a run it does nothing.
void m68k_cpu_bus_error(m68k_cpu_t *cpu, uint32_t address, int read);
// Writes SR with the stack-pointer swap a change of S implies.
void m68k_cpu_set_sr(m68k_cpu_t *cpu, uint16_t sr);
// The address of the instruction about to run.
inline uint32_t m68k_cpu_pc(const m68k_cpu_t *cpu) { return cpu->pc - 4; }
// Points the queue at an address (fills ir/irc from the bus without cost).
void m68k_cpu_jump(m68k_cpu_t *cpu, uint32_t address);
