// The parts of the demo cartridge's writer (demo/cart_*.cpp), each writing
// its tables into the image that cart_models_start was given. The directory
// argument collects the SH2 address of each model by its DEMO_M_* number.
#pragma once
#include <cstdint>

void cart_write_grid(void);
void cart_write_props(uint32_t *directory);
void cart_write_cars(uint32_t *directory);
void cart_write_hud_models(uint32_t *directory);
void cart_write_palette(void);
void cart_write_sky(void);
void cart_write_font(void);
