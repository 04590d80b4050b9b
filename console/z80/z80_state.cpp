// Packs and restores the Z80's save-state chunks; the layout is in z80_state.h.
#include "console/z80/z80_state.h"

#include <cstring>

namespace {

// Converts the Z80, with its Mega Drive bank register and bus lines, to and from a fixed block of
// bytes, and copies its RAM in and out. Packing zeroes the whole block first, so reserved bytes
// and the bits of each single-bit field are clear. The same table of member pointers drives both
// the pack and unpack loops, which keeps their offsets in step. Unpacking checks the length and
// well_formed before it writes any field.
constexpr uint8_t layout_mark[4] = {'Z', '8', '0', 1};
constexpr int max_im = 2;
constexpr uint8_t defined_cpu_bits = 0x7F;
constexpr uint8_t defined_line_bits = 0x03;
constexpr uint16_t max_bank = 0x1FF;
constexpr int cycle_bytes = 8;

// Offsets are byte positions in the block; each 16-bit value takes two bytes (at_af 4, at_bc 6),
// and at_cycles covers 36 to 43.
enum : int {
    at_af = 4, at_bc = 6, at_de = 8, at_hl = 10, at_af2 = 12, at_bc2 = 14, at_de2 = 16, at_hl2 = 18,
    at_ix = 20, at_iy = 22, at_sp = 24, at_pc = 26, at_wz = 28, at_i = 30, at_r = 31, at_im = 32,
    at_bits = 33, at_q = 34, at_int_data = 35, at_cycles = 36, at_bank = 44, at_lines = 46,
};

// The 16-bit registers and where each is kept (AF is two bytes of the chip's).
struct pair_field {
    int at;
    uint16_t z80::*reg;
};
constexpr pair_field pair_fields[] = {
    {at_bc, &z80::bc}, {at_de, &z80::de}, {at_hl, &z80::hl}, {at_af2, &z80::af2},
    {at_bc2, &z80::bc2}, {at_de2, &z80::de2}, {at_hl2, &z80::hl2}, {at_ix, &z80::ix},
    {at_iy, &z80::iy}, {at_sp, &z80::sp}, {at_pc, &z80::pc}, {at_wz, &z80::wz},
};

void put16(uint8_t *out, int at, uint16_t v)
{
    out[at] = (uint8_t)v;
    out[at + 1] = (uint8_t)(v >> 8);
}
uint16_t get16(const uint8_t *in, int at) { return (uint16_t)(in[at] | (in[at + 1] << 8)); }

// Each field is masked to bit 0 before its shift, so a field holding 2 packs as 0; set_cpu_bits
// reads the same seven bits back in the same positions.
uint8_t cpu_bits(const z80 *c)
{
    return (uint8_t)((c->iff1 & 1) | (c->iff2 & 1) << 1 | (c->halted & 1) << 2 | (c->ei_delay & 1) << 3 |
                     (c->p & 1) << 4 | (c->int_line & 1) << 5 | (c->nmi_pending & 1) << 6);
}

void set_cpu_bits(z80 *c, uint8_t b)
{
    c->iff1 = b & 1;
    c->iff2 = (b >> 1) & 1;
    c->halted = (b >> 2) & 1;
    c->ei_delay = (b >> 3) & 1;
    c->p = (b >> 4) & 1;
    c->int_line = (b >> 5) & 1;
    c->nmi_pending = (b >> 6) & 1;
}

// An undefined bit fails the check: in[at_bits] of 0x80 survives the mask ~0x7F and returns false.
// Bytes 47 to 95 must all be zero.
bool well_formed(const uint8_t *in)
{
    if (std::memcmp(in, layout_mark, sizeof layout_mark) != 0)
        return false;
    if (in[at_im] > max_im || (in[at_bits] & ~defined_cpu_bits) || get16(in, at_bank) > max_bank ||
        (in[at_lines] & ~defined_line_bits))
        return false;
    for (int i = at_lines + 1; i < z80_state_size; i++)
        if (in[i])
            return false;
    return true;
}

}  // namespace

void z80_state_pack(const z80_md *md, uint8_t *out)
{
    const z80 *c = &md->cpu;
    std::memset(out, 0, z80_state_size);
    std::memcpy(out, layout_mark, sizeof layout_mark);
    put16(out, at_af, (uint16_t)(c->a << 8 | c->f));
    for (const pair_field &p : pair_fields)
        put16(out, p.at, c->*p.reg);
    out[at_i] = c->i;
    out[at_r] = c->r;
    out[at_im] = c->im;
    out[at_bits] = cpu_bits(c);
    out[at_q] = c->q;
    out[at_int_data] = c->int_data;
    // Byte k holds bits 8k to 8k+7, so 0x1234 T-states store 0x34 at 36 and 0x12 at 37.
    for (int k = 0; k < cycle_bytes; k++)
        out[at_cycles + k] = (uint8_t)(c->cycles >> (8 * k));
    put16(out, at_bank, md->bank);
    out[at_lines] = (uint8_t)((md->bus_requested & 1) | (md->reset_held & 1) << 1);
}

int z80_state_unpack(z80_md *md, const uint8_t *in, size_t length)
{
    if (length != (size_t)z80_state_size || !well_formed(in))
        return 0;
    z80 *c = &md->cpu;
    c->a = (uint8_t)(get16(in, at_af) >> 8);
    c->f = (uint8_t)get16(in, at_af);
    for (const pair_field &p : pair_fields)
        c->*p.reg = get16(in, p.at);
    c->i = in[at_i];
    c->r = in[at_r];
    c->im = in[at_im];
    set_cpu_bits(c, in[at_bits]);
    c->q = in[at_q];
    // q_prev and bus_wait have no slot in the block, so a restore clears them.
    c->q_prev = 0;
    c->int_data = in[at_int_data];
    c->cycles = 0;
    for (int k = 0; k < cycle_bytes; k++)
        c->cycles |= (uint64_t)in[at_cycles + k] << (8 * k);
    c->bus_wait = 0;
    md->bank = get16(in, at_bank);
    md->bus_requested = in[at_lines] & 1;
    md->reset_held = (in[at_lines] >> 1) & 1;
    return 1;
}

void z80_state_pack_ram(const z80_md *md, uint8_t *out) { std::memcpy(out, md->ram, z80_ram_chunk_size); }

// A length of 0 copies nothing and still returns 1.
int z80_state_unpack_ram(z80_md *md, const uint8_t *data, size_t length)
{
    if (length > (size_t)z80_ram_chunk_size)
        return 0;
    std::memcpy(md->ram, data, length);
    return 1;
}
