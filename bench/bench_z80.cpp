// Speed of the emulator's Z80 running a sound driver's kind of loop on the
// Mega Drive bus: streaming DAC samples from the 68000's memory through the
// bank window, writing YM2612 register pairs from a table in RAM after
// polling the busy flag, a channel record addressed through IX, calls,
// pushes and pops. The goal is at least 20 million instructions a second
// ("instructions" counter of BM_z80_driver_loop); BM_z80_driver_frame gives
// the time one 60 Hz frame of the Z80 (59659 T-states) takes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "console/z80/z80_md_bus.h"

namespace {

constexpr int32_t frame_t_states = 59659;   // 3579545 Hz / 60
constexpr int instructions_a_round = 100000;

const uint8_t driver_program[] = {
    0x31, 0xF0, 0x1F,         // LD SP,0x1FF0
    0xFD, 0x21, 0x00, 0x40,   // LD IY,0x4000 ; YM2612 ports
    0xDD, 0x21, 0x00, 0x1C,   // LD IX,0x1C00 ; channel record
    0x11, 0x00, 0x80,         // LD DE,0x8000 ; sample pointer in the 68000 window
    0x1A,                     // loop: LD A,(DE)
    0x13,                     // INC DE
    0xFD, 0x36, 0x00, 0x2A,   // LD (IY+0),0x2A ; DAC register
    0xFD, 0x77, 0x01,         // LD (IY+1),A
    0xDD, 0x46, 0x00,         // LD B,(IX+0) ; ticks to the next update
    0x05,                     // DEC B
    0xDD, 0x70, 0x00,         // LD (IX+0),B
    0x20, 0x03,               // JR NZ,skip
    0xCD, 0x2B, 0x00,         // CALL tick
    0xCB, 0x7A,               // skip: BIT 7,D ; still inside the window?
    0x20, 0xE7,               // JR NZ,loop
    0x16, 0x80,               // LD D,0x80
    0x18, 0xE3,               // JR loop
    0xC5,                     // tick: PUSH BC
    0xE5,                     // PUSH HL
    0xDD, 0x36, 0x00, 0x08,   // LD (IX+0),8
    0x21, 0x00, 0x1D,         // LD HL,0x1D00 ; register table
    0x06, 0x04,               // LD B,4
    0xFD, 0x7E, 0x00,         // wait: LD A,(IY+0) ; status
    0x87,                     // ADD A,A ; busy flag into carry
    0x38, 0xFA,               // JR C,wait
    0x7E,                     // LD A,(HL)
    0x23,                     // INC HL
    0xFD, 0x77, 0x00,         // LD (IY+0),A
    0x7E,                     // LD A,(HL)
    0xDD, 0x86, 0x01,         // ADD A,(IX+1)
    0xDD, 0x77, 0x01,         // LD (IX+1),A
    0x23,                     // INC HL
    0xFD, 0x77, 0x01,         // LD (IY+1),A
    0x10, 0xE8,               // DJNZ wait
    0xE1,                     // POP HL
    0xC1,                     // POP BC
    0xC9,                     // RET
};

struct sound_side {
    uint8_t rom[1 << 16];      // 68000 memory the window shows (repeated)
    uint8_t ym_registers[2][256];
    uint8_t ym_address[2];
    unsigned status_reads;
    unsigned psg_last;
};

uint8_t side_m68k_read(void *m, uint32_t a) { return static_cast<sound_side *>(m)->rom[a & 0xFFFF]; }
void side_m68k_write(void *, uint32_t, uint8_t) {}
// Busy on every fourth status read, as after a register write.
uint8_t side_ym_read(void *m, int)
{
    return (++static_cast<sound_side *>(m)->status_reads & 3) == 0 ? 0x80 : 0x00;
}
void side_ym_write(void *m, int port, uint8_t v)
{
    auto *s = static_cast<sound_side *>(m);
    if (port & 1)
        s->ym_registers[port >> 1][s->ym_address[port >> 1]] = v;
    else
        s->ym_address[port >> 1] = v;
}
void side_psg_write(void *m, uint8_t v) { static_cast<sound_side *>(m)->psg_last = v; }

sound_side side;
z80_md md;

void start_driver()
{
    for (int k = 0; k < (int)sizeof side.rom; k++)
        side.rom[k] = (uint8_t)(k * 37 + (k >> 7));
    z80_md_links links = {&side, side_m68k_read, side_m68k_write, side_ym_read, side_ym_write, side_psg_write,
                          nullptr};
    z80_md_init(&md, &links);
    std::memcpy(md.ram, driver_program, sizeof driver_program);
    const uint8_t table[8] = {0x30, 0x71, 0x40, 0x23, 0x50, 0x1F, 0xA0, 0x69};
    std::memcpy(md.ram + 0x1D00, table, sizeof table);
    md.ram[0x1C00] = 8;
    z80_md_reset_line(&md, 0);
}

void BM_z80_driver_loop(benchmark::State &state)
{
    start_driver();
    for (auto _ : state) {
        for (int k = 0; k < instructions_a_round; k++)
            z80_step(&md.cpu);
    }
    benchmark::DoNotOptimize(side.ym_registers);
    state.counters["instructions"] = benchmark::Counter(
        (double)state.iterations() * instructions_a_round, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_z80_driver_loop);

void BM_z80_driver_frame(benchmark::State &state)
{
    start_driver();
    for (auto _ : state)
        benchmark::DoNotOptimize(z80_md_run(&md, frame_t_states));
    state.counters["t_states"] = benchmark::Counter(
        (double)state.iterations() * frame_t_states, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_z80_driver_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
