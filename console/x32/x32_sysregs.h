// The 32X system registers as the 68000 (A15100-A1513F) and each SH-2
// (20004000-2000403F) see them. Offsets are from those bases.
//
//  off  68000 side                         SH-2 side (per SH-2 where noted)
//  00   adapter: 15 FM, 7 REN (reads 1),   interrupt mask: 15 FM, 9 ADEN (R),
//       1 RES (0 holds SH-2s in reset),    8 CART (R, 0 = inserted), 7 HEN,
//       0 ADEN                             3 V, 2 H, 1 CMD, 0 PWM (own to each SH-2)
//  02   interrupt control: 1 CMD to the    stand-by change (kept, no function)
//       slave, 0 CMD to the master
//  04   bank: 1-0 the 1 MB at 900000       H count: 7-0, H interrupt every n+1 lines
//  06   DREQ control: 7 FULL (R),          DREQ control (R): 15 FULL, 14 EMPTY,
//       2 68S, 1 DMA, 0 RV                 2 68S, 1 DMA, 0 RV
//  08   DREQ source high (7-0)             the same, read only
//  0A   DREQ source low (bit 0 reads 0)    "
//  0C   DREQ destination high (7-0)        "
//  0E   DREQ destination low               "
//  10   DREQ length in words (1-0 read 0)  "
//  12   FIFO (write; x32_dreq.h)           FIFO (read)
//  14   reads 0                            VRES interrupt clear (write)
//  16   reads 0                            V interrupt clear
//  18   reads 0                            H interrupt clear
//  1A   TV register: 0 cartridge mode      CMD interrupt clear
//  1C   reads 0                            PWM interrupt clear
//  20-2F the eight communication ports, shared by all three processors
//  30-39 PWM (x32_pwm.h)
//
// Interrupts into the SH-2s (level = IRL, auto-vector 64 + level / 2):
// VRES 14, V 12, H 10, CMD 8, PWM 6. Choices where the sources are thin:
//   - V, H, PWM and VRES latch per SH-2 only while that SH-2's mask enables
//     them (a masked event is not remembered), and each SH-2 clears its own
//     with the clear registers. VRES is not maskable.
//   - CMD is the 68000's A15102 bit per SH-2: it reads back on the 68000
//     side, interrupts while the SH-2's CMD mask is set, and the SH-2's clear
//     of 1A drops its bit.
//   - HEN is one bit shared by both SH-2s (the H counter is one).
//   - The H counter reloads with the H count register at the first line of
//     the frame and at every interrupt; it counts down at the H blank of each
//     displayed line (of every line with HEN); below zero raises H.
//
// Example: SH master writes 0x0008 to 4000 (V enabled). At V blank the master
// sees level 12 and the slave (mask 0) nothing; the master writes 4016 and its
// level drops to 0. The 68000 writes 0x0002 to A15102: the slave's CMD bit;
// once the slave writes 0x0002 to its 4000, its level is 8.
#pragma once
#include <cstdint>

#include "console/x32/x32_dreq.h"

// Who makes an access; the numbering is the communication hook's (0 68000,
// 1 master SH-2, 2 slave SH-2).
enum x32_accessor_t : int { X32_68K = 0, X32_MASTER = 1, X32_SLAVE = 2 };

constexpr uint32_t X32_SYS_BYTES = 0x40;
constexpr uint32_t X32_SYS_ADAPTER = 0x00;
constexpr uint32_t X32_SYS_INT_CONTROL = 0x02;
constexpr uint32_t X32_SYS_BANK = 0x04;       // 68000; SH-2: H count
constexpr uint32_t X32_SYS_DREQ_CONTROL = 0x06;
constexpr uint32_t X32_SYS_DREQ_SOURCE_HIGH = 0x08;
constexpr uint32_t X32_SYS_DREQ_LENGTH = 0x10;
constexpr uint32_t X32_SYS_FIFO = 0x12;
constexpr uint32_t X32_SYS_CLEAR_VRES = 0x14;
constexpr uint32_t X32_SYS_CLEAR_PWM = 0x1C;
constexpr uint32_t X32_SYS_TV = 0x1A;
constexpr uint32_t X32_COMM_FIRST = 0x20;
constexpr uint32_t X32_COMM_END = 0x30;
constexpr int X32_COMM_PORTS = 8;
constexpr uint32_t X32_PWM_FIRST = 0x30;

