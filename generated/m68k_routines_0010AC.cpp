// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0010AC-$0011A4.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0010AC() {  // FrameWork
    // $0010AC  JSR $01DE3A
    g_cpu.pc = 0x0010AC;
    if (m68k_jsr(0x0010AC, 0x0010B2, 0x01DE3A, func_01DE3A, 20)) return;
    // $0010B2  JSR $01CAF8
    g_cpu.pc = 0x0010B2;
    if (m68k_jsr(0x0010B2, 0x0010B8, 0x01CAF8, func_01CAF8, 20)) return;
    // $0010B8  JSR $06E258
    g_cpu.pc = 0x0010B8;
    if (m68k_jsr(0x0010B8, 0x0010BE, 0x06E258, func_06E258, 20)) return;
    // $0010BE  JSR $016A16
    g_cpu.pc = 0x0010BE;
    if (m68k_jsr(0x0010BE, 0x0010C4, 0x016A16, func_016A16, 20)) return;
    // $0010C4  JSR $01EF9C
    g_cpu.pc = 0x0010C4;
    if (m68k_jsr(0x0010C4, 0x0010CA, 0x01EF9C, func_01EF9C, 20)) return;
    // $0010CA  JSR $0148CA
    g_cpu.pc = 0x0010CA;
    if (m68k_jsr(0x0010CA, 0x0010D0, 0x0148CA, func_0148CA, 20)) return;
    // $0010D0  JSR $01E53A
    g_cpu.pc = 0x0010D0;
    if (m68k_jsr(0x0010D0, 0x0010D6, 0x01E53A, func_01E53A, 20)) return;
    // $0010D6  MOVE.L D0,$FF0144
    g_cpu.pc = 0x0010D6;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(0x00FF0144u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0010DC);
    // $0010DC  JSR $03C0BC
    g_cpu.pc = 0x0010DC;
    if (m68k_jsr(0x0010DC, 0x0010E2, 0x03C0BC, func_03C0BC, 20)) return;
    // $0010E2  MOVE.L D1,$FF0148
    g_cpu.pc = 0x0010E2;
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0x00FF0148u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0010E8);
    // $0010E8  JSR $004000
    g_cpu.pc = 0x0010E8;
    if (m68k_jsr(0x0010E8, 0x0010EE, 0x004000, func_004000, 20)) return;
    // $0010EE  JSR $004D80
    g_cpu.pc = 0x0010EE;
    if (m68k_jsr(0x0010EE, 0x0010F4, 0x004D80, func_004D80, 20)) return;
    // $0010F4  JSR $004D8A
    g_cpu.pc = 0x0010F4;
    if (m68k_jsr(0x0010F4, 0x0010FA, 0x004D8A, func_004D8A, 20)) return;
    // $0010FA  MOVE.W #$7,($F820).W
    g_cpu.pc = 0x0010FA;
    {
        const uint16_t v = 0x7u;
        m68k_write16(0xFFFFF820u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x001100);
    // $001100  JSR $003F68
    g_cpu.pc = 0x001100;
    if (m68k_jsr(0x001100, 0x001106, 0x003F68, func_003F68, 20)) return;
    // $001106  LEA $00113C,A0
    g_cpu.a[0] = 0x113Cu;
    m68k_charge(12, 0x00110C);
    // $00110C  JSR $01B09E
    g_cpu.pc = 0x00110C;
    if (m68k_jsr(0x00110C, 0x001112, 0x01B09E, func_01B09E, 20)) return;
    // $001112  MOVE.W ($F628).W,D0
    g_cpu.pc = 0x001112;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x001116);
    // $001116  LEA $FF0160,A1
    g_cpu.a[1] = 0x00FF0160u;
    m68k_charge(12, 0x00111C);
    // $00111C  JSR $0011A4
    g_cpu.pc = 0x00111C;
    if (m68k_jsr(0x00111C, 0x001122, 0x0011A4, func_0011A4, 20)) return;
    // $001122  JSR $001180
    g_cpu.pc = 0x001122;
    if (m68k_jsr(0x001122, 0x001128, 0x001180, func_001180, 20)) return;
    // $001128  JSR $0200BC
    g_cpu.pc = 0x001128;
    if (m68k_jsr(0x001128, 0x00112E, 0x0200BC, func_0200BC, 20)) return;
    // $00112E  JSR $0B5B34
    g_cpu.pc = 0x00112E;
    if (m68k_jsr(0x00112E, 0x001134, 0x0B5B34, func_0B5B34, 20)) return;
    // $001134  JSR $0202E8
    g_cpu.pc = 0x001134;
    if (m68k_jsr(0x001134, 0x00113A, 0x0202E8, func_0202E8, 20)) return;
    // $00113A  RTS
    m68k_rts(0x00113A);
    return;
}

void func_00113C() {  // ObjectUpdate
    // $00113C  MOVE.W $FF0002,D0
    g_cpu.pc = 0x00113C;
    {
        const uint16_t v = m68k_read16(0x00FF0002u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x001142);
    // $001142-$001144  span of 2, 14 cycles
    if (m68k_span_ready(2, 14)) {
        // $001142  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $001144  BTST #3,D0
        m68k_btst(g_cpu.d[0], 3);
        m68k_span_charge(2, 14, 0x001148);
    } else {
        // $001142  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x001144);
        // $001144  BTST #3,D0
        m68k_btst(g_cpu.d[0], 3);
        m68k_charge(10, 0x001148);
    }
    // $001148  BEQ.S $00114C
    m68k_charge(10, m68k_cc_eq() ? 0x00114C : 0x00114A);
    if (m68k_cc_eq()) goto L_00114C;
    // $00114A  ADDQ.W #1,D1
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(1, r);
    }
    m68k_charge(4, 0x00114C);
L_00114C:
    // $00114C  BTST #2,D0
    m68k_btst(g_cpu.d[0], 2);
    m68k_charge(10, 0x001150);
    // $001150  BEQ.S $001154
    m68k_charge(10, m68k_cc_eq() ? 0x001154 : 0x001152);
    if (m68k_cc_eq()) goto L_001154;
    // $001152  SUBQ.W #1,D1
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_sub<uint16_t>(v, 1);
        m68k_set_d16(1, r);
    }
    m68k_charge(4, 0x001154);
