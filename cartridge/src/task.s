| Task switch: the task chain runs on a stack of its own; its JSR and RTS sites (flat-capable
| range $004000-$004D89) then use the guest stack instead of native calls.

    .section .r_003F68,"ax"
TaskSwitch:                         | $003F68
    move.l  sp,(SavedSP).w
    lea     (TaskStackTop).w,sp
    move.l  #TaskReturn,-(sp)
    move.l  #TaskFinish,-(sp)
    jmp     (TaskEntry).l

    .section .r_004000,"ax"
TaskTick:                           | $004000
    addq.w  #1,(TaskTicks).w
    rts

    .section .r_004088,"ax"
TaskReturn:                         | $004088 back on the main stack
    movea.l (SavedSP).w,sp
    rts

    .section .r_004406,"ax"
TaskEntry:                          | $004406
    move.w  (TaskState).w,d0
    addq.w  #1,d0
    move.w  d0,(TaskState).w
    jsr     (TaskDivide).l          | $004410
TaskResume:                         | $004416 the JSR's return address
    clr.w   (TaskScratch).w
    addq.w  #1,(TaskTicks).w
    rts                             | $00441E

    .section .r_0048F2,"ax"
TaskDivide:                         | $0048F2
    move.w  (DivisorWord).w,d1
    move.l  (VintCount).w,d0
    addi.l  #1000,d0
    lsl.l   #4,d0
    divu.w  d1,d0
    move.l  d0,(DivResult).w
    moveq   #0,d2
    move.w  d0,d2
    rts

    .section .r_004B00,"ax"
TaskFinish:                         | $004B00
    move.w  (TaskState).w,d0
    move.w  d0,(TaskScratch).w
    move.w  (TaskTicks).w,d1
    add.w   d1,(TaskScratch).w
    rts

    .section .r_004D80,"ax"
TaskLast:                           | $004D80 the range's last routine
    move.w  (TaskState).w,d0
    move.w  d0,(TaskScratch).w
    rts                             | $004D88
TaskAfter:                          | $004D8A first routine past the range
    addq.w  #1,(TaskTicks).w
    rts
