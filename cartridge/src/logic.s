| Game logic of the main path, at the addresses the translated routines are known by.

    .section .r_0148CA,"ax"
PlcUpdate:                          | $0148CA
    move.w  (PlcCue).w,d0
    jsr     (PlcStep).l
    move.w  d0,(PlcCue).w
    jsr     (PlcCheck).l
    move.w  d1,(ScrollCalc+6).l
    rts

    .section .r_014B0C,"ax"
PlcStep:                            | $014B0C
    addq.w  #1,d0
    andi.w  #0x00FF,d0
    rts

    .section .r_014BD0,"ax"
PlcCheck:                           | $014BD0
    move.w  (FrameCount).w,d1
    lsr.w   #8,d1
    rts

    .section .r_01640A,"ax"
Combine:                            | $01640A d0.b type, d1 x, d2 y -> d0.l
    andi.l  #0x000000FF,d0
    swap    d0
    lsl.l   #8,d0
    or.w    d1,d0
    eor.w   d2,d0
    rts

    .section .r_016450,"ax"
Z80Load:                            | $016450 copy the sound program into Z80 RAM and start it
    move.w  #0x0100,(Z80_BUSREQ).l
    move.w  #0x0100,(Z80_RESET).l
1:  btst    #0,(Z80_BUSREQ).l
    bne.s   1b
    lea     (Z80Program).l,a0
    lea     (Z80_RAM).l,a1
    move.w  #Z80_PROGRAM_BYTES-1,d7
2:  move.b  (a0)+,(a1)+
    dbra    d7,2b
    move.w  #0x0000,(Z80_RESET).l
    move.w  #0x0000,(Z80_BUSREQ).l
    move.w  #0x0100,(Z80_RESET).l
    rts

    .section .r_016A16,"ax"
StateMix:                           | $016A16
    move.b  (GameMode).l,d0
    addq.b  #1,d0
    move.b  d0,(Obj0State).l
    move.w  (FrameCount).w,d1
    move.w  d1,(PlayerInertia).l
    move.l  (VintCount).w,d2
    ext.l   d1
    add.l   d1,d2
    move.l  d2,(MixResult).l
    move.b  (PadHeld+1).l,(PlayerStatus).l
    move.w  (PlayerX).l,(PlayerRoutine).l
    rts

    .section .r_01CAF8,"ax"
Collide:                            | $01CAF8
    lea     (ObjTable).l,a2
    moveq   #3,d7
1:  move.b  (a2),d0
    beq.s   2f
    jsr     (ObjMove).l
    move.b  1(a2),d0
    jsr     (ObjAnim).l
2:  lea     16(a2),a2
    dbra    d7,1b
    rts

    .section .r_01CB76,"ax"
ObjMove:                            | $01CB76 a2 = object
    move.w  6(a2),d0
    add.w   d0,2(a2)
    move.w  8(a2),d0
    add.w   d0,4(a2)
    move.b  (a2),d1
    subq.w  #1,10(a2)
    bne.s   1f
    move.w  #60,10(a2)
    neg.w   6(a2)
    neg.w   8(a2)
    addq.b  #1,12(a2)
1:  move.b  d1,13(a2)
    rts

    .section .r_01CBFE,"ax"
ObjAnim:                            | $01CBFE d0.b = type
    move.b  d0,(PhysByte).w
    addq.b  #1,(PhysByte2).w
    rts

    .section .r_01DE3A,"ax"
ObjPhysics:                         | $01DE3A
    lea     (ObjTable).l,a2
    lea     (ObjResults).l,a3
    move.b  1(a2),d0
    jsr     (ClampX).l
    jsr     (ClampY).l
    jsr     (Combine).l
    move.l  d0,(a3)+
    lea     16(a2),a2
    move.b  1(a2),d0
    jsr     (ClampX).l
    jsr     (ClampY).l
    jsr     (Combine).l
    move.l  d0,(a3)+
    lea     16(a2),a2
    move.b  1(a2),d0
    jsr     (ClampX).l
    jsr     (ClampY).l
    jsr     (Combine).l
    move.l  d0,(a3)+
    lea     16(a2),a2
    move.b  1(a2),d0
    jsr     (ClampX).l
    jsr     (ClampY).l
    jsr     (Combine).l
    move.l  d0,(a3)+
    move.b  (Obj0State).l,d0
    jsr     (Combine).l
    move.l  d0,(a3)+
    rts

    .section .r_01DF9C,"ax"
