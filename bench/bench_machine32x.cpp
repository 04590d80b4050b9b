// Speed of the 32X machine: one frame of a cartridge that keeps the 68000 in
// a loop and both SH-2s running from SDRAM through their caches, with the
// VDP, the 32X layer (packed pixel, shown), PWM and the sound chips running.
// Aim: at most 8 ms a frame on one core (twice real time). The second case
// holds the SH-2s in reset (RES = 0) so the SH-2s' share is the difference.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "console/machine/machine.h"
#include "console/machine/machine_boot.h"
#include "console/machine/machine_frame.h"
#include "tests/console_machine/machine_cart.h"

namespace {

using namespace machine_cart;

std::unique_ptr<machine_t> busy_machine(uint16_t adapter)
{
    // The 68000 gives the SH-2s the VDP, releases them and loops; each SH-2
    // turns its cache on (CCR CE) and loops; the master also sets packed
    // pixel mode, a palette entry and a PWM rate with both outputs on.
    std::vector<uint8_t> rom = build({{0xA15100, adapter, 0}, {M68K_GO_PORT, 1, 0}},
                                     {{0xFFFFFE93, 0x0100}, {0x20004101, 1}, {0x20004203, 0x801F},
                                      {0x24000000, 0x01000100}, {0x20004033, 0x0105}, {0x20004035, 1024}});
    std::unique_ptr<machine_t> m(new machine_t);
    machine_init(m.get(), nullptr, nullptr);
    machine_load_rom(m.get(), rom.data(), (uint32_t)rom.size());
    machine_boot(m.get());
    machine_frame(m.get(), 0);
    return m;
}

void BM_Machine32xFrame(benchmark::State &state)
{
    std::unique_ptr<machine_t> m = busy_machine((uint16_t)state.range(0));
    for (auto _ : state)
        machine_frame(m.get(), 0);
    state.counters["sh2_cycles"] = (double)m->sh2[0].total_cycles;
}
BENCHMARK(BM_Machine32xFrame)->Arg(0x8003)->Arg(0x8001)->Unit(benchmark::kMillisecond);

} // namespace
