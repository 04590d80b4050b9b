/* Comm cartridge, SH-2 side: the master relays port 4 to port 5, the
   slave port 5 to port 6, each round by round. A relay waits for round n
   while its input still shows n - 1; any other value (a skipped or
   repeated round) fails with that round's number. After the last round
   it writes its pass word to its result long in SDRAM. */
#include "sh2_start.S"

    .org 0x400
master_entry:
    mov.l   m_in, r4
    mov.l   m_out, r5
    mov.l   m_pass, r6
    mov.l   m_result, r7
    bra     relay
    nop
    .align 2
m_in:     .long CART_SH2_COMM + 8
m_out:    .long CART_SH2_COMM + 10
m_pass:   .long CART_MASTER_PASS
m_result: .long CART_RESULT_THROUGH + CART_RESULT_MASTER

    .org 0x800
slave_entry:
    mov.l   s_in, r4
    mov.l   s_out, r5
    mov.l   s_pass, r6
    mov.l   s_result, r7
    bra     relay
    nop
    .align 2
s_in:     .long CART_SH2_COMM + 10
s_out:    .long CART_SH2_COMM + 12
s_pass:   .long CART_SLAVE_PASS
s_result: .long CART_RESULT_THROUGH + CART_RESULT_SLAVE

    .org CART_SH2_SHARED
/* r4 input port, r5 output port, r6 pass word, r7 result address.
   r3 is the round awaited, r2 the one before it. */
relay:
    mov     #1, r3
    mov.l   c_rounds, r8
1:  mov     r3, r2
    add     #-1, r2
2:  mov.w   @r4, r0
    extu.w  r0, r0
    cmp/eq  r3, r0
    bt      3f
    cmp/eq  r2, r0
    bt      2b
    bra     sh2_report
    mov     r7, r8
3:  mov.w   r3, @r5
    cmp/eq  r8, r3
    bt      pass
    bra     1b
    add     #1, r3
pass:
    mov     #0, r3
    bra     sh2_report
    mov     r7, r8
    .align 2
c_rounds:    .long CART_COMM_ROUNDS