constexpr uint16_t X32_ADAPTER_FM = 0x8000;
constexpr uint16_t X32_ADAPTER_REN = 0x0080;
constexpr uint16_t X32_ADAPTER_RES = 0x0002;
constexpr uint16_t X32_ADAPTER_ADEN = 0x0001;
constexpr uint16_t X32_MASK_ADEN = 0x0200;
constexpr uint16_t X32_MASK_HEN = 0x0080;
constexpr uint16_t X32_DREQ_FULL_68K = 0x0080;
constexpr uint16_t X32_DREQ_FULL_SH = 0x8000;
constexpr uint16_t X32_DREQ_EMPTY_SH = 0x4000;
constexpr uint16_t X32_DREQ_68S = 0x0004;
constexpr uint16_t X32_DREQ_RV = 0x0001;

// Interrupt sources as bits of the pending masks, in the SH-2 mask's order.
enum x32_irq_t : uint8_t {
    X32_IRQ_PWM = 0x01, X32_IRQ_CMD = 0x02, X32_IRQ_H = 0x04, X32_IRQ_V = 0x08, X32_IRQ_VRES = 0x10,
};
constexpr int X32_LEVEL_VRES = 14, X32_LEVEL_V = 12, X32_LEVEL_H = 10, X32_LEVEL_CMD = 8, X32_LEVEL_PWM = 6;

// What a write changed that the machine must act on (bits of the result).
enum x32_effect_t : unsigned {
    X32_EFFECT_NONE = 0,
    X32_EFFECT_RESET = 1,     // RES or ADEN changed: reset/hold the SH-2s, remap
    X32_EFFECT_IRQ = 2,       // an SH-2 interrupt level may have changed
    X32_EFFECT_DREQ = 4,      // the DREQ0 line may have changed
    X32_EFFECT_RV = 8,        // RV changed: the 68000's cartridge map
};

struct x32_sys_t {
    uint16_t adapter;                    // 68000 A15100: FM, RES, ADEN
    uint16_t mask[2];                    // per SH-2: V, H, CMD, PWM enables
    uint8_t hen;
    uint8_t cmd;                         // A15102 bits 1-0
    uint8_t pending[2];                  // latched x32_irq_t per SH-2
    uint16_t standby;
    uint8_t bank;
    uint8_t hcount;
    int16_t hcounter;                    // lines left until the next H interrupt
    uint16_t dreq_control;               // DMA, RV (68S lives in the FIFO)
    uint16_t dreq_source[2], dreq_dest[2], dreq_length;
    uint16_t tv;
    uint16_t comm[X32_COMM_PORTS];
    uint8_t cart_absent;                 // CART bit value
    x32_fifo_t fifo;
};

// Power-on: adapter disabled and SH-2s in reset, REN set, all masks clear.
void x32_sys_reset(x32_sys_t *s);
// 1 when an access here first needs the other processors brought up to the
// accessor's time: the comm ports, the FIFO and DREQ registers, the SH-2's H
// count, the interrupt clears, the 68000's interrupt control and adapter.
int x32_sys_needs_sync(int accessor, uint32_t offset, int write);
int x32_sys_is_comm(uint32_t offset);
// Register access (offset within X32_SYS_BYTES; PWM offsets are not handled
// here: x32.h routes them). Reads of the FIFO pop it.
uint16_t x32_sys_read16(x32_sys_t *s, int accessor, uint32_t offset);
uint8_t x32_sys_read8(x32_sys_t *s, int accessor, uint32_t offset);
unsigned x32_sys_write16(x32_sys_t *s, int accessor, uint32_t offset, uint16_t value);
unsigned x32_sys_write8(x32_sys_t *s, int accessor, uint32_t offset, uint8_t value);
// Events from the rest of the 32X: latch a source (x32_irq_t) for each SH-2
// whose mask allows it; CMD is not raised this way.
void x32_sys_raise(x32_sys_t *s, unsigned sources);
// The H blank of a line (displayed: not in V blank): counts the H counter.
void x32_sys_hblank(x32_sys_t *s, int displayed);
// First line of a frame: reloads the H counter.
void x32_sys_frame_start(x32_sys_t *s);
// Highest requested IRL level of SH-2 `sh2` (0 master, 1 slave), 0 for none.
int x32_sys_irq_level(const x32_sys_t *s, int sh2);
inline int x32_sys_fm(const x32_sys_t *s) { return (s->adapter & X32_ADAPTER_FM) != 0; }
inline int x32_sys_aden(const x32_sys_t *s) { return (s->adapter & X32_ADAPTER_ADEN) != 0; }
inline int x32_sys_res(const x32_sys_t *s) { return (s->adapter & X32_ADAPTER_RES) != 0; }
inline int x32_sys_rv(const x32_sys_t *s) { return (s->dreq_control & X32_DREQ_RV) != 0; }
