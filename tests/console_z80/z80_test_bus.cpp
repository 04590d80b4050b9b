// The flat test machine of z80_test_bus.h.
#include "console_z80/z80_test_bus.h"

#include <cstring>

namespace {

// Addresses are 16-bit, so every read and write falls inside the 64 KB array.
uint8_t test_read(void *user, uint16_t address) { return static_cast<z80_test_machine *>(user)->memory[address]; }
void test_write(void *user, uint16_t address, uint8_t value) { static_cast<z80_test_machine *>(user)->memory[address] = value; }

uint8_t test_in(void *user, uint16_t port)
{
    auto *m = static_cast<z80_test_machine *>(user);
    // Inputs are handed out in queue order; once they run out, each IN reads 0xFF and is still
    // logged.
    uint8_t v = m->next_input < m->inputs.size() ? m->inputs[m->next_input++] : 0xFF;
    m->port_log.push_back({port, v, false});
    return v;
}

void test_out(void *user, uint16_t port, uint8_t value)
{
    static_cast<z80_test_machine *>(user)->port_log.push_back({port, value, true});
}

}  // namespace

void z80_test_attach(z80 *cpu, z80_test_machine *m)
{
    std::memset(m->memory, 0, sizeof m->memory);
    m->port_log.clear();
    m->inputs.clear();
    m->next_input = 0;
    // The machine becomes the bus's user pointer, which each callback above casts back.
    cpu->bus = {m, test_read, test_write, test_in, test_out};
}

void z80_test_load(z80_test_machine *m, uint16_t address, const std::vector<uint8_t> &bytes)
{
    // The cast wraps the address, so bytes loaded past 0xFFFF continue from address 0.
    for (size_t i = 0; i < bytes.size(); i++)
        m->memory[(uint16_t)(address + i)] = bytes[i];
}
