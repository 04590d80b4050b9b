// The emulator core adapter: the one module through which the rest of the
// program starts the emulated console, runs its frames, reads its picture,
// sound and memories, and saves or loads its state. Behind it stands the
// project's own stand-in machine (core/machine.*); nothing outside core/
// includes the machine's internals, everything reads the console through the
// functions and buffers declared here.
//
// Byte order: every memory view below is in the console's own big-endian byte
// order (the byte at offset 0 is the high byte of the word at offset 0), the
// way the 68000 and the SH2s address it.
#pragma once
#include <cstdint>

// --- Pad buttons: twelve pad-1 buttons, bit n is letter n of "UDLRBCASZYXM".
enum : uint16_t {
    CORE_BUTTON_U = 1u << 0, CORE_BUTTON_D = 1u << 1, CORE_BUTTON_L = 1u << 2,
    CORE_BUTTON_R = 1u << 3, CORE_BUTTON_B = 1u << 4, CORE_BUTTON_C = 1u << 5,
    CORE_BUTTON_A = 1u << 6, CORE_BUTTON_S = 1u << 7, CORE_BUTTON_Z = 1u << 8,
    CORE_BUTTON_Y = 1u << 9, CORE_BUTTON_X = 1u << 10, CORE_BUTTON_M = 1u << 11,
};

// --- Picture and sound of the latest frame ------------------------------------
constexpr int CORE_SCREEN_WIDTH = 320;
constexpr int CORE_SCREEN_ROWS = 240;
constexpr int CORE_AUDIO_BYTES = 8192;          // both sound buffers
constexpr uint32_t CORE_SUPPORTED_CRC32 = 0x7896B62E;

// The console picture as RGB565, 320 x 240, 640 bytes a row. Written by the
// machine while a frame runs; read by everyone after it.
extern uint16_t core_screen[CORE_SCREEN_ROWS * CORE_SCREEN_WIDTH];
// First visible row of core_screen (8 for 224 lines, 0 for 240) and the
// number of visible rows. Set through emu_video_mode_change by the machine.
extern int core_visible_top;
extern int core_visible_lines;
// The latest frame's sound: interleaved stereo 16-bit samples, and how many
// stereo frames of it are valid (zeroed by core_run_frame, set by write_sound).
extern int16_t core_audio_samples[CORE_AUDIO_BYTES / 2];
extern int core_audio_frame_count;

// --- Adapter ------------------------------------------------------------------
int core_init(const char *rom_path, int sound_rate);   // 0, or -1 after "cannot load %s\n"
void core_run_frame(uint16_t buttons);
int core_save_state(const char *path);                 // 1 on success, else 0
int core_load_state(const char *path);                 // 1 on success, else 0
uint32_t core_rom_crc32(void);
uint16_t core_parse_buttons(const char *text);         // exits 1 on an unknown letter
void core_button_letters(uint16_t mask, char *out);    // out: at least 13 bytes

// Callbacks the machine calls, as a core calls its front end.
void write_sound(int byte_count);
void emu_video_mode_change(int top, int lines);
// The machine's own messages, printed on standard error.
void lprintf(const char *format, ...) __attribute__((format(printf, 1, 2)));

// --- Memory and register views -------------------------------------------------
// Read-only views of the machine's memories for the modules that watch the
// game (scene capture, layer capture, HUD detection, check mode). They stay
// valid for the whole run; their contents change while frames run.
constexpr uint32_t CORE_SDRAM_SIZE = 0x40000;
constexpr uint32_t CORE_FRAME_BUFFER_SIZE = 0x20000;
// 32X VDP register word numbers (byte offset / 2 from 0x4100 on the SH2 side).
constexpr int CORE_32X_VDP_BITMAP_MODE = 0;     // 0x4100: mode bits 0-1, bit 7 priority inversion
constexpr int CORE_32X_VDP_SCREEN_SHIFT = 1;    // 0x4102: bit 0 shifts one pixel left
constexpr int CORE_32X_VDP_FB_CONTROL = 5;      // 0x410A: bit 0 selects the displayed frame buffer
constexpr uint16_t CORE_32X_FB_SELECT = 0x0001;

const uint8_t *core_sdram(void);            // SH2 SDRAM, CORE_SDRAM_SIZE bytes
const uint8_t *core_rom(void);              // cartridge image as loaded
uint32_t core_rom_size(void);
int core_32x_present(void);                 // 1 once a 32X cartridge runs
const uint16_t *core_32x_vdp_regs(void);    // 32X VDP registers, word numbers above
