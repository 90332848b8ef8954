// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $01B0C0-$01DE3A.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_01B0C0() {  // VintScenario
    // $01B0C0  MOVE.B ($F812).W,D0
    g_cpu.pc = 0x01B0C0;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF812u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01B0C4);
    // $01B0C4  CMPI.B #$B,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0xBu);
    }
    m68k_charge(8, 0x01B0C8);
    // $01B0C8  BNE.S $01B0D4
    m68k_charge(10, m68k_cc_ne() ? 0x01B0D4 : 0x01B0CA);
    if (m68k_cc_ne()) goto L_01B0D4;
    // $01B0CA  CLR.B ($F812).W
    g_cpu.pc = 0x01B0CA;
    m68k_write8(0xFFFFF812u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x01B0CE);
    // $01B0CE  JMP $0021C0
    m68k_charge(12, 0x0021C0);
    m68k_tail_addr(0x0021C0);
    return;
L_01B0D4:
    // $01B0D4  CMPI.B #$13,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x13u);
    }
    m68k_charge(8, 0x01B0D8);
    // $01B0D8  BNE.S $01B0E0
    m68k_charge(10, m68k_cc_ne() ? 0x01B0E0 : 0x01B0DA);
    if (m68k_cc_ne()) goto L_01B0E0;
    // $01B0DA  JMP $00217E
    m68k_charge(12, 0x00217E);
    m68k_tail(0x00217E, func_00217E);
    return;
L_01B0E0:
    // $01B0E0  CMPI.B #$14,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x14u);
    }
    m68k_charge(8, 0x01B0E4);
    // $01B0E4  BNE.S $01B0EC
    m68k_charge(10, m68k_cc_ne() ? 0x01B0EC : 0x01B0E6);
    if (m68k_cc_ne()) goto L_01B0EC;
    // $01B0E6  JMP $002184
    m68k_charge(12, 0x002184);
    m68k_tail(0x002184, func_002184);
    return;
L_01B0EC:
    // $01B0EC  CMPI.B #$15,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x15u);
    }
    m68k_charge(8, 0x01B0F0);
    // $01B0F0  BNE.S $01B0F8
    m68k_charge(10, m68k_cc_ne() ? 0x01B0F8 : 0x01B0F2);
    if (m68k_cc_ne()) goto L_01B0F8;
    // $01B0F2  JMP $002188
    m68k_charge(12, 0x002188);
    m68k_tail(0x002188, func_002188);
    return;
L_01B0F8:
    // $01B0F8  CMPI.B #$16,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x16u);
    }
    m68k_charge(8, 0x01B0FC);
    // $01B0FC  BNE.S $01B104
    m68k_charge(10, m68k_cc_ne() ? 0x01B104 : 0x01B0FE);
    if (m68k_cc_ne()) goto L_01B104;
    // $01B0FE  JMP $002190
    m68k_charge(12, 0x002190);
    m68k_tail(0x002190, func_002190);
    return;
L_01B104:
    // $01B104  CLR.B ($F812).W
    g_cpu.pc = 0x01B104;
    m68k_write8(0xFFFFF812u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x01B108);
    // $01B108  RTE
    m68k_rte();
    return;
}

void func_01CAF8() {  // Collide
    // $01CAF8-$01CAFE  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $01CAF8  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        // $01CAFE  MOVEQ #3,D7
        g_cpu.d[7] = 0x3u;
        m68k_flags_logic<uint32_t>(0x3u);
        m68k_span_charge(2, 16, 0x01CB00);
    } else {
        // $01CAF8  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        m68k_charge(12, 0x01CAFE);
        // $01CAFE  MOVEQ #3,D7
        g_cpu.d[7] = 0x3u;
        m68k_flags_logic<uint32_t>(0x3u);
        m68k_charge(4, 0x01CB00);
    }
L_01CB00:
    // $01CB00  MOVE.B (A2),D0
    g_cpu.pc = 0x01CB00;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2]));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8, 0x01CB02);
    // $01CB02  BEQ.S $01CB14
    m68k_charge(10, m68k_cc_eq() ? 0x01CB14 : 0x01CB04);
    if (m68k_cc_eq()) goto L_01CB14;
    // $01CB04  JSR $01CB76
    g_cpu.pc = 0x01CB04;
    if (m68k_jsr(0x01CB04, 0x01CB0A, 0x01CB76, func_01CB76, 20)) return;
    // $01CB0A  MOVE.B 1(A2),D0
    g_cpu.pc = 0x01CB0A;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2] + 1u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01CB0E);
    // $01CB0E  JSR $01CBFE
    g_cpu.pc = 0x01CB0E;
    if (m68k_jsr(0x01CB0E, 0x01CB14, 0x01CBFE, func_01CBFE, 20)) return;
