// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0200D4-$02015E.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0200D4() {  // ShowPads
    // $0200D4  MOVE.W $FF0004,D0
    {
        const uint16_t v = m68k_read16(0x00FF0004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0200DA  BTST #11,D0
    m68k_btst(g_cpu.d[0], 11);
    m68k_charge(10);
    // $0200DE  BEQ.S $0200E8
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0200E8;
    // $0200E0  EORI.B #$1,$FF0280
    {
        const uint32_t ea = 0x00FF0280u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        const uint8_t r = static_cast<uint8_t>(v ^ 0x1u);
        m68k_flags_logic<uint8_t>(r);
        m68k_write8(ea, r);
    }
    m68k_charge(24);
L_0200E8:
    // $0200E8  BTST #8,D0
    m68k_btst(g_cpu.d[0], 8);
    m68k_charge(10);
    // $0200EC  BEQ.S $0200F6
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0200F6;
    // $0200EE  MOVE.B #$1,$FF0281
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00FF0281u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
L_0200F6:
    // $0200F6  BTST #9,D0
    m68k_btst(g_cpu.d[0], 9);
    m68k_charge(10);
    // $0200FA  BEQ.S $020104
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_020104;
    // $0200FC  MOVE.B #$2,$FF0281
    {
        const uint8_t v = 0x2u;
        m68k_write8(0x00FF0281u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
L_020104:
    // $020104  BTST #10,D0
    m68k_btst(g_cpu.d[0], 10);
    m68k_charge(10);
    // $020108  BEQ.S $020112
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_020112;
    // $02010A  MOVE.B #$3,$FF0281
    {
        const uint8_t v = 0x3u;
        m68k_write8(0x00FF0281u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
L_020112:
    // $020112  MOVE.W #$9202,D1
    {
        const uint16_t v = 0x9202u;
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $020116  BTST #0,$FF0280
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0280u));
        m68k_btst(v, 0);
    }
    m68k_charge(20);
    // $02011E  BEQ.S $020124
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_020124;
    // $020120  MOVE.W #$9200,D1
    {
        const uint16_t v = 0x9200u;
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
L_020124:
    // $020124  MOVE.W D1,$C00004
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $02012A  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
    // $02012C  MOVE.B $FF0281,D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0281u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $020132-$020134  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020132  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $020134  LEA $0203E0,A0
        g_cpu.a[0] = 0x000203E0u;
        m68k_span_charge(2, 16);
    } else {
        // $020132  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
        // $020134  LEA $0203E0,A0
        g_cpu.a[0] = 0x000203E0u;
        m68k_charge(12);
    }
    // $02013A  MOVE.W 0(A0,D0.W),$FF0242
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        m68k_write16(0x00FF0242u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(26);
    // $020142  MOVE.W $FF0010,D0
    {
        const uint16_t v = m68k_read16(0x00FF0010u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $020148  BEQ.S $02015C
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_02015C;
    // $02014A  BPL.S $020156
    m68k_charge(10);
    if (m68k_cc_pl()) goto L_020156;
    // $02014C  MOVE.B #$1,$FF0282
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00FF0282u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $020154  BRA.S $02015C
    m68k_charge(10);
    goto L_02015C;
L_020156:
    // $020156  CLR.B $FF0282
    m68k_write8(0x00FF0282u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(20);
L_02015C:
    // $02015C  RTS
    m68k_rts();
    return;
}

void func_02015E() {  // ShowScroll
    // $02015E  MOVE.L #$7C000003,$C00004
    {
        const uint32_t v = 0x7C000003u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $020168-$02016E  span of 2, 24 cycles
    if (m68k_span_ready(2, 24)) {
        // $020168  LEA $C00000,A1
        g_cpu.a[1] = 0x00C00000u;
        // $02016E  LEA $0203E8,A0
        g_cpu.a[0] = 0x000203E8u;
        m68k_span_charge(2, 24);
    } else {
        // $020168  LEA $C00000,A1
        g_cpu.a[1] = 0x00C00000u;
        m68k_charge(12);
        // $02016E  LEA $0203E8,A0
        g_cpu.a[0] = 0x000203E8u;
        m68k_charge(12);
    }
    // $020174  MOVE.W $FF0008,D0
    {
        const uint16_t v = m68k_read16(0x00FF0008u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $02017A  NEG.W D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_sub<uint16_t>(0, v);
        m68k_set_d16(0, r);
    }
    m68k_charge(4);
    // $02017C  MOVE.W ($F628).W,D1
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020180-$020182  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020180  LSR.W #1,D1
        m68k_set_d<uint16_t>(1, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 1));
        // $020182  NEG.W D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(1, r);
        }
        m68k_span_charge(2, 12);
    } else {
        // $020180  LSR.W #1,D1
        m68k_set_d<uint16_t>(1, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 1));
        m68k_charge(8);
        // $020182  NEG.W D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(1, r);
        }
        m68k_charge(4);
    }
    // $020184  MOVE.W ($F628).W,D2
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020188-$02018A  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020188  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $02018A  MOVE.W #$DF,D7
        {
            const uint16_t v = 0xDFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 12);
    } else {
        // $020188  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4);
        // $02018A  MOVE.W #$DF,D7
        {
            const uint16_t v = 0xDFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
    }
L_02018E:
    // $02018E  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $020190-$020192  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020190  MOVEQ #0,D5
        g_cpu.d[5] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $020192  CMPI.W #$90,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_flags_cmp<uint16_t>(v, 0x90u);
        }
        m68k_span_charge(2, 12);
    } else {
        // $020190  MOVEQ #0,D5
        g_cpu.d[5] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4);
        // $020192  CMPI.W #$90,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_flags_cmp<uint16_t>(v, 0x90u);
        }
        m68k_charge(8);
    }
    // $020196  BCS.S $0201A6
    m68k_charge(10);
    if (m68k_cc_cs()) goto L_0201A6;
    // $020198-$0201A0  span of 4, 20 cycles
    if (m68k_span_ready(4, 20)) {
        // $020198  MOVE.W D3,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(4, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02019A  ADD.W D2,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        // $02019C  ANDI.W #$1F,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(4, r);
        }
        // $0201A0  ADD.W D4,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_span_charge(4, 20);
    } else {
        // $020198  MOVE.W D3,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(4, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4);
        // $02019A  ADD.W D2,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
        // $02019C  ANDI.W #$1F,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(4, r);
        }
        m68k_charge(8);
        // $0201A0  ADD.W D4,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
    }
    // $0201A2  MOVE.W 0(A0,D4.W),D5
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[4])));
        m68k_set_d16(5, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(14);
L_0201A6:
    // $0201A6  ADD.W D1,D5
    {
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t d = static_cast<uint16_t>(g_cpu.d[5]);
        m68k_set_d<uint16_t>(5, m68k_add<uint16_t>(d, s));
    }
    m68k_charge(4);
    // $0201A8  MOVE.W D5,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $0201AA  ADDQ.W #1,D3
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(3, r);
    }
    m68k_charge(4);
    // $0201AC  DBF D7,$02018E
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_02018E;
    // $0201B0  RTS
    m68k_rts();
    return;
}
