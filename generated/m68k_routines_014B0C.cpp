// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $014B0C-$01B0A2.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_014B0C() {  // PlcStep
    // $014B0C-$014B0E  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $014B0C  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        // $014B0E  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 12, 0x014B12);
    } else {
        // $014B0C  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_charge(4, 0x014B0E);
        // $014B0E  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x014B12);
    }
    // $014B12  RTS
    m68k_rts(0x014B12);
    return;
}

void func_014BD0() {  // PlcCheck
    // $014BD0  MOVE.W ($F628).W,D1
    g_cpu.pc = 0x014BD0;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x014BD4);
    // $014BD4  LSR.W #8,D1
    m68k_set_d<uint16_t>(1, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 8));
    m68k_charge(22, 0x014BD6);
    // $014BD6  RTS
    m68k_rts(0x014BD6);
    return;
}

void func_01640A() {  // Combine
    // $01640A-$016416  span of 5, 52 cycles
    if (m68k_span_ready(5, 52)) {
        // $01640A  ANDI.L #$FF,D0
        {
            const uint32_t v = static_cast<uint32_t>(g_cpu.d[0]);
            const uint32_t r = static_cast<uint32_t>(v & 0xFFu);
            m68k_flags_logic<uint32_t>(r);
            g_cpu.d[0] = r;
        }
        // $016410  SWAP D0
        g_cpu.d[0] = g_cpu.d[0] << 16 | g_cpu.d[0] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[0]);
        // $016412  LSL.L #8,D0
        m68k_set_d<uint32_t>(0, m68k_lsl<uint32_t>(static_cast<uint32_t>(g_cpu.d[0]), 8));
        // $016414  OR.W D1,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $016416  EOR.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_span_charge(5, 52, 0x016418);
    } else {
        // $01640A  ANDI.L #$FF,D0
        {
            const uint32_t v = static_cast<uint32_t>(g_cpu.d[0]);
            const uint32_t r = static_cast<uint32_t>(v & 0xFFu);
            m68k_flags_logic<uint32_t>(r);
            g_cpu.d[0] = r;
        }
        m68k_charge(16, 0x016410);
        // $016410  SWAP D0
        g_cpu.d[0] = g_cpu.d[0] << 16 | g_cpu.d[0] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[0]);
        m68k_charge(4, 0x016412);
        // $016412  LSL.L #8,D0
        m68k_set_d<uint32_t>(0, m68k_lsl<uint32_t>(static_cast<uint32_t>(g_cpu.d[0]), 8));
        m68k_charge(24, 0x016414);
        // $016414  OR.W D1,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x016416);
        // $016416  EOR.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x016418);
    }
    // $016418  RTS
    m68k_rts(0x016418);
    return;
}

void func_016450() {  // Z80Load
    // $016450  MOVE.W #$100,$A11100
    g_cpu.pc = 0x016450;
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x016458);
    // $016458  MOVE.W #$100,$A11200
    g_cpu.pc = 0x016458;
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x016460);
L_016460:
    // $016460  BTST #0,$A11100
    g_cpu.pc = 0x016460;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A11100u));
        m68k_btst(v, 0);
    }
    m68k_charge(20, 0x016468);
    // $016468  BNE.S $016460
    m68k_charge(10, m68k_cc_ne() ? 0x016460 : 0x01646A);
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
        m68k_span_charge(3, 32, 0x01647A);
    } else {
        // $01646A  LEA $080000,A0
        g_cpu.a[0] = 0x00080000u;
        m68k_charge(12, 0x016470);
        // $016470  LEA $A00000,A1
        g_cpu.a[1] = 0x00A00000u;
        m68k_charge(12, 0x016476);
        // $016476  MOVE.W #$28A,D7
        {
            const uint16_t v = 0x28Au;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x01647A);
    }
L_01647A:
    // $01647A  MOVE.B (A0)+,(A1)+
    g_cpu.pc = 0x01647A;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        g_cpu.a[0] += 1;
        m68k_write8(g_cpu.a[1], v);
        g_cpu.a[1] += 1;
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01647C);
    // $01647C  DBF D7,$01647A
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x01647A : 0x016480);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_01647A;
    // $016480  MOVE.W #$0,$A11200
    g_cpu.pc = 0x016480;
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x016488);
    // $016488  MOVE.W #$0,$A11100
    g_cpu.pc = 0x016488;
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x016490);
    // $016490  MOVE.W #$100,$A11200
    g_cpu.pc = 0x016490;
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x016498);
    // $016498  RTS
    m68k_rts(0x016498);
    return;
}