L_001154:
    // $001154  MOVE.W D1,$FF0010
    g_cpu.pc = 0x001154;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0010u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x00115A);
    // $00115A  ADD.W D1,$FF0008
    g_cpu.pc = 0x00115A;
    {
        const uint32_t ea = 0x00FF0008u;
        const uint16_t d = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(d, s);
        m68k_write16(ea, r);
    }
    m68k_charge(20, 0x001160);
    // $001160-$001162  span of 2, 14 cycles
    if (m68k_span_ready(2, 14)) {
        // $001160  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $001162  BTST #1,D0
        m68k_btst(g_cpu.d[0], 1);
        m68k_span_charge(2, 14, 0x001166);
    } else {
        // $001160  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x001162);
        // $001162  BTST #1,D0
        m68k_btst(g_cpu.d[0], 1);
        m68k_charge(10, 0x001166);
    }
    // $001166  BEQ.S $00116A
    m68k_charge(10, m68k_cc_eq() ? 0x00116A : 0x001168);
    if (m68k_cc_eq()) goto L_00116A;
    // $001168  ADDQ.W #1,D1
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(1, r);
    }
    m68k_charge(4, 0x00116A);
L_00116A:
    // $00116A  BTST #0,D0
    m68k_btst(g_cpu.d[0], 0);
    m68k_charge(10, 0x00116E);
    // $00116E  BEQ.S $001172
    m68k_charge(10, m68k_cc_eq() ? 0x001172 : 0x001170);
    if (m68k_cc_eq()) goto L_001172;
    // $001170  SUBQ.W #1,D1
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_sub<uint16_t>(v, 1);
        m68k_set_d16(1, r);
    }
    m68k_charge(4, 0x001172);
L_001172:
    // $001172  MOVE.W D1,$FF0012
    g_cpu.pc = 0x001172;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0012u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x001178);
    // $001178  ADD.W D1,$FF000C
    g_cpu.pc = 0x001178;
    {
        const uint32_t ea = 0x00FF000Cu;
        const uint16_t d = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(d, s);
        m68k_write16(ea, r);
    }
    m68k_charge(20, 0x00117E);
    // $00117E  RTS
    m68k_rts(0x00117E);
    return;
}

void func_001180() {  // VdpUpdate
    // $001180  MOVE.W $FF0008,D0
    g_cpu.pc = 0x001180;
    {
        const uint16_t v = m68k_read16(0x00FF0008u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x001186);
    // $001186  NEG.W D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_sub<uint16_t>(0, v);
        m68k_set_d16(0, r);
    }
    m68k_charge(4, 0x001188);
    // $001188  MOVE.W D0,($F700).W
    g_cpu.pc = 0x001188;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF700u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x00118C);
    // $00118C  MOVE.L #$7C000003,$C00004
    g_cpu.pc = 0x00118C;
    {
        const uint32_t v = 0x7C000003u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28, 0x001196);
    // $001196  MOVE.W D0,$C00000
    g_cpu.pc = 0x001196;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00000u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x00119C);
    // $00119C  MOVE.W D0,$C00000
    g_cpu.pc = 0x00119C;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00000u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0011A2);
    // $0011A2  RTS
    m68k_rts(0x0011A2);
    return;
}

void func_0011A4() {  // BlitWords
    // $0011A4  MOVEM.L D2/D3,-(A7)
    g_cpu.pc = 0x0011A4;
    {
        uint32_t ea = g_cpu.a[7];
        ea -= 4;
        m68k_write32(ea, g_cpu.d[3]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[2]);
        g_cpu.a[7] = ea;
    }
    m68k_charge(24, 0x0011A8);
    // $0011A8-$0011AC  span of 3, 12 cycles
    if (m68k_span_ready(3, 12)) {
        // $0011A8  MOVE.W D0,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0011AA  MOVE.W D0,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0011AC  NOT.W D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(~v);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(3, r);
        }
        m68k_span_charge(3, 12, 0x0011AE);
    } else {
        // $0011A8  MOVE.W D0,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x0011AA);
        // $0011AA  MOVE.W D0,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x0011AC);
        // $0011AC  NOT.W D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(~v);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(3, r);
        }
        m68k_charge(4, 0x0011AE);
    }
    // $0011AE  MOVE.W D2,(A1)+
    g_cpu.pc = 0x0011AE;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0011B0);
    // $0011B0  MOVE.W D3,(A1)+
    g_cpu.pc = 0x0011B0;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0011B2);
    // $0011B2  MOVE.W D2,(A1)+
    g_cpu.pc = 0x0011B2;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0011B4);
    // $0011B4  MOVE.W D3,(A1)+
    g_cpu.pc = 0x0011B4;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0011B6);
    // $0011B6  MOVEM.L (A7)+,D2/D3
    g_cpu.pc = 0x0011B6;
    {
        uint32_t ea = g_cpu.a[7];
        g_cpu.d[2] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[3] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[7] = ea;
    }
    m68k_charge(28, 0x0011BA);
    // $0011BA  RTS
    m68k_rts(0x0011BA);
    return;
}
