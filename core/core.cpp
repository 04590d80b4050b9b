// The emulator core adapter: starting the machine on a cartridge image,
// running its frames with the pad-1 buttons, taking its sound and picture
// geometry through the callbacks a core calls, the save-state entry points,
// the ROM's CRC-32 for the identity check, and the pad button letters used by
// the command line and the input record.
//
// Pad mask: bit n is letter n of "UDLRBCASZYXM"; "SABC" gives
// CORE_BUTTON_S | CORE_BUTTON_A | CORE_BUTTON_B | CORE_BUTTON_C = 0x00F0, and
// core_button_letters(0x00F0) writes "SABC" back (the letters always come out
// in the order S A B C U D L R X Y Z M, the order of a six-button pad's face).
#include "core/core.h"
#include "console/stand_in/cartridge_program.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/state_chunks.h"
#include "core/emulator.h"
#include "core/emulator_state.h"
#include "core/state_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

uint16_t core_screen[CORE_SCREEN_ROWS * CORE_SCREEN_WIDTH];
// Until the machine reports its mode, assume the power-on 224 lines centred
// in the 240-row buffer.
int core_visible_top = 8;
int core_visible_lines = 224;
int16_t core_audio_samples[CORE_AUDIO_BYTES / 2];
int core_audio_frame_count;
int16_t core_mix_buffer[CORE_AUDIO_BYTES / 2];
int core_on_emulator;

static constexpr const char BUTTON_LETTERS[] = "UDLRBCASZYXM";   // by bit number
static constexpr const char LETTER_ORDER[] = "SABCUDLRXYZM";     // order written out
static constexpr int BUTTON_COUNT = 12;
static constexpr int AUDIO_BYTES_PER_FRAME = 4;                   // stereo 16-bit

// The image is read by the stand-in's loader, whose checks (a regular file of
// 1 byte to 4 MB) hold for both machines. A cartridge that carries a stand-in
// program's marker runs there; any other starts on the emulator's machine,
// which takes its own copy of the image.
int core_init(const char *rom_path, int sound_rate)
{
    core_on_emulator = 0;
    if (!machine_load_rom(rom_path)) {
        fprintf(stderr, "cannot load %s\n", rom_path);
        return -1;
    }
    core_audio_frame_count = 0;
    if (cartridge_program_known()) {
        machine_reset(sound_rate);
        return 0;
    }
    // The emulator's machine mixes at its own fixed rate.
    if (sound_rate != MIXER_RATE)
        lprintf("core: sound is mixed at %d Hz, not %d\n", MIXER_RATE, sound_rate);
    if (!emulator_start(machine.rom, machine.rom_size) || !emulator_state_prepare()) {
        fprintf(stderr, "cannot load %s\n", rom_path);
        return -1;
    }
    core_on_emulator = 1;
    return 0;
}

void core_run_frame(uint16_t buttons)
{
    core_audio_frame_count = 0;
    if (core_on_emulator)
        emulator_run_frame(buttons);
    else
        machine_run_frame(buttons);
}

static const state_image_t *running_image(void)
{
    return core_on_emulator ? &emulator_state_image : &stand_in_state_image;
}

int core_save_state(const char *path) { return state_file_save(running_image(), path) ? 1 : 0; }
int core_save_state_aside(const char *path, char *temp, int temp_size)
{
    return state_file_save_aside(running_image(), path, temp, temp_size) ? 1 : 0;
}
int core_load_state(const char *path) { return state_file_load(running_image(), path) ? 1 : 0; }

// Both machines keep the cartridge in file byte order, so the sum runs over
// the image as loaded (a core that holds it word-swapped must swap around this).
uint32_t core_rom_crc32(void)
{
    return (uint32_t)crc32(0L, core_rom(), core_rom_size());
}

uint16_t core_parse_buttons(const char *text)
{
    uint16_t mask = 0;
    for (const char *p = text; *p; p++) {
        const char *at = strchr(BUTTON_LETTERS, *p);
        if (!at) {
            fprintf(stderr, "unknown button '%c'\n", *p);
            exit(1);
        }
        mask |= (uint16_t)(1u << (at - BUTTON_LETTERS));
    }
    return mask;
}

void core_button_letters(uint16_t mask, char *out)
{
    int n = 0;
    for (int i = 0; i < BUTTON_COUNT; i++) {
        int bit = (int)(strchr(BUTTON_LETTERS, LETTER_ORDER[i]) - BUTTON_LETTERS);
        if (mask >> bit & 1u)
            out[n++] = LETTER_ORDER[i];
    }
    out[n] = 0;
}

// The machine's per-frame sound callback: byte_count bytes of interleaved
// stereo 16-bit sound are waiting in core_mix_buffer. More than the buffer
// holds cannot come from a real frame; keep what fits.
void write_sound(int byte_count)
{
    if (byte_count < 0)
        byte_count = 0;
    if (byte_count > CORE_AUDIO_BYTES)
        byte_count = CORE_AUDIO_BYTES;
    core_audio_frame_count = byte_count / AUDIO_BYTES_PER_FRAME;
    memcpy(core_audio_samples, core_mix_buffer, (size_t)byte_count);
}

void emu_video_mode_change(int top, int lines)
{
    core_visible_top = top;
    core_visible_lines = lines;
}

void lprintf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
}
