// The stand-in machine's hot paths: an SH2 access with the access hook set
// (every fetch and data access of both SH2s goes this way) and a whole frame
// with the Mega Drive and 32X layers drawn.
#include "console/stand_in/bus_sh2.h"
#include "core/core.h"
#include "core/hooks.h"
#include "console/stand_in/stand_in.h"

#include <benchmark/benchmark.h>

static uint32_t accesses_seen;
static void count_access(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { accesses_seen++; }

static void BM_sh2_read16_with_hook(benchmark::State &state)
{
    machine_reset(48000);
    zelk_sh2_access_hook = count_access;
    uint32_t address = 0x06000000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sh2_read16(0, 0x06000100, address));
        address = 0x06000000 + ((address + 2) & 0xFFFF);
    }
    zelk_sh2_access_hook = nullptr;
}
BENCHMARK(BM_sh2_read16_with_hook);

static void BM_sh2_fetch_no_hook(benchmark::State &state)
{
    machine_reset(48000);
    uint32_t pc = 0x06000000;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sh2_fetch(1, pc));
        pc = 0x06000000 + ((pc + 2) & 0xFFFF);
    }
}
BENCHMARK(BM_sh2_fetch_no_hook);

// Display on, the 32X in packed-pixel mode over it.
static void BM_frame_with_both_layers(benchmark::State &state)
{
    machine_reset(48000);
    machine.vdp_regs[1] = 0x44;
    machine.sys_regs[0] = 0x0001;
    machine.vdp32x_regs[0] = 0x0001;
    for (auto _ : state)
        machine_run_frame(0);
}
BENCHMARK(BM_frame_with_both_layers);
