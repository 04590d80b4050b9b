/* VDP cartridge, SH-2 side (see cart_layout.h). The master, once the
   68000 gave it the VDP: palette 1-3 (free while the mode is blank), line
   table and runs in buffer 1, run-length mode, show buffer 1, phase 1;
   after CART_VDP_HOLD frames (V blank edges): line table in buffer 0,
   its two lines' data by four auto fills (at most 256 words each, waiting
   for FEN to fall), direct-colour mode, show buffer 0, phase 2, pass. */
#include "sh2_start.S"

#define FB_THROUGH    0x24000000
#define LINE_TOP      0x100        /* word address of the top lines' data */
#define LINE_BOTTOM   0x300
#define LINE_WORDS    320          /* direct colour: a word a pixel */
#define FB_LINES      224
#define HALF_LINES    112
#define FILL_MOST     256
#define PALETTE_1     0x20004202
#define VDP_MODE      0x20004100
#define FILL_LENGTH   0x20004104
#define FILL_START    0x20004106
#define FILL_DATA     0x20004108
#define FB_CTRL       0x2000410A
#define MODE_DIRECT   2
#define MODE_RUNS     3

    .org 0x400
master_entry:
    mov.l   m_port4, r1
    mov.l   m_go, r2
1:  mov.w   @r1, r0
    extu.w  r0, r0
    cmp/eq  r2, r0
    bf      1b
    mov.l   m_palette, r1
    mova    colours, r0
    bsr     copy_three
    mov     r0, r2
    mov.l   m_fb, r1
    mov.l   m_top, r2
    mov.l   m_lines, r5
    bsr     line_table
    nop
    mov.l   m_runs, r1
    mova    runs, r0
    bsr     copy_three
    mov     r0, r2
    mov     #MODE_RUNS, r4
    mov     #1, r5
    bsr     show
    nop
    bra     phase_2
    nop
    .align 2
m_port4:    .long CART_SH2_COMM + 8
m_go:       .long CART_BOOT_GO
m_palette:  .long PALETTE_1
m_fb:       .long FB_THROUGH
m_top:      .long LINE_TOP
m_lines:    .long FB_LINES
m_runs:     .long FB_THROUGH + LINE_TOP * 2
colours:    .word CART_VDP_COLOUR_1, CART_VDP_COLOUR_2, CART_VDP_COLOUR_3
    .align 2
runs:       .word (CART_VDP_RUN_1 - 1) << 8 | 1, (CART_VDP_RUN_2 - 1) << 8 | 2
            .word (CART_VDP_RUN_3 - 1) << 8 | 3

    .org 0x800
slave_entry:
    bra     sh2_slave_pass
    nop

    .org CART_SH2_SHARED
phase_2:
    mov.l   k_hold, r5
    bsr     wait_frames
    nop
    mov.l   k_fb, r1
    mov.l   k_top, r2
    mov.l   k_half, r5
    bsr     line_table
    nop
    mov.l   k_bottom, r2
    mov.l   k_half, r5
    bsr     line_table
    nop
    mov.l   k_top, r5
    mov.l   k_top_colour, r6
    bsr     fill_line
    nop
    mov.l   k_bottom, r5
    mov.l   k_bottom_colour, r6
    bsr     fill_line
    nop
    mov     #MODE_DIRECT, r4
    mov     #0, r5
    bsr     show
    nop
    bra     sh2_report
    nop

/* r4 mode, r5 buffer to show: set both, announce the next phase. */
show:
    mov.l   k_mode, r1
    mov.w   r4, @r1
    mov.l   k_fb_ctrl, r1
    mov.w   r5, @r1
    mov.l   k_phase_port, r1
    mov.w   @r1, r0
    add     #1, r0
    mov.w   r0, @r1
    mov     #0, r3
    mov.l   k_pass, r6
    mov.l   k_result, r7
    rts
    mov     r7, r8

/* Three words from r2 to r1. */
copy_three:
    mov     #3, r5
1:  mov.w   @r2+, r0
    mov.w   r0, @r1
    dt      r5
    bf/s    1b
    add     #2, r1
    rts
    nop

/* Line table: r5 entries of word address r2 from r1 on (r1 advances). */
line_table:
    mov.w   r2, @r1
    dt      r5
    bf/s    line_table
    add     #2, r1
    rts
    nop

/* A line of LINE_WORDS words at word address r5 filled with r6: a fill of
   FILL_MOST words, then the rest. */
fill_line:
    sts     pr, r9
    mov.l   k_fill_most, r4
    bsr     fill
    nop
    mov.l   k_fill_most, r0
    add     r0, r5
    mov.l   k_fill_rest, r4
    bsr     fill
    nop
    lds     r9, pr
    rts
    nop

/* r4 words from word address r5 of value r6; returns once FEN falls. */
fill:
    add     #-1, r4
    mov.l   k_fill_length, r1
    mov.w   r4, @r1
    mov.l   k_fill_start, r1
    mov.w   r5, @r1
    mov.l   k_fill_data, r1
    mov.w   r6, @r1
    mov.l   k_fb_ctrl, r1
1:  mov.w   @r1, r0
    tst     #2, r0
    bf      1b
    rts
    nop

/* r5 V blank starts. */
wait_frames:
    mov.l   k_fb_ctrl, r1
1:  mov.w   @r1, r0
    cmp/pz  r0
    bf      1b
2:  mov.w   @r1, r0
    cmp/pz  r0
    bt      2b
    dt      r5
    bf      1b
    rts
    nop
    .align 2
k_hold:          .long CART_VDP_HOLD
k_fb:            .long FB_THROUGH
k_top:           .long LINE_TOP
k_bottom:        .long LINE_BOTTOM
k_half:          .long HALF_LINES
k_top_colour:    .long CART_VDP_TOP
k_bottom_colour: .long CART_VDP_BOTTOM
k_mode:          .long VDP_MODE
k_fb_ctrl:       .long FB_CTRL
k_phase_port:    .long CART_SH2_COMM + CART_VDP_PORT * 2
k_pass:          .long CART_MASTER_PASS
k_result:        .long CART_RESULT_THROUGH + CART_RESULT_MASTER
k_fill_most:     .long FILL_MOST
k_fill_rest:     .long LINE_WORDS - FILL_MOST
k_fill_length:   .long FILL_LENGTH
k_fill_start:    .long FILL_START
k_fill_data:     .long FILL_DATA
