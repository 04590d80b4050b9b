// Builds the 65536-entry handler table from the instruction groups' patterns;
// see sh2_decode.h.
#include "console/sh2/sh2_decode.h"

#include "console/sh2/sh2_exceptions.h"

sh2_op_fn sh2_op_table[SH2_OP_COUNT];
uint8_t sh2_op_slot_illegal[SH2_OP_COUNT];

namespace {

// The fixed bits of a pattern: mask of the positions written 0 or 1, and their values.
void pattern_bits(const char *bits, uint32_t *mask, uint32_t *value)
{
    *mask = 0;
    *value = 0;
    for (int i = 0; i < 16; i++) {
        uint32_t bit = 0x8000u >> i;
        if (bits[i] == '0' || bits[i] == '1') {
            *mask |= bit;
            if (bits[i] == '1')
                *value |= bit;
        }
    }
}

void add_group(const sh2_op_pattern *group)
{
    for (const sh2_op_pattern *p = group; p->bits; p++) {
        uint32_t mask, value;
        pattern_bits(p->bits, &mask, &value);
        for (uint32_t op = 0; op < (uint32_t)SH2_OP_COUNT; op++) {
            if ((op & mask) == value) {
                sh2_op_table[op] = p->fn;
                sh2_op_slot_illegal[op] = (uint8_t)p->changes_pc;
            }
        }
    }
}

} // namespace

void sh2_decode_init()
{
    static bool done = false;
    if (done)
        return;
    for (int op = 0; op < SH2_OP_COUNT; op++) {
        sh2_op_table[op] = sh2_op_illegal;
        sh2_op_slot_illegal[op] = 1;
    }
    add_group(sh2_ops_alu);
    add_group(sh2_ops_move);
    add_group(sh2_ops_branch);
    add_group(sh2_ops_system);
    add_group(sh2_ops_multiply);
    done = true;
}
