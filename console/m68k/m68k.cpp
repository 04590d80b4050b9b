// The 68000's run loop: reset, the budget of cycles, interrupts sampled
// between instructions, trace, STOP, the code-patch window, and the decoder
// table that maps every opcode to its handler.
#include "console/m68k/m68k.h"

#include <cstring>

#include "console/m68k/m68k_internal.h"

m68k_op_t m68k_table[65536];

static m68k_op_t decode_one(uint32_t op)
{
    static m68k_op_t (*const groups[])(uint32_t) = {
        m68k_decode_move, m68k_decode_alu, m68k_decode_imm, m68k_decode_shift, m68k_decode_bit,
        m68k_decode_flow, m68k_decode_bcd, m68k_decode_misc, m68k_decode_muldiv,
    };
    for (auto g : groups)
        if (m68k_op_t h = g(op))
            return h;
    if ((op >> 12) == 0xA)
        return m68k_op_line_a;
    if ((op >> 12) == 0xF)
        return m68k_op_line_f;
    return m68k_op_illegal;
}

void m68k_cpu_init_tables()
{
    static const bool built = [] {
        for (uint32_t op = 0; op < 65536; op++)
            m68k_table[op] = decode_one(op);
        return true;
    }();
    (void)built;
}

// The processor whose run is in progress: the patch context's memory
// functions (which take no user pointer) reach its bus through it.
static thread_local m68k_cpu_t *running;

static uint32_t ctx_read8(uint32_t a) { return running->bus.read8(running->bus.user, a & ADDRESS_MASK) & 0xFF; }
static uint32_t ctx_read16(uint32_t a) { return running->bus.read16(running->bus.user, a & ADDRESS_MASK) & 0xFFFF; }
static uint32_t ctx_read32(uint32_t a) { return running->bus.read32(running->bus.user, a & ADDRESS_MASK); }
static void ctx_write8(uint32_t a, uint32_t v) { running->bus.write8(running->bus.user, a & ADDRESS_MASK, v & 0xFF); }
static void ctx_write16(uint32_t a, uint32_t v) { running->bus.write16(running->bus.user, a & ADDRESS_MASK, v & 0xFFFF); }
static void ctx_write32(uint32_t a, uint32_t v) { running->bus.write32(running->bus.user, a & ADDRESS_MASK, v); }

void m68k_set_sr(m68k_cpu_t *c, uint16_t sr)
{
    sr &= SR_MASK;
    if ((sr ^ c->sr) & SR_S) {
        if (sr & SR_S) {
            c->usp = c->ctx.a[7];
            c->ctx.a[7] = c->ssp;
        } else {
            c->ssp = c->ctx.a[7];
            c->ctx.a[7] = c->usp;
        }
    }
    c->sr = sr;
}

void m68k_cpu_set_sr(m68k_cpu_t *cpu, uint16_t sr) { m68k_set_sr(cpu, sr); }

void m68k_branch(m68k_cpu_t *c, uint32_t target, int idle_between)
{
    if (target & 1)
        m68k_address_error(c, target, 1, SPACE_PROGRAM);
    c->ctx.cycles -= 8 + idle_between;
    c->ir = (uint16_t)c->bus.read16(c->bus.user, target & ADDRESS_MASK);
    c->irc = (uint16_t)c->bus.read16(c->bus.user, (target + 2) & ADDRESS_MASK);
    c->pc = target + 4;
}

void m68k_cpu_jump(m68k_cpu_t *cpu, uint32_t address)
{
    cpu->ir = (uint16_t)cpu->bus.read16(cpu->bus.user, address & ADDRESS_MASK);
    cpu->irc = (uint16_t)cpu->bus.read16(cpu->bus.user, (address + 2) & ADDRESS_MASK);
    cpu->pc = address + 4;
}

// Reset exception: 40 clocks, supervisor at mask 7, SSP and PC from the first
// two long words of the address space.
constexpr int RESET_CLOCKS = 40;

