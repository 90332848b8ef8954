// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0200F2-$02017C.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0200F2() {  // ShowPads
    // $0200F2  MOVE.W $FF0004,D0
    g_cpu.pc = 0x0200F2;
    {
        const uint16_t v = m68k_read16(0x00FF0004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0200F8);
    // $0200F8  BTST #11,D0
    m68k_btst(g_cpu.d[0], 11);
    m68k_charge(10, 0x0200FC);
    // $0200FC  BEQ.S $020106
    m68k_charge(10, m68k_cc_eq() ? 0x020106 : 0x0200FE);
    if (m68k_cc_eq()) goto L_020106;
    // $0200FE  EORI.B #$1,$FF0280
    g_cpu.pc = 0x0200FE;
    {
        const uint32_t ea = 0x00FF0280u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        const uint8_t r = static_cast<uint8_t>(v ^ 0x1u);
        m68k_flags_logic<uint8_t>(r);
        m68k_write8(ea, r);
    }
    m68k_charge(24, 0x020106);
L_020106:
    // $020106  BTST #8,D0
    m68k_btst(g_cpu.d[0], 8);
    m68k_charge(10, 0x02010A);
    // $02010A  BEQ.S $020114
    m68k_charge(10, m68k_cc_eq() ? 0x020114 : 0x02010C);
    if (m68k_cc_eq()) goto L_020114;
    // $02010C  MOVE.B #$1,$FF0281
    g_cpu.pc = 0x02010C;
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00FF0281u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x020114);
L_020114:
    // $020114  BTST #9,D0
    m68k_btst(g_cpu.d[0], 9);
    m68k_charge(10, 0x020118);
    // $020118  BEQ.S $020122
    m68k_charge(10, m68k_cc_eq() ? 0x020122 : 0x02011A);
    if (m68k_cc_eq()) goto L_020122;
    // $02011A  MOVE.B #$2,$FF0281
    g_cpu.pc = 0x02011A;
    {
        const uint8_t v = 0x2u;
        m68k_write8(0x00FF0281u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x020122);
L_020122:
    // $020122  BTST #10,D0
    m68k_btst(g_cpu.d[0], 10);
    m68k_charge(10, 0x020126);
    // $020126  BEQ.S $020130
    m68k_charge(10, m68k_cc_eq() ? 0x020130 : 0x020128);
    if (m68k_cc_eq()) goto L_020130;
    // $020128  MOVE.B #$3,$FF0281
    g_cpu.pc = 0x020128;
    {
        const uint8_t v = 0x3u;
        m68k_write8(0x00FF0281u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x020130);
L_020130:
    // $020130  MOVE.W #$9202,D1
    {
        const uint16_t v = 0x9202u;
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020134);
    // $020134  BTST #0,$FF0280
    g_cpu.pc = 0x020134;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0280u));
        m68k_btst(v, 0);
    }
    m68k_charge(20, 0x02013C);
    // $02013C  BEQ.S $020142
    m68k_charge(10, m68k_cc_eq() ? 0x020142 : 0x02013E);
    if (m68k_cc_eq()) goto L_020142;
    // $02013E  MOVE.W #$9200,D1
    {
        const uint16_t v = 0x9200u;
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020142);
L_020142:
    // $020142  MOVE.W D1,$FF0288
    g_cpu.pc = 0x020142;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0288u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020148);
    // $020148  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x02014A);
    // $02014A  MOVE.B $FF0281,D0
    g_cpu.pc = 0x02014A;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0281u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x020150);
    // $020150-$020152  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020150  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $020152  LEA $02046E,A0
        g_cpu.a[0] = 0x0002046Eu;
        m68k_span_charge(2, 16, 0x020158);
    } else {
        // $020150  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x020152);
        // $020152  LEA $02046E,A0
        g_cpu.a[0] = 0x0002046Eu;
        m68k_charge(12, 0x020158);
    }
    // $020158  MOVE.W 0(A0,D0.W),$FF0242
    g_cpu.pc = 0x020158;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        m68k_write16(0x00FF0242u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(26, 0x020160);
    // $020160  MOVE.W $FF0010,D0
    g_cpu.pc = 0x020160;
    {
        const uint16_t v = m68k_read16(0x00FF0010u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020166);
    // $020166  BEQ.S $02017A
    m68k_charge(10, m68k_cc_eq() ? 0x02017A : 0x020168);
    if (m68k_cc_eq()) goto L_02017A;
    // $020168  BPL.S $020174
    m68k_charge(10, m68k_cc_pl() ? 0x020174 : 0x02016A);
    if (m68k_cc_pl()) goto L_020174;
    // $02016A  MOVE.B #$1,$FF0282
    g_cpu.pc = 0x02016A;
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00FF0282u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x020172);
    // $020172  BRA.S $02017A
    m68k_charge(10, 0x02017A);
    goto L_02017A;
L_020174:
    // $020174  CLR.B $FF0282
    g_cpu.pc = 0x020174;
    m68k_write8(0x00FF0282u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(20, 0x02017A);
L_02017A:
    // $02017A  RTS
    m68k_rts(0x02017A);
    return;
}

void func_02017C() {  // ShowScroll
    // $02017C-$020182  span of 2, 24 cycles
    if (m68k_span_ready(2, 24)) {
        // $02017C  LEA $FF0400,A1
        g_cpu.a[1] = 0x00FF0400u;
        // $020182  LEA $020476,A0
        g_cpu.a[0] = 0x00020476u;
        m68k_span_charge(2, 24, 0x020188);
    } else {
        // $02017C  LEA $FF0400,A1
        g_cpu.a[1] = 0x00FF0400u;
        m68k_charge(12, 0x020182);
        // $020182  LEA $020476,A0
        g_cpu.a[0] = 0x00020476u;
        m68k_charge(12, 0x020188);
    }
    // $020188  MOVE.W $FF0008,D0
    g_cpu.pc = 0x020188;
    {
        const uint16_t v = m68k_read16(0x00FF0008u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x02018E);
    // $02018E  NEG.W D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_sub<uint16_t>(0, v);
        m68k_set_d16(0, r);
    }
    m68k_charge(4, 0x020190);
    // $020190  MOVE.W ($F628).W,D1
    g_cpu.pc = 0x020190;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020194);
    // $020194-$020196  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020194  LSR.W #1,D1
        m68k_set_d<uint16_t>(1, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 1));
        // $020196  NEG.W D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(1, r);
        }
        m68k_span_charge(2, 12, 0x020198);
    } else {
        // $020194  LSR.W #1,D1
        m68k_set_d<uint16_t>(1, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 1));
        m68k_charge(8, 0x020196);
        // $020196  NEG.W D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(1, r);
        }
        m68k_charge(4, 0x020198);
    }
    // $020198  MOVE.W ($F628).W,D2
    g_cpu.pc = 0x020198;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02019C);
    // $02019C-$02019E  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02019C  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $02019E  MOVE.W #$DF,D7
        {
            const uint16_t v = 0xDFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 12, 0x0201A2);
    } else {
        // $02019C  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x02019E);
        // $02019E  MOVE.W #$DF,D7
        {
            const uint16_t v = 0xDFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0201A2);
    }
