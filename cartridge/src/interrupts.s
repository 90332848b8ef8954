| Interrupt handlers and the register-indirect call site.

    .section .r_01AC72,"ax"
VintHandler:                        | $01AC72 level 6
    tst.b   (HandlerScenario).w
    bne.s   1f
    movem.l d0-d1/a0-a1,-(sp)
    addq.l  #1,(VintCount).w
    move.w  (VDP_CTRL).l,d0
    jsr     (VintWork).l
    movem.l (sp)+,d0-d1/a0-a1
    rte
1:  jmp     (VintScenario).l

    .section .r_01ACB2,"ax"
HintHandler:                        | $01ACB2 level 4
    addq.w  #1,(HintCount).w
    jmp     (HintRaster).l

    .section .r_01B09E,"ax"
CallA0:                             | $01B09E
    jsr     (a0)
    rts

VintWork:                           | V scroll of plane A from the scroll calculation
    move.l  #0x40000010,(VDP_CTRL).l
    move.w  (ScrollCalc+2).l,d0
    move.w  d0,(VDP_DATA).l
    jsr     (ShowVint).l
    rts

VintScenario:                       | scenarios that run inside the VINT handler
    move.b  (HandlerScenario).w,d0
    cmpi.b  #SC_U_HANDLER,d0
    bne.s   1f
    clr.b   (HandlerScenario).w
    jmp     (UHandler).l
1:  cmpi.b  #SC_F_TAILRUN,d0
    bne.s   2f
    jmp     (TailSelf).l
2:  cmpi.b  #SC_F_REGLOOP,d0
    bne.s   3f
    jmp     (RegLoop).l
3:  cmpi.b  #SC_F_BUSLOOP,d0
    bne.s   4f
    jmp     (BusLoop).l
4:  cmpi.b  #SC_F_MAILBOX,d0
    bne.s   5f
    jmp     (MailboxLoop).l
5:  clr.b   (HandlerScenario).w
    rte
