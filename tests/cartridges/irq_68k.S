/* Irq cartridge, 68000 side: waits for both SH-2s' ready words (ports 4
   and 5), then raises CMD interrupts through A15102, master (bit 0) and
   slave (bit 1) in turn, each round waiting for the handler's count in
   port 6 (master) or 7 (slave). Reports in ports 0-1 after the rounds. */
#define CART_TITLE "MARS ZELK IRQ   "
#define CART_SH2_BIN "irq_sh2.bin"
#include "cart_start.S"

#define CMD_CONTROL 0xA15102

cart_main:
1:  cmpi.w  #CART_IRQ_MASTER_READY, CART_M68K_COMM + 8
    bne.s   1b
2:  cmpi.w  #CART_IRQ_SLAVE_READY, CART_M68K_COMM + 10
    bne.s   2b
    moveq   #1, %d0
round:
    move.w  #1, CMD_CONTROL
3:  cmp.w   CART_M68K_COMM + 12, %d0
    bne.s   3b
    move.w  #2, CMD_CONTROL
4:  cmp.w   CART_M68K_COMM + 14, %d0
    bne.s   4b
    addq.w  #1, %d0
    cmpi.w  #CART_IRQ_ROUNDS + 1, %d0
    bne.s   round
    move.l  #CART_M68K_PASS, CART_M68K_COMM + 0
idle:
    bra.s   idle
