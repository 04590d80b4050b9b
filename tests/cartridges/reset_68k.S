/* Reset cartridge, 68000 side: once both SH-2s said they changed their
   state (CART_RESET_CHANGED in ports 4 and 5), clears ports 0-5, holds the
   SH-2s with RES = 0 for a while, checks that they stayed held (nothing
   wrote the ready words again, check 1; A15100 reads RES 0, check 2),
   releases them with RES = 1 and waits until their boot writes the ready
   words again. Reports in ports 6-7. */
#define CART_TITLE "MARS ZELK RESET "
#define CART_SH2_BIN "reset_sh2.bin"
#include "cart_start.S"

#define ADAPTER 0xA15100

cart_main:
1:  cmpi.w  #CART_RESET_CHANGED, CART_M68K_COMM + 8
    bne.s   1b
2:  cmpi.w  #CART_RESET_CHANGED, CART_M68K_COMM + 10
    bne.s   2b
    clr.l   CART_M68K_COMM + 0
    clr.l   CART_M68K_COMM + 4
    clr.l   CART_M68K_COMM + 8
    move.w  #1, ADAPTER
    move.w  #CART_RESET_HOLD, %d0
3:  dbra    %d0, 3b
    moveq   #1, %d1
    tst.l   CART_M68K_COMM + 0
    bne.s   fail
    tst.l   CART_M68K_COMM + 4
    bne.s   fail
    moveq   #2, %d1
    move.w  ADAPTER, %d0
    andi.w  #2, %d0
    bne.s   fail
    move.w  #3, ADAPTER
    lea     CART_M68K_COMM, %a0
4:  cmpi.l  #CART_MASTER_READY, (%a0)
    bne.s   4b
5:  cmpi.l  #CART_SLAVE_READY, 4(%a0)
    bne.s   5b
    moveq   #0, %d1
/* d1: 0, or the failed check's number in the pass word's low half. */
fail:
    move.l  #CART_M68K_PASS, %d0
    tst.w   %d1
    beq.s   6f
    andi.l  #CART_FAIL_MASK, %d0
    or.l    %d1, %d0
6:  move.l  %d0, CART_M68K_COMM + 12
idle:
    bra.s   idle
