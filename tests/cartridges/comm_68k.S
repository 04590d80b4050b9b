/* Comm cartridge, 68000 side: CART_COMM_ROUNDS rounds of a relay over the
   comm ports, 68000 -> port 4 -> master -> port 5 -> slave -> port 6 ->
   68000. Round n: the 68000 writes n to port 4 and waits for n in port 6;
   it then also expects n in port 5 (the master answered before the slave
   could). After the last round it reports in ports 0-1: the pass word, or
   its top half with the round whose port 5 was wrong. */
#define CART_TITLE "MARS ZELK COMM  "
#define CART_SH2_BIN "comm_sh2.bin"
#include "cart_start.S"

cart_main:
    moveq   #1, %d0
round:
    move.w  %d0, CART_M68K_COMM + 8
1:  cmp.w   CART_M68K_COMM + 12, %d0
    bne.s   1b
    cmp.w   CART_M68K_COMM + 10, %d0
    bne.s   fail
    addq.w  #1, %d0
    cmpi.w  #CART_COMM_ROUNDS + 1, %d0
    bne.s   round
    move.l  #CART_M68K_PASS, CART_M68K_COMM + 0
    bra.s   idle
fail:
    move.l  #CART_M68K_PASS & CART_FAIL_MASK, %d1
    move.w  %d0, %d1
    move.l  %d1, CART_M68K_COMM + 0
idle:
    bra.s   idle
