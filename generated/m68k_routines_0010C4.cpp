// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0010C4-$00201E.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0010C4() {  // ObjectUpdate
    // $0010C4  MOVE.W $FF0002,D0
    {
        const uint16_t v = m68k_read16(0x00FF0002u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0010CA-$0010CC  span of 2, 14 cycles
    if (m68k_span_ready(2, 14)) {
        // $0010CA  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $0010CC  BTST #3,D0
        m68k_btst(g_cpu.d[0], 3);
        m68k_span_charge(2, 14);
    } else {
        // $0010CA  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4);
        // $0010CC  BTST #3,D0
        m68k_btst(g_cpu.d[0], 3);
        m68k_charge(10);
    }
    // $0010D0  BEQ.S $0010D4
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0010D4;
    // $0010D2  ADDQ.W #1,D1
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(1, r);
    }
    m68k_charge(4);
L_0010D4:
    // $0010D4  BTST #2,D0
    m68k_btst(g_cpu.d[0], 2);
    m68k_charge(10);
    // $0010D8  BEQ.S $0010DC
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0010DC;
    // $0010DA  SUBQ.W #1,D1
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_sub<uint16_t>(v, 1);
        m68k_set_d16(1, r);
    }
    m68k_charge(4);
L_0010DC:
    // $0010DC  MOVE.W D1,$FF0010
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0010u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0010E2  ADD.W D1,$FF0008
    {
        const uint32_t ea = 0x00FF0008u;
        const uint16_t d = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(d, s);
        m68k_write16(ea, r);
    }
    m68k_charge(20);
    // $0010E8-$0010EA  span of 2, 14 cycles
    if (m68k_span_ready(2, 14)) {
        // $0010E8  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $0010EA  BTST #1,D0
        m68k_btst(g_cpu.d[0], 1);
        m68k_span_charge(2, 14);
    } else {
        // $0010E8  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4);
        // $0010EA  BTST #1,D0
        m68k_btst(g_cpu.d[0], 1);
        m68k_charge(10);
    }
    // $0010EE  BEQ.S $0010F2
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0010F2;
    // $0010F0  ADDQ.W #1,D1
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(1, r);
    }
    m68k_charge(4);
L_0010F2:
    // $0010F2  BTST #0,D0
    m68k_btst(g_cpu.d[0], 0);
    m68k_charge(10);
    // $0010F6  BEQ.S $0010FA
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0010FA;
    // $0010F8  SUBQ.W #1,D1
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_sub<uint16_t>(v, 1);
        m68k_set_d16(1, r);
    }
    m68k_charge(4);
L_0010FA:
    // $0010FA  MOVE.W D1,$FF0012
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0012u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $001100  ADD.W D1,$FF000C
    {
        const uint32_t ea = 0x00FF000Cu;
        const uint16_t d = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(d, s);
        m68k_write16(ea, r);
    }
    m68k_charge(20);
    // $001106  RTS
    m68k_rts();
    return;
}

void func_001108() {  // VdpUpdate
    // $001108  MOVE.W $FF0008,D0
    {
        const uint16_t v = m68k_read16(0x00FF0008u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $00110E  NEG.W D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_sub<uint16_t>(0, v);
        m68k_set_d16(0, r);
    }
    m68k_charge(4);
    // $001110  MOVE.W D0,($F700).W
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF700u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $001114  MOVE.L #$7C000003,$C00004
    {
        const uint32_t v = 0x7C000003u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $00111E  MOVE.W D0,$C00000
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00000u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $001124  MOVE.W D0,$C00000
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00000u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $00112A  RTS
    m68k_rts();
    return;
}

void func_00112C() {  // BlitWords
    // $00112C  MOVEM.L D2/D3,-(A7)
    {
        uint32_t ea = g_cpu.a[7];
        ea -= 4;
        m68k_write32(ea, g_cpu.d[3]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[2]);
        g_cpu.a[7] = ea;
    }
    m68k_charge(24);
    // $001130-$001134  span of 3, 12 cycles
    if (m68k_span_ready(3, 12)) {
        // $001130  MOVE.W D0,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $001132  MOVE.W D0,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $001134  NOT.W D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(~v);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(3, r);
        }
        m68k_span_charge(3, 12);
    } else {
        // $001130  MOVE.W D0,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4);
        // $001132  MOVE.W D0,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4);
        // $001134  NOT.W D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(~v);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(3, r);
        }
        m68k_charge(4);
    }
    // $001136  MOVE.W D2,(A1)+
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $001138  MOVE.W D3,(A1)+
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $00113A  MOVE.W D2,(A1)+
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $00113C  MOVE.W D3,(A1)+
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $00113E  MOVEM.L (A7)+,D2/D3
    {
        uint32_t ea = g_cpu.a[7];
        g_cpu.d[2] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[3] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[7] = ea;
    }
    m68k_charge(28);
    // $001142  RTS
    m68k_rts();
    return;
}

