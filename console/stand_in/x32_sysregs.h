// The 32X system registers from both sides: 0xA15100-0xA1512F for the 68000,
// 0x4000-0x402F for each SH2. The eight communication words at offsets
// 0x20-0x2F are shared by all three processors; every write to them fires the
// communication hook (zelk_comm_write_hook) before the port takes the value,
// even when the value is unchanged, except a 68000 write while the adapter
// is not enabled (offset 0x00 bit 0), which stores without firing.
//
// 68000 side, offset: use
//   0x00 adapter control (bit 0 enable)   0x02 interrupt control
//   0x04 bank of the 0x900000 window      0x06 DREQ control (bit 2 68S: transfer on)
//   0x08/0x0A DREQ source                 0x0C/0x0E DREQ destination
//   0x10 DREQ length in words             0x12 DREQ FIFO (write)
// SH2 side: 0x00 interrupt mask (own to each SH2; bit 9 reads the adapter
// enable), 0x06-0x10 the DREQ registers read back, 0x12 the FIFO (read).
// Both sides: 0x30-0x39 the PWM sound registers (pwm.h).
#pragma once
#include <cstdint>

constexpr uint32_t X32_SYS_BYTES = 0x40;          // register block as decoded
constexpr uint32_t X32_COMM_FIRST = 0x20;
constexpr uint32_t X32_COMM_END = 0x30;
constexpr uint32_t X32_SYS_ADAPTER = 0x00;
constexpr uint32_t X32_SYS_BANK = 0x04;
constexpr uint32_t X32_SYS_DREQ_CONTROL = 0x06;
constexpr uint32_t X32_SYS_DREQ_LENGTH = 0x10;
constexpr uint32_t X32_SYS_DREQ_FIFO = 0x12;
constexpr uint16_t X32_ADAPTER_ENABLE = 0x0001;
constexpr uint16_t X32_DREQ_68S = 0x0004;
constexpr uint16_t X32_DREQ_FULL = 0x0080;

// 68000 side; cpu numbering of the hook: 0.
uint32_t x32_sys_read16_68k(uint32_t offset);
void x32_sys_write16_68k(uint32_t pc, uint32_t offset, uint32_t value);
void x32_sys_write8_68k(uint32_t pc, uint32_t offset, uint32_t value);
// SH2 side (sh2 0 master, 1 slave); the hook numbers them 1 and 2.
uint32_t x32_sys_read16_sh2(int sh2, uint32_t offset);
void x32_sys_write16_sh2(int sh2, uint32_t pc, uint32_t offset, uint32_t value);
void x32_sys_write8_sh2(int sh2, uint32_t pc, uint32_t offset, uint32_t value);
int x32_adapter_enabled(void);
