// The Mega Drive's PSG (the SN76489 built into its VDP): three square-wave
// tone channels and one noise channel, each with a 4-bit attenuation in 2 dB
// steps. It is clocked by the Z80's clock and makes one sample every 16 of
// its cycles (about 223.7 kHz); the machine runs it in Z80 clocks.
//
// The one port takes bytes:
//   1 c c t d d d d   latch channel c (3 is noise) and register t (0 tone or
//                     noise control, 1 attenuation); d goes into its low bits
//   0 x d d d d d d   data for the latched register: a tone's period bits
//                     9-4, or the low 4 bits of attenuation or noise control
// Tone: a counter reloads with the 10-bit period and flips the output each
// time it runs out, so the tone is clock / (32 * period). Periods 0 and 1
// hold the output high (games play samples through the attenuation that way).
// Noise control: bit 2 white (1) or periodic (0), bits 1-0 the rate: period
// 16, 32 or 64, or tone 3's period. Each rising edge of the noise's own
// flip-flop shifts a 16-bit register right; the bit shifted in at the top is
// bit 0 XOR bit 3 (white) or bit 0 (periodic), and bit 0 is the output.
// Writing the noise control sets the register to 0x8000.
//
// Example: 0x8E then 0x0F sets tone 1's period to 0xFE = 254: 3579545 /
// (32 * 254) = 440.4 Hz; 0x90 sets its attenuation to 0 (loudest), 0x9F
// silences it.
#pragma once
#include <cstdint>

constexpr int PSG_CLOCKS_PER_SAMPLE = 16;   // Z80 clocks per sample
constexpr int PSG_TONES = 3;
constexpr int PSG_VOICES = 4;               // three tones and the noise
constexpr int PSG_NOISE = 3;
constexpr int PSG_SILENT = 15;              // attenuation that mutes
constexpr int PSG_FULL = 2048;              // one voice's amplitude at attenuation 0
constexpr uint16_t PSG_NOISE_START = 0x8000;

struct psg_t {
    uint16_t period[PSG_TONES];   // 10 bits
    uint8_t noise_control;        // 3 bits
    uint8_t attenuation[PSG_VOICES];
    uint16_t counter[PSG_VOICES];
    uint8_t flip[PSG_VOICES];     // output flip-flops
    uint16_t shift;               // the noise's shift register
    uint8_t latch;                // latched register: channel * 2 + t
    int32_t clock_rest;           // Z80 clocks not yet turned into a sample
};

// Power-on: every voice silent, the noise register at its start value.
void psg_reset(psg_t *psg);
void psg_write(psg_t *psg, uint8_t value);
// One voice's amplitude at an attenuation (0-15): PSG_FULL lowered 2 dB a step, 15 silent.
int psg_amplitude(int attenuation);
// One mono sample: the four voices summed, each +amplitude or -amplitude.
int16_t psg_sample(psg_t *psg);
// Runs the chip for the given Z80 clocks, writes the samples made into out
// and returns their count; samples beyond capacity are made but not kept.
int psg_run(psg_t *psg, int32_t clocks, int16_t *out, int capacity);
