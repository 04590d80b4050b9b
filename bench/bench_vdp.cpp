// The VDP's line renderer over a whole frame: 224 lines of 40 columns with
// both planes (per-line horizontal and per-column vertical scroll), the
// window on the top rows and the left side, and 80 linked sprites of every
// size over the picture; must stay within half a millisecond. A second
// figure runs the chip's clock for a whole NTSC frame (262 lines with
// counters, interrupts and the drawing).
#include "console/vdp/vdp.h"
#include "console/vdp/vdp_ports.h"
#include "console/vdp/vdp_render.h"
#include "console/vdp/vdp_timing.h"

#include <benchmark/benchmark.h>

namespace {

vdp_t chip;
uint16_t screen[VDP_SCREEN_ROWS * VDP_SCREEN_WIDTH];
uint8_t line_bytes[VDP_SCREEN_ROWS * VDP_LINE_BYTES];
uint8_t backdrop[VDP_SCREEN_ROWS * VDP_SCREEN_WIDTH];

void reg(int r, int value)
{
    vdp_write_control(&chip, (uint16_t)(0x8000 | r << 8 | value));
}

void words_at(uint32_t address, uint32_t (*make)(uint32_t i), int count)
{
    vdp_write_control(&chip, (uint16_t)(0x4000 | (address & 0x3FFF)));
    vdp_write_control(&chip, (uint16_t)(address >> 14));
    for (int i = 0; i < count; i++)
        vdp_write_data(&chip, (uint16_t)make((uint32_t)i));
}

void set_up(void)
{
    vdp_bus_t bus = { nullptr, nullptr, nullptr };
    vdp_output_t out = { screen, line_bytes, backdrop };
    vdp_reset(&chip, &bus, &out, 0);
    const int regs[][2] = { { 1, 0x44 }, { 2, 0x30 }, { 3, 0x2C }, { 4, 0x07 }, { 5, 0x54 }, { 7, 0x01 },
                            { 11, 0x07 }, { 12, 0x81 }, { 13, 0x2B }, { 15, 2 }, { 16, 0x01 },
                            { 17, 0x04 }, { 18, 0x03 } };
    for (const auto &p : regs)
        reg(p[0], p[1]);
    words_at(0x0000, [](uint32_t i) { return i * 0x9E3779B1u >> 16; }, 0x5000);
    words_at(0xC000, [](uint32_t i) { return (i * 37 % 0x500) | (i % 3 == 0 ? 0x8000 : 0) | (i & 0x6800); }, 2048);
    words_at(0xE000, [](uint32_t i) { return (i * 53 % 0x500) | (i % 5 == 0 ? 0x8000 : 0) | (i << 2 & 0x7000); }, 2048);
    words_at(0xB000, [](uint32_t i) { return (i * 11 % 0x500) | 0x8000; }, 2048);
    words_at(0xAC00, [](uint32_t i) { return i * 3 & 0x3FF; }, 448);
    vdp_write_control(&chip, 0x4000);
    vdp_write_control(&chip, 0x0010);
    for (int i = 0; i < VDP_VSRAM_USED; i++)
        vdp_write_data(&chip, (uint16_t)(i * 5));
    words_at(0xA800, [](uint32_t i) -> uint32_t {
        uint32_t n = i / 4;
        switch (i % 4) {
        case 0: return 128 + n * 37 % 224;
        case 1: return (n * 7 % 16) << 8 | ((n + 1) % VDP_MAX_SPRITES);
        case 2: return (n * 13 % 0x500) | (n % 2 ? 0x8000 : 0) | (n % 4) << 13;
        default: return 128 + n * 61 % 320;
        }
    }, VDP_MAX_SPRITES * 4);
}

void BM_VdpRenderFrame(benchmark::State &state)
{
    set_up();
    for (auto _ : state) {
        for (int line = 0; line < 224; line++)
            vdp_render_line(&chip, line);
        benchmark::DoNotOptimize(screen[VDP_SCREEN_WIDTH * 120]);
    }
}
BENCHMARK(BM_VdpRenderFrame)->Unit(benchmark::kMicrosecond);

void BM_VdpRunFrame(benchmark::State &state)
{
    set_up();
    for (auto _ : state) {
        vdp_run(&chip, VDP_LINES_NTSC * VDP_MCLK_PER_LINE);
        benchmark::DoNotOptimize(screen[VDP_SCREEN_WIDTH * 120]);
    }
}
BENCHMARK(BM_VdpRunFrame)->Unit(benchmark::kMicrosecond);

} // namespace
