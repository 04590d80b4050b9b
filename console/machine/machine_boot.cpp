// The boot without boot ROMs (see machine_boot.h).
#include "console/machine/machine_boot.h"

#include <cstring>

#include "console/machine/machine_bus_68k.h"

namespace {

// Only the low 22 bits survive, dropping the SH-2's area bits: 0x02000800 gives cartridge offset
// 0x800.
constexpr uint32_t CART_OFFSET_MASK = 0x00FFFFFF & 0x3FFFFF;
constexpr uint32_t SDRAM_OFFSET_MASK = 0x00FFFFFF;

// Big-endian long at a cartridge offset; the header offsets used are below 0x400, inside the rom
// array whatever rom_size is.
uint32_t header_long(const machine_t *m, uint32_t offset)
{
    const uint8_t *p = &m->rom[offset];
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

struct program_t { uint32_t source, dest, size; };

// The header's SH-2 program; 0 when it runs out of the cartridge or SDRAM.
int program_of(const machine_t *m, program_t *p)
{
    p->source = header_long(m, BOOT_HEADER_SOURCE) & CART_OFFSET_MASK;
    p->dest = header_long(m, BOOT_HEADER_DEST) & SDRAM_OFFSET_MASK;
    p->size = header_long(m, BOOT_HEADER_SIZE);
    // A ROM too short to hold the start-up code at 0x3F0 has no usable header.
    if (m->rom_size < BOOT_M68K_START + 2)
        return 0;
    // The size is checked first so rom_size - size cannot wrap; with rom_size 0x1000 and size
    // 0x400 the source may be at most 0xC00.
    if (p->size > m->rom_size || p->source > m->rom_size - p->size)
        return 0;
    // The same wrap-free test for the SDRAM destination, at most 0x40000 bytes.
    return p->size <= MACHINE_SDRAM_BYTES && p->dest <= MACHINE_SDRAM_BYTES - p->size;
}

struct sh2_start_t { uint32_t entry_at, vbr_at, stack; };
const sh2_start_t SH2_STARTS[2] = {
    {BOOT_HEADER_MASTER_ENTRY, BOOT_HEADER_MASTER_VBR, BOOT_MASTER_STACK},
    {BOOT_HEADER_SLAVE_ENTRY, BOOT_HEADER_SLAVE_VBR, BOOT_SLAVE_STACK},
};

void start_m68k(machine_t *m)
{
    // The 68000's vector area takes the cartridge's first 256 bytes.
    std::memcpy(m->vectors, m->rom, MACHINE_VECTOR_BYTES);
    m68k_cpu_t *c = &m->m68k;
    // SR 0x2700 is set before A7 is loaded, so A7 is the supervisor stack pointer when the
    // cartridge's long at 0 goes into it.
    m68k_cpu_set_sr(c, BOOT_M68K_SR);
    c->ctx.cycles = 0;   // the reset exception's cost belongs to the boot ROM that is not run
    c->ctx.a[7] = header_long(m, 0);
    // 0x880000 + 0x3F0 = 0x8803F0, the start-up code in the fixed cartridge window.
    m68k_cpu_jump(c, BOOT_M68K_CART_BASE + BOOT_M68K_START);
}

} // namespace

int machine_boot_sh2_program(machine_t *m)
{
    program_t p;
    if (!program_of(m, &p))
        return 0;
    std::memcpy(m->sdram + p.dest, m->rom + p.source, p.size);
    for (int i = 0; i < 2; i++) {
        // Master words go to the first two comm ports, slave words to the next two, each written
        // with the SH-2's own identity through x32_write16.
        x32_write16(&m->x32, X32_MASTER, X32_AREA_SYS, X32_COMM_FIRST + 2 * i, BOOT_MASTER_READY[i]);
        x32_write16(&m->x32, X32_SLAVE, X32_AREA_SYS, X32_COMM_FIRST + 4 + 2 * i, BOOT_SLAVE_READY[i]);
    }
    return 1;
}

void machine_restart_sh2(machine_t *m, int id)
{
    // Reset comes first, so a program that does not fit still leaves the SH-2 at its power-on
    // reset.
    machine_reset_sh2(m, id);
    program_t p;
    if (!program_of(m, &p))
        return;
    sh2_t *s = &m->sh2[id];
    s->pc = header_long(m, SH2_STARTS[id].entry_at);
    s->vbr = header_long(m, SH2_STARTS[id].vbr_at);
    s->r[15] = SH2_STARTS[id].stack;
    s->sr = BOOT_SH2_SR;
}

int machine_boot(machine_t *m)
{
    if (!machine_boot_sh2_program(m))
        return 0;
    // The adapter is enabled and RES released before the SH-2s start, so the adapter state matches
    // running SH-2s.
    x32_write16(&m->x32, X32_68K, X32_AREA_SYS, X32_SYS_ADAPTER, X32_ADAPTER_ADEN | X32_ADAPTER_RES);
    for (int id = 0; id < 2; id++)
        machine_restart_sh2(m, id);
    start_m68k(m);
    return 1;
}
