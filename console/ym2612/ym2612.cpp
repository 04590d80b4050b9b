// The YM2612's ports, register decoding, timers and sample clock: see
// ym2612.h for the register map.
#include "console/ym2612/ym2612.h"

#include <cstring>

#include "console/ym2612/ym2612_channel.h"
#include "console/ym2612/ym2612_envelope.h"
#include "console/ym2612/ym2612_operator.h"

namespace {

constexpr int CHANNELS_PER_PART = 3;
constexpr int SPECIAL_CHANNEL = 2;
constexpr int CSM_MODE = 2;
constexpr uint8_t PAN_BOTH = 0xC0;
// Timer A counts up from its period and overflows at 1024, so period P overflows every 1024 - P
// samples.
constexpr int TIMER_A_END = 1024;
constexpr int TIMER_B_END = 256;
// Timer B steps once every 16 samples and overflows after 256 - P steps.
constexpr int TIMER_B_SAMPLES = 16;
constexpr uint8_t RUN_A = 1, RUN_B = 2, FLAG_A_ON = 4, FLAG_B_ON = 8;
constexpr uint8_t CLEAR_A = 0x10, CLEAR_B = 0x20;
constexpr uint8_t STATUS_A = 1, STATUS_B = 2, STATUS_BUSY = 0x80;
// Register slot (address bits 3-2) to operator number - 1.
constexpr int SLOT_OPERATOR[4] = {0, 2, 1, 3};
// Channel 3's special frequency registers A8, A9, AA to operator number - 1.
constexpr int SPECIAL_OPERATOR[3] = {2, 0, 1};

// Part II adds 3 to the channel. For example, address 0x34 is channel 0, slot 1, which maps to
// operator index 2 (operator 3).
void write_operator(ym2612_t *ym, int part, int address, uint8_t v) {
    int ch = address & 3;
    if (ch == 3) return;
    int c = ch + CHANNELS_PER_PART * part;
    ym_operator_t *op = &ym->channel[c].op[SLOT_OPERATOR[(address >> 2) & 3]];
    switch (address & 0xF0) {
    case 0x30:
        op->detune = (v >> 4) & 7;
        op->multiple = v & 15;
        // Detune and multiple feed the phase increment, so it is recomputed.
        ym_channel_update_frequency(ym, c);
        break;
    case 0x40: op->total_level = v & 0x7F; break;
    case 0x50:
        op->key_scale = v >> 6;
        op->attack_rate = v & 31;
        break;
    case 0x60:
        op->am_on = v >> 7;
        op->decay_rate = v & 31;
        break;
    case 0x70: op->sustain_rate = v & 31; break;
    case 0x80:
        op->sustain_level = v >> 4;
        op->release_rate = v & 15;
        break;
    // Only the 0x90 range reaches this case.
    default: op->ssg = v & 15; break;
    }
}

void write_special(ym2612_t *ym, int address, uint8_t v) {
    // A8, A9 and AA map to indices 2, 0 and 1; AB never gets here because its low bits are 3.
    int index = SPECIAL_OPERATOR[address & 3];
    ym->special_fnum[index] = (uint16_t)(((ym->special_latch & 7) << 8) | v);
    ym->special_block[index] = (ym->special_latch >> 3) & 7;
    ym_channel_update_frequency(ym, SPECIAL_CHANNEL);
}

void write_channel(ym2612_t *ym, int part, int address, uint8_t v) {
    int ch = address & 3;
    if (ch == 3) return;
    int c = ch + CHANNELS_PER_PART * part;
    ym_channel_t *channel = &ym->channel[c];
    switch (address & 0xFC) {
    case 0xA0:
        // One latch serves every channel of both parts. For example, latch 0x22 then 0x69 gives
        // F-number 0x269 in block 4.
        channel->fnum = (uint16_t)(((ym->fnum_latch & 7) << 8) | v);
        channel->block = (ym->fnum_latch >> 3) & 7;
        ym_channel_update_frequency(ym, c);
        break;
    // An A4 write only latches; nothing sounds different until the A0 write.
    case 0xA4: ym->fnum_latch = v; break;
    case 0xA8: if (part == 0) write_special(ym, address, v); break;
    case 0xAC: if (part == 0) ym->special_latch = v; break;
    case 0xB0:
        channel->feedback = (v >> 3) & 7;
        channel->algorithm = v & 7;
        break;
    case 0xB4:
        channel->left = v >> 7;
        channel->right = (v >> 6) & 1;
        channel->ams = (v >> 4) & 3;
        channel->pms = v & 7;
        ym_channel_update_frequency(ym, c);   // drops the LFO's last swing
        break;
    default: break;
    }
}

// Bit 2 selects part II, and channel codes 3 and 7 are ignored. For example, 0xF1 keys all four
// operators of channel index 1.
void write_key(ym2612_t *ym, uint8_t v) {
    int ch = v & 3;
    if (ch == 3) return;
    int c = ch + ((v & 4) ? CHANNELS_PER_PART : 0);
    uint8_t keys = v >> 4;
    for (int i = 0; i < YM_OPERATORS; i++) {
        if (keys & (1 << i)) ym_env_key_on(&ym->channel[c].op[i]);
        else ym_env_key_off(&ym->channel[c].op[i]);
    }
    if (c == SPECIAL_CHANNEL) {
        ym->channel3_keys = keys;
        // Operators keyed on here stop being CSM's, so the next CSM key-off leaves them sounding.
        ym->csm_keyed &= (uint8_t)~keys;
    }
}

void write_timer_control(ym2612_t *ym, uint8_t v) {
    uint8_t mode = v >> 6;
    // Channel 3's mode decides between its own and its special frequencies, so they are recomputed
    // only on a change.
    if (mode != ym->channel3_mode) {
        ym->channel3_mode = mode;
        ym_channel_update_frequency(ym, SPECIAL_CHANNEL);
    }
    // A timer starts from its period when its run bit goes from 0 to 1.
    if ((v & RUN_A) && !(ym->timer_control & RUN_A)) ym->timer_a_count = ym->timer_a_period;
    if ((v & RUN_B) && !(ym->timer_control & RUN_B)) {
        ym->timer_b_count = ym->timer_b_period;
        // Clearing the divider makes a restarted timer B wait a full 16 samples.
        ym->timer_b_divider = 0;
    }
    // The clear bits act only on this write; only bits 3-0 are stored.
    if (v & CLEAR_A) ym->status &= (uint8_t)~STATUS_A;
    if (v & CLEAR_B) ym->status &= (uint8_t)~STATUS_B;
    ym->timer_control = v & 15;
}

void write_global(ym2612_t *ym, int address, uint8_t v) {
    switch (address) {
    case 0x22:
        ym->lfo_on = (v >> 3) & 1;
        ym->lfo_rate = v & 7;
        // The LFO's rate and on bit feed every channel's increments.
        for (int c = 0; c < YM_CHANNELS; c++) ym_channel_update_frequency(ym, c);
        break;
    // The period is split across two registers: 0x24 = 0xFF with 0x25 = 3 gives 0x3FF.
    case 0x24: ym->timer_a_period = (uint16_t)((v << 2) | (ym->timer_a_period & 3)); break;
    case 0x25: ym->timer_a_period = (uint16_t)((ym->timer_a_period & 0x3FC) | (v & 3)); break;
    case 0x26: ym->timer_b_period = v; break;
    case 0x27: write_timer_control(ym, v); break;
    case 0x28: write_key(ym, v); break;
    case 0x2A: ym->dac_data = v; break;
    case 0x2B: ym->dac_on = v >> 7; break;
    default: break;
    }
}

void write_register(ym2612_t *ym, int part, int address, uint8_t v) {
    if (address < 0x30) {
        // Globals exist only in part I; addresses 0xB8 and up are ignored.
        if (part == 0) write_global(ym, address, v);
    } else if (address < 0xA0) {
        write_operator(ym, part, address, v);
    } else if (address < 0xB8) {
        write_channel(ym, part, address, v);
    }
}

// CSM: timer A's overflow keys on every operator of channel 3 for one sample.
void csm_key_on(ym2612_t *ym) {
    for (int i = 0; i < YM_OPERATORS; i++) {
        ym_operator_t *op = &ym->channel[SPECIAL_CHANNEL].op[i];
        // Operators already keyed are left alone and not marked, so CSM never releases them.
        if (op->key) continue;
        ym_env_key_on(op);
        ym->csm_keyed |= (uint8_t)(1 << i);
    }
}

void csm_key_off(ym2612_t *ym) {
    for (int i = 0; i < YM_OPERATORS; i++)
        if (ym->csm_keyed & (1 << i)) ym_env_key_off(&ym->channel[SPECIAL_CHANNEL].op[i]);
    ym->csm_keyed = 0;
}

void timers_tick(ym2612_t *ym) {
    // Each overflow reloads the count from the current period.
    if ((ym->timer_control & RUN_A) && ++ym->timer_a_count >= TIMER_A_END) {
        ym->timer_a_count = ym->timer_a_period;
        if (ym->timer_control & FLAG_A_ON) ym->status |= STATUS_A;
        if (ym->channel3_mode == CSM_MODE) csm_key_on(ym);
    }
    if ((ym->timer_control & RUN_B) && ++ym->timer_b_divider >= TIMER_B_SAMPLES) {
        ym->timer_b_divider = 0;
        if (++ym->timer_b_count >= TIMER_B_END) {
            ym->timer_b_count = ym->timer_b_period;
            if (ym->timer_control & FLAG_B_ON) ym->status |= STATUS_B;
        }
    }
}

void envelope_tick(ym2612_t *ym) {
    // The envelope counter advances once per divider period, and every operator ticks with its new
    // value.
    if (++ym->env_divider < YM_ENV_SAMPLES_PER_TICK) return;
    ym->env_divider = 0;
    ym->env_counter++;
    for (int c = 0; c < YM_CHANNELS; c++)
        for (int i = 0; i < YM_OPERATORS; i++) ym_env_tick(&ym->channel[c].op[i], ym->env_counter);
}

}  // namespace