L_01CB14:
    // $01CB14  LEA 16(A2),A2
    g_cpu.a[2] = g_cpu.a[2] + 16u;
    m68k_charge(8, 0x01CB18);
    // $01CB18  DBF D7,$01CB00
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x01CB00 : 0x01CB1C);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_01CB00;
    // $01CB1C  RTS
    m68k_rts(0x01CB1C);
    return;
}

void func_01CB76() {  // ObjMove
    // $01CB76  MOVE.W 6(A2),D0
    g_cpu.pc = 0x01CB76;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 6u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01CB7A);
    // $01CB7A  ADD.W D0,2(A2)
    g_cpu.pc = 0x01CB7A;
    {
        const uint32_t ea = g_cpu.a[2] + 2u;
        const uint16_t d = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(d, s);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x01CB7E);
    // $01CB7E  MOVE.W 8(A2),D0
    g_cpu.pc = 0x01CB7E;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 8u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01CB82);
    // $01CB82  ADD.W D0,4(A2)
    g_cpu.pc = 0x01CB82;
    {
        const uint32_t ea = g_cpu.a[2] + 4u;
        const uint16_t d = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(d, s);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x01CB86);
    // $01CB86  MOVE.B (A2),D1
    g_cpu.pc = 0x01CB86;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2]));
        m68k_set_d8(1, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8, 0x01CB88);
    // $01CB88  SUBQ.W #1,10(A2)
    g_cpu.pc = 0x01CB88;
    {
        const uint32_t ea = g_cpu.a[2] + 10u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_sub<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x01CB8C);
    // $01CB8C  BNE.S $01CBA0
    m68k_charge(10, m68k_cc_ne() ? 0x01CBA0 : 0x01CB8E);
    if (m68k_cc_ne()) goto L_01CBA0;
    // $01CB8E  MOVE.W #$3C,10(A2)
    g_cpu.pc = 0x01CB8E;
    {
        const uint16_t v = 0x3Cu;
        m68k_write16(g_cpu.a[2] + 10u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x01CB94);
    // $01CB94  NEG.W 6(A2)
    g_cpu.pc = 0x01CB94;
    {
        const uint32_t ea = g_cpu.a[2] + 6u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_sub<uint16_t>(0, v);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x01CB98);
    // $01CB98  NEG.W 8(A2)
    g_cpu.pc = 0x01CB98;
    {
        const uint32_t ea = g_cpu.a[2] + 8u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_sub<uint16_t>(0, v);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x01CB9C);
    // $01CB9C  ADDQ.B #1,12(A2)
    g_cpu.pc = 0x01CB9C;
    {
        const uint32_t ea = g_cpu.a[2] + 12u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        const uint8_t r = m68k_add<uint8_t>(v, 1);
        m68k_write8(ea, r);
    }
    m68k_charge(16, 0x01CBA0);
L_01CBA0:
    // $01CBA0  MOVE.B D1,13(A2)
    g_cpu.pc = 0x01CBA0;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[1]);
        m68k_write8(g_cpu.a[2] + 13u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01CBA4);
    // $01CBA4  RTS
    m68k_rts(0x01CBA4);
    return;
}

void func_01CBFE() {  // ObjAnim
    // $01CBFE  MOVE.B D0,($F604).W
    g_cpu.pc = 0x01CBFE;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0xFFFFF604u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01CC02);
    // $01CC02  ADDQ.B #1,($F605).W
    g_cpu.pc = 0x01CC02;
    {
        const uint32_t ea = 0xFFFFF605u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        const uint8_t r = m68k_add<uint8_t>(v, 1);
        m68k_write8(ea, r);
    }
    m68k_charge(16, 0x01CC06);
    // $01CC06  RTS
    m68k_rts(0x01CC06);
    return;
}

