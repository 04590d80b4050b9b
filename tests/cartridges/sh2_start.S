/* The start of every test cartridge's SH-2 program (see cart_layout.h):
   both vector tables, every entry pointing at the fault routine, which
   writes CART_FAULT_WORD to the results and stops. Only vectors 0-71 are
   filled (the 32X's interrupts end at auto-vector 71); a cartridge that
   takes interrupts overwrites its entries with .org after including this.
   sh2_report ends a program: it writes the pass word, or the pass word's
   top half with the failed check's number, to two places and stops. */
#include "cart_layout.h"

    .text
    .org 0x000
sh2_master_vectors:
    .rept 72
    .long sh2_fault
    .endr
    .org 0x200
sh2_slave_vectors:
    .rept 72
    .long sh2_fault
    .endr

sh2_fault:
    mov.l   1f, r1
    mov.l   2f, r0
    mov.l   r0, @r1
3:  bra     3b
    nop
    .align 2
1:  .long   CART_RESULT_THROUGH + CART_RESULT_FAULT
2:  .long   CART_FAULT_WORD

/* The end of an interrupt handler that pushed r0 then r1. */
sh2_irq_return:
    mov.l   @r15+, r1
    mov.l   @r15+, r0
    rte
    nop

/* The master's report that it runs, for cartridges that test the 68000. */
sh2_master_pass:
    mov.l   7f, r6
    mov.l   8f, r7
    bra     sh2_pass
    nop

/* The slave's report that it runs, for cartridges that test the master. */
sh2_slave_pass:
    mov.l   5f, r6
    mov.l   6f, r7
/* Writes the pass word r6 to r7 and stops. */
sh2_pass:
    mov     #0, r3
    mov     r7, r8
/* r3 0 to pass, else the failed check's number; r6 the pass word; r7 and
   r8 the two places to write (the same one twice where one is enough). */
sh2_report:
    tst     r3, r3
    bt      1f
    mov.l   4f, r1
    and     r1, r6
    or      r3, r6
1:  mov.l   r6, @r7
    mov.l   r6, @r8
2:  bra     2b
    nop
    .align 2
4:  .long   CART_FAIL_MASK
5:  .long   CART_SLAVE_PASS
6:  .long   CART_RESULT_THROUGH + CART_RESULT_SLAVE
7:  .long   CART_MASTER_PASS
8:  .long   CART_RESULT_THROUGH + CART_RESULT_MASTER
