// The ROM identity check: the program rebuilds one particular game, so the
// loaded cartridge must be that game's exact image (CRC-32 0x7896B62E, file
// byte order). Everything the scene builder reads from the ROM (models, sine
// table, track grids) sits at fixed offsets of that image.
#pragma once

struct SDL_Window;

constexpr int ROM_CHECK_TEXT_LIMIT = 100;
constexpr const char *PROGRAM_TITLE = "Zelkmere";

// 1 when the loaded ROM is the supported one. Otherwise prints
// "Unsupported ROM. Expected CRC32: 7896b62e (this one: xxxxxxxx)" on standard
// error, shows the first part in an error message box over window (may be
// null) and returns 0.
int supported_rom(SDL_Window *window);
