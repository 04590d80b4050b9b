// The Mega Drive's PSG: see psg.h for the port and the noise register.
#include "console/psg/psg.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int LEVELS = 16;
constexpr double STEP_DB = 2.0;
constexpr uint8_t LATCH_BIT = 0x80;
constexpr uint8_t WHITE_NOISE = 4;
constexpr uint16_t NOISE_PERIODS[3] = {0x10, 0x20, 0x40};
constexpr int NOISE_FROM_TONE3 = 3;
constexpr int NOISE_TAP = 3;                 // bit XORed with bit 0 for white noise
constexpr int SHIFT_TOP = 15;

struct amplitude_table_t {
    int16_t level[LEVELS];
};

// Level i is PSG_FULL scaled down by 2 dB per step. Level 10, for example, is 20 dB down, a tenth
// of PSG_FULL. Level PSG_SILENT is 0.
amplitude_table_t make_amplitudes() {
    amplitude_table_t t{};
    for (int i = 0; i < PSG_SILENT; i++)
        t.level[i] = (int16_t)std::lround(PSG_FULL * std::pow(10.0, -STEP_DB * i / 20.0));
    t.level[PSG_SILENT] = 0;
    return t;
}

const amplitude_table_t amplitudes = make_amplitudes();

// Bit 0 of the latch selects attenuation or period, and the rest of the latch is the channel. A
// latch byte 0x8E followed by data 0x0F sets tone 0's period to 0xFE: the latch gives the low 4
// bits and the data the high 6.
void write_register(psg_t *psg, uint8_t data, bool low_bits) {
    int channel = psg->latch >> 1;
    if (psg->latch & 1) {
        psg->attenuation[channel] = data & 15;
    } else if (channel == PSG_NOISE) {
        psg->noise_control = data & 7;
        // Any write to the noise control restarts the shift register.
        psg->shift = PSG_NOISE_START;
    } else if (low_bits) {
        psg->period[channel] = (uint16_t)((psg->period[channel] & 0x3F0) | (data & 15));
    } else {
        psg->period[channel] = (uint16_t)((psg->period[channel] & 15) | ((data & 0x3F) << 4));
    }
}

uint16_t noise_period(const psg_t *psg) {
    int rate = psg->noise_control & 3;
    // Rate 3 follows tone 2's period; the others use a fixed period.
    return rate == NOISE_FROM_TONE3 ? psg->period[2] : NOISE_PERIODS[rate];
}

void step_tone(psg_t *psg, int i) {
    uint16_t period = psg->period[i];
    // A period of 0 or 1 holds the output high rather than toggling.
    if (period <= 1) {
        psg->flip[i] = 1;
        psg->counter[i] = period;
        return;
    }
    if (psg->counter[i] > 1) {
        psg->counter[i]--;
        return;
    }
    // The counter counts down to 1 and is then reloaded, so each half wave lasts `period` steps.
    psg->counter[i] = period;
    psg->flip[i] ^= 1;
}

void step_noise(psg_t *psg) {
    if (psg->counter[PSG_NOISE] > 1) {
        psg->counter[PSG_NOISE]--;
        return;
    }
    uint16_t period = noise_period(psg);
    // A period of 0 is counted as 1, so the counter always reloads to at least 1.
    psg->counter[PSG_NOISE] = period ? period : 1;
    psg->flip[PSG_NOISE] ^= 1;
    // The shift register advances only when the flip-flop rises, so once every two reloads.
    if (!psg->flip[PSG_NOISE]) return;
    uint16_t s = psg->shift;
    // White noise feeds bit 0 XOR bit 3 into bit 15; periodic noise feeds bit 0 back.
    int in = (psg->noise_control & WHITE_NOISE) ? ((s ^ (s >> NOISE_TAP)) & 1) : (s & 1);
    psg->shift = (uint16_t)((s >> 1) | (in << SHIFT_TOP));
}

int voice_value(const psg_t *psg, int i, int high) {
    int a = amplitudes.level[psg->attenuation[i]];
    return high ? a : -a;
}

}  // namespace

void psg_reset(psg_t *psg) {
    std::memset(psg, 0, sizeof *psg);
    for (int i = 0; i < PSG_VOICES; i++) psg->attenuation[i] = PSG_SILENT;
    psg->shift = PSG_NOISE_START;
}

void psg_write(psg_t *psg, uint8_t value) {
    if (value & LATCH_BIT) {
        psg->latch = (value >> 4) & 7;
        write_register(psg, value & 15, true);
    } else {
        write_register(psg, value, false);
    }
}

int psg_amplitude(int attenuation) { return amplitudes.level[attenuation & 15]; }

// Advances every voice one step, then sums them: the tones by their flip-flops and the noise by
// bit 0 of the shift register.
int16_t psg_sample(psg_t *psg) {
    for (int i = 0; i < PSG_TONES; i++) step_tone(psg, i);
    step_noise(psg);
    int sum = 0;
    for (int i = 0; i < PSG_TONES; i++) sum += voice_value(psg, i, psg->flip[i]);
    sum += voice_value(psg, PSG_NOISE, psg->shift & 1);
    return (int16_t)sum;
}

int psg_run(psg_t *psg, int32_t clocks, int16_t *out, int capacity) {
    // Clocks left over below one sample carry into the next call.
    psg->clock_rest += clocks;
    int made = 0;
    while (psg->clock_rest >= PSG_CLOCKS_PER_SAMPLE) {
        psg->clock_rest -= PSG_CLOCKS_PER_SAMPLE;
        int16_t v = psg_sample(psg);
        // Samples beyond capacity are still computed, so the chip keeps time, but they are
        // dropped.
        if (made < capacity) out[made++] = v;
    }
    return made;
}
