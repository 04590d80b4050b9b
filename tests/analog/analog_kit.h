// Shared set-up of the analog tests: the machine kit's powered-on machine
// with no program, no patches and no 68000 steps, the analog state cleared,
// and helpers that put the game's memory in place through the 68000's bus.
#pragma once
#include "analog/analog_input.h"
#include "analog/analog_patches.h"
#include "analog/analog_record.h"
#include "console/stand_in/bus_68k.h"
#include "console/stand_in/m68k.h"
#include "console/stand_in/stand_in.h"
#include "core/patches.h"
#include "support/machine_kit.h"

#include <gtest/gtest.h>
#include <cstring>

constexpr uint32_t KIT_CAR = 0xFF9000;

inline void analog_kit_reset(void)
{
    kit_reset_machine();
    memset(&m68k_context.d, 0, sizeof m68k_context.d);
    memset(&m68k_context.a, 0, sizeof m68k_context.a);
    live = {};
    tick_controls = {};
    tick_recorded = 0;
    memset(record, 0, sizeof record);
}

inline void poke8(uint32_t address, uint32_t value) { bus68k_write8(0, address, value); }
inline void poke16(uint32_t address, uint32_t value) { bus68k_write16(0, address, value); }
inline uint32_t peek8(uint32_t address) { return bus68k_read8(0, address); }
inline int peek16s(uint32_t address) { return static_cast<int16_t>(bus68k_read16(0, address)); }

class AnalogTest : public ::testing::Test {
protected:
    void SetUp() override { analog_kit_reset(); }
    void TearDown() override { analog_kit_reset(); }
};
