/* The 68000 start of every test cartridge: the vector area, the Mega Drive
   and 32X headers, the start-up code the boot runs at 0x3F0 and the SH-2
   program as the 32X header names it.

   Image layout (offsets in the file; the 68000 sees offset + 0x880000):
     000  SSP (CART_M68K_STACK), reset PC 0x8803F0, the rest of the vectors
          pointing at the fault loop
     100  "SEGA 32X", titles, ROM start/end
     3C0  32X header: module name (16 bytes), 3D0 version, 3D4 SH-2 program
          source (image offset), 3D8 destination (SDRAM offset 0), 3DC size,
          3E0/3E4 master/slave entry, 3E8/3EC master/slave VBR
     3F0  start-up: waits for "M_OK" in comm ports 0-1 and "S_OK" in 2-3,
          then jumps to cart_main (the cartridge's own 68000 program)
     ...  cart_main, then the SH-2 program (16-byte aligned), then the CRC
          trailer appended by cart_crc.
   Example: an SH-2 program of 0xC40 bytes placed at offset 0x480 gives
   3D4 = 0x480, 3D8 = 0, 3DC = 0xC40 and the boot copies it to 06000000.

   The including file defines CART_TITLE (16 characters), CART_SH2_BIN (the
   SH-2 program's binary, found through -Wa,-I) and the label cart_main. */
#include "cart_layout.h"

    .section .text.cart_header, "ax"
    .globl cart_vectors
cart_vectors:
    .long CART_M68K_STACK
    .long CART_M68K_BASE + 0x3F0
    .rept 62
    .long cart_fault
    .endr

    .org 0x100
    .ascii "SEGA 32X        "
    .ascii "(C)ZELK 2026.DEC"
    .ascii CART_TITLE
    .ascii "                                "
    .ascii CART_TITLE
    .ascii "                                "
    .org 0x1A0
    .long 0
    .long cart_image_end - CART_M68K_BASE + 3   /* + the 4 CRC bytes - 1 */

    .org 0x3C0
    .ascii CART_TITLE
    .long 0x00010000                              /* 3D0 version */
    .long cart_sh2_start - CART_M68K_BASE         /* 3D4 source */
    .long 0                                       /* 3D8 destination */
    .long cart_sh2_end - cart_sh2_start           /* 3DC size */
    .long CART_MASTER_ENTRY                       /* 3E0 */
    .long CART_SLAVE_ENTRY                        /* 3E4 */
    .long CART_MASTER_VBR                         /* 3E8 */
    .long CART_SLAVE_VBR                          /* 3EC */

    .org 0x3F0
cart_startup:
    move.w  #0x2700, %sr
1:  cmpi.l  #CART_MASTER_READY, CART_M68K_COMM + 0
    bne.s   1b
2:  cmpi.l  #CART_SLAVE_READY, CART_M68K_COMM + 4
    bne.s   2b
    jmp     cart_main

/* An unexpected exception: the 68000 stops here for good. */
cart_fault:
    bra.s   cart_fault

    .section .text.cart_sh2, "ax"
    .balign 16
cart_sh2_start:
    .incbin CART_SH2_BIN
    .balign 4
cart_sh2_end:

    .text
