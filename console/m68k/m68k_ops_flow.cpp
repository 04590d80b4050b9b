// The 68000's changes of flow: Bcc/BRA/BSR, DBcc, Scc, JMP, JSR, RTS, RTR,
// RTE, TRAP, TRAPV, LINK and UNLK.
//
// A branch refills both queue words at the target (8 clocks); the displacement
// counts from the word after the opcode. JMP and JSR take their address's
// displacement from the queue without refilling it, so d16(An) costs 2 idle
// clocks instead of an extension fetch.
#include "console/m68k/m68k_ea.h"

static void op_bcc(m68k_cpu_t *c, uint32_t op)
{
    uint32_t base = c->pc - 2;
    uint32_t cc = (op >> 8) & 15;
    uint32_t d8 = op & 0xFF;
    if (cc == 1) {   // BSR
        uint32_t disp = d8 ? (uint32_t)(int32_t)(int8_t)d8 : (uint32_t)(int32_t)(int16_t)c->irc;
        uint32_t ret = d8 ? c->pc - 2 : c->pc;
        idle(c, 2);
        c->ctx.a[7] -= 4;
        mem_write<4>(c, c->ctx.a[7], ret);
        c->ae_adjust = (int32_t)(base + disp - (c->pc - 2));   // an odd target stacks itself
        m68k_branch(c, base + disp, 0);
        return;
    }
    if (cond_true(c, (int)cc)) {
        uint32_t disp = d8 ? (uint32_t)(int32_t)(int8_t)d8 : (uint32_t)(int32_t)(int16_t)c->irc;
        idle(c, 2);
        m68k_branch(c, base + disp, 0);
        return;
    }
    idle(c, 4);
    if (!d8)
        fetch_ext(c);
    prefetch(c);
}

static void op_dbcc(m68k_cpu_t *c, uint32_t op)
{
    uint32_t base = c->pc - 2;
    if (cond_true(c, (int)((op >> 8) & 15))) {
        idle(c, 4);
        fetch_ext(c);
        prefetch(c);
        return;
    }
    uint32_t *dn = &dreg(c, op);
    uint32_t count = (*dn - 1) & 0xFFFF;
    uint32_t target = base + (uint32_t)(int32_t)(int16_t)c->irc;
    if (count != 0xFFFF) {
        idle(c, 2);
        if (target & 1) {   // faults before the counter is written back
            c->ae_adjust = 2;
            m68k_address_error(c, target, 1, SPACE_PROGRAM);
        }
        sz_set<2>(dn, count);
        m68k_branch(c, target, 0);
        return;
    }
    sz_set<2>(dn, count);
    idle(c, 2);
    c->ctx.cycles -= 4;   // the processor reads the word at the branch target and drops it
    fetch_ext(c);
    prefetch(c);
}

static void op_scc(m68k_cpu_t *c, uint32_t op)
{
    uint32_t v = cond_true(c, (int)((op >> 8) & 15)) ? 0xFF : 0;
    uint32_t mode = (op >> 3) & 7;
    if (mode == 0) {
        sz_set<1>(&dreg(c, op), v);
        prefetch(c);
        if (v)
            idle(c, 2);
        return;
    }
    uint32_t a = ea_address<1>(c, mode, op);
    mem_read<1>(c, a);
    prefetch(c);
    mem_write<1>(c, a, v);
}

// The target of JMP/JSR: displacements are taken from irc without a refill
// (abs.L refills once for its second word).
static uint32_t jump_target(m68k_cpu_t *c, uint32_t op)
{
    uint32_t mode = (op >> 3) & 7, reg = op & 7;
    uint32_t ext = c->irc;
    switch (mode) {
    case 2:
        return c->ctx.a[reg];
    case 5:
        idle(c, 2);
        return c->ctx.a[reg] + (uint32_t)(int32_t)(int16_t)ext;
    case 6:
        idle(c, 6);
        return ea_indexed(c, c->ctx.a[reg], ext);
    default:
        switch (reg) {
        case 0:
            idle(c, 2);
            return (uint32_t)(int32_t)(int16_t)ext;
        case 1: {
            uint32_t hi = fetch_ext(c);
            return (hi << 16) | c->irc;
        }
        case 2:
            idle(c, 2);
            return c->pc - 2 + (uint32_t)(int32_t)(int16_t)ext;
        default:
            idle(c, 6);
            return ea_indexed(c, c->pc - 2, ext);
        }
    }
}