void func_001144() {  // RunScenario
    // $001144-$001148  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $001144  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $001148  CMPI.W #$17,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x17u);
        }
        m68k_span_charge(2, 16);
    } else {
        // $001144  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
        // $001148  CMPI.W #$17,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x17u);
        }
        m68k_charge(8);
    }
    // $00114C  BCC.S $001162
    m68k_charge(10);
    if (m68k_cc_cc()) goto L_001162;
    // $00114E-$001152  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $00114E  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $001150  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $001152  LEA $001168,A1
        g_cpu.a[1] = 0x1168u;
        m68k_span_charge(3, 20);
    } else {
        // $00114E  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
        // $001150  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
        // $001152  LEA $001168,A1
        g_cpu.a[1] = 0x1168u;
        m68k_charge(12);
    }
    // $001158  MOVEA.L 0(A1,D0.W),A0
    {
        const uint32_t v = m68k_read32(g_cpu.a[1] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        g_cpu.a[0] = v;
    }
    m68k_charge(18);
    // $00115C  JSR $01B09E
    if (m68k_jsr(0x00115C, 0x001162, 0x01B09E, func_01B09E, 20)) return;
L_001162:
    // $001162  RTS
    m68k_rts();
    return;
}

void func_001164() {  // ScNone
    // $001164  RTS
    m68k_rts();
    return;
}

void func_002000() {  // ScWaits
    // $002000  JSR ($0080).W
    if (m68k_jsr(0x002000, 0x002004, 0x000080, func_000080, 18)) return;
    // $002004  JSR ($008A).W
    if (m68k_jsr(0x002004, 0x002008, 0x00008A, func_00008A, 18)) return;
    // $002008  JSR ($0092).W
    if (m68k_jsr(0x002008, 0x00200C, 0x000092, func_000092, 18)) return;
    // $00200C  JSR $074C4E
    if (m68k_jsr(0x00200C, 0x002012, 0x074C4E, func_074C4E, 20)) return;
    // $002012  ADDQ.W #5,($F838).W
    {
        const uint32_t ea = 0xFFFFF838u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 5);
        m68k_write16(ea, r);
    }
    m68k_charge(16);
    // $002016  MOVE.L ($859C).W,($F814).W
    {
        const uint32_t v = m68k_read32(0xFFFF859Cu);
        m68k_write32(0xFFFFF814u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $00201C  RTS
    m68k_rts();
    return;
}

void func_00201E() {  // ScStatus
    // $00201E  MOVEQ #0,D1
    g_cpu.d[1] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
L_002020:
    // $002020  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8);
    // $002022  MOVE.W $C00004,D0
    {
        const uint16_t v = m68k_read16(0x00C00004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $002028  ANDI.W #$8,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v & 0x8u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $00202C  BNE.S $002020
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_002020;
L_00202E:
    // $00202E  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8);
    // $002030  MOVE.W $C00004,D0
    {
        const uint16_t v = m68k_read16(0x00C00004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $002036  ANDI.W #$8,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v & 0x8u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $00203A  BEQ.S $00202E
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_00202E;
    // $00203C  MOVE.L D1,($F834).W
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0xFFFFF834u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $002040  RTS
    m68k_rts();
    return;
}
