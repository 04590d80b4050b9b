// A small world for the processor's own tests: 64 KB of big-endian RAM that
// every bus address reaches by its low 16 bits (so 0x00001000, 0x20001000 and
// 0x06001000 are the same byte), a wait-state cost per read and per write, a
// log of the bus accesses, and a recorder for the access hook.
//
// Example: kit_start(&k, 0x1000, 0xF000, {0xE17F, 0x0009}) writes the reset
// vectors and the program (MOV #0x7F,R1; NOP) at 0x1000 and resets the processor.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "console/sh2/sh2.h"

struct kit_access {
    uint32_t address, value;
    int size, write;
};

struct kit_hook_event {
    uint32_t sh2, pc, address, value, size, dir;
    uint32_t memory_then; // the addressed long in RAM when the hook fired
};

struct cpu_kit {
    uint8_t ram[0x10000];
    int32_t read_wait, write_wait;
    std::vector<kit_access> bus_log;
    sh2_t cpu;
};

constexpr uint32_t KIT_RAM_MASK = 0xFFFF;

std::unique_ptr<cpu_kit> kit_new();
uint32_t kit_read32(const cpu_kit *k, uint32_t address);
void kit_write32(cpu_kit *k, uint32_t address, uint32_t value);
void kit_write16(cpu_kit *k, uint32_t address, uint32_t value);
void kit_program(cpu_kit *k, uint32_t address, std::initializer_list<uint16_t> words);
// Reset vectors 0/1 = pc/sp, the program at pc, then a power-on reset.
void kit_start(cpu_kit *k, uint32_t pc, uint32_t sp, std::initializer_list<uint16_t> words);
// Steps until `count` instructions (delay slots included) have run.
void kit_steps(cpu_kit *k, int count);

// The access hook recorder: install on the kit's processor, read the events.
void kit_hook_install(cpu_kit *k);
std::vector<kit_hook_event> &kit_hook_events();