ClampX:                             | $01DF9C a2 = object -> d1 = x clamped
    lea     (ClampTable).l,a0
    movea.l a2,a1
    move.w  2(a1),d1
    cmp.w   (a0),d1
    bls.s   1f
    move.w  (a0),d1
1:  rts

    .section .r_01DFD6,"ax"
ClampY:                             | $01DFD6 a2 = object -> d2 = y clamped
    lea     (ClampTable).l,a0
    movea.l a2,a1
    move.w  4(a1),d2
    cmp.w   2(a0),d2
    bls.s   1f
    move.w  2(a0),d2
1:  rts
ClampTable:
    .word   319, 223

    .section .r_01E53A,"ax"
MathMix:                            | $01E53A register arithmetic over the object table
    lea     (ObjTable).l,a2
    moveq   #0,d0
    moveq   #0,d1
    move.w  2(a2),d2
    add.w   d2,d0
    lsl.w   #1,d0
    move.w  4(a2),d3
    add.w   d3,d1
    swap    d1
    move.w  18(a2),d2
    sub.w   d2,d0
    ext.l   d0
    add.l   d0,d1
    move.w  20(a2),d3
    eor.w   d3,d0
    asr.w   #2,d0
    move.w  34(a2),d4
    add.w   d4,d1
    add.l   d1,d0
    rts

    .section .r_01EF9C,"ax"
Counters:                           | $01EF9C
    move.w  (FrameCount).w,d0
    move.l  (VintCount).w,d1
    sub.w   d1,d0
    move.w  d0,(ScrollCalc+2).l
    rts

    .section .r_03C0BC,"ax"
Checksum:                           | $03C0BC -> d1
    lea     (ObjTable).l,a0
    moveq   #0,d0
    moveq   #0,d1
    move.b  (a0),d2
    add.b   d2,d0
    lsl.w   #4,d0
    move.l  12(a0),d3
    add.l   d3,d1
    swap    d1
    move.b  16(a0),d2
    eor.b   d2,d0
    add.w   d0,d1
    move.l  28(a0),d3
    add.l   d3,d1
    rts

    .section .r_06E258,"ax"
ScrollCalcR:                        | $06E258
    move.b  (PadHeld+1).l,d0
    andi.w  #0x000C,d0
    lsl.w   #2,d0
    move.w  d0,(ScrollCalc).l
    move.b  (Obj0State).l,d1
    ext.w   d1
    add.w   d0,d1
    neg.w   d1
    move.w  d1,(ScrollCalc+2).l
    move.b  (PlayerStatus).l,d2
    moveq   #0,d3
    move.b  d2,d3
    move.w  d3,(ScrollCalc+4).l
    rts

    .section .r_06EC4C,"ax"
PadInit:                            | $06EC4C pad ports and PSG silence
    moveq   #0x40,d0
    move.b  d0,(IO_CTRL1).l
    move.b  d0,(IO_CTRL2).l
    move.b  d0,(IO_CTRL3).l
    move.b  d0,(IO_DATA1).l
    move.b  d0,(IO_DATA2).l
    move.b  #0x9F,(PSG_PORT).l
    move.b  #0xBF,(PSG_PORT).l
    move.b  #0xDF,(PSG_PORT).l
    move.b  #0xFF,(PSG_PORT).l
    jmp     (ShowInit).l

    .section .r_074C4E,"ax"
WaitVintPair:                       | $074C4E two waits in a row
    stop    #0x2711
WaitVintLate:                       | $074C52
    stop    #0x2712
    rts

    .section .r_0B5B34,"ax"
SoundRequest:                       | $0B5B34 a newly pressed B, C, A or Start asks for a sound
    move.w  (PadPressed).l,d0
    andi.w  #0x00F0,d0
    beq.s   1f
    lsr.w   #4,d0
    move.w  #0x0100,(Z80_BUSREQ).l
2:  btst    #0,(Z80_BUSREQ).l
    bne.s   2b
    move.b  d0,(Z80_MAILBOX).l
    move.w  #0x0000,(Z80_BUSREQ).l
    move.b  d0,(SoundCmd).w
    addq.b  #1,(SoundSent).w
    jsr     (SaveBest).l
1:  rts