L_0201A2:
    // $0201A2  MOVE.W D0,(A1)+
    g_cpu.pc = 0x0201A2;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0201A4);
    // $0201A4-$0201A6  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $0201A4  MOVEQ #0,D5
        g_cpu.d[5] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $0201A6  CMPI.W #$90,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_flags_cmp<uint16_t>(v, 0x90u);
        }
        m68k_span_charge(2, 12, 0x0201AA);
    } else {
        // $0201A4  MOVEQ #0,D5
        g_cpu.d[5] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x0201A6);
        // $0201A6  CMPI.W #$90,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_flags_cmp<uint16_t>(v, 0x90u);
        }
        m68k_charge(8, 0x0201AA);
    }
    // $0201AA  BCS.S $0201BA
    m68k_charge(10, m68k_cc_cs() ? 0x0201BA : 0x0201AC);
    if (m68k_cc_cs()) goto L_0201BA;
    // $0201AC-$0201B4  span of 4, 20 cycles
    if (m68k_span_ready(4, 20)) {
        // $0201AC  MOVE.W D3,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(4, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0201AE  ADD.W D2,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        // $0201B0  ANDI.W #$1F,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(4, r);
        }
        // $0201B4  ADD.W D4,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_span_charge(4, 20, 0x0201B6);
    } else {
        // $0201AC  MOVE.W D3,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(4, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x0201AE);
        // $0201AE  ADD.W D2,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x0201B0);
        // $0201B0  ANDI.W #$1F,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(4, r);
        }
        m68k_charge(8, 0x0201B4);
        // $0201B4  ADD.W D4,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x0201B6);
    }
    // $0201B6  MOVE.W 0(A0,D4.W),D5
    g_cpu.pc = 0x0201B6;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[4])));
        m68k_set_d16(5, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(14, 0x0201BA);
L_0201BA:
    // $0201BA  ADD.W D1,D5
    {
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t d = static_cast<uint16_t>(g_cpu.d[5]);
        m68k_set_d<uint16_t>(5, m68k_add<uint16_t>(d, s));
    }
    m68k_charge(4, 0x0201BC);
    // $0201BC  MOVE.W D5,(A1)+
    g_cpu.pc = 0x0201BC;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0201BE);
    // $0201BE  ADDQ.W #1,D3
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(3, r);
    }
    m68k_charge(4, 0x0201C0);
    // $0201C0  DBF D7,$0201A2
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0201A2 : 0x0201C4);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0201A2;
    // $0201C4  RTS
    m68k_rts(0x0201C4);
    return;
}
