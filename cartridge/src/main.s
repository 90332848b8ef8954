| Per-frame work of the main path, the scenario dispatcher and the routines around them.

    .section .r_001000,"ax"
ReadPad:                            | pad 1; a six-button pad adds X, Y, Z, Mode in bits 8-11
    lea     (IO_DATA1).l,a0
    move.b  #0x40,(a0)              | TH high: C B R L D U
    nop
    nop
    move.b  (a0),d0
    move.b  #0x00,(a0)              | TH low: Start A
    nop
    nop
    move.b  (a0),d1
    move.b  #0x40,(a0)              | six-button pads count TH pulses: two more
    nop
    nop
    move.b  #0x00,(a0)
    nop
    nop
    move.b  #0x40,(a0)
    nop
    nop
    move.b  #0x00,(a0)              | third low: 0000 in bits 3-0 on a six-button pad
    nop
    nop
    move.b  (a0),d2
    move.b  #0x40,(a0)              | fourth high: Mode X Y Z
    nop
    nop
    move.b  (a0),d3
    move.b  #0x00,(a0)
    nop
    nop
    move.b  #0x40,(a0)
    moveq   #0,d4
    andi.b  #0x0F,d2
    bne.s   5f
    not.b   d3
    btst    #2,d3
    beq.s   1f
    ori.w   #0x0100,d4              | X
1:  btst    #1,d3
    beq.s   2f
    ori.w   #0x0200,d4              | Y
2:  btst    #0,d3
    beq.s   3f
    ori.w   #0x0400,d4              | Z
3:  btst    #3,d3
    beq.s   5f
    ori.w   #0x0800,d4              | Mode
5:  andi.w  #0x003F,d0
    andi.w  #0x0030,d1
    lsl.w   #2,d1
    or.w    d1,d0
    not.b   d0                      | the port reads 0 for a pressed button
    or.w    d4,d0
    move.w  (PadHeld).l,d1
    move.w  d0,(PadHeld).l
    eor.w   d0,d1
    and.w   d0,d1
    move.w  d1,(PadPressed).l
    rts

FrameWork:
    jsr     (ObjPhysics).l
    jsr     (Collide).l
    jsr     (ScrollCalcR).l
    jsr     (StateMix).l
    jsr     (Counters).l
    jsr     (PlcUpdate).l
    jsr     (MathMix).l
    move.l  d0,(MathResult).l
    jsr     (Checksum).l
    move.l  d1,(SumResult).l
    jsr     (TaskTick).l
    jsr     (TaskLast).l
    jsr     (TaskAfter).l
    move.w  #7,(DivisorWord).w
    jsr     (TaskSwitch).l
    lea     (ObjectUpdate).l,a0
    jsr     (CallA0).l
    move.w  (FrameCount).w,d0
    lea     (BlitBuffer).l,a1
    jsr     (BlitWords).l
    jsr     (VdpUpdate).l
    jsr     (ShowFrame).l
    jsr     (SoundRequest).l
    jsr     (ShowIdle).l
    rts

ObjectUpdate:                       | the player follows the pad's directions
    move.w  (PadHeld).l,d0
    moveq   #0,d1
    btst    #3,d0
    beq.s   1f
    addq.w  #1,d1
1:  btst    #2,d0
    beq.s   2f
    subq.w  #1,d1
2:  move.w  d1,(PlayerXVel).l
    add.w   d1,(PlayerX).l
    moveq   #0,d1
    btst    #1,d0
    beq.s   3f
    addq.w  #1,d1
3:  btst    #0,d0
    beq.s   4f
    subq.w  #1,d1
4:  move.w  d1,(PlayerYVel).l
    add.w   d1,(PlayerY).l
    rts

VdpUpdate:                          | plane A follows the player horizontally
    move.w  (PlayerX).l,d0
    neg.w   d0
    move.w  d0,(ScrollX).w
    move.l  #0x7C000003,(VDP_CTRL).l  | VRAM write $FC00: H scroll of line 0
    move.w  d0,(VDP_DATA).l
    move.w  d0,(VDP_DATA).l
    rts

BlitWords:                          | four words of d0 from a1 on
    movem.l d2-d3,-(sp)
    move.w  d0,d2
    move.w  d0,d3
    not.w   d3
BlitWordsInner:                     | entered by the interior-label scenario, past the push
    move.w  d2,(a1)+
    move.w  d3,(a1)+
    move.w  d2,(a1)+
    move.w  d3,(a1)+
    movem.l (sp)+,d2-d3
    rts

RunScenario:                        | d0.b = scenario number
    andi.w  #0x00FF,d0
    cmpi.w  #SC_COUNT,d0
    bcc.s   1f
    add.w   d0,d0
    add.w   d0,d0
    lea     (ScenarioTable).l,a1
    movea.l 0(a1,d0.w),a0
    jsr     (CallA0).l
1:  rts

ScNone:
    rts

    .balign 4
ScenarioTable:
    .long   ScNone, ScWaits, ScStatus, ScMailbox, ScStack, ScRamCode
    .long   ScUClean, ScUPop, ScURefused, ScUInterior, ScUBraw, ScSetHandler
    .long   ScNone, ScNone, ScNone, ScNone
    .long   ScLineA, ScDiv0, ScRecurse, ScSetHandler, ScSetHandler, ScSetHandler, ScSetHandler
