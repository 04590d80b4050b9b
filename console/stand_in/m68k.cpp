// The stand-in 68000's run loop over native steps, with the code-patch
// dispatch before every step; see m68k.h.
#include "console/stand_in/m68k.h"
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/stand_in.h"

#include <cstring>

// One step and the address it is keyed by. m68k_step_add stores the address already masked with
// M68K_ADDRESS_MASK, so it can match the masked pc that m68k_run writes back.
struct step_entry_t {
    uint32_t address;
    m68k_step_t step;
};

// Unsorted table searched linearly, in the order the steps were added; only the first step_count
// entries are in use.
static step_entry_t steps[M68K_STEP_LIMIT];
static int step_count;

// Each bus wrapper passes the current machine.m68k.pc as the access pc, so bus hooks see the
// address of the step making the access.
static uint32_t read8(uint32_t a) { return bus68k_read8(machine.m68k.pc, a); }
static uint32_t read16(uint32_t a) { return bus68k_read16(machine.m68k.pc, a); }
static uint32_t read32(uint32_t a) { return bus68k_read32(machine.m68k.pc, a); }
static void write8(uint32_t a, uint32_t v) { bus68k_write8(machine.m68k.pc, a, v); }
static void write16(uint32_t a, uint32_t v) { bus68k_write16(machine.m68k.pc, a, v); }
static void write32(uint32_t a, uint32_t v) { bus68k_write32(machine.m68k.pc, a, v); }

// Memory functions first, then the data and address registers start at zero and the cycle budget
// at 0.
m68k_context_t m68k_context = { read8, read16, read32, write8, write16, write32, {}, {}, 0 };

int m68k_step_add(uint32_t address, m68k_step_t step)
{
    address &= M68K_ADDRESS_MASK;
    // When the address is already present, its step is replaced in place, so a full table still
    // accepts a replacement; 0 is returned only for a new address once all M68K_STEP_LIMIT entries
    // are taken.
    for (int i = 0; i < step_count; i++)
        if (steps[i].address == address) {
            steps[i].step = step;
            return 1;
        }
    if (step_count == M68K_STEP_LIMIT)
        return 0;
    steps[step_count].address = address;
    steps[step_count].step = step;
    step_count++;
    return 1;
}

// Only the count is reset; stale entries are overwritten by later adds.
void m68k_steps_clear(void) { step_count = 0; }

static m68k_step_t find_step(uint32_t address)
{
    for (int i = 0; i < step_count; i++)
        if (steps[i].address == address)
            return steps[i].step;
    return nullptr;
}

int32_t m68k_run(int32_t cycles)
{
    m68k_context_t *c = &m68k_context;
    // The budget lives in the context, so steps and patch handlers can read or change it. A step
    // may cost more than is left, and then the returned value is below zero.
    c->cycles = cycles;
    while (c->cycles > 0) {
        uint32_t pc = machine.m68k.pc;
        // The unsigned subtraction is a single range test: a pc below zelk_m68k_patch_low wraps to
        // a huge value and fails. With low 0x1000 and span 0x100, pc 0x10FF is dispatched, while
        // 0x1100 and 0x0FFF are not.
        if (zelk_m68k_patch_hook && pc - zelk_m68k_patch_low < zelk_m68k_patch_span) {
            uint32_t to = zelk_m68k_patch_hook(c, pc);
            if (to != pc) {
                // A redirect runs nothing in this pass; the cycle test decides.
                machine.m68k.pc = to & M68K_ADDRESS_MASK;
                continue;
            }
        }
        m68k_step_t step = find_step(pc);
        // A pc with no step leaves pc where it is and returns the unused cycles.
        if (!step)
            break;
        uint32_t next = pc + 2;
        c->cycles -= step(c, pc, &next);
        machine.m68k.pc = next & M68K_ADDRESS_MASK;
    }
    return c->cycles;
}

void m68k_sync_to_machine(void)
{
    // Only data and address registers are copied, because the run loop reads and writes pc
    // directly in machine.m68k.
    memcpy(machine.m68k.d, m68k_context.d, sizeof machine.m68k.d);
    memcpy(machine.m68k.a, m68k_context.a, sizeof machine.m68k.a);
}

void m68k_sync_from_machine(void)
{
    memcpy(m68k_context.d, machine.m68k.d, sizeof m68k_context.d);
    memcpy(m68k_context.a, machine.m68k.a, sizeof m68k_context.a);
}
