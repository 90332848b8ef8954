// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $016450-$01CAF8.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_016450() {  // Z80Load
    // $016450  MOVE.W #$100,$A11100
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $016458  MOVE.W #$100,$A11200
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_016460:
    // $016460  BTST #0,$A11100
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A11100u));
        m68k_btst(v, 0);
    }
    m68k_charge(20);
    // $016468  BNE.S $016460
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_016460;
    // $01646A-$016476  span of 3, 32 cycles
    if (m68k_span_ready(3, 32)) {
        // $01646A  LEA $080000,A0
        g_cpu.a[0] = 0x00080000u;
        // $016470  LEA $A00000,A1
        g_cpu.a[1] = 0x00A00000u;
        // $016476  MOVE.W #$28A,D7
        {
            const uint16_t v = 0x28Au;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(3, 32);
    } else {
        // $01646A  LEA $080000,A0
        g_cpu.a[0] = 0x00080000u;
        m68k_charge(12);
        // $016470  LEA $A00000,A1
        g_cpu.a[1] = 0x00A00000u;
        m68k_charge(12);
        // $016476  MOVE.W #$28A,D7
        {
            const uint16_t v = 0x28Au;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
    }
L_01647A:
    // $01647A  MOVE.B (A0)+,(A1)+
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        g_cpu.a[0] += 1;
        m68k_write8(g_cpu.a[1], v);
        g_cpu.a[1] += 1;
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $01647C  DBF D7,$01647A
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_01647A;
    // $016480  MOVE.W #$0,$A11200
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $016488  MOVE.W #$0,$A11100
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $016490  MOVE.W #$100,$A11200
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $016498  RTS
    m68k_rts();
    return;
}

void func_016A16() {  // StateMix
    // $016A16  MOVE.B $FF0000,D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0000u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $016A1C  ADDQ.B #1,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        const uint8_t r = m68k_add<uint8_t>(v, 1);
        m68k_set_d8(0, r);
    }
    m68k_charge(4);
    // $016A1E  MOVE.B D0,$FF0001
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00FF0001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $016A24  MOVE.W ($F628).W,D1
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $016A28  MOVE.W D1,$FF0014
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0014u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $016A2E  MOVE.L ($859C).W,D2
    {
        const uint32_t v = m68k_read32(0xFFFF859Cu);
        g_cpu.d[2] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $016A32-$016A34  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $016A32  EXT.L D1
        g_cpu.d[1] = static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[1]));
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        // $016A34  ADD.L D1,D2
        {
            const uint32_t s = g_cpu.d[1];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[2]);
            m68k_set_d<uint32_t>(2, m68k_add<uint32_t>(d, s));
        }
        m68k_span_charge(2, 12);
    } else {
        // $016A32  EXT.L D1
        g_cpu.d[1] = static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[1]));
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4);
        // $016A34  ADD.L D1,D2
        {
            const uint32_t s = g_cpu.d[1];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[2]);
            m68k_set_d<uint32_t>(2, m68k_add<uint32_t>(d, s));
        }
        m68k_charge(8);
    }
    // $016A36  MOVE.L D2,$FF0140
    {
        const uint32_t v = g_cpu.d[2];
        m68k_write32(0x00FF0140u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20);
    // $016A3C  MOVE.B $FF0003,$FF0022
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0003u));
        m68k_write8(0x00FF0022u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(28);
    // $016A46  MOVE.W $FF0008,$FF0024
    {
        const uint16_t v = m68k_read16(0x00FF0008u);
        m68k_write16(0x00FF0024u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(28);
    // $016A50  RTS
    m68k_rts();
    return;
}

void func_01AC72() {  // VintHandler
    // $01AC72  TST.B ($F812).W
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF812u));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $01AC76  BNE.S $01AC92
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_01AC92;
    // $01AC78  MOVEM.L D0/D1/A0/A1,-(A7)
    {
        uint32_t ea = g_cpu.a[7];
        ea -= 4;
        m68k_write32(ea, g_cpu.a[1]);
        ea -= 4;
        m68k_write32(ea, g_cpu.a[0]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[1]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[0]);
        g_cpu.a[7] = ea;
    }
    m68k_charge(40);
    // $01AC7C  ADDQ.L #1,($859C).W
    {
        const uint32_t ea = 0xFFFF859Cu;
        const uint32_t v = static_cast<uint32_t>(m68k_read32(ea));
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        m68k_write32(ea, r);
    }
    m68k_charge(24);
    // $01AC80  MOVE.W $C00004,D0
    {
        const uint16_t v = m68k_read16(0x00C00004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $01AC86  JSR $01B0A2
    if (m68k_jsr(0x01AC86, 0x01AC8C, 0x01B0A2, func_01B0A2, 20)) return;
    // $01AC8C  MOVEM.L (A7)+,D0/D1/A0/A1
    {
        uint32_t ea = g_cpu.a[7];
        g_cpu.d[0] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[1] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[0] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[1] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[7] = ea;
    }
    m68k_charge(44);
    // $01AC90  RTE
    m68k_rte();
    return;
L_01AC92:
    // $01AC92  JMP $01B0C0
    m68k_charge(12);
    m68k_tail(0x01B0C0, func_01B0C0);
    return;
}

void func_01ACB2() {  // HintHandler
    // $01ACB2  ADDQ.W #1,($F818).W
    {
        const uint32_t ea = 0xFFFFF818u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16);
    // $01ACB6  JMP $0203AE
    m68k_charge(12);
    m68k_tail(0x0203AE, func_0203AE);
    return;
}

void func_01B09E() {  // CallA0
    // $01B09E  JSR (A0)
    if (m68k_jsr_dynamic(0x01B09E, 0x01B0A0, g_cpu.a[0], 16)) return;
    // $01B0A0  RTS
    m68k_rts();
    return;
}

void func_01B0A2() {  // VintWork
    // $01B0A2  MOVE.L #$40000010,$C00004
    {
        const uint32_t v = 0x40000010u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $01B0AC  MOVE.W $FF014E,D0
    {
        const uint16_t v = m68k_read16(0x00FF014Eu);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $01B0B2  MOVE.W D0,$C00000
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00000u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $01B0B8  JSR $020310
    if (m68k_jsr(0x01B0B8, 0x01B0BE, 0x020310, func_020310, 20)) return;
    // $01B0BE  RTS
    m68k_rts();
    return;
}

void func_01B0C0() {  // VintScenario
    // $01B0C0  MOVE.B ($F812).W,D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF812u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $01B0C4  CMPI.B #$B,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0xBu);
    }
    m68k_charge(8);
    // $01B0C8  BNE.S $01B0D4
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_01B0D4;
    // $01B0CA  CLR.B ($F812).W
    m68k_write8(0xFFFFF812u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16);
    // $01B0CE  JMP $0021C0
    m68k_charge(12);
    m68k_tail_addr(0x0021C0);
    return;
L_01B0D4:
    // $01B0D4  CMPI.B #$13,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x13u);
    }
    m68k_charge(8);
    // $01B0D8  BNE.S $01B0E0
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_01B0E0;
    // $01B0DA  JMP $00217E
    m68k_charge(12);
    m68k_tail(0x00217E, func_00217E);
    return;
L_01B0E0:
    // $01B0E0  CMPI.B #$14,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x14u);
    }
    m68k_charge(8);
    // $01B0E4  BNE.S $01B0EC
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_01B0EC;
    // $01B0E6  JMP $002184
    m68k_charge(12);
    m68k_tail(0x002184, func_002184);
    return;
L_01B0EC:
    // $01B0EC  CMPI.B #$15,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x15u);
    }
    m68k_charge(8);
    // $01B0F0  BNE.S $01B0F8
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_01B0F8;
    // $01B0F2  JMP $002188
    m68k_charge(12);
    m68k_tail(0x002188, func_002188);
    return;
L_01B0F8:
    // $01B0F8  CMPI.B #$16,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x16u);
    }
    m68k_charge(8);
    // $01B0FC  BNE.S $01B104
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_01B104;
    // $01B0FE  JMP $002190
    m68k_charge(12);
    m68k_tail(0x002190, func_002190);
    return;
