| Constant data: the marker at $00859C and the Z80 sound program.

    .section .r_008590,"a"
    .ascii  "GRIDHOLT"              | $008590
    .long   0x47524944              | $008598
VcountMarker:                       | $00859C a constant, never code: reads of $859C mean $FF859C
    .long   0x859C859C
    .long   0x47524944              | $0085A0

    .section .r_080000,"a"
Z80Program:                         | $080000
    .incbin "sound.bin"
Z80ProgramEnd:
    .equ Z80_PROGRAM_BYTES, Z80ProgramEnd-Z80Program

