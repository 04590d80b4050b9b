// The buses' access to the 32X chips (see machine_x32_link.h).
#include "console/machine/machine_x32_link.h"

#include "console/machine/machine_frame.h"
#include "console/machine/machine_scheduler.h"

// The order matters. First the other processors are caught up when the access needs it. Then,
// before a write changes the picture, the 32X lines are composed up to the accessor's time. Last
// the chips' clock is set.
static void before_access(machine_t *m, int accessor, int area, uint32_t offset, int write)
{
    if (x32_needs_sync(accessor, area, offset, write))
        machine_catch_up(m, accessor);
    if (write && x32_needs_compose(&m->x32, area, offset))
        machine_layer_catch_up(m, machine_cpu_time(m, accessor));
    // x32_time only moves forward. An accessor behind one that came earlier therefore sees the
    // chips at the latest time already set, not its own.
    int64_t t = machine_sh2_clocks(machine_cpu_time(m, accessor));
    if (t > m->x32_time)
        m->x32_time = t;
    x32_set_time(&m->x32, m->x32_time);
}

static uint32_t read16(machine_t *m, int accessor, int area, uint32_t offset)
{
    before_access(m, accessor, area, offset, 0);
    const uint32_t v = x32_read16(&m->x32, accessor, area, offset);
    // Reading the FIFO word can change DREQ, so DREQ is recomputed after the read.
    if (area == X32_AREA_SYS && (offset & ~1u) == X32_SYS_FIFO)
        machine_update_dreq(m);
    return v;
}

uint32_t machine_x32_read(machine_t *m, int accessor, int area, uint32_t offset, int size)
{
    // A long read is two 16-bit reads joined as high and low halves. Each half gets its own
    // synchronisation.
    if (size == 4)
        return read16(m, accessor, area, offset) << 16 | read16(m, accessor, area, offset + 2);
    if (size == 2)
        return read16(m, accessor, area, offset);
    before_access(m, accessor, area, offset, 0);
    const uint32_t v = x32_read8(&m->x32, accessor, area, offset);
    if (area == X32_AREA_SYS && (offset & ~1u) == X32_SYS_FIFO)
        machine_update_dreq(m);
    return v;
}

static void fire_comm_hook(machine_t *m, int accessor, uint32_t offset, uint32_t value, int size, uint32_t pc)
{
    // Nothing fires without a hook. A 68000 write is reported only while x32_sys_aden is set.
    if (!m->hooks.comm || !*m->hooks.comm)
        return;
    if (accessor == X32_68K && !x32_sys_aden(&m->x32.sys))
        return;
    (*m->hooks.comm)((uint32_t)accessor, pc, size == 2 ? offset & ~1u : offset, value, (uint32_t)size);
}

static void write_narrow(machine_t *m, int accessor, int area, uint32_t offset, uint32_t value, int size, uint32_t pc)
{
    before_access(m, accessor, area, offset, 1);
    // The hook fires before the port takes the value, so it sees every comm write, including one
    // that leaves the port unchanged.
    if (area == X32_AREA_SYS && x32_sys_is_comm(offset))
        fire_comm_hook(m, accessor, offset, value, size, pc);
    const unsigned effects = size == 2 ? x32_write16(&m->x32, accessor, area, offset, (uint16_t)value)
                                       : x32_write8(&m->x32, accessor, area, offset, (uint8_t)value);
    // Interrupt, DREQ and reset effects are applied only after the chips have taken the write.
    machine_apply_x32_effects(m, effects);
}

void machine_x32_write(machine_t *m, int accessor, int area, uint32_t offset, uint32_t value, int size, uint32_t pc)
{
    // A long write goes out as two word writes, high half first, so the comm hook fires at offsets
    // n and then n + 2.
    if (size == 4) {
        write_narrow(m, accessor, area, offset, value >> 16, 2, pc);
        write_narrow(m, accessor, area, offset + 2, value & 0xFFFF, 2, pc);
        return;
    }
    // Masks the value to the access width before it is narrowed.
    write_narrow(m, accessor, area, offset, value & (size == 2 ? 0xFFFFu : 0xFFu), size, pc);
}
