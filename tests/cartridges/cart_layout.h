/* The layout every test cartridge shares, as plain numbers so that the
   68000 start-up, the SH-2 programs (both run through the C preprocessor)
   and the machine's C++ tests read the same definitions.

   SH-2 program (copied by the boot to SDRAM 06000000):
     000  master vector table (VBR), 128 longs
     200  slave vector table (VBR), 128 longs
     400  master entry
     800  slave entry
     C00  shared routines and data
   Results: each cartridge's SH-2s write their words to SDRAM from
   CART_RESULT_SDRAM (an offset; the SH-2s write through the cache-through
   area 26000000 + offset so the other side sees them at once):
     +0 master's word, +4 slave's word, +8 a recorded value, +0x10 the
     fault word (an SH-2 took an exception it did not expect),
     +0x100 a cartridge's data area.
   Example: the master's pass word of the boot cartridge is the long at
   SDRAM offset 0x20000. */
#ifndef ZELK_CART_LAYOUT_H
#define ZELK_CART_LAYOUT_H

#define CART_M68K_BASE      0x880000    /* the cartridge seen with RV = 0 */
#define CART_M68K_STACK     0x00FFFF00
#define CART_M68K_COMM      0xA15120    /* comm port 0; port n at + 2n */
#define CART_SH2_COMM       0x20004020
#define CART_SH2_SYSREG     0x20004000

#define CART_MASTER_VBR     0x06000000
#define CART_SLAVE_VBR      0x06000200
#define CART_MASTER_ENTRY   0x06000400
#define CART_SLAVE_ENTRY    0x06000800
#define CART_SH2_SHARED     0x0C00
#define CART_MASTER_STACK   0x06040000  /* what the boot leaves in R15 */
#define CART_SLAVE_STACK    0x0603FC00
#define CART_SH2_BOOT_SR    0x000000F0
#define CART_SH2_SR_MASK    0x000003F2  /* M, Q, I3-I0, S (T is the checks' own) */

#define CART_MASTER_READY   0x4D5F4F4B  /* "M_OK" in ports 0-1 */
#define CART_SLAVE_READY    0x535F4F4B  /* "S_OK" in ports 2-3 */

#define CART_RESULT_SDRAM   0x00020000
#define CART_RESULT_THROUGH 0x26020000
#define CART_RESULT_MASTER  0x0
#define CART_RESULT_SLAVE   0x4
#define CART_RESULT_VALUE   0x8
#define CART_RESULT_FAULT   0x10
#define CART_RESULT_DATA    0x100
#define CART_FAULT_WORD     0x4641554C  /* "FAUL" */

/* Pass words; a failed check writes the pass word with its low 16 bits
   replaced by the number of the check (or the round) that failed. */
#define CART_MASTER_PASS    0x4D504153  /* "MPAS" */
#define CART_SLAVE_PASS     0x53504153  /* "SPAS" */
#define CART_M68K_PASS      0x36384F4B  /* "68OK" */
#define CART_FAIL_MASK      0xFFFF0000

/* boot: the 68000's go word (port 4); the 68000's word lands in ports 6-7,
   the master's and slave's pass words also in ports 0-1 and 2-3. */
#define CART_BOOT_GO        0x474F      /* "GO" */
#define CART_MARS_ID        0x4D415253  /* "MARS" at A130EC */

/* comm: rounds of 68000 -> port 4 -> master -> port 5 -> slave -> port 6
   -> 68000; the 68000's word lands in ports 0-1 after the last round. */
#define CART_COMM_ROUNDS    24

/* dreq: 64 words through the FIFO, a 65th written after 68S cleared; the
   word sequence starts at CART_DREQ_FIRST and steps by CART_DREQ_STEP.
   The master records SH 4006 (DREQ control) at +8 after the 65th. */
#define CART_DREQ_WORDS     64
#define CART_DREQ_FIRST     0x4567
#define CART_DREQ_STEP      0x0123
#define CART_DREQ_READY     0x4452      /* "DR" in port 4: DMAC armed */
#define CART_DREQ_SENT      0x5736      /* "W6" in port 6: 65th written */

