// The 32X system registers from both sides; register map and interrupt rules
// in x32_sysregs.h.
#include "console/x32/x32_sysregs.h"

#include <cstring>

// These are the bits the 68000 can set. write_adapter forces REN on separately.
static constexpr uint16_t ADAPTER_68K_WRITABLE = X32_ADAPTER_FM | X32_ADAPTER_RES | X32_ADAPTER_ADEN;
static constexpr uint16_t MASK_OWN_BITS = 0x000F;          // V, H, CMD, PWM
static constexpr uint16_t DREQ_CONTROL_WRITABLE = 0x0003;  // DMA, RV (68S goes to the FIFO)
static constexpr uint16_t DREQ_ADDRESS_HIGH_BITS = 0x00FF;
static constexpr uint16_t DREQ_SOURCE_LOW_BITS = 0xFFFE;
static constexpr uint16_t DREQ_LENGTH_BITS = 0xFFFC;
static constexpr uint8_t CMD_BITS = 0x03;
static constexpr uint8_t BANK_BITS = 0x03;
static constexpr uint16_t TV_BITS = 0x0001;

void x32_sys_reset(x32_sys_t *s)
{
    // The memset clears the masks, the comm ports and the adapter's RES and ADEN, which holds the
    // SH-2s in reset. The FIFO is reset afterwards so that the memset cannot undo its power-on
    // state.
    std::memset(s, 0, sizeof *s);
    s->adapter = X32_ADAPTER_REN;
    x32_fifo_reset(&s->fifo);
}

int x32_sys_is_comm(uint32_t offset)
{
    // Mirrors wrap into the 64-byte block; for example, offset 0x60 becomes 0x20, comm port 0.
    offset %= X32_SYS_BYTES;
    return offset >= X32_COMM_FIRST && offset < X32_COMM_END;
}

int x32_sys_needs_sync(int accessor, uint32_t offset, int write)
{
    // Aligning to even makes byte accesses at odd addresses decide like their word. Comm ports and
    // 0x06-0x12 sync on either side, for reads as well as writes.
    offset = offset % X32_SYS_BYTES & ~1u;
    if (x32_sys_is_comm(offset))
        return 1;
    if (offset >= X32_SYS_DREQ_CONTROL && offset <= X32_SYS_FIFO)
        return 1;
    if (accessor == X32_68K)
        return write && (offset == X32_SYS_ADAPTER || offset == X32_SYS_INT_CONTROL);
    if (offset == X32_SYS_BANK)
        return 1;   // the H count: some programs pass words through it
    return write && offset >= X32_SYS_CLEAR_VRES && offset <= X32_SYS_CLEAR_PWM;
}

static int sh2_of(int accessor)
{
    // Anything other than the slave maps to index 0, the master.
    return accessor == X32_SLAVE ? 1 : 0;
}

static uint16_t dreq_control_68k(const x32_sys_t *s)
{
    // On the 68000 side, 68S comes from the FIFO's active flag and FULL sits at bit 7. There is no
    // EMPTY bit here.
    return (uint16_t)(s->dreq_control | (s->fifo.active ? X32_DREQ_68S : 0)
                      | (x32_fifo_full(&s->fifo) ? X32_DREQ_FULL_68K : 0));
}

static uint16_t dreq_control_sh(const x32_sys_t *s)
{
    return (uint16_t)(s->dreq_control | (s->fifo.active ? X32_DREQ_68S : 0)
                      | (x32_fifo_full(&s->fifo) ? X32_DREQ_FULL_SH : 0)
                      | (x32_fifo_empty(&s->fifo) ? X32_DREQ_EMPTY_SH : 0));
}

// Registers both sides read the same way (DREQ values, comm ports).
static uint16_t read_shared(const x32_sys_t *s, uint32_t offset)
{
    // The port index is (offset - 0x20) / 2; for example, 0x26 is port 3. Offsets not listed read
    // 0.
    if (x32_sys_is_comm(offset))
        return s->comm[(offset - X32_COMM_FIRST) / 2];
    switch (offset) {
    case 0x08: return s->dreq_source[0];
    case 0x0A: return s->dreq_source[1];
    case 0x0C: return s->dreq_dest[0];
    case 0x0E: return s->dreq_dest[1];
    case X32_SYS_DREQ_LENGTH: return s->dreq_length;
    default: return 0;
    }
}

static uint16_t read_68k(const x32_sys_t *s, uint32_t offset)
{
    switch (offset) {
    case X32_SYS_ADAPTER: return s->adapter;
    case X32_SYS_INT_CONTROL: return s->cmd;
    case X32_SYS_BANK: return s->bank;
    case X32_SYS_DREQ_CONTROL: return dreq_control_68k(s);
    // The FIFO is write-only for the 68000. Offsets 0x14, 0x16, 0x18 and 0x1C fall through to
    // read_shared and read 0.
    case X32_SYS_FIFO: return 0;
    case X32_SYS_TV: return s->tv;
    default: return read_shared(s, offset);
    }
}

