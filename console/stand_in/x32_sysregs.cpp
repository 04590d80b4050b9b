// The 32X system registers; see x32_sysregs.h for the register map.
#include "console/stand_in/x32_sysregs.h"
#include "console/stand_in/dreq.h"
#include "core/hooks.h"
#include "console/stand_in/stand_in.h"
#include "console/stand_in/pwm.h"

// A 68000 write keeps only these bits of the adapter word, so writing 0xFFFF stores 0x8003.
static constexpr uint16_t ADAPTER_WRITABLE = 0x8003;      // FM, reset, enable
// Each SH2's own mask word keeps only these bits; bit 9 (SH2_ADEN_BIT) is never stored but is
// added on read from the 68000's enable bit.
static constexpr uint16_t SH2_MASK_WRITABLE = 0x808F;     // FM, interrupt mask bits
static constexpr uint16_t SH2_ADEN_BIT = 0x0200;
// Bit 7 (X32_DREQ_FULL) is outside this mask, so it is never stored; reads add it while the DREQ
// FIFO is full.
static constexpr uint16_t DREQ_CONTROL_WRITABLE = 0x0005; // 68S, RV

// Word of machine.sys_regs for a byte offset, both byte lanes sharing one word: offset 0x22 gives
// word 17. Every caller here passes an offset below 0x30, so the modulo leaves it unchanged.
static uint16_t *reg(uint32_t offset)
{
    return &machine.sys_regs[(offset % X32_COMM_END) / 2];
}

int x32_adapter_enabled(void)
{
    return (machine.sys_regs[X32_SYS_ADAPTER / 2] & X32_ADAPTER_ENABLE) != 0;
}

static int is_comm(uint32_t offset)
{
    return offset >= X32_COMM_FIRST && offset < X32_COMM_END;
}

static int is_pwm(uint32_t offset)
{
    return offset >= PWM_FIRST && offset < PWM_END;
}

// Runs before the caller stores, so while the hook runs sys_regs still holds the previous value.
// Nothing happens if no hook is set.
static void fire_comm(uint32_t cpu, uint32_t pc, uint32_t offset, uint32_t value, uint32_t size)
{
    if (zelk_comm_write_hook)
        zelk_comm_write_hook(cpu, pc, offset, value, size);
}

// Big-endian byte lanes: with word 0x1234, writing 0xAB at odd offset 0x21 gives 0x12AB, and at
// even offset 0x20 gives 0xAB34.
static void store_byte(uint32_t offset, uint32_t value)
{
    uint16_t *r = reg(offset);
    *r = (offset & 1) ? (uint16_t)((*r & 0xFF00) | (value & 0xFF))
                      : (uint16_t)((*r & 0x00FF) | (value & 0xFF) << 8);
}

uint32_t x32_sys_read16_68k(uint32_t offset)
{
    // Mirrors every 0x40 bytes and drops bit 0, so offset 0x45 reads the word at 0x04.
    offset = offset % X32_SYS_BYTES & ~1u;
    if (is_pwm(offset))
        return pwm_read(offset);
    // Offsets from 0x30 up that are not PWM registers read as 0.
    if (offset >= X32_COMM_END)
        return 0;
    uint32_t value = *reg(offset);
    if (offset == X32_SYS_DREQ_CONTROL && machine.dreq.count >= MACHINE_DREQ_FIFO_WORDS)
        value |= X32_DREQ_FULL;
    // The 68000 cannot read the FIFO; only the SH2 side pops it.
    if (offset == X32_SYS_DREQ_FIFO)
        value = 0;
    return value;
}

