/* Reset cartridge, SH-2 side: each SH-2 counts its starts. At the first it
   changes its VBR, SR's interrupt mask, the on-chip IPRA and R15, says so
   in its comm port and waits there; the 68000 then holds and releases the
   SH-2s through RES. At the second start each checks the count (2, check
   1) and that the reset and the boot restored R15 (2), VBR (3), SR's
   interrupt mask to 15 (4) and IPRA (5), then reports. The counts lie outside the program, which the
   boot copies again. */
#include "sh2_start.S"

#define IPRA 0xFFFFFEE2

/* Each entry hands the shared code its parameters (r0: VBR and R15 as the
   boot leaves them, pass word, result address, start count, comm port). */
    .org 0x400
master_entry:
    mova    m_params, r0
    bra     reset_start
    nop
    .align 2
m_params:
    .long CART_MASTER_VBR, CART_MASTER_STACK, CART_MASTER_PASS
    .long CART_RESULT_THROUGH + CART_RESULT_MASTER, CART_RESULT_THROUGH + CART_RESET_COUNTS
    .long CART_SH2_COMM + 8

    .org 0x800
slave_entry:
    mova    s_params, r0
    bra     reset_start
    nop
    .align 2
s_params:
    .long CART_SLAVE_VBR, CART_SLAVE_STACK, CART_SLAVE_PASS
    .long CART_RESULT_THROUGH + CART_RESULT_SLAVE, CART_RESULT_THROUGH + CART_RESET_COUNTS + 4
    .long CART_SH2_COMM + 10

    .org CART_SH2_SHARED
/* r4 the VBR and r5 the R15 the boot leaves, r6 pass word, r7 result
   address, r10 the start count, r11 this SH-2's comm port. */
reset_start:
    mov     r15, r9
    mov.l   @(0, r0), r4
    mov.l   @(4, r0), r5
    mov.l   @(8, r0), r6
    mov.l   @(12, r0), r7
    mov.l   @(16, r0), r10
    mov.l   @(20, r0), r11
    mov.l   @r10, r0
    add     #1, r0
    mov.l   r0, @r10
    cmp/eq  #1, r0
    bf      second
    mov.l   c_vbr, r1
    ldc     r1, vbr
    mov.l   c_sr, r1
    ldc     r1, sr
    mov.l   c_ipra, r1
    mov.l   c_ipra_value, r2
    mov.w   r2, @r1
    add     #-16, r15
    mov.l   c_changed, r2
    mov.w   r2, @r11
1:  bra     1b
    nop
second:
    mov     #1, r3
    cmp/eq  #2, r0
    bf      fail
    mov     #2, r3
    cmp/eq  r5, r9
    bf      fail
    mov     #3, r3
    stc     vbr, r0
    cmp/eq  r4, r0
    bf      fail
    mov     #4, r3
    stc     sr, r0
    shlr2   r0
    shlr2   r0
    and     #0x0F, r0
    cmp/eq  #0x0F, r0
    bf      fail
    mov     #5, r3
    mov.l   c_ipra, r1
    mov.w   @r1, r0
    extu.w  r0, r0
    tst     r0, r0
    bf      fail
    mov     #0, r3
fail:
    mov     r7, r8
    bra     sh2_report
    nop
    .align 2
c_vbr:        .long CART_RESET_VBR
c_sr:         .long CART_RESET_SR
c_ipra:       .long IPRA
c_ipra_value: .long CART_RESET_IPRA
c_changed:    .long CART_RESET_CHANGED
