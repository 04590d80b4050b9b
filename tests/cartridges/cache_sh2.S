/* Cache cartridge, SH-2 side (see cart_layout.h). The master writes the old
   long through the cache-through area, turns its cache on (CCR: purge all,
   enable), reads the long through the cached area (the line is filled),
   asks the slave (cache off, as the boot left it) to write the new long
   through the cache-through area, and reads again: its cache still holds
   the old long (check 2). The cache-through read sees the new one (check
   3); after an associative purge (a write to 40000000 + address) the
   cached read fetches the new long (check 4). Check 1: the first cached
   read. */
#include "sh2_start.S"

#define CCR           0xFFFFFE92
#define CCR_PURGE_ON  0x11        /* CP: purge all; CE: enable */
#define SH2_PURGE     0x40000000
#define SDRAM_CACHED  0x06000000

    .org 0x400
master_entry:
    mov.l   m_through, r4
    mov.l   m_cached, r5
    mov.l   m_record, r7
    mov.l   m_old, r8
    mov.l   m_new, r9
    mov.l   r8, @r4
    mov.l   m_ccr, r1
    mov     #CCR_PURGE_ON, r0
    mov.b   r0, @r1
    mov.l   @r5, r0
    mov.l   r0, @r7
    mov.l   m_port4, r1
    mov.l   m_write, r0
    mov.w   r0, @r1
    mov.l   m_port5, r1
    mov.l   m_done, r2
1:  mov.w   @r1, r0
    extu.w  r0, r0
    cmp/eq  r2, r0
    bf      1b
    mov.l   @r5, r0
    mov.l   r0, @(4, r7)
    mov.l   @r4, r0
    mov.l   r0, @(8, r7)
    mov.l   m_purge, r1
    mov.l   r0, @r1
    mov.l   @r5, r0
    mov.l   r0, @(12, r7)
    bra     master_check
    nop
    .align 2
m_through: .long CART_RESULT_THROUGH + CART_RESULT_DATA
m_cached:  .long SDRAM_CACHED + CART_RESULT_SDRAM + CART_RESULT_DATA
m_purge:   .long SH2_PURGE + SDRAM_CACHED + CART_RESULT_SDRAM + CART_RESULT_DATA
m_record:  .long CART_RESULT_THROUGH + CART_CACHE_RECORD
m_old:     .long CART_CACHE_OLD
m_new:     .long CART_CACHE_NEW
m_ccr:     .long CCR
m_port4:   .long CART_SH2_COMM + 8
m_port5:   .long CART_SH2_COMM + 10
m_write:   .long CART_CACHE_WRITE
m_done:    .long CART_CACHE_DONE

    .org 0x800
slave_entry:
    mov.l   s_port4, r1
    mov.l   s_write, r2
1:  mov.w   @r1, r0
    extu.w  r0, r0
    cmp/eq  r2, r0
    bf      1b
    mov.l   s_through, r1
    mov.l   s_new, r0
    mov.l   r0, @r1
    mov.l   s_port5, r1
    mov.l   s_done, r0
    mov.w   r0, @r1
    mov.l   s_pass, r6
    mov.l   s_result, r7
    bra     sh2_pass
    nop
    .align 2
s_port4:   .long CART_SH2_COMM + 8
s_port5:   .long CART_SH2_COMM + 10
s_write:   .long CART_CACHE_WRITE
s_done:    .long CART_CACHE_DONE
s_through: .long CART_RESULT_THROUGH + CART_RESULT_DATA
s_new:     .long CART_CACHE_NEW
s_pass:    .long CART_SLAVE_PASS
s_result:  .long CART_RESULT_THROUGH + CART_RESULT_SLAVE

    .org CART_SH2_SHARED
/* r7 the record, r8 old, r9 new: the four reads against old, old, new, new. */
master_check:
    mov     #1, r3
    mov.l   @r7, r0
    cmp/eq  r8, r0
    bf      fail
    mov     #2, r3
    mov.l   @(4, r7), r0
    cmp/eq  r8, r0
    bf      fail
    mov     #3, r3
    mov.l   @(8, r7), r0
    cmp/eq  r9, r0
    bf      fail
    mov     #4, r3
    mov.l   @(12, r7), r0
    cmp/eq  r9, r0
    bf      fail
    mov     #0, r3
fail:
    mov.l   k_pass, r6
    mov.l   k_result, r7
    bra     sh2_report
    mov     r7, r8
    .align 2
k_pass:   .long CART_MASTER_PASS
k_result: .long CART_RESULT_THROUGH + CART_RESULT_MASTER
