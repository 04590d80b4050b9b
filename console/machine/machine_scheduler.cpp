// The scheduler's slices and catch-up (see machine_scheduler.h).
#include "console/machine/machine_scheduler.h"

#include "console/machine/machine_boot.h"
#include "console/vdp/vdp_timing.h"

// Turns a processor's progress into MCLK. Inside a run, the 68000 and the SH-2s add what that run
// has done so far; the Z80 counts only finished runs.
int64_t machine_cpu_time(const machine_t *m, int cpu)
{
    switch (cpu) {
    case MACHINE_68K: {
        int64_t cycles = (int64_t)m->m68k.clock;
        if (m->busy[MACHINE_68K])
            cycles += m->m68k_run_start - m->m68k.ctx.cycles;
        return cycles * MACHINE_MCLK_PER_M68K;
    }
    case MACHINE_MASTER:
    case MACHINE_SLAVE: {
        const int id = cpu - MACHINE_MASTER;
        int64_t cycles = m->sh2_done[id];
        if (m->busy[cpu])
            cycles += m->sh2[id].clock;
        // The division truncates, so a time can fall up to one MCLK short.
        return cycles * MACHINE_MCLK_PER_M68K / MACHINE_SH2_PER_M68K;
    }
    default:
        return m->z80_done * MACHINE_MCLK_PER_Z80;
    }
}

void machine_vdp_to(machine_t *m, int64_t mclk)
{
    // The VDP never runs backward.
    if (mclk <= m->vdp_mclk)
        return;
    vdp_run(&m->vdp, (uint32_t)(mclk - m->vdp_mclk));
    m->vdp_mclk = mclk;
    // The interrupt lines are refreshed after each advance, so they follow the VDP's new state.
    m68k_cpu_set_irq(&m->m68k, vdp_m68k_irq_level(&m->vdp), M68K_AUTOVECTOR);
    z80_md_vint(&m->z80, vdp_z80_irq(&m->vdp));
}

static void run_68k_to(machine_t *m, int64_t mclk)
{
    // The target comes from absolute time, so no remainder is lost between calls. A call made
    // while the 68000 is already running (a catch-up from inside it) does nothing.
    const int64_t target = mclk / MACHINE_MCLK_PER_M68K;
    const int64_t budget = target - m->m68k_given;
    if (m->busy[MACHINE_68K] || budget <= 0)
        return;
    m->m68k_given = target;
    m->busy[MACHINE_68K] = 1;
    m->m68k_run_start = m->m68k.ctx.cycles + (int32_t)budget;
    m68k_cpu_run(&m->m68k, (int32_t)budget);
    m->busy[MACHINE_68K] = 0;
}

static void run_sh2_to(machine_t *m, int id, int64_t mclk)
{
    const int cpu = MACHINE_MASTER + id;
    // `left` is not counted as done, so the next call hands those clocks over again.
    const int64_t budget = machine_sh2_clocks(mclk) - m->sh2_done[id];
    if (m->busy[cpu] || budget <= 0)
        return;
    // Held, their time passes without instructions.
    if (!machine_sh2_released(m)) {
        m->sh2_done[id] += budget;
        return;
    }
    m->busy[cpu] = 1;
    const int32_t left = sh2_run(&m->sh2[id], (int32_t)budget);
    m->busy[cpu] = 0;
    m->sh2_done[id] += budget - left;
    // A restart requested during the run is carried out only after sh2_run returns.
    if (m->restart_due[id]) {
        machine_restart_sh2(m, id);
        machine_update_irqs(m);
    }
}

static void run_z80_to(machine_t *m, int64_t mclk)
{
    const int64_t budget = mclk / MACHINE_MCLK_PER_Z80 - m->z80_done;
    if (m->busy[MACHINE_Z80] || budget <= 0)
        return;
    m->busy[MACHINE_Z80] = 1;
    m->z80_done += z80_md_run(&m->z80, (int32_t)budget);
    m->busy[MACHINE_Z80] = 0;
}

static void run_cpu_to(machine_t *m, int cpu, int64_t mclk)
{
    if (cpu == MACHINE_68K)
        run_68k_to(m, mclk);
    else if (cpu == MACHINE_Z80)
        run_z80_to(m, mclk);
    else
        run_sh2_to(m, cpu - MACHINE_MASTER, mclk);
}

// The others advance in index order, and any that are inside their own run are skipped by
// run_*_to.
void machine_catch_up(machine_t *m, int accessor)
{
    const int64_t t = machine_cpu_time(m, accessor);
    for (int cpu = 0; cpu < MACHINE_CPUS; cpu++)
        if (cpu != accessor)
            run_cpu_to(m, cpu, t);
    machine_vdp_to(m, t);
}

void machine_run_to(machine_t *m, int64_t mclk)
{
    // run_until is the limit cart_wait may extend to. Each slice ends at now + slice_mclk, clipped
    // to mclk: with now 0, slice 119 and mclk 200, the slices end at 119 and then 200.
    m->run_until = mclk;
    while (m->now < mclk) {
        int64_t next = m->now + m->slice_mclk;
        if (next > mclk)
            next = mclk;
        for (int cpu = 0; cpu < MACHINE_CPUS; cpu++)
            run_cpu_to(m, cpu, next);
        machine_vdp_to(m, next);
        m->now = next;
    }
}
