// Exception and interrupt entry; see sh2_exceptions.h for the rules.
#include "console/sh2/sh2_exceptions.h"

#include "console/sh2/sh2.h"
#include "console/sh2/sh2_memory.h"

namespace {

// Cycles of the entry sequences (SH-1/SH-2 programming manual).
constexpr int32_t ILLEGAL_ENTRY_CYCLES = 7; // 8 with the instruction's own cycle, as TRAPA
constexpr int32_t ADDRESS_ERROR_ENTRY_CYCLES = 8;
constexpr int32_t INTERRUPT_ENTRY_CYCLES = 13;
constexpr int SR_I_MAX = 15;

void push_long(sh2_t *s, uint32_t value, int report)
{
    s->r[15] -= 4;
    if (report)
        sh2_report(s, sh2_current_pc(s), s->r[15], value, 4, 1);
    sh2_area_write(s, s->r[15], value, 4);
}

} // namespace

void sh2_exception_entry(sh2_t *s, uint32_t vector, uint32_t return_pc, int report)
{
    push_long(s, s->sr, report);
    push_long(s, return_pc, report);
    uint32_t at = s->vbr + vector * 4;
    uint32_t pc = sh2_area_read(s, at, 4, 0);
    if (report)
        sh2_report(s, sh2_current_pc(s), at, pc, 4, 0);
    s->pc = pc;
    // Inside a delay slot the branch would otherwise go on to its own target.
    s->slot_target = pc;
}

void sh2_op_illegal(sh2_t *s, uint32_t op)
{
    (void)op;
    s->clock += ILLEGAL_ENTRY_CYCLES;
    sh2_exception_entry(s, SH2_VECTOR_ILLEGAL, sh2_current_pc(s), 1);
}

void sh2_slot_illegal(sh2_t *s)
{
    s->clock += ILLEGAL_ENTRY_CYCLES;
    // The slot is at pc - 2; the branch that owns it 2 bytes before.
    sh2_exception_entry(s, SH2_VECTOR_SLOT_ILLEGAL, sh2_current_pc(s) - 2, 1);
}

void sh2_take_address_error(sh2_t *s)
{
    s->pending_address_error = 0;
    s->clock += ADDRESS_ERROR_ENTRY_CYCLES;
    sh2_exception_entry(s, SH2_VECTOR_CPU_ADDRESS_ERROR, s->pc, 0);
}

int sh2_check_interrupt(sh2_t *s)
{
    uint32_t vector = 0;
    int level = sh2_onchip_interrupt(&s->onchip, &vector);
    int mask = (int)((s->sr & SH2_SR_I) >> SH2_SR_I_SHIFT);
    // NMI's level 16 is above every mask.
    if (level <= 0 || level <= mask)
        return 0;
    s->sleeping = 0;
    s->clock += INTERRUPT_ENTRY_CYCLES;
    sh2_exception_entry(s, vector, s->pc, 0);
    int new_mask = level > SR_I_MAX ? SR_I_MAX : level;
    s->sr = (s->sr & ~SH2_SR_I) | ((uint32_t)new_mask << SH2_SR_I_SHIFT);
    sh2_onchip_interrupt_taken(&s->onchip, level);
    return 1;
}
