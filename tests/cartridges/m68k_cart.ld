/* The 68000 side of a test cartridge. With RV = 0 the 68000 sees the first
   512 KB of the cartridge at 0x880000, and the boot starts it at 0x8803F0,
   so the whole image is linked there: image offset = address - 0x880000.
   Sections .text.cart_far hold what a cartridge places past its 512 KB
   window with .org (seen only through the bank window).
   Everything (vectors, header, start-up, program, the SH-2 program) is one
   section in file order; the CRC tool appends the last four bytes. */
OUTPUT_FORMAT("elf32-m68k")
ENTRY(cart_vectors)
SECTIONS
{
    . = 0x880000;
    .text : {
        KEEP(*(.text.cart_header))
        *(.text)
        *(.rodata .rodata.*)
        . = ALIGN(16);
        KEEP(*(.text.cart_sh2))
        KEEP(*(.text.cart_far))
        . = ALIGN(4);
        cart_image_end = .;
    }
    /DISCARD/ : { *(.comment) *(.note*) *(.data) *(.bss) }
}
