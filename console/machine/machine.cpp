// The machine's wiring and power-on (see machine.h).
#include "console/machine/machine.h"

#include <cstring>

#include "console/machine/machine_boot.h"
#include "console/machine/machine_bus_68k.h"
#include "console/machine/machine_bus_sh2.h"
#include "console/machine/machine_bus_z80.h"
#include "console/vdp/vdp_timing.h"

namespace {

constexpr int32_t NTSC_M68K_CLOCK = 7670453;
// An SH-2 level maps to vector 64 + level / 2, e.g. level 11 gives 64 + 5 = 69.
constexpr int SH2_IRL_AUTO_VECTOR_BASE = 64;

// After the 68000 takes a level, the VDP drops that source and the 68000's line is set again to
// whatever the VDP still asserts, always auto-vectored.
void irq_ack(void *user, int level)
{
    machine_t *m = (machine_t *)user;
    vdp_m68k_irq_ack(&m->vdp, level);
    m68k_cpu_set_irq(&m->m68k, vdp_m68k_irq_level(&m->vdp), M68K_AUTOVECTOR);
}

// VDP DMA reads go through the 68000's word reader, so DMA sees the same map (cartridge, RAM, 32X
// areas, adapter state) as the 68000.
uint16_t vdp_dma_read(void *user, uint32_t address)
{
    return (uint16_t)machine_68k_read16(user, address);
}

void wire_processors(machine_t *m)
{
    m68k_cpu_init_tables();
    const m68k_bus_t bus68k = machine_bus_68k(m);
    // m68k_cpu_reset is handed only the bus; the patch pointers and the acknowledge hook are
    // stored in the processor after it.
    m68k_cpu_reset(&m->m68k, &bus68k);
    m->m68k.patch_low = m->hooks.patch_low;
    m->m68k.patch_span = m->hooks.patch_span;
    m->m68k.patch_hook = m->hooks.patch_hook;
    m->m68k.irq_ack = irq_ack;
    // Each SH-2 gets its bus and hooks from machine_reset_sh2, the same path an adapter release
    // takes later.
    for (int id = 0; id < 2; id++)
        machine_reset_sh2(m, id);
    const z80_md_links links = machine_z80_links(m);
    z80_md_init(&m->z80, &links);
}

} // namespace

void machine_init(machine_t *m, const machine_hooks_t *hooks, uint16_t *screen)
{
    // The clear also wipes hooks and screen, so both are filled in after it; a null hooks leaves
    // every hook pointer null, that is unwired.
    std::memset((void *)m, 0, sizeof *m);
    if (hooks)
        m->hooks = *hooks;
    // The screen is chosen before vdp_reset because the VDP's output record is built from
    // m->screen.
    m->screen = screen ? screen : m->own_screen;
    m->slice_mclk = MACHINE_DEFAULT_SLICE_MCLK;
    x32_reset(&m->x32, 1);
    const vdp_bus_t vbus = {vdp_dma_read, nullptr, m};
    const vdp_output_t out = {m->screen, m->line_bytes, m->backdrop};
    vdp_reset(&m->vdp, &vbus, &out, 0);
    ym2612_reset(&m->ym);
    psg_reset(&m->psg);
    mixer_init(&m->mixer, NTSC_M68K_CLOCK);
    // The processors are wired last, after the memset that clears every field, so the processors
    // start from the cleared record.
    wire_processors(m);
}

int machine_load_rom(machine_t *m, const uint8_t *data, uint32_t size)
{
    // A size above MACHINE_ROM_LIMIT is rejected before copying; the memset zeroes the tail so
    // bytes of an earlier, longer image do not survive.
    if (!data || size == 0 || size > MACHINE_ROM_LIMIT)
        return 0;
    std::memcpy(m->rom, data, size);
    std::memset(m->rom + size, 0, MACHINE_ROM_LIMIT - size);
    m->rom_size = size;
    return 1;
}

void machine_update_irqs(machine_t *m)
{
    for (int id = 0; id < 2; id++) {
        const int level = x32_irq_level(&m->x32, id);
        sh2_onchip_irq(&m->sh2[id].onchip, level, SH2_IRL_AUTO_VECTOR_BASE + level / 2);
    }
}

void machine_update_dreq(machine_t *m)
{
    const int line = x32_dreq0(&m->x32);
    // The same DREQ0 line goes to channel 0 of both SH-2s.
    for (int id = 0; id < 2; id++)
        sh2_onchip_dreq(&m->sh2[id].onchip, 0, line);
}

void machine_apply_x32_effects(machine_t *m, unsigned effects)
{
    if (effects & X32_EFFECT_IRQ)
        machine_update_irqs(m);
    if (effects & X32_EFFECT_DREQ)
        machine_update_dreq(m);
    // The scheduler reads ADEN and RES before every run of the SH-2s, so
    // holding them needs nothing here. A change that leaves both set was a
    // release: the SH-2s start again from reset as their boot ROMs would
    // (one inside its run loop, which a 68000 write reaches through the
    // catch-up, restarts as that run ends).
    if ((effects & X32_EFFECT_RESET) && machine_sh2_released(m)) {
        // The program is copied and the ready words written again before the restarts; if the
        // header's program does not fit, machine_restart_sh2 leaves each SH-2 at its power-on
        // reset.
        machine_boot_sh2_program(m);
        for (int id = 0; id < 2; id++) {
            // An SH-2 inside its run loop is only marked, and restarts when that run ends, so its
            // state is not replaced under the running loop.
            if (m->busy[MACHINE_MASTER + id])
                m->restart_due[id] = 1;
            else
                machine_restart_sh2(m, id);
        }
        // Reset clears the SH-2s' on-chip state, so the current IRQ levels and DREQ0 are delivered
        // again.
        machine_update_irqs(m);
        machine_update_dreq(m);
    }
}

void machine_reset_sh2(machine_t *m, int id)
{
    // The link lives inside the machine, so the bus's user pointer stays valid for as long as the
    // machine stays where it is.
    m->sh2_link[id] = {m, id};
    const sh2_bus_t bus = machine_bus_sh2(&m->sh2_link[id]);
    m->sh2[id].access_hook = m->hooks.sh2_access;
    sh2_reset(&m->sh2[id], id, &bus);
    m->sh2[id].onchip.dreq_hook = m->hooks.dreq;
    // A pending deferred restart is cleared, since this reset is that restart.
    m->restart_due[id] = 0;
}
