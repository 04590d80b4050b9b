/* Irq cartridge, SH-2 side (see cart_layout.h): each SH-2 points GBR at its
   block, puts its handlers into its own vector table (through the cached
   address: the cache writes through), enables V and CMD in its interrupt
   mask (V, H, CMD), opens SR to every level and says ready. The handlers clear their
   source first, so the level falls before RTE. Each SH-2 then waits for
   CART_IRQ_ROUNDS CMD, CART_IRQ_MIN_V V and CART_IRQ_MIN_H H interrupts
   and passes (check 1: more CMD interrupts than the 68000 raised). */
#include "sh2_start.S"

#define IRQ_MASK_LOW  0x20004001   /* bits 3 V, 1 CMD of this SH-2's mask */
#define IRQ_ENABLE    0x0E        /* V, H, CMD */
#define CLEAR_V       0x20004016
#define CLEAR_H       0x20004018
#define CLEAR_CMD     0x2000401A
#define VECTOR_CMD    (68 * 4)
#define VECTOR_H      (69 * 4)
#define VECTOR_V      (70 * 4)

    .org 0x400
master_entry:
    mov.l   m_block, r4
    mov.l   m_vbr, r5
    mov.l   m_port_in, r6
    mov.l   m_port_out, r7
    mov.l   m_ready, r8
    mov.l   m_pass, r9
    mov.l   m_result, r10
    bra     irq_main
    nop
    .align 2
m_block:    .long CART_RESULT_THROUGH + CART_IRQ_MASTER_BLOCK
m_vbr:      .long CART_MASTER_VBR
m_port_in:  .long CART_SH2_COMM + 8
m_port_out: .long CART_SH2_COMM + 12
m_ready:    .long CART_IRQ_MASTER_READY
m_pass:     .long CART_MASTER_PASS
m_result:   .long CART_RESULT_THROUGH + CART_RESULT_MASTER

    .org 0x800
slave_entry:
    mov.l   s_block, r4
    mov.l   s_vbr, r5
    mov.l   s_port_in, r6
    mov.l   s_port_out, r7
    mov.l   s_ready, r8
    mov.l   s_pass, r9
    mov.l   s_result, r10
    bra     irq_main
    nop
    .align 2
s_block:    .long CART_RESULT_THROUGH + CART_IRQ_SLAVE_BLOCK
s_vbr:      .long CART_SLAVE_VBR
s_port_in:  .long CART_SH2_COMM + 10
s_port_out: .long CART_SH2_COMM + 14
s_ready:    .long CART_IRQ_SLAVE_READY
s_pass:     .long CART_SLAVE_PASS
s_result:   .long CART_RESULT_THROUGH + CART_RESULT_SLAVE

    .org CART_SH2_SHARED
/* r4 block, r5 VBR, r6 ready port, r7 count port, r8 ready word,
   r9 pass word, r10 result address. */
irq_main:
    ldc     r4, gbr
    mov     #0, r0
    mov.l   r0, @(0, gbr)
    mov.l   r0, @(4, gbr)
    mov     r7, r0
    mov.l   r0, @(8, gbr)
    mov     #0, r0
    mov.l   r0, @(12, gbr)
    mov.l   i_cmd_handler, r1
    mov.l   i_vector_cmd, r0
    mov.l   r1, @(r0, r5)
    mov.l   i_v_handler, r1
    mov.l   i_vector_v, r0
    mov.l   r1, @(r0, r5)
    mov.l   i_h_handler, r1
    mov.l   i_vector_h, r0
    mov.l   r1, @(r0, r5)
    mov.l   i_mask, r1
    mov     #IRQ_ENABLE, r0
    mov.b   r0, @r1
    mov     #0, r0
    ldc     r0, sr
    mov.w   r8, @r6
    mov.l   i_rounds, r2
    mov.l   i_min_v, r3
1:  mov.l   @(0, gbr), r0
    cmp/hs  r2, r0
    bf      1b
2:  mov.l   @(4, gbr), r0
    cmp/hs  r3, r0
    bf      2b
    mov.l   i_min_h, r3
5:  mov.l   @(12, gbr), r0
    cmp/hs  r3, r0
    bf      5b
    mov.l   @(0, gbr), r0
    cmp/eq  r2, r0
    bt/s    3f
    mov     #0, r3
    mov     #1, r3
3:  mov     r9, r6
    mov     r10, r7
    bra     sh2_report
    mov     r10, r8

/* CMD: clear, count, show the count in this SH-2's port. */
cmd_handler:
    mov.l   r0, @-r15
    mov.l   r1, @-r15
    mov.l   i_clear_cmd, r1
    mov.w   r0, @r1
    mov.l   @(0, gbr), r0
    add     #1, r0
    mov.l   r0, @(0, gbr)
    mov     r0, r1
    mov.l   @(8, gbr), r0
    bra     sh2_irq_return
    mov.w   r1, @r0

/* H: clear, count through a pointer to the block. */
h_handler:
    mov.l   r0, @-r15
    mov.l   r1, @-r15
    mov.l   i_clear_h, r1
    mov.w   r0, @r1
    stc     gbr, r1
    mov.l   @(12, r1), r0
    add     #1, r0
    bra     sh2_irq_return
    mov.l   r0, @(12, r1)

/* V: count, clear (the level falls before RTE either way). */
v_handler:
    mov.l   r0, @-r15
    mov.l   @(4, gbr), r0
    add     #1, r0
    mov.l   r0, @(4, gbr)
    mov.l   r1, @-r15
    mov.l   i_clear_v, r1
    bra     sh2_irq_return
    mov.w   r0, @r1
    .align 2
i_cmd_handler: .long cmd_handler
i_v_handler:   .long v_handler
i_vector_cmd:  .long VECTOR_CMD
i_vector_v:    .long VECTOR_V
i_mask:        .long IRQ_MASK_LOW
i_rounds:      .long CART_IRQ_ROUNDS
i_min_v:       .long CART_IRQ_MIN_V
i_clear_cmd:   .long CLEAR_CMD
i_clear_v:     .long CLEAR_V
i_clear_h:     .long CLEAR_H
i_h_handler:   .long h_handler
i_vector_h:    .long VECTOR_H
i_min_h:       .long CART_IRQ_MIN_H
