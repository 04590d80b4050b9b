// What tests reach of the emulator's machine behind the adapter, kept in a
// file of its own: the stand-in's headers, which most tests include, name
// some of the same register constants as the emulator's chips.
#pragma once
#include <cstdint>

// 1 while the cartridge core_init started runs on the emulator's machine.
int emulator_kit_running(void);
// The machine's 68000 work RAM, writable for setting up a case.
uint8_t *emulator_kit_ram(void);
// Makes the stand-in the running machine for the adapter's views, as
// core_init does for an image that carries a stand-in program's marker; for
// tests that set the stand-in up themselves.
void emulator_kit_use_stand_in(void);
