// The ROM identity check (see rom_check.h).
#include "shell/rom_check.h"
#include "core/core.h"

#include <SDL.h>
#include <cstdio>

int supported_rom(SDL_Window *window)
{
    uint32_t crc = core_rom_crc32();
    if (crc == CORE_SUPPORTED_CRC32)
        return 1;
    char text[ROM_CHECK_TEXT_LIMIT];
    snprintf(text, sizeof text, "Unsupported ROM. Expected CRC32: %08x", (unsigned)CORE_SUPPORTED_CRC32);
    fprintf(stderr, "%s (this one: %08x)\n", text, (unsigned)crc);
    // Without a display the box cannot appear; the line above still tells.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, PROGRAM_TITLE, text, window);
    return 0;
}
