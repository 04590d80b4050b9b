// The 32X PWM sound generator, clocked by the SH-2 clock. Registers (offsets
// in the system register block; 68000 A151xx, SH-2 200040xx):
//   30 control   11-8 TM: timer interrupt every TM cycles (0 = 16)
//                7 RTP: DREQ1 to the SH-2s' DMAC channel 1 on each expiry
//                3-2 RMD, 1-0 LMD: 0 off, 1 own FIFO, 2 the other side's
//                FIFO, 3 treated as off. The 68000 writes bits 3-0 only.
//   32 cycle     11-0: a PWM cycle lasts (value - 1) mod 4096 SH-2 clocks,
//                a result of 0 (value 1) meaning 4096; value 0 gives 4095.
//                (Sample rate = SH-2 clock / (value - 1) per jgenesis; the
//                manual's count for 0 and 1 is uncertain.)
//   34 left      W: push a 12-bit pulse width into the left FIFO
//                R: 15 FULL, 14 EMPTY of the left FIFO
//   36 right     the same for the right FIFO
//   38 mono      W: push into both FIFOs; R: 15 either full, 14 both empty
// FIFOs hold three entries; a push into a full FIFO replaces the newest
// entry (choice: the sources only say it is full; keeping the newest is what
// a program that overruns hears least). Each PWM cycle every enabled output
// pops one entry from the FIFO it is routed to; an empty FIFO keeps the last
// width (a FIFO routed to both outputs pops once). Each cycle ends with one
// stereo sample out, the width measured from the middle of the period P (SH-2
// clocks of a cycle) and scaled to 16 bits:
//   sample = (width - P / 2) * 65536 / P, clipped to int16.
// An output that is off gives 0; with both off (each side 0 or 3) the cycle
// counter stands still. The timer counts cycles (a control write restarts it); at expiry it
// raises the interrupt (level 6, cleared through the system registers) and,
// with RTP, one DREQ1 request.
//
// Example: control 0x0105 (TM 1, both sides own), cycle register 1001: one
// sample each 1000 SH-2 clocks; left width 750 gives +16384, right 250
// -16384; the timer expires every cycle.
#pragma once
#include <cstdint>

constexpr uint32_t X32_PWM_CONTROL = 0x30;
constexpr uint32_t X32_PWM_CYCLE = 0x32;
constexpr uint32_t X32_PWM_LEFT = 0x34;
constexpr uint32_t X32_PWM_RIGHT = 0x36;
constexpr uint32_t X32_PWM_MONO = 0x38;
constexpr uint32_t X32_PWM_END = 0x3A;
constexpr int X32_PWM_FIFO_DEPTH = 3;
constexpr uint16_t X32_PWM_FIFO_FULL = 0x8000;
constexpr uint16_t X32_PWM_FIFO_EMPTY = 0x4000;
constexpr uint16_t X32_PWM_68K_CONTROL_BITS = 0x000F;
constexpr uint16_t X32_PWM_CONTROL_BITS = 0x0F8F;
constexpr uint16_t X32_PWM_RTP = 0x0080;
constexpr uint16_t X32_PWM_WIDTH_MASK = 0x0FFF;

struct x32_pwm_fifo_t {
    uint16_t entry[X32_PWM_FIFO_DEPTH];
    uint8_t count;
    uint16_t last;      // width in force (the last one popped)
};

struct x32_pwm_t {
    uint16_t control;
    uint16_t cycle;              // register value (12 bits)
    x32_pwm_fifo_t fifo[2];      // 0 left, 1 right
    int32_t clock;               // SH-2 clocks into the current PWM cycle
    uint8_t timer;               // cycles left until the timer expires
    uint8_t irq;                 // timer interrupt raised, not yet handed on
    uint16_t dreq1;              // DREQ1 requests not yet handed on
};

// Power-on: all registers 0, FIFOs empty, outputs off.
void x32_pwm_reset(x32_pwm_t *p);
// Register access at an offset 0x30-0x39 (others read 0 / ignored); from68k
// limits the control bits.
uint16_t x32_pwm_read16(const x32_pwm_t *p, uint32_t offset);
void x32_pwm_write16(x32_pwm_t *p, uint32_t offset, uint16_t value, int from68k);
void x32_pwm_write8(x32_pwm_t *p, uint32_t offset, uint8_t value, int from68k);
// SH-2 clocks of one PWM cycle (1 to 4096).
int32_t x32_pwm_period(const x32_pwm_t *p);
// Runs for sh2_clocks: one stereo sample (left, right) into out per PWM
// cycle ended, at most `capacity` pairs kept (the rest are made and lost).
// Returns the pairs kept. Timer expiries set irq and count dreq1.
int x32_pwm_run(x32_pwm_t *p, int32_t sh2_clocks, int16_t *out, int capacity);
// Hands on (and clears) the pending interrupt / DREQ1 requests.
int x32_pwm_take_irq(x32_pwm_t *p);
int x32_pwm_take_dreq1(x32_pwm_t *p);
