/* Bank cartridge, SH-2 side: both SH-2s only report that they run. */
#include "sh2_start.S"

    .org 0x400
master_entry:
    bra     sh2_master_pass
    nop

    .org 0x800
slave_entry:
    bra     sh2_slave_pass
    nop
