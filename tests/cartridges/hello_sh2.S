/* Hello cartridge, SH-2 side: both SH-2s draw a packed-pixel picture into
   frame buffer 1 (the one not shown) after the 68000's go word, the master
   lines 0-111, the slave 112-223: on each line 16-pixel bars of colour
   (line / 8) & 15 alternate with 16-pixel gaps of index 0. Palette entries
   1-15 have the priority bit, so bars cover the Mega Drive plane; index 0
   has not, so the plane shows in the gaps. The master writes the palette
   and the line table first (palette access is free while the mode is
   blank), sets packed pixel, waits for the slave's pass word, shows buffer
   1 from the next V blank, reports and then feeds PWM a square tone of
   HELLO_HALF samples per half wave, mono, for good. */
#include "sh2_start.S"

#define FB_THROUGH     0x24000000
#define FB_LINE_FIRST  0x100          /* word address of line 0's pixels */
#define FB_LINE_WORDS  160            /* 320 pixels */
#define FB_LINES       224
#define HELLO_SPLIT    112            /* the slave's first line */
#define PALETTE        0x20004200
#define VDP_MODE       0x20004100
#define VDP_FB_CTRL    0x2000410A
#define PWM_CTRL       0x20004030
#define PWM_CYCLE      0x20004032
#define PWM_MONO       0x20004038
#define HELLO_PWM_CTRL 0x0105         /* TM 1, both channels from their own FIFO */
#define HELLO_CYCLE    1047           /* about 22 kHz */
#define HELLO_HALF     25             /* samples per half wave: about 440 Hz */
#define HELLO_HIGH     723
#define HELLO_LOW      323

    .org 0x400
master_entry:
    bsr     wait_go
    nop
    mov.l   m_palette, r1
    mova    palette_table, r0
    mov     r0, r2
    mov     #16, r5
1:  mov.w   @r2+, r0
    mov.w   r0, @r1
    dt      r5
    bf/s    1b
    add     #2, r1
    mov.l   m_fb, r1
    mov.l   m_line_first, r2
    mov.l   m_line_words, r3
    mov.l   m_lines, r5
2:  mov.w   r2, @r1
    add     #2, r1
    dt      r5
    bf/s    2b
    add     r3, r2
    mov     #0, r4
    mov.l   m_split, r5
    bsr     draw
    nop
    mov.l   m_mode, r1
    mov     #1, r0
    mov.w   r0, @r1
    mov.l   m_slave_result, r1
    mov.l   m_slave_pass, r2
3:  mov.l   @r1, r0
    cmp/eq  r2, r0
    bf      3b
    mov.l   m_fb_ctrl, r1
    mov     #1, r0
    mov.w   r0, @r1
    mov.l   m_pass, r0
    mov.l   m_result, r1
    mov.l   r0, @r1
    bra     tone
    nop
    .align 2
m_palette:      .long PALETTE
m_fb:           .long FB_THROUGH
m_line_first:   .long FB_LINE_FIRST
m_line_words:   .long FB_LINE_WORDS
m_lines:        .long FB_LINES
m_split:        .long HELLO_SPLIT
m_mode:         .long VDP_MODE
m_fb_ctrl:      .long VDP_FB_CTRL
m_slave_result: .long CART_RESULT_THROUGH + CART_RESULT_SLAVE
m_slave_pass:   .long CART_SLAVE_PASS
m_pass:         .long CART_MASTER_PASS
m_result:       .long CART_RESULT_THROUGH + CART_RESULT_MASTER
palette_table:
    .word 0x0000
    .irp n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
    .word 0x8000 | (\n << 10) | ((31 - 2 * \n) << 5) | (2 * \n)
    .endr

    .org 0x800
slave_entry:
    bsr     wait_go
    nop
    mov.l   s_split, r4
    mov.l   s_split, r5
    bsr     draw
    nop
    mov.l   s_pass, r6
    mov.l   s_result, r7
    bra     sh2_pass
    nop
    .align 2
s_split:  .long HELLO_SPLIT
s_pass:   .long CART_SLAVE_PASS
s_result: .long CART_RESULT_THROUGH + CART_RESULT_SLAVE

    .org CART_SH2_SHARED
/* Waits for the 68000's go word in port 4. */
wait_go:
    mov.l   w_port4, r1
    mov.l   w_go, r2
1:  mov.w   @r1, r0
    extu.w  r0, r0
    cmp/eq  r2, r0
    bf      1b
    rts
    nop

/* Draws r5 lines from line r4 (see the file comment). */
draw:
    mov.l   w_line_bytes, r6
    mulu.w  r4, r6
    sts     macl, r1
    mov.l   w_pixels, r0
    add     r0, r1
1:  mov     r4, r0
    shlr2   r0
    shlr    r0
    and     #15, r0
    mov     r0, r3
    shll8   r3
    or      r0, r3
    mov     r3, r0
    shll16  r0
    or      r0, r3
    mov     #80, r7
    mov     #0, r8
2:  mov     r8, r0
    and     #4, r0
    tst     r0, r0
    bt/s    3f
    mov     r3, r0
    mov     #0, r0
3:  mov.l   r0, @r1
    add     #4, r1
    dt      r7
    bf/s    2b
    add     #1, r8
    add     #1, r4
    dt      r5
    bf      1b
    rts
    nop

/* The master's tone: mono samples whenever the FIFO has room. */
tone:
    mov.l   w_pwm_ctrl, r1
    mov.l   w_pwm_ctrl_value, r0
    mov.w   r0, @r1
    mov.l   w_pwm_cycle, r1
    mov.l   w_cycle, r0
    mov.w   r0, @r1
    mov.l   w_pwm_mono, r1
    mov.l   w_high, r2
    mov.l   w_low, r3
1:  mov     #HELLO_HALF, r6
2:  mov.w   @r1, r0
    cmp/pz  r0
    bf      2b
    mov.w   r2, @r1
    dt      r6
    bf      2b
    mov     r2, r0
    mov     r3, r2
    bra     1b
    mov     r0, r3
    .align 2
w_port4:          .long CART_SH2_COMM + 8
w_go:             .long CART_BOOT_GO
w_line_bytes:     .long FB_LINE_WORDS * 2
w_pixels:         .long FB_THROUGH + FB_LINE_FIRST * 2
w_pwm_ctrl:       .long PWM_CTRL
w_pwm_ctrl_value: .long HELLO_PWM_CTRL
w_pwm_cycle:      .long PWM_CYCLE
w_cycle:          .long HELLO_CYCLE
w_pwm_mono:       .long PWM_MONO
w_high:           .long HELLO_HIGH
w_low:            .long HELLO_LOW
