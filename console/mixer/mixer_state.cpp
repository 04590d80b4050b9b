// The mixer's carried state in bytes (see mixer_state.h).
#include "console/mixer/mixer_state.h"

#include "console/state_bytes.h"

namespace {

// Byte offsets of the layout: the carry starts after the format byte, and the five held samples
// follow it.
constexpr int REST_AT = 1;
constexpr int HELD_AT = 9;
constexpr int HELD_COUNT = 5;

}  // namespace

void mixer_state_save(const mixer_t *mixer, uint8_t *out) {
    out[0] = MIXER_STATE_FORMAT;
    state_put_le(out + REST_AT, (uint64_t)mixer->time_rest, 8);
    const int16_t held[HELD_COUNT] = {mixer->ym_last[0], mixer->ym_last[1], mixer->psg_last, mixer->pwm_last[0],
                                      mixer->pwm_last[1]};
    // Each held sample is stored as its 16-bit two's complement, so -2 becomes FE FF.
    for (int i = 0; i < HELD_COUNT; i++) state_put_le(out + HELD_AT + 2 * i, (uint16_t)held[i], 2);
}

int mixer_state_load(mixer_t *mixer, const uint8_t *data, int length) {
    if (length != MIXER_STATE_SIZE || data[0] != MIXER_STATE_FORMAT) return 0;
    const int64_t rest = (int64_t)state_get_le(data + REST_AT, 8);
    // Refuses a carry outside the range mixer_frame keeps, so the next frame length cannot go
    // negative. Every check comes before any field changes.
    if (rest < 0 || rest >= mixer->m68k_clock) return 0;
    int16_t held[HELD_COUNT];
    for (int i = 0; i < HELD_COUNT; i++) held[i] = (int16_t)state_get_le(data + HELD_AT + 2 * i, 2);
    mixer->time_rest = rest;
    mixer->ym_last[0] = held[0];
    mixer->ym_last[1] = held[1];
    mixer->psg_last = held[2];
    mixer->pwm_last[0] = held[3];
    mixer->pwm_last[1] = held[4];
    // The state is taken between frames, so the frame buffers start empty.
    mixer->ym_count = mixer->psg_count = mixer->pwm_count = 0;
    return 1;
}
