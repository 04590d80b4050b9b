// The emulator core adapter: the one module through which the rest of the
// program starts the emulated console, runs its frames, reads its picture,
// sound and memories, and saves or loads its state. Behind it stands the
// emulator's 32X machine (console/machine/, through core/emulator.*), or for
// a cartridge written for it the stand-in machine (console/stand_in/);
// nothing outside core/ includes a machine's internals, everything reads the
// console through the functions and buffers declared here.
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
// Where the machine mixes a frame's sound (interleaved stereo 16-bit) before
// it calls write_sound with the byte count; written only by the machine.
extern int16_t core_mix_buffer[CORE_AUDIO_BYTES / 2];

// --- Adapter ------------------------------------------------------------------
int core_init(const char *rom_path, int sound_rate);   // 0, or -1 after "cannot load %s\n"
void core_run_frame(uint16_t buttons);
int core_save_state(const char *path);                 // 1 on success, else 0
// For a save that replaces several files together: the state written and
// flushed to a new temporary file beside path, its name in temp (at least
// CORE_STATE_TEMP_LIMIT bytes); 1 when written, and the caller puts it in
// place (file_replace) or removes it; 0 leaves no file behind.
int core_save_state_aside(const char *path, char *temp, int temp_size);
constexpr int CORE_STATE_TEMP_LIMIT = 1032;            // a 1023-byte path, ".XXXXXX" and the terminator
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

// --- More memory and register views (the running machine's memories) -----------
// (The 68000 code patches, m68k_patch_add and the handlers' context, are in
// core/patches.h; the hook pointers in core/hooks.h.)
// Same lifetime and byte order as above: valid for the whole run, changed while
// frames run and by a state load; word arrays hold the words' values.
constexpr int CORE_VDP_REGISTERS = 32;
constexpr int CORE_CRAM_WORDS = 64;
constexpr int CORE_VSRAM_WORDS = 64;
constexpr uint32_t CORE_M68K_RAM_SIZE = 0x10000;
constexpr uint32_t CORE_VRAM_SIZE = 0x10000;
constexpr int CORE_MD_LINE_BYTES = 328;        // 8 border bytes, then pixel x at byte 8 + x
constexpr int CORE_MD_LINE_BORDER = 8;
constexpr int CORE_32X_PALETTE_WORDS = 256;
constexpr int CORE_32X_SYS_REG_WORDS = 24;     // 68000 view of 0xA15100-0xA1512F
// Mega Drive VDP register numbers read outside the core.
constexpr int CORE_VDP_MODE2 = 1;              // bit 3: 240 visible lines
constexpr int CORE_VDP_PLANE_B = 4;            // bits 0-2 x 0x2000: plane B name table
constexpr int CORE_VDP_BACKDROP = 7;           // bits 0-5: backdrop CRAM index
constexpr int CORE_VDP_HSCROLL = 13;           // bits 0-5 x 0x400: horizontal scroll table
constexpr int CORE_VDP_PLANE_SIZE = 16;        // bits 0-1 width, 4-5 height (0: 32 cells, 1: 64, 3: 128)
// More 32X VDP register word numbers.
constexpr uint16_t CORE_32X_MODE_MASK = 0x0003;          // 0 blank, 1 packed, 2 direct, 3 run length
constexpr uint16_t CORE_32X_PRIORITY_INVERT = 0x0080;    // bitmap-mode bit 7
constexpr uint16_t CORE_32X_SCREEN_SHIFT_BIT = 0x0001;

const uint8_t *core_m68k_ram(void);          // 68000 work RAM (0xFF0000), CORE_M68K_RAM_SIZE bytes
const uint8_t *core_vdp_regs(void);          // CORE_VDP_REGISTERS bytes
const uint8_t *core_vram(void);              // CORE_VRAM_SIZE bytes
const uint16_t *core_vsram(void);            // CORE_VSRAM_WORDS words
const uint16_t *core_cram(void);             // CORE_CRAM_WORDS words (----BBB-GGG-RRR-)
const uint16_t *core_md_palette_rgb565(void); // the 64 CRAM entries as the picture shows them
// The Mega Drive layer's CRAM index (low 6 bits) of every pixel of a row of
// core_screen as last drawn, CORE_MD_LINE_BYTES bytes; null for a row outside
// 0-239.
const uint8_t *core_md_line(int row);
const uint16_t *core_32x_sys_regs(void);     // word n is 68000 address 0xA15100 + 2n
// Frame buffer 0 or 1 (CORE_FRAME_BUFFER_SIZE bytes). The 32X layer reads
// index 0 past a buffer's end: nothing follows a buffer in these views.
const uint8_t *core_32x_frame_buffer(int fb);
// The frame buffer the processors reach at 0x04000000 now (the one not displayed).
int core_32x_draw_buffer(void);
// The 16-bit word the machine's own 32X renderer reads at a word address of
// frame buffer fb, also past the buffer's end (0x10000 words on): what follows
// there is the machine's layout. Neither machine keeps anything after a
// buffer, so both read 0 there, as their renderers do.
uint32_t core_32x_layer_word(int fb, uint32_t word_address);
const uint16_t *core_32x_palette(void);      // CORE_32X_PALETTE_WORDS words, BGR555 + priority bit 15
