// The Yamaha YM2612 (OPN2) FM synthesiser as the Mega Drive wires it: four
// ports, six channels of four operators, two timers, and stereo output at the
// chip's own rate (its input clock, the 68000 clock, divided by 144: about
// 53.3 kHz). The chip knows only its ports; the machine clocks it in input
// clock cycles and takes the samples it makes.
//
// Register map (address written to port 0 or 2, data to port 1 or 3; part I
// is ports 0/1 with channels 1-3, part II ports 2/3 with channels 4-6):
//   22        bit 3 LFO on, bits 2-0 LFO rate            (part I only)
//   24 / 25   timer A, bits 9-2 / bits 1-0               (part I only)
//   26        timer B                                    (part I only)
//   27        7-6 channel 3 mode (00 normal, 01 special, 10 special + CSM),
//             5 / 4 clear flag B / A, 3 / 2 flag B / A on, 1 / 0 run B / A
//   28        7-4 key on of operators 4-1, 2-0 channel (0-2, 4-6)
//   2A / 2B   DAC sample (unsigned 8 bit) / bit 7 DAC replaces channel 6
//   30+ 40+ 50+ 60+ 70+ 80+ 90+   per operator: DT/MUL, TL, RS/AR,
//             AM/D1R, D2R, SL/RR, SSG-EG; low two bits the channel (3 is
//             none), bits 3-2 the slot: 0 operator 1, 1 operator 3,
//             2 operator 2, 3 operator 4 (the chip's own odd order)
//   A0 / A4   F-number bits 7-0 / block (5-3) and F-number bits 10-8; the
//             A4 byte is latched and takes effect with the next A0 write
//   A8-AA / AC-AE  channel 3's own frequencies in special mode for
//             operators 3, 1, 2 (operator 4 keeps A2/A6)
//   B0        feedback (5-3), algorithm (2-0)
//   B4        left (7), right (6), AM sensitivity (5-4), PM sensitivity (2-0)
// Status (read from any port): bit 7 busy, bit 1 timer B flag, bit 0 timer A.
//
// Example: writing 0x28 to port 0 and then 0xF1 to port 1 keys on all four
// operators of channel 2; writing 0xA4 then 0x22 (block 4, F-number bits
// 10-8 = 2) and 0xA0 then 0x69 sets channel 1 to F-number 0x269 = 617 in
// block 4, which sounds 617 * 2^4 * 53267 / 2^21 = 250.7 Hz with multiple 1.
#pragma once
#include <cstdint>

constexpr int YM_CHANNELS = 6;
constexpr int YM_OPERATORS = 4;
constexpr int YM_CLOCKS_PER_SAMPLE = 144;      // input clocks per output sample
constexpr int YM_BUSY_CLOCKS = 192;            // 32 internal cycles of 6 input clocks
constexpr int YM_PORT_COUNT = 4;

// One operator: its register fields, its phase and its envelope.
struct ym_operator_t {
    // Registers.
    uint8_t detune, multiple, total_level, key_scale;
    uint8_t attack_rate, decay_rate, sustain_rate, release_rate, sustain_level;
    uint8_t am_on, ssg;
    // Phase generator: a 20-bit counter whose top 10 bits index the sine.
    uint32_t phase;
    uint32_t increment;   // per sample, with detune and multiple
    uint8_t key_code;     // block and F-number's top bits, for detune and key scaling
    // Envelope generator.
    uint8_t env_phase;    // ym_env_phase_t
    uint8_t key;          // 1 while keyed on
    uint8_t ssg_invert;   // SSG-EG: output shown upside down
    uint8_t ssg_held;     // SSG-EG: a hold pattern reached its end
    uint16_t level;       // attenuation, 10 bits (0 loudest, 0x3FF silent)
};

struct ym_channel_t {
    ym_operator_t op[YM_OPERATORS];   // operators 1-4 in the algorithms' order
    uint16_t fnum;        // 11 bits
    uint8_t block;        // 3 bits
    uint8_t algorithm, feedback;
    uint8_t ams, pms;     // LFO sensitivities
    uint8_t left, right;
    int16_t feedback_history[2];  // operator 1's last two outputs
    int16_t output;       // last 9-bit output, for the state and tests
    int8_t pm_position;   // LFO position the increments were made for, -1 none
};

struct ym2612_t {
    ym_channel_t channel[YM_CHANNELS];
    uint8_t regs[2][256];         // every byte written, as written
    uint8_t address[2];           // address latched per part
    uint8_t fnum_latch;           // A4-A6 byte waiting for its A0 write
    uint8_t special_latch;        // AC-AE byte waiting for its A8 write
    uint16_t special_fnum[3];     // channel 3 special mode, operators 1-3
    uint8_t special_block[3];
    uint8_t channel3_mode;        // register 27 bits 7-6
    uint8_t channel3_keys;        // operators of channel 3 keyed by register 28
    uint8_t csm_keyed;            // operators keyed only by a timer A overflow
    uint8_t lfo_on, lfo_rate;
    uint8_t lfo_counter;          // 7 bits: 128 steps a cycle
    uint8_t lfo_divider;          // samples into the current step
    uint16_t env_counter;         // one tick every third sample; wraps at 16 bits
    uint8_t env_divider;
    uint8_t dac_on, dac_data;
    uint16_t timer_a_period;      // 10 bits, counts up to 1024
    uint16_t timer_a_count;
    uint8_t timer_b_period;
    uint16_t timer_b_count;
    uint8_t timer_b_divider;      // timer B ticks every 16 samples
    uint8_t timer_control;        // register 27 bits 3-0
    uint8_t status;               // bits 1-0: timer flags
    int32_t busy_clocks;          // input clocks until the busy flag drops
    int32_t clock_rest;           // input clocks not yet turned into a sample
};

// Power-on state: every register 0, both outputs of every channel on.
void ym2612_reset(ym2612_t *ym);
// A byte to port 0-3 (the 68000's A04000-A04003, the Z80's 4000-4003).
void ym2612_write(ym2612_t *ym, int port, uint8_t value);
// The status byte (busy, timer flags).
uint8_t ym2612_read_status(const ym2612_t *ym);
// Runs the chip for the given input clocks and writes the samples made
// (left, right pairs) into out; returns their count. When out has room for
// fewer than are made the chip still runs and the rest are not kept.
int ym2612_run(ym2612_t *ym, int32_t clocks, int16_t *out, int capacity);
// Decodes the register bytes in regs again (operators, channels' feedback,
// algorithm and outputs, LFO, DAC, timer periods, channel 3's mode) without
// the side effects of writing them: no key changes, no timer starts. The
// frequencies, keys and counters are the caller's to restore.
void ym2612_restore_registers(ym2612_t *ym);
// One sample without the clock: for tests and the runner above.
void ym2612_sample(ym2612_t *ym, int16_t *left, int16_t *right);
