// The PSG's save-state chunk: see psg_state.h for the layout.
#include "console/psg/psg_state.h"

#include <cstring>

namespace {

// Word indices into the chunk. Word n occupies bytes 4n to 4n+3, so COUNTERS + 1 (word 9) sits at
// bytes 36-39.
constexpr int PERIODS = 0, NOISE = 3, ATTENUATIONS = 4, COUNTERS = 8, FLIPS = 12;
constexpr int SHIFT = 16, LATCH = 17, CLOCK_REST = 18;

// Stores v least significant byte first in the word's four bytes: 254 at word 0 gives FE 00 00 00.
void put_word(uint8_t *out, int word, uint32_t v) {
    for (int i = 0; i < 4; i++) out[4 * word + i] = (uint8_t)(v >> (8 * i));
}

uint32_t get_word(const uint8_t *in, int word) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= (uint32_t)in[4 * word + i] << (8 * i);
    return v;
}

}  // namespace

void psg_state_save(const psg_t *psg, uint8_t *out) {
    // Clearing first leaves words 19-27 zero, since none of the stores below reach them.
    std::memset(out, 0, PSG_STATE_SIZE);
    for (int i = 0; i < PSG_TONES; i++) put_word(out, PERIODS + i, psg->period[i]);
    put_word(out, NOISE, psg->noise_control);
    for (int i = 0; i < PSG_VOICES; i++) {
        put_word(out, ATTENUATIONS + i, psg->attenuation[i]);
        put_word(out, COUNTERS + i, psg->counter[i]);
        put_word(out, FLIPS + i, psg->flip[i]);
    }
    put_word(out, SHIFT, psg->shift);
    put_word(out, LATCH, psg->latch);
    put_word(out, CLOCK_REST, (uint32_t)psg->clock_rest);
}

int psg_state_load(psg_t *psg, const uint8_t *data, int length) {
    // The length is checked before any field is touched, so a chunk of the wrong size leaves the
    // chip as it was.
    if (length != PSG_STATE_SIZE) return 0;
    // Each field is cut to its width as it loads, so a stored period of 0x1401 loads as 0x001.
    for (int i = 0; i < PSG_TONES; i++) psg->period[i] = (uint16_t)(get_word(data, PERIODS + i) & 0x3FF);
    psg->noise_control = (uint8_t)(get_word(data, NOISE) & 7);
    for (int i = 0; i < PSG_VOICES; i++) {
        psg->attenuation[i] = (uint8_t)(get_word(data, ATTENUATIONS + i) & 15);
        psg->counter[i] = (uint16_t)(get_word(data, COUNTERS + i) & 0x3FF);
        psg->flip[i] = (uint8_t)(get_word(data, FLIPS + i) & 1);
    }
    // An all-zero shift register would stay zero and silence the noise for
    // good; the chip itself never gets there.
    psg->shift = (uint16_t)get_word(data, SHIFT);
    if (psg->shift == 0) psg->shift = PSG_NOISE_START;
    psg->latch = (uint8_t)(get_word(data, LATCH) & 7);
    // The remainder is kept below PSG_CLOCKS_PER_SAMPLE: a stored 37 loads as 5.
    psg->clock_rest = (int32_t)(get_word(data, CLOCK_REST) % PSG_CLOCKS_PER_SAMPLE);
    return 1;
}
