// Test kit for the stand-in machine: a fixture that powers the machine on with
// no program, no hooks, no patches and no 68000 steps, recorders for the four
// observation hooks, and helpers that set the machine up the way a game does
// (through the buses).
#pragma once
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/bus_sh2.h"
#include "core/hooks.h"
#include "console/stand_in/stand_in.h"

#include <gtest/gtest.h>
#include <cstdint>

constexpr int KIT_RECORD_LIMIT = 4096;   // calls kept per hook; later ones are counted only

struct kit_comm_call_t { uint32_t cpu, pc, offset, value, size, port_before; };
struct kit_dreq_call_t { uint32_t sh2, address, word, memory_word; };
struct kit_access_call_t { uint32_t sh2, pc, address, value, size, direction; };
struct kit_layer_call_t { int32_t first, count, offset, shown; int line; };

struct kit_hook_log_t {
    kit_comm_call_t comm[KIT_RECORD_LIMIT];
    int comm_count;
    kit_dreq_call_t dreq[KIT_RECORD_LIMIT];
    int dreq_count;
    kit_access_call_t access[KIT_RECORD_LIMIT];
    int access_count;
    kit_layer_call_t layer[KIT_RECORD_LIMIT];
    int layer_count;
};
extern kit_hook_log_t kit_log;

// Installs recorders on all four hooks (clearing the log).
void kit_record_hooks(void);
// Power-on machine with nothing installed.
void kit_reset_machine(void);
// 68000 writes the adapter-enable bit (0xA15100 bit 0).
void kit_enable_adapter(void);
// Sets up DMA channel 0 of an SH2 to take `count` words from the DREQ FIFO to
// `destination`, through the SH2's own register writes.
void kit_setup_dreq_channel(int sh2, uint32_t destination, uint32_t count);
// VDP set-up through the 68000's ports.
void kit_vdp_register(int reg, int value);
void kit_vdp_write_vram(uint32_t address, const uint16_t *words, int count);
void kit_vdp_write_cram(int index, uint16_t colour);
void kit_vdp_write_vsram(int index, uint16_t value);

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override { kit_reset_machine(); }
    void TearDown() override { kit_reset_machine(); }
};
