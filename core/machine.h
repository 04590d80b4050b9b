// The stand-in machine: the memories, registers and frame timing of the 32X
// console as far as the program observes or drives them. It has no instruction
// interpreters; a frame is driven by the machine's program (machine_program),
// a native routine called for every line that acts on the machine through its
// buses. Only modules in core/ include this header.
#pragma once
#include <cstdint>

constexpr uint32_t MACHINE_ROM_LIMIT = 4u << 20;       // 32X cartridge space
constexpr uint32_t MACHINE_M68K_RAM_SIZE = 0x10000;
constexpr uint32_t MACHINE_Z80_RAM_SIZE = 0x2000;
constexpr uint32_t MACHINE_VRAM_SIZE = 0x10000;
constexpr int MACHINE_CRAM_WORDS = 64;
constexpr int MACHINE_VSRAM_WORDS = 64;                // 128 bytes in the state file
constexpr int MACHINE_VDP_REGISTERS = 32;
constexpr uint32_t MACHINE_SDRAM_SIZE = 0x40000;
constexpr uint32_t MACHINE_FRAME_BUFFER_SIZE = 0x20000;
constexpr int MACHINE_PALETTE_WORDS = 256;
constexpr int MACHINE_SYS_REG_WORDS = 0x30 / 2;        // 32X system registers 0x00-0x2F
constexpr int MACHINE_VDP32X_REG_WORDS = 0x10 / 2;     // 32X VDP registers 0x100-0x10F
constexpr int MACHINE_LINES_PER_FRAME = 262;
constexpr double MACHINE_FRAME_RATE = 59.92274340431231;  // NTSC frames a second

// Every memory is held in the console's big-endian byte order.
struct machine_t {
    uint8_t rom[MACHINE_ROM_LIMIT];
    uint32_t rom_size;
    uint8_t m68k_ram[MACHINE_M68K_RAM_SIZE];
    uint8_t z80_ram[MACHINE_Z80_RAM_SIZE];
    uint8_t vram[MACHINE_VRAM_SIZE];
    uint16_t cram[MACHINE_CRAM_WORDS];
    uint16_t vsram[MACHINE_VSRAM_WORDS];
    uint8_t vdp_regs[MACHINE_VDP_REGISTERS];
    uint8_t sdram[MACHINE_SDRAM_SIZE];
    uint8_t frame_buffer[2][MACHINE_FRAME_BUFFER_SIZE];
    uint16_t palette[MACHINE_PALETTE_WORDS];
    uint16_t sys_regs[MACHINE_SYS_REG_WORDS];
    uint16_t vdp32x_regs[MACHINE_VDP32X_REG_WORDS];
    uint16_t buttons;              // pad 1 for the running frame
    int line;                      // line being run, 0 to 261
    uint32_t frame;                // frames run since reset
    double audio_carry;            // fraction of a stereo frame owed to the next frame
    int sound_rate;
};

// The one machine. Lives for the whole run; changed only by core/ modules.
extern machine_t machine;

// The machine's program: called for every line of every frame with the line
// number, before the line is shown. Null means the machine idles. Tests and
// the stand-in's own game programs install it.
extern void (*machine_program)(int line);

// Copies a raw cartridge image into the ROM space; 0 if the file is missing,
// unreadable, empty, not a regular file or larger than the cartridge space.
int machine_load_rom(const char *path);
// Power-on state of every memory and register but the ROM.
void machine_reset(int sound_rate);
// Runs one frame of 262 lines with the given pad-1 buttons.
void machine_run_frame(uint16_t buttons);

// The machine mixes each frame's sound here (interleaved stereo 16-bit) and
// then calls write_sound with the byte count, as a core's sound callback does.
constexpr int MACHINE_MIX_BYTES = 8192;
extern int16_t core_mix_buffer[MACHINE_MIX_BYTES / 2];

// The state file (core/state_file.cpp): 1 on success, else 0. A failed save
// leaves any earlier file at the path intact; a failed load changes nothing.
int machine_save_state(const char *path);
int machine_load_state(const char *path);
