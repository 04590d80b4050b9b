/* Bank cartridge, 68000 side (see cart_layout.h): the image reaches past
   1 MB, so bank 1 shows the far marker where bank 0 shows the near one. Reports in ports 0-1: the pass word or its top
   half with the failed check's number. The SH-2s only report that they
   run. */
#define CART_TITLE "MARS ZELK BANK  "
#define CART_SH2_BIN "bank_sh2.bin"
#include "cart_start.S"

#define BANK_SET    0xA15104
#define BANK_WINDOW 0x900000
#define BANK_SIZE   0x100000

cart_main:
    moveq   #1, %d1
    cmpi.l  #CART_BANK_MARK_0, near_mark - CART_M68K_BASE + BANK_WINDOW
    bne.s   fail
    moveq   #2, %d1
    move.w  #1, BANK_SET
    cmpi.l  #CART_BANK_MARK_1, near_mark - CART_M68K_BASE + BANK_WINDOW
    bne.s   fail
    moveq   #3, %d1
    move.w  #0, BANK_SET
    cmpi.l  #CART_BANK_MARK_0, near_mark - CART_M68K_BASE + BANK_WINDOW
    bne.s   fail
    move.l  #CART_M68K_PASS, CART_M68K_COMM + 0
    bra.s   idle
fail:
    ori.l   #CART_M68K_PASS & CART_FAIL_MASK, %d1
    move.l  %d1, CART_M68K_COMM + 0
idle:
    bra.s   idle

/* The markers, exactly a bank apart; the section starts 16-byte aligned
   after the SH-2 program, inside the first 512 KB. */
    .section .text.cart_far, "ax"
near_mark:
    .long   CART_BANK_MARK_0
    .org    BANK_SIZE
    .long   CART_BANK_MARK_1
