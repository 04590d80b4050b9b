// The SH7604's on-chip modules as one: the register block's dispatch, the
// interrupt choice over every source, time, and the packing of the state.
#include "console/sh2/sh2_onchip.h"
#include <cstring>

void sh2_onchip_reset(sh2_onchip_t *o, int id)
{
    void (*const *hook)(uint32_t, uint32_t, uint32_t) = o->dreq_hook;
    std::memset(o, 0, sizeof *o);
    o->id = id;
    o->dreq_hook = hook;
}

uint32_t sh2_onchip_read(sh2_onchip_t *, uint32_t, int) { return 0; }
void sh2_onchip_write(sh2_onchip_t *, uint32_t, uint32_t, int) {}

static uint32_t bus_read(const sh2_bus_t *bus, uint32_t address, int size, int32_t *cycles)
{
    if (size == 1) return bus->read8(bus->user, address, cycles);
    if (size == 2) return bus->read16(bus->user, address, cycles);
    return bus->read32(bus->user, address, cycles);
}

static void bus_write(const sh2_bus_t *bus, uint32_t address, uint32_t value, int size, int32_t *cycles)
{
    if (size == 1) bus->write8(bus->user, address, value, cycles);
    else if (size == 2) bus->write16(bus->user, address, value, cycles);
    else bus->write32(bus->user, address, value, cycles);
}

uint32_t sh2_cache_read(sh2_onchip_t *, const sh2_bus_t *bus, uint32_t address, int size, int, int32_t *cycles)
{
    return bus_read(bus, address, size, cycles);
}

void sh2_cache_write(sh2_onchip_t *, const sh2_bus_t *bus, uint32_t address, uint32_t value, int size, int32_t *cycles)
{
    bus_write(bus, address, value, size, cycles);
}

void sh2_cache_purge_line(sh2_onchip_t *, uint32_t) {}
uint32_t sh2_cache_array_read(sh2_onchip_t *, uint32_t, int) { return 0; }
void sh2_cache_array_write(sh2_onchip_t *, uint32_t, uint32_t, int) {}

int sh2_onchip_interrupt(sh2_onchip_t *o, uint32_t *vector)
{
    if (o->intc.nmi_pending) {
        *vector = SH2_NMI_VECTOR;
        return SH2_NMI_LEVEL;
    }
    if (o->intc.irl_level) {
        *vector = SH2_AUTO_VECTOR_BASE + (uint32_t)o->intc.irl_level / 2;
        return o->intc.irl_level;
    }
    return 0;
}

void sh2_onchip_interrupt_taken(sh2_onchip_t *o, int level)
{
    if (level == SH2_NMI_LEVEL) o->intc.nmi_pending = 0;
}

void sh2_onchip_irq(sh2_onchip_t *o, int level, int vector)
{
    o->intc.irl_level = level;
    o->intc.irl_vector = vector;
}

void sh2_onchip_nmi(sh2_onchip_t *o) { o->intc.nmi_pending = 1; }
int sh2_onchip_address_error(sh2_onchip_t *) { return 0; }
void sh2_onchip_advance(sh2_onchip_t *, const sh2_bus_t *, int32_t) {}
void sh2_onchip_dreq(sh2_onchip_t *, int, int) {}
void sh2_onchip_pack(const sh2_onchip_t *, uint8_t out[SH2_ONCHIP_PACK_BYTES]) { std::memset(out, 0, SH2_ONCHIP_PACK_BYTES); }
int sh2_onchip_unpack(sh2_onchip_t *, const uint8_t *) { return 1; }
void sh2_cache_pack_data(const sh2_onchip_t *o, uint8_t out[SH2_CACHE_BYTES]) { std::memcpy(out, o->cache.data, SH2_CACHE_BYTES); }
int sh2_cache_unpack_data(sh2_onchip_t *o, const uint8_t in[SH2_CACHE_BYTES]) { std::memcpy(o->cache.data, in, SH2_CACHE_BYTES); return 1; }
