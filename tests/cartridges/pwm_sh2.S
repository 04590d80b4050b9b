/* PWM cartridge, SH-2 side (see cart_layout.h). The slave only reports
   that it runs. The master's handler pushes samples of a square wave that
   turns every 16 interrupts, so the FIFO never runs dry. */
#include "sh2_start.S"

#define IRQ_MASK_LOW   0x20004001
#define IRQ_PWM        0x01
#define CLEAR_PWM      0x2000401C
#define PWM_CTRL       0x20004030
#define PWM_CYCLE      0x20004032
#define PWM_MONO       0x20004038
#define PWM_CTRL_RUN   0x0105        /* TM 1, both channels from their own FIFO */
#define PWM_CYCLE_RUN  1047
#define PWM_HIGH       700
#define PWM_LOW        300
#define VECTOR_PWM     (67 * 4)

    .org 0x400
master_entry:
    mov.l   m_block, r4
    ldc     r4, gbr
    mov     #0, r0
    mov.l   r0, @(0, gbr)
    mov.l   m_mono, r1
    mov     #1, r3
    mov.w   @r1, r0
    mov.l   m_empty_mask, r2
    and     r2, r0
    cmp/eq  r2, r0
    bf      fail
    mov     #2, r3
    mov.l   m_low, r0
    mov.w   r0, @r1
    mov.w   r0, @r1
    mov.w   r0, @r1
    mov.w   @r1, r0
    cmp/pz  r0
    bt      fail
    mov.l   m_handler, r1
    mov.l   m_vector, r0
    mov.l   m_vbr, r5
    mov.l   r1, @(r0, r5)
    mov.l   m_mask, r1
    mov     #IRQ_PWM, r0
    mov.b   r0, @r1
    mov.l   m_cycle, r1
    mov.l   m_cycle_value, r0
    mov.w   r0, @r1
    mov.l   m_ctrl, r1
    mov.l   m_ctrl_value, r0
    mov.w   r0, @r1
    mov     #0, r0
    ldc     r0, sr
    mov.l   m_irqs, r2
1:  mov.l   @(0, gbr), r0
    cmp/hs  r2, r0
    bf      1b
    mov     #0, r3
fail:
    mov.l   m_pass, r6
    mov.l   m_result, r7
    bra     sh2_report
    mov     r7, r8
    .align 2
m_block:       .long CART_RESULT_THROUGH + CART_PWM_BLOCK
m_mono:        .long PWM_MONO
m_empty_mask:  .long 0x4000
m_low:         .long PWM_LOW
m_handler:     .long pwm_handler
m_vector:      .long VECTOR_PWM
m_vbr:         .long CART_MASTER_VBR
m_mask:        .long IRQ_MASK_LOW
m_cycle:       .long PWM_CYCLE
m_cycle_value: .long PWM_CYCLE_RUN
m_ctrl:        .long PWM_CTRL
m_ctrl_value:  .long PWM_CTRL_RUN
m_irqs:        .long CART_PWM_IRQS
m_pass:        .long CART_MASTER_PASS
m_result:      .long CART_RESULT_THROUGH + CART_RESULT_MASTER

    .org 0x800
slave_entry:
    bra     sh2_slave_pass
    nop

    .org CART_SH2_SHARED
/* Push a sample (high while bit 4 of the count is set), clear, count. */
pwm_handler:
    mov.l   r0, @-r15
    mov.l   r1, @-r15
    mov.l   @(0, gbr), r0
    mov.l   h_high, r1
    tst     #16, r0
    bf      1f
    mov.l   h_low, r1
1:  mov.l   h_mono, r0
    mov.w   r1, @r0
    mov.l   h_clear, r1
    mov.w   r0, @r1
    mov.l   @(0, gbr), r0
    add     #1, r0
    bra     sh2_irq_return
    mov.l   r0, @(0, gbr)
    .align 2
h_low:   .long PWM_LOW
h_high:  .long PWM_HIGH
h_mono:  .long PWM_MONO
h_clear: .long CLEAR_PWM
