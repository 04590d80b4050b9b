/* DREQ cartridge, SH-2 side. The master arms DMAC channel 0 for the FIFO
   (source SH 20004012 fixed, destination the results' data area
   incrementing, word units, CART_DREQ_WORDS transfers, requested by DREQ0),
   tells the 68000 in port 4, waits for the end of the transfer (TE) and
   for the 68000's word that the 65th was written (port 6), records the
   DREQ control register (SH 4006) at +8, and checks: each word of the
   sequence (checks 1-64, by position), then EMPTY set and 68S clear in
   4006 (check 0x41), then that the word after the 64th was not touched
   (check 0x42). The slave only reports that it runs. */
#include "sh2_start.S"

#define DMA_SAR0   0xFFFFFF80
#define DMA_DAR0   0xFFFFFF84
#define DMA_TCR0   0xFFFFFF88
#define DMA_CHCR0  0xFFFFFF8C
#define DMA_DRCR0  0xFFFFFE71
#define DMA_DMAOR  0xFFFFFFB0
#define CHCR0_FIFO 0x4401        /* DM 01 dest +, SM 00 fixed, TS 01 word, AR 0 DREQ, DE */

    .org 0x400
master_entry:
    mov.l   c_dmaor, r1
    mov     #0, r0
    mov.l   r0, @r1
    mov.l   c_chcr0, r2
    mov.l   @r2, r3
    mov.l   r0, @r2
    mov.l   c_drcr0, r3
    mov.b   r0, @r3
    mov.l   c_sar0, r3
    mov.l   c_fifo, r4
    mov.l   r4, @r3
    mov.l   c_dar0, r3
    mov.l   c_data, r4
    mov.l   r4, @r3
    mov.l   c_tcr0, r3
    mov.l   c_words, r4
    mov.l   r4, @r3
    mov.l   c_chcr_go, r4
    mov.l   r4, @r2
    mov     #1, r0
    mov.l   r0, @r1
    mov.l   c_port4, r3
    mov.l   c_ready, r0
    mov.w   r0, @r3
1:  mov.l   @r2, r0
    tst     #2, r0
    bt      1b
    mov.l   c_port6, r3
    mov.l   c_sent, r4
2:  mov.w   @r3, r0
    extu.w  r0, r0
    cmp/eq  r4, r0
    bf      2b
    bra     master_check
    nop
    .align 2
c_dmaor:   .long DMA_DMAOR
c_chcr0:   .long DMA_CHCR0
c_drcr0:   .long DMA_DRCR0
c_sar0:    .long DMA_SAR0
c_dar0:    .long DMA_DAR0
c_tcr0:    .long DMA_TCR0
c_fifo:    .long CART_SH2_SYSREG + 0x12
c_data:    .long CART_RESULT_THROUGH + CART_RESULT_DATA
c_words:   .long CART_DREQ_WORDS
c_chcr_go: .long CHCR0_FIFO
c_port4:   .long CART_SH2_COMM + 8
c_port6:   .long CART_SH2_COMM + 12
c_ready:   .long CART_DREQ_READY
c_sent:    .long CART_DREQ_SENT

    .org 0x800
slave_entry:
    bra     sh2_slave_pass
    nop

    .org CART_SH2_SHARED
/* r3 the check number, r7 the result area. */
master_check:
    mov.l   k_result, r7
    mov.l   k_dreq_ctrl, r1
    mov.w   @r1, r9
    extu.w  r9, r9
    mov.l   r9, @(CART_RESULT_VALUE, r7)
    mov.l   k_data, r1
    mov.l   k_first, r2
    mov.l   k_step, r5
    mov.l   k_words, r6
    mov     #1, r3
1:  mov.w   @r1+, r0
    extu.w  r0, r0
    cmp/eq  r2, r0
    bf      fail
    add     r5, r2
    extu.w  r2, r2
    cmp/eq  r6, r3
    bf/s    1b
    add     #1, r3
    mov     #0x41, r3
    mov.l   k_status_mask, r0
    and     r9, r0
    mov.l   k_status_ok, r2
    cmp/eq  r2, r0
    bf      fail
    mov     #0x42, r3
    mov.w   @r1, r0
    tst     r0, r0
    bf      fail
    mov     #0, r3
fail:
    mov.l   k_pass, r6
    add     #CART_RESULT_MASTER, r7
    bra     sh2_report
    mov     r7, r8
    .align 2
k_result:      .long CART_RESULT_THROUGH
k_dreq_ctrl:   .long CART_SH2_SYSREG + 0x06
k_data:        .long CART_RESULT_THROUGH + CART_RESULT_DATA
k_first:       .long CART_DREQ_FIRST
k_step:        .long CART_DREQ_STEP
k_words:       .long CART_DREQ_WORDS
k_status_mask: .long 0x4004      /* EMPTY, 68S */
k_status_ok:   .long 0x4000
k_pass:        .long CART_MASTER_PASS
