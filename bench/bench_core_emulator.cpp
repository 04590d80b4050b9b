// The adapter's frame on the emulator's machine: core_run_frame over the
// project's "hello" cartridge (both SH-2s drawing, the 68000 looping, a PWM
// tone), with what the adapter adds to the machine's own frame: the register
// views brought up to date and the sound handed to write_sound. Compare with
// BM_Machine32xFrame for the machine alone.
#include <benchmark/benchmark.h>

#include <string>

#include "core/core.h"

namespace {

void BM_CoreHelloFrame(benchmark::State &state)
{
#ifdef ZELK_CARTRIDGE_DIR
    const std::string path = std::string(ZELK_CARTRIDGE_DIR) + "/hello.32x";
    if (core_init(path.c_str(), 48000) != 0) {
        state.SkipWithError("hello.32x not built (cross tools missing)");
        return;
    }
    for (auto _ : state)
        core_run_frame(0);
    state.SetItemsProcessed(state.iterations());
#else
    state.SkipWithError("test cartridges not built (cross tools missing)");
#endif
}
BENCHMARK(BM_CoreHelloFrame)->Unit(benchmark::kMillisecond);

} // namespace
