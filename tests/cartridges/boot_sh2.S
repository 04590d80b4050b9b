/* Boot cartridge, SH-2 side: each SH-2 waits for the 68000's go word in
   comm port 4, then checks what the boot left it (its VBR from the header,
   its stack in R15, SR 0x0F0 under the mask M Q I S) and reports the
   pass word, or the pass word's top half with the failed check's number,
   to its result long in SDRAM and to its comm ports (master 0-1, slave
   2-3), where the 68000 start-up saw the ready words before. */
#include "sh2_start.S"

    .org 0x400
master_entry:
    mov.l   m_vbr, r4
    mov.l   m_stack, r5
    mov.l   m_pass, r6
    mov.l   m_result, r7
    mov.l   m_comm, r8
    bra     boot_check
    nop
    .align 2
m_vbr:    .long CART_MASTER_VBR
m_stack:  .long CART_MASTER_STACK
m_pass:   .long CART_MASTER_PASS
m_result: .long CART_RESULT_THROUGH + CART_RESULT_MASTER
m_comm:   .long CART_SH2_COMM + 0

    .org 0x800
slave_entry:
    mov.l   s_vbr, r4
    mov.l   s_stack, r5
    mov.l   s_pass, r6
    mov.l   s_result, r7
    mov.l   s_comm, r8
    bra     boot_check
    nop
    .align 2
s_vbr:    .long CART_SLAVE_VBR
s_stack:  .long CART_SLAVE_STACK
s_pass:   .long CART_SLAVE_PASS
s_result: .long CART_RESULT_THROUGH + CART_RESULT_SLAVE
s_comm:   .long CART_SH2_COMM + 4

    .org CART_SH2_SHARED
/* r4 expected VBR, r5 expected R15, r6 pass word, r7 result address,
   r8 comm port pair. Checks R15 first, before anything could move it. */
boot_check:
    mov     r15, r9
    mov.l   c_go_port, r1
    mov.l   c_go, r2
1:  mov.w   @r1, r0
    extu.w  r0, r0
    cmp/eq  r2, r0
    bf      1b
    mov     #1, r3
    cmp/eq  r5, r9
    bf      fail
    mov     #2, r3
    stc     vbr, r0
    cmp/eq  r4, r0
    bf      fail
    mov     #3, r3
    stc     sr, r0
    mov.l   c_sr_mask, r1
    and     r1, r0
    mov.l   c_sr_boot, r1
    cmp/eq  r1, r0
    bf      fail
    mov     #0, r3
fail:
    bra     sh2_report
    nop
    .align 2
c_go_port:   .long CART_SH2_COMM + 8
c_go:        .long CART_BOOT_GO
c_sr_mask:   .long CART_SH2_SR_MASK
c_sr_boot:   .long CART_SH2_BOOT_SR
