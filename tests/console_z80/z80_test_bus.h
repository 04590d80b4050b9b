// A flat 64 KB memory and a port log for running the Z80 alone in tests:
// reads of a port return the queued input bytes in order (0xFF when none is
// left), writes are logged with their full 16-bit port address.
#pragma once
#include "console/z80/z80.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct z80_test_port {
    uint16_t port;
    uint8_t value;
    bool write;
};

struct z80_test_machine {
    uint8_t memory[0x10000];
    std::vector<z80_test_port> port_log;   // every access, reads and writes
    std::vector<uint8_t> inputs;           // what IN returns, in order
    size_t next_input;
};

// Zeroes memory and the logs and connects `cpu` (registers left as they are).
void z80_test_attach(z80 *cpu, z80_test_machine *m);
// Puts `bytes` into memory from `address`.
void z80_test_load(z80_test_machine *m, uint16_t address, const std::vector<uint8_t> &bytes);