void ym2612_restore_registers(ym2612_t *ym) {
    // 0x27 and 0x28 are left out so the restore neither starts timers nor changes keys.
    static const uint8_t globals[] = {0x22, 0x24, 0x25, 0x26, 0x2A, 0x2B};
    for (uint8_t address : globals) write_global(ym, address, ym->regs[0][address]);
    // Takes only the mode bits of 0x27, not its run or clear bits.
    ym->channel3_mode = ym->regs[0][0x27] >> 6;
    for (int part = 0; part < 2; part++) {
        for (int address = 0x30; address < 0xA0; address++)
            write_operator(ym, part, address, ym->regs[part][address]);
        // A0-AE are skipped so the latches and stored frequencies are not touched.
        for (int address = 0xB0; address < 0xB8; address++)
            write_channel(ym, part, address, ym->regs[part][address]);
    }
}

void ym2612_reset(ym2612_t *ym) {
    std::memset(ym, 0, sizeof *ym);
    for (int c = 0; c < YM_CHANNELS; c++) {
        ym->channel[c].left = ym->channel[c].right = 1;
        // Records 0xC0 in B4-B6 of each part, so a later restore keeps both outputs on.
        ym->regs[c / CHANNELS_PER_PART][0xB4 + c % CHANNELS_PER_PART] = PAN_BOTH;
        for (int i = 0; i < YM_OPERATORS; i++) {
            ym->channel[c].op[i].level = YM_LEVEL_MAX;
            // Operators start in release at full attenuation, which is silence.
            ym->channel[c].op[i].env_phase = YM_RELEASE;
        }
        ym_channel_update_frequency(ym, c);
    }
}

