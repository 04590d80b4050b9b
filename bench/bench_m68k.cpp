// The 68000 running ordinary game code: a loop of moves between registers
// and memory, a multiply, adds, a compare and branch, MOVEM to and from the
// stack, a counted DBF loop. Reports instructions per second and emulated
// cycles per host nanosecond (the Mega Drive needs 7.67 million cycles, about
// 1.5 million instructions, a second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "console/m68k/m68k.h"

namespace {

constexpr uint32_t BENCH_MASK = 0xFFFFFF;

std::vector<uint8_t> &bench_memory()
{
    static std::vector<uint8_t> m(1u << 24);
    return m;
}

uint32_t r8(void *, uint32_t a) { return bench_memory()[a & BENCH_MASK]; }
uint32_t r16(void *, uint32_t a)
{
    const uint8_t *p = &bench_memory()[a & BENCH_MASK & ~1u];
    return (uint32_t)(p[0] << 8) | p[1];
}
uint32_t r32(void *u, uint32_t a) { return (r16(u, a) << 16) | r16(u, a + 2); }
void w8(void *, uint32_t a, uint32_t v) { bench_memory()[a & BENCH_MASK] = (uint8_t)v; }
void w16(void *, uint32_t a, uint32_t v)
{
    uint8_t *p = &bench_memory()[a & BENCH_MASK & ~1u];
    p[0] = (uint8_t)(v >> 8);
    p[1] = (uint8_t)v;
}
void w32(void *u, uint32_t a, uint32_t v)
{
    w16(u, a, v >> 16);
    w16(u, a + 2, v);
}

const uint16_t game_loop[] = {
    0x41F9, 0x0000, 0x4000,   // 1000 LEA $4000,A0
    0x43F9, 0x0000, 0x5000,   // 1006 LEA $5000,A1
    0x3E3C, 0x0063,           // 100C MOVE.W #99,D7
    0x3018,                   // 1010 loop: MOVE.W (A0)+,D0
    0x3218,                   // 1012 MOVE.W (A0)+,D1
    0xC1C1,                   // 1014 MULS D1,D0
    0xD480,                   // 1016 ADD.L D0,D2
    0x22C2,                   // 1018 MOVE.L D2,(A1)+
    0xB27C, 0x0064,           // 101A CMP.W #100,D1
    0x6D02,                   // 101E BLT.S 1022
    0x9641,                   // 1020 SUB.W D1,D3
    0x48E7, 0xF000,           // 1022 MOVEM.L D0-D3,-(A7)
    0x4CDF, 0x000F,           // 1026 MOVEM.L (A7)+,D0-D3
    0x5244,                   // 102A ADDQ.W #1,D4
    0x51CF, 0xFFE2,           // 102C DBF D7,loop
    0x60CE,                   // 1030 BRA.S 1000
};

void load(m68k_cpu_t *cpu)
{
    std::vector<uint8_t> &m = bench_memory();
    auto put16 = [&](uint32_t a, uint32_t v) {
        m[a] = (uint8_t)(v >> 8);
        m[a + 1] = (uint8_t)v;
    };
    put16(0, 0);
    put16(2, 0x8000);   // SSP
    put16(4, 0);
    put16(6, 0x1000);   // PC
    uint32_t a = 0x1000;
    for (uint16_t w : game_loop) {
        put16(a, w);
        a += 2;
    }
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < 200; i++) {
        seed = seed * 1103515245u + 12345u;
        put16(0x4000 + 2 * i, (seed >> 8) & 0x1FF);
    }
    m68k_bus_t bus = {nullptr, r8, r16, r32, w8, w16, w32};
    m68k_cpu_reset(cpu, &bus);
}

// Instructions per cycle of the loop, counted one step at a time.
double instructions_per_cycle()
{
    m68k_cpu_t cpu;
    load(&cpu);
    int64_t cycles = 0, steps = 0;
    while (cycles < 1000000) {
        cycles += m68k_cpu_step(&cpu);
        steps++;
    }
    return (double)steps / (double)cycles;
}

void bm_m68k_game_loop(benchmark::State &state)
{
    const double ipc = instructions_per_cycle();
    m68k_cpu_t cpu;
    load(&cpu);
    constexpr int32_t SLICE = 488;   // one scan line of 68000 cycles
    int64_t cycles = 0;
    for (auto _ : state) {
        for (int line = 0; line < 262; line++)
            cycles += m68k_cpu_run(&cpu, SLICE);
    }
    benchmark::DoNotOptimize(cpu.ctx.d[2]);
    state.counters["instructions/s"] = benchmark::Counter((double)cycles * ipc, benchmark::Counter::kIsRate);
    state.counters["cycles/ns"] = benchmark::Counter((double)cycles / 1e9, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(bm_m68k_game_loop);
