// The Z80's opcodes C0-FF: jumps, calls, returns, the stack, the exchanges,
// A's immediate ALU forms, the two A-port I/O instructions, DI/EI and the
// prefixes. MEMPTR takes the target of every JP and CALL (taken or not), the
// popped address of a taken RET, and the port+1 of IN A,(n).
//
// Example: CALL NZ,0x1234 with Z set costs 10 T-states and leaves WZ 0x1234;
// with Z clear it costs 17, pushes the return address and jumps.
#include "console/z80/z80_internal.h"

namespace {

uint16_t *stack_pair(z80 *c, int p, uint16_t *hx)
{
    switch (p) {
    case 0: return &c->bc;
    case 1: return &c->de;
    default: return hx;
    }
}

// z = 1: POP rr, RET, EXX, JP (HL), LD SP,HL.
int pop_group(z80 *c, int y, uint16_t *hx)
{
    int p = y >> 1;
    if (!(y & 1)) {
        uint16_t v = z80_pop(c);
        if (p == 3) {
            c->a = (uint8_t)(v >> 8);
            c->f = (uint8_t)v;
        } else {
            *stack_pair(c, p, hx) = v;
        }
        return 10;
    }
    switch (p) {
    case 0:
        c->pc = c->wz = z80_pop(c);
        return 10;
    case 1: {
        uint16_t t;
        t = c->bc; c->bc = c->bc2; c->bc2 = t;
        t = c->de; c->de = c->de2; c->de2 = t;
        t = c->hl; c->hl = c->hl2; c->hl2 = t;
        return 4;
    }
    case 2:
        c->pc = *hx;
        return 4;
    default:
        c->sp = *hx;
        return 6;
    }
}

// z = 3: JP nn, the CB page, OUT (n),A, IN A,(n), EX (SP),HL, EX DE,HL, DI, EI.
int misc_group(z80 *c, int y, uint16_t *hx)
{
    switch (y) {
    case 0:
        c->pc = c->wz = z80_fetch16(c);
        return 10;
    case 1:
        if (hx != &c->hl)
            return z80_exec_index_cb(c, *hx);
        return z80_exec_cb(c, z80_fetch_opcode(c));
    case 2: {
        uint8_t n = z80_fetch(c);
        c->bus.out(c->bus.user, (uint16_t)((c->a << 8) | n), c->a);
        c->wz = (uint16_t)((c->a << 8) | ((n + 1) & 0xFF));
        return 11;
    }
    case 3: {
        uint16_t port = (uint16_t)((c->a << 8) | z80_fetch(c));
        c->a = c->bus.in(c->bus.user, port);
        c->wz = (uint16_t)(port + 1);
        return 11;
    }
    case 4: {
        uint16_t v = z80_read16(c, c->sp);
        z80_write(c, (uint16_t)(c->sp + 1), (uint8_t)(*hx >> 8));
        z80_write(c, c->sp, (uint8_t)*hx);
        *hx = c->wz = v;
        return 19;
    }
    case 5: {
        uint16_t t = c->de;
        c->de = c->hl;
        c->hl = t;
        return 4;
    }
    case 6:
        c->iff1 = c->iff2 = 0;
        return 4;
    default:
        // The interrupt stays blocked until the instruction after this one ends.
        c->iff1 = c->iff2 = 1;
        c->ei_delay = 1;
        return 4;
    }
}

// z = 5: PUSH rr, CALL nn and the DD, ED, FD prefixes.
int push_group(z80 *c, int y, uint16_t *hx)
{
    int p = y >> 1;
    if (!(y & 1)) {
        z80_push(c, p == 3 ? (uint16_t)((c->a << 8) | c->f) : *stack_pair(c, p, hx));
        return 11;
    }
    switch (p) {
    case 0: {
        uint16_t target = z80_fetch16(c);
        z80_push(c, c->pc);
        c->pc = c->wz = target;
        return 17;
    }
    case 1: return 4 + z80_exec_main(c, z80_fetch_opcode(c), &c->ix);
    case 2: return z80_exec_ed(c, z80_fetch_opcode(c));
    default: return 4 + z80_exec_main(c, z80_fetch_opcode(c), &c->iy);
    }
}

}  // namespace

int z80_exec_control(z80 *c, uint8_t op, uint16_t *hx)
{
    int y = (op >> 3) & 7;
    switch (op & 7) {
    case 0:
        if (!z80_condition(c, y))
            return 5;
        c->pc = c->wz = z80_pop(c);
        return 11;
    case 1: return pop_group(c, y, hx);
    case 2: {
        c->wz = z80_fetch16(c);
        if (z80_condition(c, y))
            c->pc = c->wz;
        return 10;
    }
    case 3: return misc_group(c, y, hx);
    case 4: {
        c->wz = z80_fetch16(c);
        if (!z80_condition(c, y))
            return 10;
        z80_push(c, c->pc);
        c->pc = c->wz;
        return 17;
    }
    case 5: return push_group(c, y, hx);
    case 6: z80_alu(c, y, z80_fetch(c)); return 7;
    default:
        z80_push(c, c->pc);
        c->pc = c->wz = (uint16_t)(y << 3);
        return 11;
    }
}
