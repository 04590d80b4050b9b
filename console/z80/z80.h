// The Zilog Z80 (NMOS): registers, reset, the run loop and interrupt entry.
// The chip sees only its bus: memory reads and writes, I/O reads and writes
// (the full 16-bit port address, as the Z80 drives B or A onto the upper
// half), an INT line it samples at the end of each instruction, an NMI edge
// and a budget of T-states to run. Everything documented and undocumented
// is modelled: the IX/IY halves, SLL, the DDCB/FDCB forms that also store to
// a register, flag bits 3 and 5 (including those that come from MEMPTR, the
// internal WZ register, and from Q, the flags the previous instruction
// wrote), the 7-bit R counter, IM 0/1/2, EI's one-instruction delay and HALT.
//
// Example: with `LD A,0x12 ; OUT (0x34),A` in memory at 0, two calls of
// z80_step return 7 and 11 and call out(user, 0x1234, 0x12); R is then 2.
#pragma once
#include <cstdint>

struct z80_bus {
    void *user;   // the machine's, handed back unchanged
    uint8_t (*read)(void *user, uint16_t address);
    void (*write)(void *user, uint16_t address, uint8_t value);
    uint8_t (*in)(void *user, uint16_t port);
    void (*out)(void *user, uint16_t port, uint8_t value);
};

// Flag bits of F.
enum : uint8_t {
    Z80_FLAG_C = 0x01,
    Z80_FLAG_N = 0x02,
    Z80_FLAG_PV = 0x04,
    Z80_FLAG_X = 0x08,   // undocumented bit 3
    Z80_FLAG_H = 0x10,
    Z80_FLAG_Y = 0x20,   // undocumented bit 5
    Z80_FLAG_Z = 0x40,
    Z80_FLAG_S = 0x80,
};

struct z80 {
    uint8_t a, f;
    uint16_t bc, de, hl;
    uint16_t ix, iy, sp, pc;
    uint16_t wz;                    // MEMPTR
    uint16_t af2, bc2, de2, hl2;    // the alternate set (A in the high byte)
    uint8_t i, r;                   // R counts in its low 7 bits only
    uint8_t im;                     // 0, 1 or 2
    uint8_t iff1, iff2;
    uint8_t halted;                 // HALT executed; NOPs until an interrupt
    uint8_t ei_delay;               // the last instruction was EI
    uint8_t p;                      // the last instruction was LD A,I or LD A,R
    uint8_t q;                      // F if the last instruction wrote it, else 0
    uint8_t q_prev;                 // Q as the current instruction began (internal)
    uint8_t int_line;               // the INT pin, level (1 asserted)
    uint8_t int_data;               // what the bus offers in the acknowledge (IM 0 and IM 2)
    uint8_t nmi_pending;            // an NMI edge not yet taken
    int32_t bus_wait;               // wait states the bus added to the current instruction
    uint64_t cycles;                // T-states run since reset
    z80_bus bus;
};

// Power-on / RESET: PC, I, R, IM, the IFFs cleared; AF and SP 0xFFFF. The
// other registers keep whatever they held (undefined on the chip).
void z80_reset(z80 *cpu);
// Executes one instruction (prefixes included), or takes a pending interrupt,
// or spends one 4-T-state NOP while halted. Returns the T-states it took.
int z80_step(z80 *cpu);
// Runs until at least `budget` T-states have passed; returns those spent
// (at most one instruction beyond the budget).
int32_t z80_run(z80 *cpu, int32_t budget);
// The INT pin (level-triggered: held by the device until it is served), with
// the byte the device puts on the data bus in the acknowledge cycle.
void z80_set_int(z80 *cpu, int asserted, uint8_t data);
// A falling edge on NMI; taken before the next instruction.
void z80_nmi(z80 *cpu);
