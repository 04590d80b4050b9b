/* DREQ cartridge, 68000 side: names the transfer in the DREQ registers
   (source and destination are only read by software; the length counts
   words), waits until the master has armed its DMAC (port 4), sets 68S and
   writes CART_DREQ_WORDS words to the FIFO, each after FULL reads clear.
   Once the last SH-2 read has cleared 68S it writes one word more, which
   the FIFO must drop, tells the master in port 6 and reports in ports
   0-1. */
#define CART_TITLE "MARS ZELK DREQ  "
#define CART_SH2_BIN "dreq_sh2.bin"
#include "cart_start.S"

#define DREQ_CTRL_LOW 0xA15107   /* bit 7 FULL, bit 2 68S */

cart_main:
    move.w  #0x00FF, 0xA15108
    move.w  #0x0000, 0xA1510A
    move.w  #(0x06000000 + CART_RESULT_SDRAM) >> 16, 0xA1510C
    move.w  #CART_RESULT_DATA, 0xA1510E
    move.w  #CART_DREQ_WORDS, 0xA15110
1:  cmpi.w  #CART_DREQ_READY, CART_M68K_COMM + 8
    bne.s   1b
    move.w  #4, 0xA15106
    move.w  #CART_DREQ_FIRST, %d0
    moveq   #CART_DREQ_WORDS - 1, %d1
2:  btst    #7, DREQ_CTRL_LOW
    bne.s   2b
    move.w  %d0, 0xA15112
    addi.w  #CART_DREQ_STEP, %d0
    dbra    %d1, 2b
3:  btst    #2, DREQ_CTRL_LOW
    bne.s   3b
    move.w  %d0, 0xA15112
    move.w  #CART_DREQ_SENT, CART_M68K_COMM + 12
    move.l  #CART_M68K_PASS, CART_M68K_COMM + 0
idle:
    bra.s   idle