static uint16_t read_sh(x32_sys_t *s, int sh2, uint32_t offset)
{
    switch (offset) {
    case X32_SYS_ADAPTER:
        // Example: with FM set, ADEN on, a cartridge present, HEN off and a mask of 0x8, this
        // returns 0x8000 | 0x0200 | 0x0008 = 0x8208.
        return (uint16_t)((s->adapter & X32_ADAPTER_FM) | (x32_sys_aden(s) ? X32_MASK_ADEN : 0)
                          | (s->cart_absent ? 0x0100 : 0) | (s->hen ? X32_MASK_HEN : 0) | s->mask[sh2]);
    case X32_SYS_INT_CONTROL: return s->standby;
    case X32_SYS_BANK: return s->hcount;
    case X32_SYS_DREQ_CONTROL: return dreq_control_sh(s);
    // A read here removes a word, so even a byte read through x32_sys_read8 pops the FIFO.
    case X32_SYS_FIFO: return x32_fifo_pop(&s->fifo);
    // On the SH-2 side, 0x14-0x1F (the clear registers) read 0; 0x08-0x10 and the comm ports go
    // through read_shared.
    default: return offset >= X32_SYS_CLEAR_VRES && offset < X32_COMM_FIRST ? 0 : read_shared(s, offset);
    }
}

uint16_t x32_sys_read16(x32_sys_t *s, int accessor, uint32_t offset)
{
    offset = offset % X32_SYS_BYTES & ~1u;
    return accessor == X32_68K ? read_68k(s, offset) : read_sh(s, sh2_of(accessor), offset);
}

uint8_t x32_sys_read8(x32_sys_t *s, int accessor, uint32_t offset)
{
    uint16_t word = x32_sys_read16(s, accessor, offset);
    // The bus is big-endian: in the word 0x8083, byte 0 reads 0x80 and byte 1 reads 0x83.
    return (uint8_t)((offset & 1) ? word : word >> 8);
}

static unsigned write_adapter(x32_sys_t *s, uint16_t value)
{
    uint16_t before = s->adapter;
    s->adapter = (uint16_t)((value & ADAPTER_68K_WRITABLE) | X32_ADAPTER_REN);
    uint16_t changed = before ^ s->adapter;
    // Only a change of RES or ADEN asks for a reset. Writing 0x0003 over 0x0080 gives 0x0083 and
    // X32_EFFECT_RESET; writing it again changes nothing and gives X32_EFFECT_NONE.
    return (changed & (X32_ADAPTER_RES | X32_ADAPTER_ADEN)) ? X32_EFFECT_RESET : X32_EFFECT_NONE;
}

static unsigned write_dreq_control(x32_sys_t *s, uint16_t value)
{
    unsigned effect = X32_EFFECT_DREQ;
    // RV is compared with the stored value before that value is overwritten. Setting 68S while a
    // transfer is active does not restart it. A start takes the length register as it stands, so
    // the length must be written first.
    if ((value ^ s->dreq_control) & X32_DREQ_RV)
        effect |= X32_EFFECT_RV;
    s->dreq_control = value & DREQ_CONTROL_WRITABLE;
    if (value & X32_DREQ_68S) {
        if (!s->fifo.active)
            x32_fifo_start(&s->fifo, s->dreq_length);
    } else {
        x32_fifo_stop(&s->fifo);
    }
    return effect;
}

static unsigned write_68k(x32_sys_t *s, uint32_t offset, uint16_t value)
{
    switch (offset) {
    case X32_SYS_ADAPTER: return write_adapter(s, value);
    case X32_SYS_INT_CONTROL:
        // CMD bits feed x32_sys_irq_level directly, so every write reports an interrupt change.
        s->cmd = value & CMD_BITS;
        return X32_EFFECT_IRQ;
    case X32_SYS_BANK: s->bank = value & BANK_BITS; break;
    case X32_SYS_DREQ_CONTROL: return write_dreq_control(s, value);
    case 0x08: s->dreq_source[0] = value & DREQ_ADDRESS_HIGH_BITS; break;
    case 0x0A: s->dreq_source[1] = value & DREQ_SOURCE_LOW_BITS; break;
    case 0x0C: s->dreq_dest[0] = value & DREQ_ADDRESS_HIGH_BITS; break;
    case 0x0E: s->dreq_dest[1] = value; break;
    case X32_SYS_DREQ_LENGTH: s->dreq_length = value & DREQ_LENGTH_BITS; break;
    case X32_SYS_FIFO: x32_fifo_push(&s->fifo, value); return X32_EFFECT_DREQ;
    case X32_SYS_TV: s->tv = value & TV_BITS; break;
    default: break;
    }
    return X32_EFFECT_NONE;
}

