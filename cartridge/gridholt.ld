/* Places every fixed-address section of the cartridge and pads the image to 1 MiB. A section that
   outgrows the space before the next fixed address stops the link (the location counter would
   have to move backwards). */
OUTPUT_FORMAT("elf32-m68k")
OUTPUT_ARCH(m68k)
ENTRY(Entry)

SECTIONS
{
  .rom 0x000000 : AT(0x000000)
  {
    KEEP(*(.r_000000))
    . = 0x000100; KEEP(*(.r_000100))
    . = 0x000200; KEEP(*(.r_000200))
    . = 0x00028C; KEEP(*(.r_00028C))
    . = 0x00043A; KEEP(*(.r_00043A))
    . = 0x000DF0; KEEP(*(.r_000DF0))
    . = 0x000E44; KEEP(*(.r_000E44))
    . = 0x001000; KEEP(*(.r_001000))
    . = 0x002000; KEEP(*(.r_002000))
    . = 0x003F68; KEEP(*(.r_003F68))
    . = 0x004000; KEEP(*(.r_004000))
    . = 0x004088; KEEP(*(.r_004088))
    . = 0x004406; KEEP(*(.r_004406))
    . = 0x0048F2; KEEP(*(.r_0048F2))
    . = 0x004B00; KEEP(*(.r_004B00))
    . = 0x004D80; KEEP(*(.r_004D80))
    . = 0x008590; KEEP(*(.r_008590))
    . = 0x0148CA; KEEP(*(.r_0148CA))
    . = 0x014B0C; KEEP(*(.r_014B0C))
    . = 0x014BD0; KEEP(*(.r_014BD0))
    . = 0x01640A; KEEP(*(.r_01640A))
    . = 0x016450; KEEP(*(.r_016450))
    . = 0x016A16; KEEP(*(.r_016A16))
    . = 0x01AC72; KEEP(*(.r_01AC72))
    . = 0x01ACB2; KEEP(*(.r_01ACB2))
    . = 0x01B09E; KEEP(*(.r_01B09E))
    . = 0x01CAF8; KEEP(*(.r_01CAF8))
    . = 0x01CB76; KEEP(*(.r_01CB76))
    . = 0x01CBFE; KEEP(*(.r_01CBFE))
    . = 0x01DE3A; KEEP(*(.r_01DE3A))
    . = 0x01DF9C; KEEP(*(.r_01DF9C))
    . = 0x01DFD6; KEEP(*(.r_01DFD6))
    . = 0x01E53A; KEEP(*(.r_01E53A))
    . = 0x01EF9C; KEEP(*(.r_01EF9C))
    . = 0x020000; KEEP(*(.r_020000))
    . = 0x03C0BC; KEEP(*(.r_03C0BC))
    . = 0x06E258; KEEP(*(.r_06E258))
    . = 0x06EC4C; KEEP(*(.r_06EC4C))
    . = 0x074C4E; KEEP(*(.r_074C4E))
    . = 0x080000; KEEP(*(.r_080000))
    . = 0x0B5B34; KEEP(*(.r_0B5B34))
    . = 0x0B5C00; KEEP(*(.r_0B5C00))
    . = 0x0B8000; KEEP(*(.r_0B8000))
    . = 0x100000;
  } = 0x00

  /DISCARD/ : { *(.text) *(.data) *(.bss) *(.comment) *(.note*) }
}
