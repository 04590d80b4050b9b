/* PWM cartridge, 68000 side: nothing to do but report in ports 0-1 once
   the start-up saw the SH-2s ready; the master runs the test alone. */
#define CART_TITLE "MARS ZELK PWM   "
#define CART_SH2_BIN "pwm_sh2.bin"
#include "cart_start.S"

cart_main:
    move.l  #CART_M68K_PASS, CART_M68K_COMM + 0
idle:
    bra.s   idle
