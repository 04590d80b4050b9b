// The stand-in machine's life cycle: loading the cartridge image, power-on
// reset and the frame of 262 lines. A frame calls the machine's program once
// per line, draws each visible line after the program's slice for it, hands
// the 32X layer over at the end of the visible area (where a requested
// frame-buffer flip also takes effect) and ends with the frame's sound handed
// to the adapter. The buses, hooks and picture composition that the program
// acts through live in their own modules beside this one.
#include "console/stand_in/stand_in.h"
#include "console/stand_in/cartridge_program.h"
#include "core/core.h"
#include "console/stand_in/m68k.h"
#include "console/stand_in/md_picture.h"
#include "core/plat_memory.h"
#include "console/stand_in/pwm.h"
#include "console/stand_in/vdp.h"
#include "console/stand_in/x32_memory.h"
#include "console/stand_in/x32_picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <sys/stat.h>

#ifdef _WIN32
static stand_in_machine_t *machine_block(void)
{
    void *block = plat_mmap(sizeof(stand_in_machine_t));
    if (!block) {
        fprintf(stderr, "core: no memory for the machine (%zu bytes)\n", sizeof(stand_in_machine_t));
        exit(1);
    }
    return static_cast<stand_in_machine_t *>(block);
}
stand_in_machine_t &machine = *machine_block();
#else
stand_in_machine_t machine;
#endif
void (*machine_program)(int line);

// Visible lines: the VDP starts in 224-line mode; register 1 bit 3 asks for 240.
static constexpr int POWER_ON_VISIBLE_LINES = 224;
static constexpr int V30_VISIBLE_LINES = 240;

int machine_load_rom(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    if (st.st_size <= 0 || (uint64_t)st.st_size > STAND_IN_ROM_LIMIT)
        return 0;
    FILE *f = fopen(path, "rb");
    if (!f)
        return 0;
    size_t got = fread(machine.rom, 1, (size_t)st.st_size, f);
    fclose(f);
    if (got != (size_t)st.st_size)
        return 0;
    machine.rom_size = (uint32_t)got;
    memset(machine.rom + got, 0xFF, STAND_IN_ROM_LIMIT - got);
    return 1;
}

void machine_reset(int sound_rate)
{
    uint32_t rom_size = machine.rom_size;
    // Keep the ROM, clear everything after it.
    memset(&machine.rom_size, 0, sizeof machine - offsetof(stand_in_machine_t, rom_size));
    machine.rom_size = rom_size;
    machine.sound_rate = sound_rate;
    // Between frames the machine stands in the last line of the vertical blank.
    machine.line = MACHINE_LINES_PER_FRAME - 1;
    machine.visible_lines = POWER_ON_VISIBLE_LINES;
    m68k_sync_from_machine();
    vdp_rebuild_palette();
    md_clear_picture();
    emu_video_mode_change((CORE_SCREEN_ROWS - POWER_ON_VISIBLE_LINES) / 2, POWER_ON_VISIBLE_LINES);
    pwm_reset();
    cartridge_program_start();
}

int machine_mode_lines(void)
{
    return (machine.vdp_regs[VDP_REG_MODE2] & VDP_MODE2_V30) ? V30_VISIBLE_LINES : POWER_ON_VISIBLE_LINES;
}

int machine_in_visible_area(void)
{
    return machine.line < machine.visible_lines;
}

// The line count is taken once a frame, at its start, as the front end learns it.
static void take_video_mode(void)
{
    int lines = machine_mode_lines();
    if (lines == machine.visible_lines)
        return;
    machine.visible_lines = lines;
    md_clear_picture();
    emu_video_mode_change((CORE_SCREEN_ROWS - lines) / 2, lines);
}

void machine_rebuild(void)
{
    vdp_rebuild_palette();
    int lines = machine_mode_lines();
    machine.visible_lines = lines;
    machine.line = MACHINE_LINES_PER_FRAME - 1;
    emu_video_mode_change((CORE_SCREEN_ROWS - lines) / 2, lines);
}

// The sound of one frame: the machine has no Mega Drive sound chips, so the
// mix is the 32X PWM sound alone (silence when nothing was played), exactly
// as many stereo frames as a real frame produces, carrying the fraction so
// that the average is sound_rate / frame rate.
static void end_frame_sound(void)
{
    double owed = machine.audio_carry + machine.sound_rate / MACHINE_FRAME_RATE;
    int frames = (int)std::floor(owed);
    machine.audio_carry = owed - frames;
    int limit = CORE_AUDIO_BYTES / 4;
    if (frames > limit)
        frames = limit;
    pwm_mix(core_mix_buffer, frames);
    write_sound(frames * 4);
}

void machine_run_frame(uint16_t buttons)
{
    machine.buttons = buttons;
    take_video_mode();
    x32_frame_start();
    for (int line = 0; line < MACHINE_LINES_PER_FRAME; line++) {
        machine.line = line;
        if (line == machine.visible_lines) {
            x32_end_of_visible();
            x32_apply_flip();
        }
        if (machine_program)
            machine_program(line);
        if (line < machine.visible_lines)
            md_draw_line(line);
    }
    end_frame_sound();
    machine.frame++;
}
