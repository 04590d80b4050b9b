// The parts of the demo's 68000 program that its steps (m68k_race.cpp) call:
// hardware set-up, the game's state, the moves of a tick, the scene block.
// Each acts through the 68000 context's bus functions only.
#pragma once
#include "core/patches.h"

#include <cstdint>

constexpr uint8_t DEMO_PAD_START = 0x80;

// VDP (sky), 32X adapter, bitmap mode and palette.
void demo_setup_hardware(m68k_context_t *c);
// The line table of the frame buffer the 68000 reaches now.
void demo_write_line_table(m68k_context_t *c);
// The menu phase with everything at its start.
void demo_reset_game(m68k_context_t *c);
// Places every car on the starting grid, the record at its start.
void demo_grid(m68k_context_t *c, uint16_t phase);
// One tick of the menu (it may start the race).
void demo_menu_tick(m68k_context_t *c);
// One tick of the race or replay after the pedals: cars, laps, phases, sound words.
void demo_race_tick(m68k_context_t *c);
// Composes the tick's scene block in work RAM; returns the scene command.
uint8_t demo_compose_scene(m68k_context_t *c);
