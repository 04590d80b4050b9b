// A flat 16 MB memory for the 68000's tests: the whole 24-bit address space,
// big-endian, with a record of the bytes set so that a case can be undone
// without clearing 16 MB each time.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "console/m68k/m68k.h"

struct m68k_test_memory_t {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(1u << 24);
    std::vector<uint32_t> touched;   // addresses written by set_byte or the processor
    int writes = 0;                  // bus writes seen
};

void test_memory_set(m68k_test_memory_t *m, uint32_t address, uint8_t value);
// Puts every touched byte back to zero.
void test_memory_clear(m68k_test_memory_t *m);
void test_memory_put16(m68k_test_memory_t *m, uint32_t address, uint16_t value);
void test_memory_put32(m68k_test_memory_t *m, uint32_t address, uint32_t value);
uint32_t test_memory_get16(const m68k_test_memory_t *m, uint32_t address);
uint32_t test_memory_get32(const m68k_test_memory_t *m, uint32_t address);
// A bus over the memory (user = the memory).
m68k_bus_t test_memory_bus(m68k_test_memory_t *m);

// A processor on a flat memory, for running small hand-assembled programs:
// reset vectors give SP TEST_STACK and PC TEST_PROGRAM; every other vector
// leads to TEST_HANDLER, which does MOVEQ #42,D7 and STOP #$2700.
constexpr uint32_t TEST_STACK = 0x8000, TEST_PROGRAM = 0x1000, TEST_HANDLER = 0x2000;

struct m68k_test_machine_t {
    m68k_test_memory_t mem;
    m68k_cpu_t cpu;
};

void test_put_words(m68k_test_memory_t *m, uint32_t at, std::initializer_list<uint16_t> words);
// Loads the vectors, the handler and the program, resets the processor, sets
// SR and leaves no cycles owed.
void test_machine_start(m68k_test_machine_t *m, std::initializer_list<uint16_t> program, uint16_t sr);