L_01B104:
    // $01B104  CLR.B ($F812).W
    m68k_write8(0xFFFFF812u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16);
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
        m68k_span_charge(2, 16);
    } else {
        // $01CAF8  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        m68k_charge(12);
        // $01CAFE  MOVEQ #3,D7
        g_cpu.d[7] = 0x3u;
        m68k_flags_logic<uint32_t>(0x3u);
        m68k_charge(4);
    }
L_01CB00:
    // $01CB00  MOVE.B (A2),D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2]));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8);
    // $01CB02  BEQ.S $01CB14
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_01CB14;
    // $01CB04  JSR $01CB76
    if (m68k_jsr(0x01CB04, 0x01CB0A, 0x01CB76, func_01CB76, 20)) return;
    // $01CB0A  MOVE.B 1(A2),D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[2] + 1u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $01CB0E  JSR $01CBFE
    if (m68k_jsr(0x01CB0E, 0x01CB14, 0x01CBFE, func_01CBFE, 20)) return;
L_01CB14:
    // $01CB14  LEA 16(A2),A2
    g_cpu.a[2] = g_cpu.a[2] + 16u;
    m68k_charge(8);
    // $01CB18  DBF D7,$01CB00
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_01CB00;
    // $01CB1C  RTS
    m68k_rts();
    return;
}
