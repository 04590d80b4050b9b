/* VDP cartridge, 68000 side: hands the 32X VDP to the SH-2s (FM = 1),
   leaves the Mega Drive picture as backdrop, sends the go word in port 4
   and reports in ports 0-1. */
#define CART_TITLE "MARS ZELK VDP   "
#define CART_SH2_BIN "vdp_sh2.bin"
#include "cart_start.S"

cart_main:
    move.w  #0x8003, 0xA15100
    move.w  #CART_BOOT_GO, CART_M68K_COMM + 8
    move.l  #CART_M68K_PASS, CART_M68K_COMM + 0
idle:
    bra.s   idle
