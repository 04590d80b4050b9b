// Speed of one frame's sound: the YM2612 with all six FM channels playing
// four-operator voices (feedback, the LFO's AM and PM on, channel 3 in its
// special mode, varied algorithms), the PSG with three tones and white noise,
// and the mix of a 60 Hz frame (128006 68000 cycles, 59736 Z80 cycles) to
// 800 stereo samples at 48000 Hz. The goal is at most 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include "console/mixer/mixer.h"

namespace {

constexpr int32_t NTSC_68K = 7670453;
constexpr int32_t FRAME_68K = 128006;   // 262 lines of 3420 master clocks / 7
constexpr int32_t FRAME_Z80 = 59736;    // the same frame at master clock / 15

void reg(ym2612_t *ym, int part, int address, int value) {
    ym2612_write(ym, 2 * part, (uint8_t)address);
    ym2612_write(ym, 2 * part + 1, (uint8_t)value);
}

void start_music(ym2612_t *ym, psg_t *psg) {
    ym2612_reset(ym);
    reg(ym, 0, 0x22, 0x0B);                    // LFO on
    reg(ym, 0, 0x27, 0x40);                    // channel 3 special
    for (int c = 0; c < YM_CHANNELS; c++) {
        int part = c / 3, ch = c % 3;
        for (int slot = 0; slot < 16; slot += 4) {
            reg(ym, part, 0x30 + slot + ch, 0x31 + slot / 4);
            reg(ym, part, 0x40 + slot + ch, 8 + 3 * slot);
            reg(ym, part, 0x50 + slot + ch, 0x5F);
            reg(ym, part, 0x60 + slot + ch, 0x85);
            reg(ym, part, 0x70 + slot + ch, 0x03);
            reg(ym, part, 0x80 + slot + ch, 0x27);
        }
        reg(ym, part, 0xB0 + ch, (c << 3 & 0x38) | (c + 2) % 8);
        reg(ym, part, 0xB4 + ch, 0xC0 | (c % 4) << 4 | c);
        reg(ym, part, 0xA4 + ch, 0x20 | c);
        reg(ym, part, 0xA0 + ch, 0x40 + 30 * c);
        reg(ym, 0, 0x28, 0xF0 | part * 4 | ch);
    }
    reg(ym, 0, 0xAD, 0x23);
    reg(ym, 0, 0xA9, 0x10);
    psg_reset(psg);
    const uint8_t bytes[] = {0x8E, 0x0F, 0x91, 0xA3, 0x0B, 0xB2, 0xC7, 0x0E, 0xD4, 0xE4, 0xF3};
    for (uint8_t b : bytes) psg_write(psg, b);
}

void BM_SoundFrame(benchmark::State &state) {
    static ym2612_t ym;
    static psg_t psg;
    static mixer_t mixer;
    static int16_t out[2 * MIXER_OUT_LIMIT];
    start_music(&ym, &psg);
    mixer_init(&mixer, NTSC_68K);
    int64_t samples = 0;
    for (auto _ : state) {
        mixer_run_ym(&mixer, &ym, FRAME_68K);
        mixer_run_psg(&mixer, &psg, FRAME_Z80);
        samples += mixer_frame(&mixer, FRAME_68K, out, MIXER_OUT_LIMIT);
        benchmark::DoNotOptimize(out);
    }
    state.counters["samples"] = benchmark::Counter((double)samples, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_SoundFrame)->Unit(benchmark::kMillisecond);
