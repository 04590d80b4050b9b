// The SH-2's reset and run loop; see sh2.h.
//
// The run loop executes instructions in short slices; between slices it hands
// the elapsed cycles to the on-chip modules (timers, DMA) and looks for an
// interrupt. A slice ends early when something may change what is pending
// (a write to the on-chip registers, a write of SR, SLEEP, an address error).
#include "console/sh2/sh2.h"

#include <cstring>

#include "console/sh2/sh2_decode.h"
#include "console/sh2/sh2_exceptions.h"
#include "console/sh2/sh2_memory.h"

namespace {

// Cycles between looks at interrupts and on-chip time: short enough that a
// DMA request or a timer interrupt waits only a few instructions.
constexpr int32_t SLICE_CYCLES = 32;
constexpr uint32_t SR_AFTER_RESET = 0x0F0; // all interrupts masked

inline void execute(sh2_t *s)
{
    uint32_t pc = s->pc;
    uint32_t op = sh2_fetch(s, pc);
    s->pc = pc + 2;
    s->clock += 1;
    sh2_op_table[op](s, op);
}

// PC and R15 from a reset vector pair at address 0 (VBR is 0 then).
void load_reset_vectors(sh2_t *s, uint32_t pc_vector, uint32_t sp_vector)
{
    s->vbr = 0;
    s->sr = SR_AFTER_RESET;
    s->in_slot = 0;
    s->sleeping = 0;
    s->irq_hold = 0;
    s->pending_address_error = 0;
    s->pc = sh2_area_read(s, pc_vector * 4, 4, 0);
    s->r[15] = sh2_area_read(s, sp_vector * 4, 4, 0);
}

// After an instruction that holds interrupts off, one more runs first.
void finish_slice(sh2_t *s)
{
    if (s->pending_address_error)
        sh2_take_address_error(s);
    while (s->irq_hold && !s->sleeping) {
        s->irq_hold = 0;
        execute(s);
        if (s->pending_address_error)
            sh2_take_address_error(s);
    }
}

} // namespace

void sh2_reset(sh2_t *s, int id, const sh2_bus_t *bus)
{
    sh2_decode_init();
    sh2_access_fn const *hook = s->access_hook;
    int flat = s->flat;
    std::memset((void *)s, 0, sizeof *s);
    s->access_hook = hook;
    s->flat = flat;
    s->id = id;
    s->bus = *bus;
    s->address_errors = 1;
    sh2_forget_lines(s);
    sh2_onchip_reset(&s->onchip, id);
    load_reset_vectors(s, SH2_VECTOR_POWER_ON_PC, SH2_VECTOR_POWER_ON_SP);
}

void sh2_manual_reset(sh2_t *s)
{
    load_reset_vectors(s, SH2_VECTOR_MANUAL_PC, SH2_VECTOR_MANUAL_SP);
}

int32_t sh2_run(sh2_t *s, int32_t cycles)
{
    s->clock = 0;
    int32_t advanced = 0;
    while (s->clock < cycles) {
        sh2_check_interrupt(s);
        int32_t end = s->clock + SLICE_CYCLES;
        if (end > cycles)
            end = cycles;
        if (s->sleeping) {
            s->clock = end;
        } else {
            s->slice_end = end;
            do
                execute(s);
            while (s->clock < s->slice_end);
            finish_slice(s);
        }
        sh2_onchip_advance(&s->onchip, &s->bus, s->clock - advanced);
        advanced = s->clock;
        if (sh2_onchip_address_error(&s->onchip)) {
            s->sleeping = 0;
            sh2_exception_entry(s, SH2_DMA_ADDRESS_ERROR_VECTOR, s->pc, 0);
        }
    }
    s->total_cycles += (uint64_t)s->clock;
    return cycles - s->clock;
}

int sh2_step(sh2_t *s)
{
    if (s->sleeping)
        return 0;
    uint32_t slots = s->slots_run;
    execute(s);
    if (s->pending_address_error)
        sh2_take_address_error(s);
    s->irq_hold = 0;
    return 1 + (int)(s->slots_run - slots);
}
