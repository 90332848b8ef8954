// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0204B6-$02052A.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0204B6() {  // PauseScene
    // $0204B6  MOVE.B #$1,$FF028A
    g_cpu.pc = 0x0204B6;
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00FF028Au, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x0204BE);
    // $0204BE  CLR.W $FF028C
    g_cpu.pc = 0x0204BE;
    {
        const uint32_t ea = 0x00FF028Cu;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(20, 0x0204C4);
L_0204C4:
    // $0204C4  JSR $0204F4
    g_cpu.pc = 0x0204C4;
    if (m68k_jsr(0x0204C4, 0x0204CA, 0x0204F4, func_0204F4, 20)) return;
    // $0204CA  MOVE #$2300,SR
    g_cpu.pc = 0x0204CA;
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16, 0x0204CE);
    // $0204CE  ADDQ.W #1,$FF028C
    g_cpu.pc = 0x0204CE;
    {
        const uint32_t ea = 0x00FF028Cu;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(20, 0x0204D4);
    // $0204D4  JSR $001000
    g_cpu.pc = 0x0204D4;
    if (m68k_jsr(0x0204D4, 0x0204DA, 0x001000, func_001000, 20)) return;
    // $0204DA  JSR $0204FA
    g_cpu.pc = 0x0204DA;
    if (m68k_jsr(0x0204DA, 0x0204E0, 0x0204FA, func_0204FA, 20)) return;
    // $0204E0  MOVE.W $FF0004,D0
    g_cpu.pc = 0x0204E0;
    {
        const uint16_t v = m68k_read16(0x00FF0004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0204E6);
    // $0204E6  BTST #7,D0
    m68k_btst(g_cpu.d[0], 7);
    m68k_charge(10, 0x0204EA);
    // $0204EA  BEQ.S $0204C4
    m68k_charge(10, m68k_cc_eq() ? 0x0204C4 : 0x0204EC);
    if (m68k_cc_eq()) goto L_0204C4;
    // $0204EC  CLR.B $FF028A
    g_cpu.pc = 0x0204EC;
    m68k_write8(0x00FF028Au, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(20, 0x0204F2);
    // $0204F2  RTS
    m68k_rts(0x0204F2);
    return;
}

void func_0204F4() {  // PauseWait
    // $0204F4  JSR ($009A).W
    g_cpu.pc = 0x0204F4;
    if (m68k_jsr(0x0204F4, 0x0204F8, 0x00009A, func_00009A, 18)) return;
    // $0204F8  RTS
    m68k_rts(0x0204F8);
    return;
}

void func_0204FA() {  // PauseFrame
    // $0204FA  LEA $FF0780,A1
    g_cpu.a[1] = 0x00FF0780u;
    m68k_charge(12, 0x020500);
    // $020500  MOVE.W $FF028C,D1
    g_cpu.pc = 0x020500;
    {
        const uint16_t v = m68k_read16(0x00FF028Cu);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020506);
    // $020506  JSR $0202D2
    g_cpu.pc = 0x020506;
    if (m68k_jsr(0x020506, 0x02050C, 0x0202D2, func_0202D2, 20)) return;
    // $02050C  MOVE.W $FF028C,D0
    g_cpu.pc = 0x02050C;
    {
        const uint16_t v = m68k_read16(0x00FF028Cu);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020512);
    // $020512-$02051A  span of 4, 36 cycles
    if (m68k_span_ready(4, 36)) {
        // $020512  LSR.W #3,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 3));
        // $020514  ANDI.W #$3,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x3u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020518  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $02051A  LEA $02046E,A0
        g_cpu.a[0] = 0x0002046Eu;
        m68k_span_charge(4, 36, 0x020520);
    } else {
        // $020512  LSR.W #3,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 3));
        m68k_charge(12, 0x020514);
        // $020514  ANDI.W #$3,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x3u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020518);
        // $020518  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x02051A);
        // $02051A  LEA $02046E,A0
        g_cpu.a[0] = 0x0002046Eu;
        m68k_charge(12, 0x020520);
    }
    // $020520  MOVE.W 0(A0,D0.W),$FF0242
    g_cpu.pc = 0x020520;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        m68k_write16(0x00FF0242u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(26, 0x020528);
    // $020528  RTS
    m68k_rts(0x020528);
    return;
}

void func_02052A() {  // SceneStep
    // $02052A  ADDQ.W #1,$FF0902
    g_cpu.pc = 0x02052A;
    {
        const uint32_t ea = 0x00FF0902u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(20, 0x020530);
    // $020530  MOVE.W $FF0004,D0
    g_cpu.pc = 0x020530;
    {
        const uint16_t v = m68k_read16(0x00FF0004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020536);
    // $020536  BTST #5,D0
    m68k_btst(g_cpu.d[0], 5);
    m68k_charge(10, 0x02053A);
    // $02053A  BNE.S $020554
    m68k_charge(10, m68k_cc_ne() ? 0x020554 : 0x02053C);
    if (m68k_cc_ne()) goto L_020554;
    // $02053C  MOVE.W #$1E0,D1
    {
        const uint16_t v = 0x1E0u;
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020540);
    // $020540  TST.B $FF0900
    g_cpu.pc = 0x020540;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0900u));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x020546);
    // $020546  BEQ.S $02054C
    m68k_charge(10, m68k_cc_eq() ? 0x02054C : 0x020548);
    if (m68k_cc_eq()) goto L_02054C;
    // $020548  MOVE.W #$78,D1
    {
        const uint16_t v = 0x78u;
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02054C);
L_02054C:
    // $02054C  CMP.W $FF0902,D1
    g_cpu.pc = 0x02054C;
    {
        const uint16_t s = m68k_read16(0x00FF0902u);
        const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_flags_cmp<uint16_t>(d, s);
    }
    m68k_charge(16, 0x020552);
    // $020552  BHI.S $02057E
    m68k_charge(10, m68k_cc_hi() ? 0x02057E : 0x020554);
    if (m68k_cc_hi()) goto L_02057E;
L_020554:
    // $020554  CLR.W $FF0902
    g_cpu.pc = 0x020554;
    {
        const uint32_t ea = 0x00FF0902u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(20, 0x02055A);
    // $02055A  CLR.W $FF0904
    g_cpu.pc = 0x02055A;
    {
        const uint32_t ea = 0x00FF0904u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(20, 0x020560);
    // $020560  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x020562);
    // $020562  MOVE.B $FF0900,D0
    g_cpu.pc = 0x020562;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0900u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x020568);
    // $020568-$02056A  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020568  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        // $02056A  CMPI.W #$8,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x8u);
        }
        m68k_span_charge(2, 12, 0x02056E);
    } else {
        // $020568  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_charge(4, 0x02056A);
        // $02056A  CMPI.W #$8,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x8u);
        }
        m68k_charge(8, 0x02056E);
    }
    // $02056E  BCS.S $020572
    m68k_charge(10, m68k_cc_cs() ? 0x020572 : 0x020570);
    if (m68k_cc_cs()) goto L_020572;
    // $020570  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x020572);
L_020572:
    // $020572  MOVE.B D0,$FF0900
    g_cpu.pc = 0x020572;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00FF0900u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x020578);
    // $020578  JSR $020580
    g_cpu.pc = 0x020578;
    if (m68k_jsr(0x020578, 0x02057E, 0x020580, func_020580, 20)) return;
L_02057E:
    // $02057E  RTS
    m68k_rts(0x02057E);
    return;
}
