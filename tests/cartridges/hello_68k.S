/* Hello cartridge, 68000 side: sets up a Mega Drive plane (H40, plane A at
   VRAM C000 filled with tile 1, a 4 x 4 checker of colour 1 on the blue
   backdrop), hands the 32X VDP to the SH-2s (FM = 1), sends the go word in
   port 4 and reports in ports 0-1. The SH-2s draw and play over it. */
#define CART_TITLE "MARS ZELK HELLO "
#define CART_SH2_BIN "hello_sh2.bin"
#include "cart_start.S"

#define VDP_DATA      0xC00000
#define VDP_CTRL      0xC00004
#define VDP_CRAM_0    0xC0000000   /* CRAM write from address 0 */
#define VDP_VRAM_TILE 0x40200000   /* VRAM write from 0x0020: tile 1 */
#define VDP_VRAM_A    0x40000003   /* VRAM write from 0xC000: plane A */
#define PLANE_CELLS   (64 * 28)

cart_main:
    lea     VDP_CTRL, %a1
    lea     VDP_DATA, %a0
    lea     vdp_regs(%pc), %a2
    moveq   #VDP_REG_COUNT - 1, %d1
1:  move.w  (%a2)+, (%a1)
    dbra    %d1, 1b
    move.l  #VDP_CRAM_0, (%a1)
    move.w  #0x0A00, (%a0)         /* backdrop: blue */
    move.w  #0x0EEE, (%a0)         /* colour 1: white */
    move.l  #VDP_VRAM_TILE, (%a1)
    moveq   #3, %d1
2:  move.l  #0x11110000, (%a0)
    dbra    %d1, 2b
    moveq   #3, %d1
3:  move.l  #0x00001111, (%a0)
    dbra    %d1, 3b
    move.l  #VDP_VRAM_A, (%a1)
    move.w  #PLANE_CELLS - 1, %d1
4:  move.w  #1, (%a0)
    dbra    %d1, 4b
    move.w  #0x8003, 0xA15100      /* FM: the SH-2s own the 32X VDP */
    move.w  #CART_BOOT_GO, CART_M68K_COMM + 8
    move.l  #CART_M68K_PASS, CART_M68K_COMM + 0
idle:
    bra.s   idle

vdp_regs:
    .word 0x8004, 0x8144, 0x8230, 0x8407, 0x8578, 0x8700, 0x8B00
    .word 0x8C81, 0x8D3F, 0x8F02, 0x9001
vdp_regs_end:
    .equ VDP_REG_COUNT, (vdp_regs_end - vdp_regs) / 2
