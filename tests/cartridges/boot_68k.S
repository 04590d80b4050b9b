/* Boot cartridge, 68000 side: after the start-up saw both ready words,
   checks the adapter as the boot leaves it (ADEN and RES set in A15100,
   "MARS" at A130EC), sends the go word to the SH-2s in comm port 4 and
   reports its own word in ports 6-7: the pass word or its top half with
   the failed check's number. */
#define CART_TITLE "MARS ZELK BOOT  "
#define CART_SH2_BIN "boot_sh2.bin"
#include "cart_start.S"

cart_main:
    moveq   #1, %d1
    cmpi.l  #CART_MARS_ID, 0xA130EC
    bne.s   fail
    moveq   #2, %d1
    move.w  0xA15100, %d0
    andi.w  #3, %d0
    cmpi.w  #3, %d0
    bne.s   fail
    move.w  #CART_BOOT_GO, CART_M68K_COMM + 8
    move.l  #CART_M68K_PASS, CART_M68K_COMM + 12
    bra.s   idle
fail:
    ori.l   #CART_M68K_PASS & CART_FAIL_MASK, %d1
    move.w  #CART_BOOT_GO, CART_M68K_COMM + 8
    move.l  %d1, CART_M68K_COMM + 12
idle:
    bra.s   idle
