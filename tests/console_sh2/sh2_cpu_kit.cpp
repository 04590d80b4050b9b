// The processor tests' RAM world and hook recorder; see sh2_cpu_kit.h.
#include "console_sh2/sh2_cpu_kit.h"

#include <cstring>

namespace {

// The kit whose RAM record() samples when the hook fires. It is one global for every kit, so
// installing the hook on a second kit moves it there. While it is null, memory_then is recorded as
// 0.
cpu_kit *hook_kit;
// Shared by every installed hook and emptied by each kit_hook_install. Events accumulate until the
// next install.
std::vector<kit_hook_event> hook_events;

// Builds a big-endian value byte by byte and masks each byte's address on its own, so a read
// across the end wraps. For example, a = 0xFFFF with size 2 reads ram[0xFFFF] and then
// ram[0x0000].
uint32_t ram_get(const cpu_kit *k, uint32_t a, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; i++)
        v = (v << 8) | k->ram[(a + (uint32_t)i) & KIT_RAM_MASK];
    return v;
}
// Stores the most significant byte first. For example, v = 0x1234 with size 2 at 0x10 gives
// ram[0x10] = 0x12 and ram[0x11] = 0x34, and each byte's address wraps at 64 KB as in ram_get.
void ram_put(cpu_kit *k, uint32_t a, uint32_t v, int size)
{
    for (int i = 0; i < size; i++)
        k->ram[(a + (uint32_t)i) & KIT_RAM_MASK] = (uint8_t)(v >> (8 * (size - 1 - i)));
}

// Serves every processor read: the value comes from the masked RAM, the access is logged with
// write = 0, and read_wait is added to the caller's cycle count.
uint32_t bus_read(void *user, uint32_t a, int size, int32_t *cycles)
{
    cpu_kit *k = (cpu_kit *)user;
    uint32_t v = ram_get(k, a, size);
    k->bus_log.push_back({a, v, size, 0});
    *cycles += k->read_wait;
    return v;
}
// The write side of bus_read: RAM is updated before the access is logged with write = 1, and
// write_wait is charged.
void bus_write(void *user, uint32_t a, uint32_t v, int size, int32_t *cycles)
{
    cpu_kit *k = (cpu_kit *)user;
    ram_put(k, a, v, size);
    k->bus_log.push_back({a, v, size, 1});
    *cycles += k->write_wait;
}
// Fixed-size adapters that fill the sh2_bus_t slots. Each forwards the user pointer, which
// kit_start sets to the kit.
uint32_t read8(void *u, uint32_t a, int32_t *c) { return bus_read(u, a, 1, c); }
uint32_t read16(void *u, uint32_t a, int32_t *c) { return bus_read(u, a, 2, c); }
uint32_t read32(void *u, uint32_t a, int32_t *c) { return bus_read(u, a, 4, c); }
void write8(void *u, uint32_t a, uint32_t v, int32_t *c) { bus_write(u, a, v, 1, c); }
void write16(void *u, uint32_t a, uint32_t v, int32_t *c) { bus_write(u, a, v, 2, c); }
void write32(void *u, uint32_t a, uint32_t v, int32_t *c) { bus_write(u, a, v, 4, c); }

// memory_then is the aligned longword holding the address, read at the moment the hook runs. For
// an access at 0x8002 it is the long at 0x8000, which lets a test see whether the write had
// already landed.
void record(uint32_t sh2, uint32_t pc, uint32_t address, uint32_t value, uint32_t size, uint32_t dir)
{
    uint32_t then = hook_kit ? ram_get(hook_kit, address & ~3u, 4) : 0;
    hook_events.push_back({sh2, pc, address, value, size, dir, then});
}
// The processor's access_hook holds the address of this variable rather than the function itself,
// so the variable lives at namespace scope.
const sh2_access_fn hook_variable = record;

} // namespace

// Starts a kit with zeroed RAM, no wait states, an empty bus log and a zeroed processor. The
// processor has no bus until kit_start resets it.
std::unique_ptr<cpu_kit> kit_new()
{
    auto k = std::make_unique<cpu_kit>();
    std::memset(k->ram, 0, sizeof k->ram);
    k->read_wait = 0;
    k->write_wait = 0;
    std::memset((void *)&k->cpu, 0, sizeof k->cpu);
    return k;
}

uint32_t kit_read32(const cpu_kit *k, uint32_t address) { return ram_get(k, address, 4); }
void kit_write32(cpu_kit *k, uint32_t address, uint32_t value) { ram_put(k, address, value, 4); }
void kit_write16(cpu_kit *k, uint32_t address, uint32_t value) { ram_put(k, address, value, 2); }

// Lays the words out big-endian two bytes apart. Addresses past 0xFFFF wrap through ram_put.
void kit_program(cpu_kit *k, uint32_t address, std::initializer_list<uint16_t> words)
{
    for (uint16_t w : words) {
        ram_put(k, address, w, 2);
        address += 2;
    }
}

// Reset reads pc and sp from longs 0 and 4, so those must be written before sh2_reset. The program
// is also written before the reset so that it is in RAM for the first fetch.
void kit_start(cpu_kit *k, uint32_t pc, uint32_t sp, std::initializer_list<uint16_t> words)
{
    kit_write32(k, 0, pc);
    kit_write32(k, 4, sp);
    kit_program(k, pc, words);
    sh2_bus_t bus = {k, read8, read16, read32, write8, write16, write32, nullptr};
    sh2_reset(&k->cpu, 0, &bus);
    // Cleared after the reset so the log holds only the accesses of the steps that follow.
    k->bus_log.clear();
}

// sh2_step returns how many instructions it ran, so a branch with its slot counts 2 and can
// overshoot count. For example, a count of 1 on a branch ends with done = 2. A return of 0 stops
// the loop early.
void kit_steps(cpu_kit *k, int count)
{
    for (int done = 0; done < count;) {
        int n = sh2_step(&k->cpu);
        if (n == 0)
            break;
        done += n;
    }
}

// Points the shared recorder at this kit and empties earlier events before the processor can
// report anything.
void kit_hook_install(cpu_kit *k)
{
    hook_kit = k;
    hook_events.clear();
    k->cpu.access_hook = &hook_variable;
}

std::vector<kit_hook_event> &kit_hook_events() { return hook_events; }