void m68k_cpu_reset(m68k_cpu_t *cpu, const m68k_bus_t *bus)
{
    m68k_cpu_init_tables();
    std::memset(cpu, 0, sizeof *cpu);
    cpu->bus = *bus;
    cpu->ctx.read8 = ctx_read8;
    cpu->ctx.read16 = ctx_read16;
    cpu->ctx.read32 = ctx_read32;
    cpu->ctx.write8 = ctx_write8;
    cpu->ctx.write16 = ctx_write16;
    cpu->ctx.write32 = ctx_write32;
    cpu->sr = SR_S | SR_I;
    cpu->ctx.a[7] = bus->read32(bus->user, 0);
    cpu->ssp = cpu->ctx.a[7];
    m68k_cpu_jump(cpu, bus->read32(bus->user, 4) & ADDRESS_MASK);
    cpu->ctx.cycles = -RESET_CLOCKS;
    cpu->irq_vector = M68K_AUTOVECTOR;
}

void m68k_cpu_set_irq(m68k_cpu_t *cpu, int level, int vector)
{
    level &= 7;
    if (level != 7)
        cpu->nmi_latched = 0;
    cpu->irq_level = level;
    cpu->irq_vector = vector;
}

// An interrupt is taken when its level is above the mask; level 7 cannot be
// masked but is taken once per rise of the line.
static int interrupt_due(m68k_cpu_t *c)
{
    int level = c->irq_level;
    if (level == 7)
        return !c->nmi_latched;
    return level > (int)((c->sr >> 8) & 7);
}

// Cycles a STOPped processor waits in one pass of m68k_cpu_step.
constexpr int STOP_STEP_CLOCKS = 4;

// One pass of the loop: a pending trace or interrupt, a STOP wait, the patch
// window (when allowed), or one instruction.
static void one_pass(m68k_cpu_t *c, int use_patches, int32_t stop_wait)
{
    // The queue still holds STOP and its word while stopped; the way on is
    // the instruction after them.
    const uint32_t resume = c->stopped ? c->pc : c->pc - 4;
    if (c->trace_pending) {
        c->trace_pending = 0;
        c->stopped = 0;
        m68k_exception(c, VEC_TRACE, resume, 4);
        return;
    }
    if (c->irq_level && interrupt_due(c)) {
        if (c->irq_level == 7)
            c->nmi_latched = 1;
        c->stopped = 0;
        m68k_interrupt(c, c->irq_level, resume);
        return;
    }
    if (c->stopped) {
        c->ctx.cycles -= stop_wait;
        return;
    }
    if (use_patches && c->patch_hook && *c->patch_hook) {
        uint32_t at = c->pc - 4;
        if (at - *c->patch_low < *c->patch_span) {
            uint32_t next = (*c->patch_hook)(&c->ctx, at);
            if (next != at) {
                m68k_cpu_jump(c, next);
                return;
            }
        }
    }
    uint32_t op = c->ir;
    c->trace_pending = (c->sr & SR_T) ? 1 : 0;
    c->ae_adjust = 0;
    m68k_table[op](c, op);
}

int32_t m68k_cpu_run(m68k_cpu_t *cpu, int32_t cycles)
{
    m68k_cpu_t *volatile outer = running;
    std::jmp_buf *volatile saved = cpu->fault;
    std::jmp_buf here;
    running = cpu;
    cpu->fault = &here;
    cpu->ctx.cycles += cycles;
    const int32_t start = cpu->ctx.cycles;
    setjmp(here);   // an address error comes back here, its exception taken
    while (cpu->ctx.cycles > 0 && !cpu->halted)
        one_pass(cpu, 1, cpu->ctx.cycles);
    if (cpu->halted && cpu->ctx.cycles > 0)
        cpu->ctx.cycles = 0;
    cpu->fault = saved;
    running = outer;
    cpu->clock += (uint64_t)(int64_t)(start - cpu->ctx.cycles);
    return start - cpu->ctx.cycles;
}

int32_t m68k_cpu_step(m68k_cpu_t *cpu)
{
    m68k_cpu_t *volatile outer = running;
    std::jmp_buf *volatile saved = cpu->fault;
    std::jmp_buf here;
    running = cpu;
    cpu->fault = &here;
    const int32_t start = cpu->ctx.cycles;
    if (!setjmp(here) && !cpu->halted)
        one_pass(cpu, 0, STOP_STEP_CLOCKS);
    cpu->fault = saved;
    running = outer;
    cpu->clock += (uint64_t)(int64_t)(start - cpu->ctx.cycles);
    return start - cpu->ctx.cycles;
}