void func_01DE3A() {  // ObjPhysics
    // $01DE3A-$01DE40  span of 2, 24 cycles
    if (m68k_span_ready(2, 24)) {
        // $01DE3A  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        // $01DE40  LEA $FF0100,A3
        g_cpu.a[3] = 0x00FF0100u;
        m68k_span_charge(2, 24, 0x01DE46);
    } else {
        // $01DE3A  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        m68k_charge(12, 0x01DE40);
        // $01DE40  LEA $FF0100,A3
        g_cpu.a[3] = 0x00FF0100u;
        m68k_charge(12, 0x01DE46);
    }
    // $01DE46  MOVE.B 1(A2),D0
    g_cpu.pc = 0x01DE46;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2] + 1u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01DE4A);
    // $01DE4A  JSR $01DF9C
    g_cpu.pc = 0x01DE4A;
    if (m68k_jsr(0x01DE4A, 0x01DE50, 0x01DF9C, func_01DF9C, 20)) return;
    // $01DE50  JSR $01DFD6
    g_cpu.pc = 0x01DE50;
    if (m68k_jsr(0x01DE50, 0x01DE56, 0x01DFD6, func_01DFD6, 20)) return;
    // $01DE56  JSR $01640A
    g_cpu.pc = 0x01DE56;
    if (m68k_jsr(0x01DE56, 0x01DE5C, 0x01640A, func_01640A, 20)) return;
    // $01DE5C  MOVE.L D0,(A3)+
    g_cpu.pc = 0x01DE5C;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[3], v);
        g_cpu.a[3] += 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x01DE5E);
    // $01DE5E  LEA 16(A2),A2
    g_cpu.a[2] = g_cpu.a[2] + 16u;
    m68k_charge(8, 0x01DE62);
    // $01DE62  MOVE.B 1(A2),D0
    g_cpu.pc = 0x01DE62;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2] + 1u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01DE66);
    // $01DE66  JSR $01DF9C
    g_cpu.pc = 0x01DE66;
    if (m68k_jsr(0x01DE66, 0x01DE6C, 0x01DF9C, func_01DF9C, 20)) return;
    // $01DE6C  JSR $01DFD6
    g_cpu.pc = 0x01DE6C;
    if (m68k_jsr(0x01DE6C, 0x01DE72, 0x01DFD6, func_01DFD6, 20)) return;
    // $01DE72  JSR $01640A
    g_cpu.pc = 0x01DE72;
    if (m68k_jsr(0x01DE72, 0x01DE78, 0x01640A, func_01640A, 20)) return;
    // $01DE78  MOVE.L D0,(A3)+
    g_cpu.pc = 0x01DE78;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[3], v);
        g_cpu.a[3] += 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x01DE7A);
    // $01DE7A  LEA 16(A2),A2
    g_cpu.a[2] = g_cpu.a[2] + 16u;
    m68k_charge(8, 0x01DE7E);
    // $01DE7E  MOVE.B 1(A2),D0
    g_cpu.pc = 0x01DE7E;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2] + 1u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01DE82);
    // $01DE82  JSR $01DF9C
    g_cpu.pc = 0x01DE82;
    if (m68k_jsr(0x01DE82, 0x01DE88, 0x01DF9C, func_01DF9C, 20)) return;
    // $01DE88  JSR $01DFD6
    g_cpu.pc = 0x01DE88;
    if (m68k_jsr(0x01DE88, 0x01DE8E, 0x01DFD6, func_01DFD6, 20)) return;
    // $01DE8E  JSR $01640A
    g_cpu.pc = 0x01DE8E;
    if (m68k_jsr(0x01DE8E, 0x01DE94, 0x01640A, func_01640A, 20)) return;
    // $01DE94  MOVE.L D0,(A3)+
    g_cpu.pc = 0x01DE94;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[3], v);
        g_cpu.a[3] += 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x01DE96);
    // $01DE96  LEA 16(A2),A2
    g_cpu.a[2] = g_cpu.a[2] + 16u;
    m68k_charge(8, 0x01DE9A);
    // $01DE9A  MOVE.B 1(A2),D0
    g_cpu.pc = 0x01DE9A;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2] + 1u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01DE9E);
    // $01DE9E  JSR $01DF9C
    g_cpu.pc = 0x01DE9E;
    if (m68k_jsr(0x01DE9E, 0x01DEA4, 0x01DF9C, func_01DF9C, 20)) return;
    // $01DEA4  JSR $01DFD6
    g_cpu.pc = 0x01DEA4;
    if (m68k_jsr(0x01DEA4, 0x01DEAA, 0x01DFD6, func_01DFD6, 20)) return;
    // $01DEAA  JSR $01640A
    g_cpu.pc = 0x01DEAA;
    if (m68k_jsr(0x01DEAA, 0x01DEB0, 0x01640A, func_01640A, 20)) return;
    // $01DEB0  MOVE.L D0,(A3)+
    g_cpu.pc = 0x01DEB0;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[3], v);
        g_cpu.a[3] += 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x01DEB2);
    // $01DEB2  MOVE.B $FF0001,D0
    g_cpu.pc = 0x01DEB2;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0001u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x01DEB8);
    // $01DEB8  JSR $01640A
    g_cpu.pc = 0x01DEB8;
    if (m68k_jsr(0x01DEB8, 0x01DEBE, 0x01640A, func_01640A, 20)) return;
    // $01DEBE  MOVE.L D0,(A3)+
    g_cpu.pc = 0x01DEBE;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[3], v);
        g_cpu.a[3] += 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x01DEC0);
    // $01DEC0  RTS
    m68k_rts(0x01DEC0);
    return;
}
