// The stand-in machine: the memories, registers and frame timing of the 32X
// console as far as the program observes or drives them. It has no instruction
// interpreters; a frame is driven by the machine's program (machine_program),
// a native routine called for every line that acts on the machine through its
// buses (bus_68k.h, bus_sh2.h), naming the processor and the pc of each access
// so that every hook fires as it would inside a real core. Only modules in
// core/ (and the core's own tests) include this header.
//
// A frame: for each of the 262 lines, the program runs for the line, then a
// visible line is drawn (Mega Drive layer into core_screen and the 8-bit line
// buffer). The 32X layer is laid over the drawn lines in batches: whenever the
// 32X palette or display registers change during the visible area, and once
// after the last visible line; a frame-buffer flip asked for during the frame
// takes effect there too, at the start of the vertical blank.
#pragma once
#include <cstdint>

constexpr uint32_t STAND_IN_ROM_LIMIT = 4u << 20;       // 32X cartridge space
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
constexpr int MACHINE_M68K_CYCLES_PER_LINE = 488;      // 7.67 MHz over 262 lines at the frame rate
constexpr int MACHINE_SCREEN_ROWS = 240;
constexpr int MACHINE_LINE_BORDER = 8;                 // left border of the 8-bit line buffer
constexpr int MACHINE_LINE_BYTES = 328;                // 8 border bytes + 320 pixels
constexpr int MACHINE_IO_REGS = 16;
constexpr int MACHINE_SH2_DATA_ARRAY = 4096;           // on-chip cache data array
constexpr int MACHINE_SH2_PERI_SIZE = 512;             // on-chip registers 0xFFFFFE00-0xFFFFFFFF
constexpr int MACHINE_DREQ_FIFO_WORDS = 8;             // two blocks of four words

// The stand-in's 68000 register file (the handlers of code patches see it
// through the context of core/patches.h).
struct machine_m68k_t {
    uint32_t d[8];
    uint32_t a[8];
    uint32_t pc;
    uint32_t sr;
};

// Mega Drive VDP port state: the address and access code set by command
// words, and whether the first half of a two-word command is waiting.
struct machine_vdp_port_t {
    uint32_t address;
    uint32_t code;
    uint32_t pending;
    uint32_t fill_pending;          // a VRAM fill waits for its data word
};

// DREQ: the 68000's FIFO towards the SH2s' DMA channel 0.
struct machine_dreq_t {
    uint16_t fifo[MACHINE_DREQ_FIFO_WORDS];
    uint32_t count;                 // words waiting, oldest at fifo[0]
    uint32_t remaining;             // words the 68000 may still push in this transfer
};

// Every memory is held in the console's big-endian byte order; register and
// palette arrays hold word values.
struct stand_in_machine_t {
    uint8_t rom[STAND_IN_ROM_LIMIT];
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
    uint16_t sys_regs[MACHINE_SYS_REG_WORDS];     // as the 68000 sees them
    uint16_t vdp32x_regs[MACHINE_VDP32X_REG_WORDS];
    uint16_t buttons;              // pad 1 for the running frame
    int line;                      // line being run, 0 to 261
    uint32_t frame;                // frames run since reset
    double audio_carry;            // fraction of a stereo frame owed to the next frame
    int sound_rate;

    // --- beyond the memories: processor and chip state ---------------------
    machine_m68k_t m68k;
    machine_vdp_port_t vdp_port;
    machine_dreq_t dreq;
    uint8_t io_regs[MACHINE_IO_REGS];
    uint8_t sh2_data_array[2][MACHINE_SH2_DATA_ARRAY];
    uint8_t sh2_peri[2][MACHINE_SH2_PERI_SIZE];   // big-endian, as the SH2 addresses them
    uint16_t sh2_int_mask[2];      // 0x4000 on the SH2 side, one per SH2
    uint32_t sh2_pc[2];            // last instruction address each SH2 reported
    uint16_t fb_requested;         // frame-buffer select as last written
    int visible_lines;             // 224 or 240, fixed for the running frame
    int x32_next_line;             // first 32X line not yet handed over this frame
    int hide_32x_layer;            // the core's switch that hides the 32X layer

    // --- the picture -----------------------------------------------------------
    uint16_t cram565[MACHINE_CRAM_WORDS];          // CRAM converted to RGB565
    uint8_t md_line[MACHINE_SCREEN_ROWS][MACHINE_LINE_BYTES];
    uint8_t md_backdrop[MACHINE_SCREEN_ROWS][320]; // 1 where the Mega Drive pixel is the backdrop
};

// The one machine. Lives for the whole run; changed only by core/ modules
// (tests may set memories directly). On Windows its memory is a block of
// zeroed virtual memory (plat_memory.h) taken before main runs.
#ifdef _WIN32
extern stand_in_machine_t &machine;
#else
extern stand_in_machine_t machine;
#endif

// The machine's program: called for every line of every frame with the line
// number, before the line is drawn. Null means the machine idles. Tests and
// the stand-in's own game programs install it.
extern void (*machine_program)(int line);

// Copies a raw cartridge image into the ROM space; 0 if the file is missing,
// unreadable, empty, not a regular file or larger than the cartridge space.
int machine_load_rom(const char *path);
// Power-on state of every memory and register but the ROM; then the
// cartridge's own program starts when the image carries the marker of one
// (cartridge_program.h).
void machine_reset(int sound_rate);
// Runs one frame of 262 lines with the given pad-1 buttons.
void machine_run_frame(uint16_t buttons);
// Lines the VDP shows in the running mode (224 or 240, from register 1).
int machine_mode_lines(void);
// 1 while the line being run is in the visible area.
int machine_in_visible_area(void);

// The machine mixes each frame's sound into core_mix_buffer (core.h) and
// then calls write_sound with the byte count, as a core's sound callback does.
// Rebuilds what depends on the memories and registers after they were
// replaced wholesale (state load): converted palette, video mode.
void machine_rebuild(void);
