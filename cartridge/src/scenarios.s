| Test scenarios picked by the selector byte. Routines marked "untranslated" have no translated
| routine on purpose: the runtime reaches them as dispatch misses.

    .section .r_002000,"ax"
ScWaits:                            | every short wait once; each stores an SR with mask 7
    jsr     (WaitVintFall).w
    jsr     (WaitVint3).w
    jsr     (WaitVint4).w
    jsr     (WaitVintPair).l
    addq.w  #5,(WaitPasses).w
    move.l  (VintCount).w,(ScenarioResult).w
    rts

ScStatus:                           | poll the VDP status until the next vertical blank
    move.w  #0x2400,sr              | the raster bands' HINTs would break the run of reads
    moveq   #0,d1
1:  addq.l  #1,d1
    move.w  (VDP_CTRL).l,d0
    andi.w  #0x0008,d0
    bne.s   1b
2:  addq.l  #1,d1
    move.w  (VDP_CTRL).l,d0
    andi.w  #0x0008,d0
    beq.s   2b
    move.l  d1,(PollCount).w
    move.w  #0x2300,sr
    rts

ScMailbox:                          | post a command with the Z80 held in reset, wait for its answer
    move.w  #0x2700,sr              | no handler between the polls
    move.w  #0x0100,(Z80_BUSREQ).l
1:  btst    #0,(Z80_BUSREQ).l
    bne.s   1b
    move.b  #1,(Z80_MAILBOX).l
    move.w  #0x0000,(Z80_RESET).l
    move.w  #0x0000,(Z80_BUSREQ).l
    moveq   #0,d1
2:  addq.l  #1,d1
    tst.b   (Z80_MAILBOX).l
    bne.s   2b
    move.l  d1,(PollCount).w
    move.w  #0x0100,(Z80_RESET).l
    move.w  #0x2300,sr              | the VINT held back is taken now
    rts

ScStack:                            | a callee that leaves one long more on the stack
    move.l  sp,(StackProbe).w
    jsr     (PushExtra).l
    movea.l (StackProbe).w,sp
    rts

PushExtra:
    move.l  d0,-(sp)
    rts

ScRamCode:                          | copy stubs and a routine into RAM, call each
    lea     (RamTemplate).l,a0
    lea     (RamCode).w,a1
    moveq   #(RamTemplateEnd-RamTemplate)/2-1,d7
1:  move.w  (a0)+,(a1)+
    dbra    d7,1b
    lea     (RamCode).w,a0          | JMP abs.L to a translated routine
    jsr     (CallA0).l
    lea     (RamCode+6).w,a0        | JMP abs.W to the stub above
    jsr     (CallA0).l
    lea     (RamCode+10).w,a0       | JMP abs.W to a low ROM routine
    jsr     (CallA0).l
    lea     (RamCode+14).w,a0       | real code: runs on the interpreter
    jsr     (CallA0).l
    move.w  (RamCodeHits).w,(ScenarioResult).w
    rts

RamTemplate:                        | copied to $FFF900, never run from ROM
    jmp     (Counters).l
    jmp     (RamCode).w
    jmp     (BumpPlc).w
    addq.w  #1,(RamCodeHits).w
    moveq   #5,d0
    rts
RamTemplateEnd:

ScUClean:
    lea     (UClean).l,a0
    jsr     (CallA0).l
    rts

ScUPop:
    lea     (UPop).l,a0
    jsr     (CallA0).l
    rts

ScURefused:
    lea     (URefused).l,a0
    jsr     (CallA0).l
    rts

ScUInterior:                        | a computed call past the routine's prologue
    move.w  #0x1234,d2
    move.w  #0x5678,d3
    lea     (BlitBuffer).l,a1
    lea     (BlitWordsInner).l,a0
    jsr     (a0)
    rts

ScUBraw:                            | a computed call into a BRA.W jump table
    lea     (UJumpTable+4).l,a0
    jsr     (CallA0).l
    rts

ScSetHandler:                       | the VINT handler runs this scenario
    move.b  (ScenarioActive).w,(HandlerScenario).w
    rts

ScLineA:
    moveq   #0,d0
    .word   0xA5A5                  | line-A opcode: stops the run
    rts

ScDiv0:
    clr.w   (DivisorWord).w
    jsr     (TaskDivide).l          | divides by the zero just stored
    rts

ScRecurse:
    jsr     (Recurse).l
    rts

Recurse:                            | endless calls: the native stack runs away
    lea     (RecurseStack).w,sp
    bsr.w   Recurse
    rts

TailSelf:                           | endless jumps to itself within one frame (from VINT)
    jmp     (TailSelf).l

RegLoop:                            | register-only loop inside the VINT handler
    addq.l  #1,d0
    bra.s   RegLoop

BusLoop:                            | memory loop inside the VINT handler
    move.w  (SpinSrc).w,(SpinDst).w
    bra.s   BusLoop

MailboxLoop:                        | the VINT handler waits for an answer the Z80 never gives
    move.b  (Z80_MAILBOX).l,(MailboxCopy).w
    cmpi.b  #0x5A,(MailboxCopy).w
    bne.s   MailboxLoop
    rte

| ---- untranslated ----------------------------------------------------------------------
UClean:                             | returns cleanly
    addq.w  #1,(CleanHits).w
    moveq   #1,d0
    rts

UPop:                               | pops its own return address
    move.l  (sp)+,d1
    addq.w  #1,(PopHits).w
    rts

URefused:                           | an instruction the interpreter refuses
    moveq   #2,d0
    illegal
    rts

UJumpTable:                         | BRA.W entries
    bra.w   UClean
    bra.w   URefused

UHandler:                           | VINT handler body without a translated routine
    addq.w  #1,(HandlerHits).w
    addq.l  #1,(VintCount).w
    rte
