// Speed of the 32X chips' share of a frame: composing 224 lines of the 32X
// layer over the Mega Drive picture in packed-pixel and run-length modes, a
// frame of PWM at a 22 kHz rate (384,000 SH-2 clocks), and a 1280-word DREQ
// transfer through the FIFO. The compose should stay well under 1 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/x32/x32.h"

namespace {

constexpr int32_t FRAME_SH2 = 384000;

x32_t *picture_machine(int mode)
{
    static x32_t x;
    x32_reset(&x, 1);
    x32_write16(&x, X32_68K, X32_AREA_VDP, X32_VDP_MODE, (uint16_t)mode);
    x.vdp.fs = 1;
    for (uint32_t line = 0; line < 224; line++) {
        uint32_t at = 0x100 + line * 0xA0;
        x.vdp.fb[1][line * 2] = (uint8_t)(at >> 8);
        x.vdp.fb[1][line * 2 + 1] = (uint8_t)at;
        for (uint32_t k = 0; k < 0xA0; k++) {
            // Packed: indices; run length: runs of 1 to 16 pixels.
            x.vdp.fb[1][(at + k) * 2] = (uint8_t)(mode == X32_RUN_LENGTH ? (k * 7) % 16 : k * 3);
            x.vdp.fb[1][(at + k) * 2 + 1] = (uint8_t)(k * 5 + line);
        }
    }
    for (int i = 0; i < X32_PALETTE_WORDS; i++) x.vdp.palette[i] = (uint16_t)(i * 0x0421 | (i & 1) << 15);
    return &x;
}

void compose_frame(benchmark::State &state, int mode)
{
    x32_t *x = picture_machine(mode);
    std::vector<uint16_t> screen(240 * 320);
    std::vector<uint8_t> backdrop(240 * 320);
    for (size_t i = 0; i < backdrop.size(); i++) backdrop[i] = (uint8_t)(i % 3 == 0);
    for (auto _ : state) {
        x32_vdp_compose(&x->vdp, 0, 224, 8, screen.data(), backdrop.data());
        benchmark::DoNotOptimize(screen.data());
    }
}

void BM_X32ComposePacked(benchmark::State &state) { compose_frame(state, X32_PACKED); }
void BM_X32ComposeRunLength(benchmark::State &state) { compose_frame(state, X32_RUN_LENGTH); }

void BM_X32PwmFrame(benchmark::State &state)
{
    static x32_t x;
    x32_reset(&x, 1);
    x32_write16(&x, X32_MASTER, X32_AREA_SYS, X32_PWM_CONTROL, 0x0185);
    x32_write16(&x, X32_MASTER, X32_AREA_SYS, X32_PWM_CYCLE, 1047);
    static int16_t out[2 * X32_PWM_OUT_LIMIT];
    uint16_t width = 0;
    for (auto _ : state) {
        for (int slice = 0; slice < 7680; slice++) {   // 50-clock slices, as the scheduler runs
            if (!(x32_read16(&x, X32_MASTER, X32_AREA_SYS, X32_PWM_MONO) & X32_PWM_FIFO_FULL))
                x32_write16(&x, X32_MASTER, X32_AREA_SYS, X32_PWM_MONO, width = (uint16_t)((width + 37) % 1046));
            x32_pwm_tick(&x, FRAME_SH2 / 7680, out, X32_PWM_OUT_LIMIT);
        }
        benchmark::DoNotOptimize(out);
    }
}

void BM_X32DreqTransfer(benchmark::State &state)
{
    static x32_t x;
    x32_reset(&x, 1);
    for (auto _ : state) {
        x32_write16(&x, X32_68K, X32_AREA_SYS, X32_SYS_DREQ_LENGTH, 1280);
        x32_write16(&x, X32_68K, X32_AREA_SYS, X32_SYS_DREQ_CONTROL, X32_DREQ_68S);
        uint32_t sum = 0;
        for (uint16_t w = 0; w < 1280; w++) {
            x32_write16(&x, X32_68K, X32_AREA_SYS, X32_SYS_FIFO, w);
            while (x32_dreq0(&x)) sum += x32_dma_fifo_pop(&x);
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_X32ComposePacked);
BENCHMARK(BM_X32ComposeRunLength);
BENCHMARK(BM_X32PwmFrame);
BENCHMARK(BM_X32DreqTransfer);