// The SH-2's clear registers 14-1C, in the order of the sources' bits.
static unsigned clear_irq(x32_sys_t *s, int sh2, uint32_t offset)
{
    static constexpr uint8_t cleared[] = {X32_IRQ_VRES, X32_IRQ_V, X32_IRQ_H, X32_IRQ_CMD, X32_IRQ_PWM};
    // The index is (offset - 0x14) / 2: 0x14 VRES, 0x16 V, 0x18 H, 0x1A CMD, 0x1C PWM. Only this
    // SH-2's latch is cleared.
    uint8_t source = cleared[(offset - X32_SYS_CLEAR_VRES) / 2];
    s->pending[sh2] &= (uint8_t)~source;
    // CMD is not latched in pending, so its level drops only when this SH-2's bit in the 68000's
    // cmd is cleared.
    if (source == X32_IRQ_CMD)
        s->cmd &= (uint8_t)~(1u << sh2);
    return X32_EFFECT_IRQ;
}

static unsigned write_sh(x32_sys_t *s, int sh2, uint32_t offset, uint16_t value)
{
    switch (offset) {
    case X32_SYS_ADAPTER:
        // FM is the bit the 68000 also sees. HEN is one bit shared by both SH-2s. Only the low
        // four mask bits are the writer's own. A mask change can expose a held CMD, hence
        // X32_EFFECT_IRQ.
        s->adapter = (uint16_t)((s->adapter & ~X32_ADAPTER_FM) | (value & X32_ADAPTER_FM));
        s->hen = (value & X32_MASK_HEN) != 0;
        s->mask[sh2] = value & MASK_OWN_BITS;
        return X32_EFFECT_IRQ;
    case X32_SYS_INT_CONTROL: s->standby = value; break;
    case X32_SYS_BANK: s->hcount = (uint8_t)value; break;
    default:
        if (offset >= X32_SYS_CLEAR_VRES && offset <= X32_SYS_CLEAR_PWM)
            return clear_irq(s, sh2, offset);
        break;
    }
    return X32_EFFECT_NONE;
}

unsigned x32_sys_write16(x32_sys_t *s, int accessor, uint32_t offset, uint16_t value)
{
    offset = offset % X32_SYS_BYTES & ~1u;
    if (x32_sys_is_comm(offset)) {
        // Every accessor writes the comm ports the same way, with no effect reported.
        s->comm[(offset - X32_COMM_FIRST) / 2] = value;
        return X32_EFFECT_NONE;
    }
    return accessor == X32_68K ? write_68k(s, offset, value) : write_sh(s, sh2_of(accessor), offset, value);
}

// A byte write lands in its half of the word; the other half is what the
// register reads (read-only bits are dropped by the word write), except at
// the FIFO, whose read would take a word out.
unsigned x32_sys_write8(x32_sys_t *s, int accessor, uint32_t offset, uint8_t value)
{
    offset %= X32_SYS_BYTES;
    uint32_t even = offset & ~1u;
    uint16_t word = even == X32_SYS_FIFO ? 0 : x32_sys_read16(s, accessor, even);
    // Example: the 68000 writes the byte 0x01 to offset 1 while the adapter reads 0x0080. This
    // gives the word 0x0001, and write_adapter makes it 0x0081.
    word = (offset & 1) ? (uint16_t)((word & 0xFF00) | value) : (uint16_t)((word & 0x00FF) | value << 8);
    return x32_sys_write16(s, accessor, even, word);
}

void x32_sys_raise(x32_sys_t *s, unsigned sources)
{
    for (int sh2 = 0; sh2 < 2; sh2++)
        s->pending[sh2] |= (uint8_t)(sources & (s->mask[sh2] | X32_IRQ_VRES) & ~X32_IRQ_CMD);
}

void x32_sys_frame_start(x32_sys_t *s)
{
    s->hcounter = s->hcount;
}

void x32_sys_hblank(x32_sys_t *s, int displayed)
{
    // During V blank the counter counts only with HEN.
    if (!displayed && !s->hen)
        return;
    // With an H count of 2 the counter reloads to 2 and goes 1, 0, -1: H is raised on every third
    // counted line, and the counter is then reloaded.
    if (--s->hcounter >= 0)
        return;
    s->hcounter = s->hcount;
    x32_sys_raise(s, X32_IRQ_H);
}

int x32_sys_irq_level(const x32_sys_t *s, int sh2)
{
    unsigned p = s->pending[sh2];
    // CMD is worked out each call from cmd and the current mask, so masking CMD hides a request
    // and unmasking shows it again. The checks run from highest level down; for example, H|PWM
    // gives 10.
    if ((s->cmd >> sh2 & 1) && (s->mask[sh2] & X32_IRQ_CMD))
        p |= X32_IRQ_CMD;
    if (p & X32_IRQ_VRES) return X32_LEVEL_VRES;
    if (p & X32_IRQ_V) return X32_LEVEL_V;
    if (p & X32_IRQ_H) return X32_LEVEL_H;
    if (p & X32_IRQ_CMD) return X32_LEVEL_CMD;
    if (p & X32_IRQ_PWM) return X32_LEVEL_PWM;
    return 0;
}
