// The Z80's reset, its run loop and the acceptance of NMI and INT. An
// interrupt is looked at before each instruction: a pending NMI first, then
// INT when IFF1 is set and the instruction just run was not EI. HALT leaves
// PC after itself and the chip then runs internal NOPs (4 T-states, one R
// count each) until an interrupt pushes that PC.
//
// Acceptance costs (T-states): NMI 11 (to 0x66); INT in IM 1 13 (to 0x38);
// IM 2 19 (through the word at I * 256 + the data byte); IM 0 2 + the
// instruction on the data bus (RST n: 13). The acknowledge counts R once. An
// INT taken right after LD A,I or LD A,R clears P/V (the NMOS chip's flaw).
//
// Example: IM 2 with I = 0x12, data 0x34 and the word 0x5678 at 0x1234:
// PC is pushed, PC and WZ become 0x5678, IFF1 and IFF2 clear, 19 T-states.
#include "console/z80/z80.h"
#include "console/z80/z80_internal.h"

namespace {

constexpr uint16_t nmi_address = 0x0066;
constexpr uint16_t im1_address = 0x0038;
constexpr int nmi_cost = 11;
constexpr int im1_cost = 13;
constexpr int im2_cost = 19;
constexpr int im0_acknowledge_cost = 2;
constexpr int halt_nop_cost = 4;

// What every instruction boundary clears: the EI and LD A,I/R marks and Q.
void begin_instruction(z80 *c)
{
    c->q_prev = c->q;
    c->q = 0;
    c->ei_delay = 0;
    c->p = 0;
}

bool int_acceptable(const z80 *c) { return c->int_line && c->iff1 && !c->ei_delay; }

int take_nmi(z80 *c)
{
    begin_instruction(c);
    c->nmi_pending = 0;
    c->halted = 0;
    z80_count_r(c);
    c->iff1 = 0;
    z80_push(c, c->pc);
    c->pc = c->wz = nmi_address;
    return nmi_cost;
}

int take_int(z80 *c)
{
    if (c->p)
        c->f &= (uint8_t)~Z80_FLAG_PV;
    begin_instruction(c);
    c->halted = 0;
    z80_count_r(c);
    c->iff1 = c->iff2 = 0;
    switch (c->im) {
    case 0: return im0_acknowledge_cost + z80_exec_main(c, c->int_data, &c->hl);
    case 1:
        z80_push(c, c->pc);
        c->pc = c->wz = im1_address;
        return im1_cost;
    default:
        z80_push(c, c->pc);
        c->pc = c->wz = z80_read16(c, (uint16_t)((c->i << 8) | c->int_data));
        return im2_cost;
    }
}

}  // namespace

void z80_reset(z80 *c)
{
    c->pc = 0;
    c->i = c->r = 0;
    c->im = 0;
    c->iff1 = c->iff2 = 0;
    c->a = c->f = 0xFF;
    c->sp = 0xFFFF;
    c->halted = c->ei_delay = c->p = c->q = c->q_prev = 0;
    c->nmi_pending = 0;
    c->bus_wait = 0;
}

int z80_step(z80 *c)
{
    int t;
    if (c->nmi_pending) {
        t = take_nmi(c);
    } else if (int_acceptable(c)) {
        t = take_int(c);
    } else if (c->halted) {
        begin_instruction(c);
        z80_count_r(c);
        t = halt_nop_cost;
    } else {
        begin_instruction(c);
        t = z80_exec_main(c, z80_fetch_opcode(c), &c->hl);
    }
    t += c->bus_wait;
    c->bus_wait = 0;
    c->cycles += (uint64_t)t;
    return t;
}

int32_t z80_run(z80 *c, int32_t budget)
{
    int32_t used = 0;
    while (used < budget) {
        if (c->halted && !c->ei_delay && !c->nmi_pending && !int_acceptable(c)) {
            // Nothing can wake the chip within the budget: count the NOPs at once.
            int32_t n = (budget - used + halt_nop_cost - 1) / halt_nop_cost;
            begin_instruction(c);
            c->r = (uint8_t)((c->r & 0x80) | ((c->r + n) & 0x7F));
            used += n * halt_nop_cost;
            c->cycles += (uint64_t)(n * halt_nop_cost);
            break;
        }
        used += z80_step(c);
    }
    return used;
}

void z80_set_int(z80 *c, int asserted, uint8_t data)
{
    c->int_line = asserted ? 1 : 0;
    c->int_data = data;
}

void z80_nmi(z80 *c) { c->nmi_pending = 1; }