static void op_jmp(m68k_cpu_t *c, uint32_t op)
{
    m68k_branch(c, jump_target(c, op), 0);
}

static void op_jsr(m68k_cpu_t *c, uint32_t op)
{
    uint32_t ret = ((op >> 3) & 7) == 2 ? c->pc - 2 : c->pc;
    uint32_t target = jump_target(c, op);
    if (((op >> 3) & 7) == 7 && (op & 7) == 1)
        ret = c->pc;
    if (target & 1) {   // checked before the return address is pushed
        c->ae_adjust = ((op >> 3) & 7) == 2 ? 0 : 2;
        m68k_address_error(c, target, 1, SPACE_PROGRAM);
    }
    c->ctx.a[7] -= 4;
    mem_write<4>(c, c->ctx.a[7], ret);
    m68k_branch(c, target, 0);
}

static uint32_t pop32(m68k_cpu_t *c)
{
    uint32_t v = mem_read<4>(c, c->ctx.a[7]);
    c->ctx.a[7] += 4;
    return v;
}

static uint32_t pop16(m68k_cpu_t *c)
{
    uint32_t v = mem_read<2>(c, c->ctx.a[7]);
    c->ctx.a[7] += 2;
    return v;
}

static void op_rts(m68k_cpu_t *c, uint32_t)
{
    m68k_branch(c, pop32(c), 0);
}

static void op_rtr(m68k_cpu_t *c, uint32_t)
{
    uint32_t ccr = pop16(c);
    uint32_t pc = pop32(c);
    c->sr = (uint16_t)((c->sr & ~0x1F) | (ccr & 0x1F));
    m68k_branch(c, pc, 0);
}

static void op_rte(m68k_cpu_t *c, uint32_t)
{
    if (!(c->sr & SR_S)) {
        m68k_privilege(c);
        return;
    }
    uint32_t sr = pop16(c);
    uint32_t pc = pop32(c);
    m68k_set_sr(c, (uint16_t)sr);
    m68k_branch(c, pc, 0);
}

static void op_trap(m68k_cpu_t *c, uint32_t op)
{
    m68k_exception(c, VEC_TRAP + (int)(op & 15), c->pc - 2, 4);
}

static void op_trapv(m68k_cpu_t *c, uint32_t)
{
    if (c->sr & SR_V) {
        m68k_exception(c, VEC_TRAPV, c->pc - 2, 4);
        return;
    }
    prefetch(c);
}

static void op_link(m68k_cpu_t *c, uint32_t op)
{
    uint32_t *an = &areg(c, op);
    uint32_t sp = c->ctx.a[7] - 4;
    mem_write<4>(c, sp, *an);   // LINK A7 stacks A7 from before the push
    c->ctx.a[7] = sp;
    *an = sp;
    c->ctx.a[7] += (uint32_t)(int32_t)(int16_t)fetch_ext(c);
    prefetch(c);
}

static void op_unlk(m68k_cpu_t *c, uint32_t op)
{
    uint32_t *an = &areg(c, op);
    c->ae_adjust = 2;
    uint32_t v = mem_read<4>(c, *an);
    c->ctx.a[7] = *an + 4;
    *an = v;
    prefetch(c);
}

m68k_op_t m68k_decode_flow(uint32_t op)
{
    uint32_t mode = (op >> 3) & 7, reg = op & 7;
    if ((op >> 12) == 6)
        return op_bcc;
    if ((op & 0xF0F8) == 0x50C8)
        return op_dbcc;
    if ((op & 0xF0C0) == 0x50C0)
        return ea_ok(mode, reg, EA_DATA_ALT) ? op_scc : nullptr;
    if ((op & 0xFFC0) == 0x4EC0)
        return ea_ok(mode, reg, EA_CONTROL) ? op_jmp : nullptr;
    if ((op & 0xFFC0) == 0x4E80)
        return ea_ok(mode, reg, EA_CONTROL) ? op_jsr : nullptr;
    switch (op) {
    case 0x4E75: return op_rts;
    case 0x4E77: return op_rtr;
    case 0x4E73: return op_rte;
    case 0x4E76: return op_trapv;
    default: break;
    }
    if ((op & 0xFFF0) == 0x4E40)
        return op_trap;
    if ((op & 0xFFF8) == 0x4E50)
        return op_link;
    if ((op & 0xFFF8) == 0x4E58)
        return op_unlk;
    return nullptr;
}