void ym2612_write(ym2612_t *ym, int port, uint8_t value) {
    // Port bit 1 selects the part, and bit 0 chooses between address and data.
    int part = (port >> 1) & 1;
    if (!(port & 1)) {
        ym->address[part] = value;
        return;
    }
    int address = ym->address[part];
    ym->regs[part][address] = value;
    // Only data writes set the busy flag.
    ym->busy_clocks = YM_BUSY_CLOCKS;
    write_register(ym, part, address, value);
}

uint8_t ym2612_read_status(const ym2612_t *ym) {
    return (uint8_t)(ym->status | (ym->busy_clocks > 0 ? STATUS_BUSY : 0));
}

void ym2612_sample(ym2612_t *ym, int16_t *left, int16_t *right) {
    // A CSM key-on lasts exactly one sample and is released at the start of the next.
    if (ym->csm_keyed) csm_key_off(ym);
    envelope_tick(ym);
    ym_lfo_step(ym);
    int l = 0, r = 0;
    for (int c = 0; c < YM_CHANNELS; c++) {
        // Each channel passes through the DAC conversion before panning adds it to the sides.
        int v = ym_dac_output(ym_channel_sample(ym, c));
        if (ym->channel[c].left) l += v;
        if (ym->channel[c].right) r += v;
    }
    // Timers tick after the output, so a CSM key-on first sounds in the next sample.
    timers_tick(ym);
    *left = (int16_t)l;
    *right = (int16_t)r;
}

int ym2612_run(ym2612_t *ym, int32_t clocks, int16_t *out, int capacity) {
    // The busy counter falls by the clocks run and stops at 0.
    ym->busy_clocks = ym->busy_clocks > clocks ? ym->busy_clocks - clocks : 0;
    // Leftover clocks carry over: 200 clocks make one sample and leave 56 for the next call.
    ym->clock_rest += clocks;
    int made = 0;
    while (ym->clock_rest >= YM_CLOCKS_PER_SAMPLE) {
        ym->clock_rest -= YM_CLOCKS_PER_SAMPLE;
        int16_t l, r;
        ym2612_sample(ym, &l, &r);
        if (made < capacity) {
            out[2 * made] = l;
            out[2 * made + 1] = r;
            made++;
        }
    }
    return made;
}
