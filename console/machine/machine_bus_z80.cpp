// The Z80's links (see machine_bus_z80.h).
#include "console/machine/machine_bus_z80.h"

#include "console/machine/machine_bus_68k.h"

// Goes through the 68000's byte read, so the window sees the 68000's map, and only the low byte is
// kept.
static uint8_t window_read(void *user, uint32_t address)
{
    return (uint8_t)machine_68k_read8(user, address);
}

static void window_write(void *user, uint32_t address, uint8_t value)
{
    machine_68k_write8(user, address, value);
}

// The port argument is ignored: every YM2612 port reads the status.
static uint8_t ym_read(void *user, int)
{
    return ym2612_read_status(&((machine_t *)user)->ym);
}

static void ym_write(void *user, int port, uint8_t value)
{
    ym2612_write(&((machine_t *)user)->ym, port, value);
}

static void psg_out(void *user, uint8_t value)
{
    psg_write(&((machine_t *)user)->psg, value);
}

static void ym_reset(void *user)
{
    ym2612_reset(&((machine_t *)user)->ym);
}

// Each callback casts its user pointer to machine_t, so the links carry the machine itself.
z80_md_links machine_z80_links(machine_t *m)
{
    z80_md_links links;
    links.machine = m;
    links.m68k_read = window_read;
    links.m68k_write = window_write;
    links.ym_read = ym_read;
    links.ym_write = ym_write;
    links.psg_write = psg_out;
    links.ym_reset = ym_reset;
    return links;
}