/* irq: each SH-2 takes CMD (level 8, vector 68), H (level 10, vector 69,
   every line with the H count 0) and V (level 12, vector 70) interrupts;
   its handlers count them in its block (GBR: master at results + 0x40,
   slave + 0x60: +0 CMD count, +4 V count, +8 its port, +12 H count).
   The SH-2s say ready in ports 4 (master) and 5 (slave); the 68000 raises
   CART_IRQ_ROUNDS CMD interrupts on each, one at a time, waiting for the
   count in port 6 (master) or 7 (slave); each SH-2 passes once it counted
   exactly the rounds, at least CART_IRQ_MIN_V V interrupts and at least
   CART_IRQ_MIN_H H interrupts. */
#define CART_IRQ_MASTER_BLOCK 0x40
#define CART_IRQ_SLAVE_BLOCK  0x60
#define CART_IRQ_ROUNDS       4
#define CART_IRQ_MIN_V        3
#define CART_IRQ_MIN_H        200
#define CART_IRQ_MASTER_READY 0x524D    /* "RM" */
#define CART_IRQ_SLAVE_READY  0x5253    /* "RS" */

/* cache: the master caches the long at the data area (SDRAM + 0x100), the
   slave rewrites it through the cache-through area, the master reads the
   stale long from its cache, then purges the line and reads the new one.
   Recorded at +0x20.. in order: first cached read, cached read after the
   slave's write, cache-through read, cached read after the purge. */
#define CART_CACHE_OLD      0x1234ABCD
#define CART_CACHE_NEW      0x5678EF01
#define CART_CACHE_RECORD   0x20
#define CART_CACHE_WRITE    0x4357      /* "CW" in port 4: slave, write */
#define CART_CACHE_DONE     0x444E      /* "DN" in port 5: written */

/* pwm: the master checks the mono FIFO's flags (EMPTY before any push,
   check 1; FULL after three, check 2), then runs the PWM timer interrupt
   (level 6, vector 67) every PWM cycle; its handler clears it, pushes a
   mono sample and counts in the long at results + 0x40 (GBR). It passes
   after CART_PWM_IRQS interrupts. */
#define CART_PWM_BLOCK      0x40
#define CART_PWM_IRQS       64

/* vdp: the master shows two pictures, each announced in port 5 (phase 1,
   then 2) and held for CART_VDP_HOLD frames: first run length in frame
   buffer 1 (every line: 100 pixels of index 1, 100 of 2, 120 of 3), then
   direct colour in buffer 0 written by auto fill (lines 0-111
   CART_VDP_TOP, 112-223 CART_VDP_BOTTOM). */
#define CART_VDP_PORT       5
#define CART_VDP_HOLD       3
#define CART_VDP_COLOUR_1   0x9699      /* priority, B 5, G 20, R 25 */
#define CART_VDP_COLOUR_2   0xA87E      /* priority, B 10, G 3, R 30 */
#define CART_VDP_COLOUR_3   0xF8E7      /* priority, B 30, G 7, R 7 */
#define CART_VDP_RUN_1      100
#define CART_VDP_RUN_2      100
#define CART_VDP_RUN_3      120
#define CART_VDP_TOP        0xF86C      /* priority, B 30, G 3, R 12 */
#define CART_VDP_BOTTOM     0x1F81      /* B 7, G 28, R 1 */

/* bank: the 68000 reads the 1 MB bank window (900000) at a marker long in
   the first megabyte with bank 0, with bank 1 (A15104 = 1: the second
   megabyte, where the other marker sits 1 MB further on) and with bank 0
   again; checks 1-3 in order. */
#define CART_BANK_MARK_0    0x42414E30  /* "BAN0" */
#define CART_BANK_MARK_1    0x42414E31  /* "BAN1" */

/* reset: each SH-2 counts its starts in its long of the data area (master
   +0, slave +4). At the first start it changes what a reset restores (VBR,
   SR's interrupt mask, the on-chip IPRA, R15) and says so in its port
   (master 4, slave 5); the 68000 then clears ports 0-5, holds both SH-2s
   (A15100 RES = 0), checks that nothing restarted while held (ports 0-3
   still 0, check 1; RES reads 0, check 2), releases them and waits for the
   ready words again. At the second start each SH-2 checks the count of 2
   (check 1), R15 (2), VBR (3), SR's mask 15 (4) and IPRA 0 (5) and
   reports. */
#define CART_RESET_COUNTS   0x100
#define CART_RESET_CHANGED  0x4348      /* "CH" */
#define CART_RESET_HOLD     2000        /* the 68000's wait loop while held */
#define CART_RESET_VBR      0x06001000  /* the first start's own VBR */
#define CART_RESET_SR       0x000000E0
#define CART_RESET_IPRA     0x5A00

#endif
