// The boot without boot ROMs (see machine_boot.h).
#include "console/machine/machine_boot.h"

#include <cstring>

#include "console/machine/machine_bus_68k.h"

namespace {

constexpr uint32_t CART_OFFSET_MASK = 0x00FFFFFF & 0x3FFFFF;
constexpr uint32_t SDRAM_OFFSET_MASK = 0x00FFFFFF;

uint32_t header_long(const machine_t *m, uint32_t offset)
{
    const uint8_t *p = &m->rom[offset];
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

int copy_program(machine_t *m)
{
    const uint32_t source = header_long(m, BOOT_HEADER_SOURCE) & CART_OFFSET_MASK;
    const uint32_t dest = header_long(m, BOOT_HEADER_DEST) & SDRAM_OFFSET_MASK;
    const uint32_t size = header_long(m, BOOT_HEADER_SIZE);
    if (size > m->rom_size || source > m->rom_size - size)
        return 0;
    if (size > MACHINE_SDRAM_BYTES || dest > MACHINE_SDRAM_BYTES - size)
        return 0;
    std::memcpy(m->sdram + dest, m->rom + source, size);
    return 1;
}

void start_sh2(machine_t *m, int id, uint32_t entry, uint32_t vbr, uint32_t stack)
{
    sh2_t *s = &m->sh2[id];
    s->pc = entry;
    s->vbr = vbr;
    s->r[15] = stack;
    s->sr = BOOT_SH2_SR;
}

void start_m68k(machine_t *m)
{
    std::memcpy(m->vectors, m->rom, MACHINE_VECTOR_BYTES);
    m68k_cpu_t *c = &m->m68k;
    m68k_cpu_set_sr(c, BOOT_M68K_SR);
    c->ctx.cycles = 0;   // the reset exception's cost belongs to the boot ROM that is not run
    c->ctx.a[7] = header_long(m, 0);
    m68k_cpu_jump(c, BOOT_M68K_CART_BASE + BOOT_M68K_START);
}

} // namespace

int machine_boot(machine_t *m)
{
    if (m->rom_size < BOOT_M68K_START + 2 || !copy_program(m))
        return 0;
    x32_write16(&m->x32, X32_68K, X32_AREA_SYS, X32_SYS_ADAPTER, X32_ADAPTER_ADEN | X32_ADAPTER_RES);
    start_sh2(m, 0, header_long(m, BOOT_HEADER_MASTER_ENTRY), header_long(m, BOOT_HEADER_MASTER_VBR), BOOT_MASTER_STACK);
    start_sh2(m, 1, header_long(m, BOOT_HEADER_SLAVE_ENTRY), header_long(m, BOOT_HEADER_SLAVE_VBR), BOOT_SLAVE_STACK);
    for (int i = 0; i < 2; i++) {
        x32_write16(&m->x32, X32_MASTER, X32_AREA_SYS, X32_COMM_FIRST + 2 * i, BOOT_MASTER_READY[i]);
        x32_write16(&m->x32, X32_SLAVE, X32_AREA_SYS, X32_COMM_FIRST + 4 + 2 * i, BOOT_SLAVE_READY[i]);
    }
    start_m68k(m);
    return 1;
}