void func_016A16() {  // StateMix
    // $016A16  MOVE.B $FF0000,D0
    g_cpu.pc = 0x016A16;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0000u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x016A1C);
    // $016A1C  ADDQ.B #1,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        const uint8_t r = m68k_add<uint8_t>(v, 1);
        m68k_set_d8(0, r);
    }
    m68k_charge(4, 0x016A1E);
    // $016A1E  MOVE.B D0,$FF0001
    g_cpu.pc = 0x016A1E;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00FF0001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x016A24);
    // $016A24  MOVE.W ($F628).W,D1
    g_cpu.pc = 0x016A24;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x016A28);
    // $016A28  MOVE.W D1,$FF0014
    g_cpu.pc = 0x016A28;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0014u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x016A2E);
    // $016A2E  MOVE.L ($859C).W,D2
    g_cpu.pc = 0x016A2E;
    {
        const uint32_t v = m68k_read32(0xFFFF859Cu);
        g_cpu.d[2] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x016A32);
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
        m68k_span_charge(2, 12, 0x016A36);
    } else {
        // $016A32  EXT.L D1
        g_cpu.d[1] = static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[1]));
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4, 0x016A34);
        // $016A34  ADD.L D1,D2
        {
            const uint32_t s = g_cpu.d[1];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[2]);
            m68k_set_d<uint32_t>(2, m68k_add<uint32_t>(d, s));
        }
        m68k_charge(8, 0x016A36);
    }
    // $016A36  MOVE.L D2,$FF0140
    g_cpu.pc = 0x016A36;
    {
        const uint32_t v = g_cpu.d[2];
        m68k_write32(0x00FF0140u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x016A3C);
    // $016A3C  MOVE.B $FF0003,$FF0022
    g_cpu.pc = 0x016A3C;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0003u));
        m68k_write8(0x00FF0022u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(28, 0x016A46);
    // $016A46  MOVE.W $FF0008,$FF0024
    g_cpu.pc = 0x016A46;
    {
        const uint16_t v = m68k_read16(0x00FF0008u);
        m68k_write16(0x00FF0024u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(28, 0x016A50);
    // $016A50  RTS
    m68k_rts(0x016A50);
    return;
}

void func_01AC72() {  // VintHandler
    // $01AC72  TST.B ($F812).W
    g_cpu.pc = 0x01AC72;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF812u));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x01AC76);
    // $01AC76  BNE.S $01AC92
    m68k_charge(10, m68k_cc_ne() ? 0x01AC92 : 0x01AC78);
    if (m68k_cc_ne()) goto L_01AC92;
    // $01AC78  MOVEM.L D0/D1/A0/A1,-(A7)
    g_cpu.pc = 0x01AC78;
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
    m68k_charge(40, 0x01AC7C);
    // $01AC7C  ADDQ.L #1,($859C).W
    g_cpu.pc = 0x01AC7C;
    {
        const uint32_t ea = 0xFFFF859Cu;
        const uint32_t v = static_cast<uint32_t>(m68k_read32(ea));
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        m68k_write32(ea, r);
    }
    m68k_charge(24, 0x01AC80);
    // $01AC80  MOVE.W $C00004,D0
    g_cpu.pc = 0x01AC80;
    {
        const uint16_t v = m68k_read16(0x00C00004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x01AC86);
    // $01AC86  JSR $01B0A2
    g_cpu.pc = 0x01AC86;
    if (m68k_jsr(0x01AC86, 0x01AC8C, 0x01B0A2, func_01B0A2, 20)) return;
    // $01AC8C  MOVEM.L (A7)+,D0/D1/A0/A1
    g_cpu.pc = 0x01AC8C;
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
    m68k_charge(44, 0x01AC90);
    // $01AC90  RTE
    m68k_rte();
    return;
L_01AC92:
    // $01AC92  JMP $01B0C0
    m68k_charge(12, 0x01B0C0);
    m68k_tail(0x01B0C0, func_01B0C0);
    return;
}

void func_01ACB2() {  // HintHandler
    // $01ACB2  ADDQ.W #1,($F818).W
    g_cpu.pc = 0x01ACB2;
    {
        const uint32_t ea = 0xFFFFF818u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x01ACB6);
    // $01ACB6  JMP $0203D4
    m68k_charge(12, 0x0203D4);
    m68k_tail(0x0203D4, func_0203D4);
    return;
}

void func_01B09E() {  // CallA0
    // $01B09E  JSR (A0)
    g_cpu.pc = 0x01B09E;
    if (m68k_jsr_dynamic(0x01B09E, 0x01B0A0, g_cpu.a[0], 16)) return;
    // $01B0A0  RTS
    m68k_rts(0x01B0A0);
    return;
}

void func_01B0A2() {  // VintWork
    // $01B0A2  MOVE.L #$40000010,$C00004
    g_cpu.pc = 0x01B0A2;
    {
        const uint32_t v = 0x40000010u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28, 0x01B0AC);
    // $01B0AC  MOVE.W $FF014E,D0
    g_cpu.pc = 0x01B0AC;
    {
        const uint16_t v = m68k_read16(0x00FF014Eu);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x01B0B2);
    // $01B0B2  MOVE.W D0,$C00000
    g_cpu.pc = 0x01B0B2;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00000u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x01B0B8);
    // $01B0B8  JSR $020326
    g_cpu.pc = 0x01B0B8;
    if (m68k_jsr(0x01B0B8, 0x01B0BE, 0x020326, func_020326, 20)) return;
    // $01B0BE  RTS
    m68k_rts(0x01B0BE);
    return;
}