void x32_sys_write16_68k(uint32_t pc, uint32_t offset, uint32_t value)
{
    offset = offset % X32_SYS_BYTES & ~1u;
    value &= 0xFFFF;
    if (is_pwm(offset)) {
        pwm_write(offset, value);
        return;
    }
    if (offset >= X32_COMM_END)
        return;
    if (is_comm(offset)) {
        // Unlike SH2 writes, a 68000 communication write fires the hook only while the adapter is
        // enabled, but it is stored either way.
        if (x32_adapter_enabled())
            fire_comm(HOOK_CPU_68K, pc, offset, value, 2);
        *reg(offset) = (uint16_t)value;
        return;
    }
    switch (offset) {
    case X32_SYS_ADAPTER:
        *reg(offset) = (uint16_t)(value & ADAPTER_WRITABLE);
        break;
    case X32_SYS_DREQ_CONTROL:
        *reg(offset) = (uint16_t)(value & DREQ_CONTROL_WRITABLE);
        // The masked value is stored first, then the transfer starts with the length word as it
        // stands at that moment. Every write without 68S calls dreq_stop, even when no transfer is
        // running.
        if (value & X32_DREQ_68S)
            dreq_start(*reg(X32_SYS_DREQ_LENGTH));
        else
            dreq_stop();
        break;
    case X32_SYS_DREQ_FIFO:
        // FIFO words go to the DREQ queue, not to sys_regs.
        dreq_push((uint16_t)value);
        break;
    default:
        *reg(offset) = (uint16_t)value;
        break;
    }
}

void x32_sys_write8_68k(uint32_t pc, uint32_t offset, uint32_t value)
{
    offset %= X32_SYS_BYTES;
    value &= 0xFF;
    if (is_comm(offset)) {
        if (x32_adapter_enabled())
            fire_comm(HOOK_CPU_68K, pc, offset, value, 1);
        store_byte(offset, value);
        return;
    }
    // Read-modify-write: the other byte comes from the read path, so it carries the FULL flag
    // (masked off again on write) and PWM read values. A byte written to 0x12 or 0x13 pushes a
    // word whose other byte is 0.
    uint32_t word = x32_sys_read16_68k(offset);
    word = (offset & 1) ? (word & 0xFF00) | value : (word & 0x00FF) | value << 8;
    x32_sys_write16_68k(pc, offset, word);
}

uint32_t x32_sys_read16_sh2(int sh2, uint32_t offset)
{
    offset = offset % X32_SYS_BYTES & ~1u;
    // Each SH2 sees its own mask plus the 68000's adapter enable in bit 9.
    if (offset == X32_SYS_ADAPTER)
        return machine.sh2_int_mask[sh2] | (x32_adapter_enabled() ? SH2_ADEN_BIT : 0);
    // Every read here removes a word from the queue.
    if (offset == X32_SYS_DREQ_FIFO)
        return dreq_pop();
    // Communication, PWM and the DREQ registers read the same as from the 68000 side.
    return x32_sys_read16_68k(offset);
}

void x32_sys_write16_sh2(int sh2, uint32_t pc, uint32_t offset, uint32_t value)
{
    offset = offset % X32_SYS_BYTES & ~1u;
    value &= 0xFFFF;
    if (is_comm(offset)) {
        // The hook numbers SH2 0 and 1 as cpu 1 and 2, and it fires whether or not the adapter is
        // enabled.
        fire_comm(HOOK_CPU_MASTER + (uint32_t)sh2, pc, offset, value, 2);
        *reg(offset) = (uint16_t)value;
    } else if (is_pwm(offset)) {
        pwm_write(offset, value);
    } else if (offset == X32_SYS_ADAPTER) {
        // The mask is kept per SH2 in sh2_int_mask, so the 68000's adapter word at offset 0 is
        // left alone.
        machine.sh2_int_mask[sh2] = (uint16_t)(value & SH2_MASK_WRITABLE);
    }
    // The other SH2-side registers (standby, H count, interrupt clears)
    // change nothing the machine keeps.
}

void x32_sys_write8_sh2(int sh2, uint32_t pc, uint32_t offset, uint32_t value)
{
    offset %= X32_SYS_BYTES;
    value &= 0xFF;
    if (is_comm(offset)) {
        fire_comm(HOOK_CPU_MASTER + (uint32_t)sh2, pc, offset, value, 1);
        store_byte(offset, value);
    } else if ((offset & ~1u) == X32_SYS_ADAPTER) {
        // Example: with mask 0x0081, byte 0x02 at offset 0 gives 0x0281, and masking leaves 0x0081
        // because bit 9 is not writable. Byte writes at any other offset change nothing.
        uint32_t word = machine.sh2_int_mask[sh2];
        word = (offset & 1) ? (word & 0xFF00) | value : (word & 0x00FF) | value << 8;
        machine.sh2_int_mask[sh2] = (uint16_t)(word & SH2_MASK_WRITABLE);
    }
}
