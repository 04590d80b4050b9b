// The 68000's exception processing: the 6-byte frame of groups 1 and 2 (trap,
// illegal, privilege, trace, interrupt, CHK, TRAPV, division by zero) and the
// 14-byte frame of group 0 (address error, bus error).
//
// Group 0 frame, from the new SSP upwards (word offsets):
//   +0  access word: IR bits 15-5, R/W (bit 4, 1 = read), I/N (bit 3),
//       function code (bits 2-0: 1/5 data, 2/6 program, +4 in supervisor)
//   +2  fault address (32 bits, as the processor computed it)
//   +6  IR (the opcode in progress, or the next one once the instruction
//       has done its closing prefetch)
//   +8  SR before the exception
//   +10 PC (32 bits)
// Example: ADDQ.W #3,(A0) at 0xFD108E with A0 odd in supervisor mode stacks
// access word 0x5655, the address, 0x5650, SR, and PC 0xFD1090.
#include "console/m68k/m68k_internal.h"

#include <csetjmp>

static void push_frame_6(m68k_cpu_t *c, uint32_t pc, uint16_t sr)
{
    uint32_t sp = c->ctx.a[7] - 6;
    c->ctx.a[7] = sp;
    mem_write<2>(c, sp + 4, pc & 0xFFFF);
    mem_write<2>(c, sp, sr);
    mem_write<2>(c, sp + 2, pc >> 16);
}

void m68k_exception(m68k_cpu_t *c, int vector, uint32_t stacked_pc, int idle_before)
{
    uint16_t old = c->sr;
    m68k_set_sr(c, (uint16_t)((old | SR_S) & ~SR_T));
    idle(c, idle_before);
    push_frame_6(c, stacked_pc, old);
    uint32_t target = mem_read<4>(c, (uint32_t)vector * 4);
    m68k_branch(c, target, 2);
}

// Clocks: the illegal-instruction family spends 34 in all.
constexpr int ILLEGAL_IDLE = 4;

static void illegal_family(m68k_cpu_t *c, int vector)
{
    c->trace_pending = 0;
    m68k_exception(c, vector, c->pc - 4, ILLEGAL_IDLE);
}

void m68k_op_illegal(m68k_cpu_t *c, uint32_t) { illegal_family(c, VEC_ILLEGAL); }
void m68k_op_line_a(m68k_cpu_t *c, uint32_t) { illegal_family(c, VEC_LINE_A); }
void m68k_op_line_f(m68k_cpu_t *c, uint32_t) { illegal_family(c, VEC_LINE_F); }
void m68k_privilege(m68k_cpu_t *c) { illegal_family(c, VEC_PRIVILEGE); }

// Interrupt acknowledge and the rest: 44 clocks for an auto-vector.
constexpr int INTERRUPT_IDLE = 14;

void m68k_interrupt(m68k_cpu_t *c, int level, uint32_t return_pc)
{
    uint16_t old = c->sr;
    m68k_set_sr(c, (uint16_t)(((old | SR_S) & ~(SR_T | SR_I)) | (level << 8)));
    idle(c, INTERRUPT_IDLE);
    int vector = c->irq_vector;
    if (vector == M68K_AUTOVECTOR)
        vector = VEC_AUTOVECTOR + level;
    else if (vector == M68K_SPURIOUS || vector < 0)
        vector = VEC_SPURIOUS;
    vector &= 0xFF;
    if (c->irq_ack)
        c->irq_ack(c->bus.user, level);
    push_frame_6(c, return_pc, old);
    uint32_t target = mem_read<4>(c, (uint32_t)vector * 4);
    m68k_branch(c, target, 2);
}

// Group 0: the faulting access still takes its bus cycle (an address error's
// is not yet counted, a bus error's is), then 8 idle clocks before the frame
// is written.
constexpr int GROUP0_IDLE = 8, ABORTED_ACCESS = 4;

[[noreturn]] static void group0(m68k_cpu_t *c, int vector, uint32_t address, int read, int space, int idle_clocks)
{
    if (c->in_group0) {
        // A fault while stacking a fault: the processor halts.
        c->halted = 1;
        c->in_group0 = 0;
        std::longjmp(*c->fault, 1);
    }
    c->in_group0 = 1;
    c->trace_pending = 0;
    c->stopped = 0;
    uint16_t old = c->sr;
    uint32_t pc = c->pc - 2 + (uint32_t)c->ae_adjust;
    uint16_t access = (uint16_t)((c->ir & 0xFFE0) | (read ? 0x10 : 0) | space_fc(c, space));
    m68k_set_sr(c, (uint16_t)((old | SR_S) & ~SR_T));
    idle(c, idle_clocks);
    uint32_t sp = c->ctx.a[7] - 14;
    c->ctx.a[7] = sp;
    mem_write<2>(c, sp + 12, pc & 0xFFFF);
    mem_write<2>(c, sp + 8, old);
    mem_write<2>(c, sp + 10, pc >> 16);
    mem_write<2>(c, sp + 6, c->ir);
    mem_write<2>(c, sp + 4, address & 0xFFFF);
    mem_write<2>(c, sp, access);
    mem_write<2>(c, sp + 2, address >> 16);
    uint32_t target = mem_read<4>(c, (uint32_t)vector * 4);
    m68k_branch(c, target, 2);
    c->in_group0 = 0;
    std::longjmp(*c->fault, 1);
}

[[noreturn]] void m68k_address_error(m68k_cpu_t *c, uint32_t address, int read, int space)
{
    group0(c, VEC_ADDRESS_ERROR, address, read, space, ABORTED_ACCESS + GROUP0_IDLE);
}

void m68k_cpu_bus_error(m68k_cpu_t *cpu, uint32_t address, int read)
{
    if (!cpu->fault)
        return;   // not inside a run: nothing to abandon
    group0(cpu, VEC_BUS_ERROR, address, read, SPACE_DATA, GROUP0_IDLE);
}
