// One Hitachi SH7604 (SH-2) processor: its registers, its on-chip modules, the
// bus it sees, and the run loop that executes instructions against a cycle
// budget. The 32X has two of these (master id 0, slave id 1); each is a plain
// sh2_t that the machine owns and drives with sh2_run.
//
// Registers as the programming manual names them; SR keeps only the bits the
// SH-2 has (mask 0x3F3):
//
//   bit  9  M     bit 8  Q     (division step state)
//   bits 7-4 I3-I0             (interrupt mask: a request is taken only above it)
//   bit  1  S     (MAC saturation)      bit 0  T (the test / carry bit)
//
// Example: after sh2_reset with a ROM whose longs at 0 and 4 are 0x00000140 and
// 0x06040000, pc = 0x140, r[15] = 0x06040000, sr = 0x0F0 (all interrupts masked),
// vbr = 0; sh2_run(s, 100) then executes instructions until 100 cycles (one per
// instruction plus the extra cycles of multiplies, taken branches and the bus's
// wait states) are used and returns the overshoot (0 or below).
#pragma once
#include <cstdint>

#include "console/sh2/sh2_bus.h"
#include "console/sh2/sh2_onchip.h"

// The SR bits the SH-2 has; every other bit reads 0.
constexpr uint32_t SH2_SR_MASK = 0x3F3;
constexpr uint32_t SH2_SR_T = 0x001;
constexpr uint32_t SH2_SR_S = 0x002;
constexpr uint32_t SH2_SR_I = 0x0F0;
constexpr uint32_t SH2_SR_Q = 0x100;
constexpr uint32_t SH2_SR_M = 0x200;
constexpr int SH2_SR_I_SHIFT = 4;

// The access hook's handler: (processor 0/1, address of the executing
// instruction, address accessed, value, size 1/2/4, direction 0 read / 1 write).
typedef void (*sh2_access_fn)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);

struct sh2_t {
    uint32_t r[16];
    uint32_t pc;          // address of the next instruction to execute
    uint32_t pr, gbr, vbr, mach, macl, sr;

    // Delayed branches: while the slot instruction runs, in_slot is 1 and
    // slot_target holds where the branch goes (an exception taken in the slot
    // replaces it with the handler's address).
    uint32_t slot_target;
    int in_slot;
    uint32_t slots_run;   // delay slots executed (sh2_step counts them as instructions)

    int32_t clock;        // cycles used in the current sh2_run (the bus adds its wait states here)
    int32_t slice_end;    // the run loop looks at interrupts and on-chip time when clock reaches it
    uint64_t total_cycles; // cycles of every completed sh2_run since reset
    int sleeping;         // after SLEEP: nothing runs until an interrupt is accepted
    int irq_hold;         // the last instruction blocks interrupt acceptance for one more instruction
    int pending_address_error; // a data access broke the alignment rule; taken after the instruction

    // Per cache set, the line the set last hit (address of its first byte, or
    // 1 for none) and its bytes in the data array. A read of that line again
    // is a hit that changes nothing (the line is already its set's most recent
    // way), so it is read here without asking the cache. Whatever else uses
    // the set forgets it; a change of the cache from outside the processor
    // (unpacking, the machine writing CCR) must call sh2_forget_lines.
    uint32_t line_address[SH2_CACHE_SETS];
    const uint8_t *line_bytes[SH2_CACHE_SETS];

    int id;               // 0 master, 1 slave
    int flat;             // every access goes straight to the bus (no area decode, no cache)
    int address_errors;   // misaligned accesses raise the CPU address error (on after reset)

    // The machine's hook variable (null: none); read afresh at each firing.
    sh2_access_fn const *access_hook;

    sh2_bus_t bus;
    sh2_onchip_t onchip;
};

// Power-on reset: every register to its initial value, the on-chip modules
// reset, then PC and R15 from vectors 0 and 1 (VBR = 0) read through the bus.
void sh2_reset(sh2_t *s, int id, const sh2_bus_t *bus);
// Manual reset: PC and R15 from vectors 2 and 3 at VBR = 0; the on-chip modules keep their state.
void sh2_manual_reset(sh2_t *s);
// Forgets the remembered cache lines (after the cache changed from outside).
void sh2_forget_lines(sh2_t *s);
// Runs until `cycles` are used; returns what is left (0 or below: the overshoot).
int32_t sh2_run(sh2_t *s, int32_t cycles);
// Executes exactly one instruction (a delayed branch together with its slot);
// returns how many instructions ran (1 or 2). No interrupts, no on-chip time:
// for tests that step by instruction.
int sh2_step(sh2_t *s);
