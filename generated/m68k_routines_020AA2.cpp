// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $020AA2-$020AA2.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_020AA2() {  // SceneVint
    // $020AA2  MOVEM.L D2/D3/D4/D5/D6/D7/A3/A4,-(A7)
    g_cpu.pc = 0x020AA2;
    {
        uint32_t ea = g_cpu.a[7];
        ea -= 4;
        m68k_write32(ea, g_cpu.a[4]);
        ea -= 4;
        m68k_write32(ea, g_cpu.a[3]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[7]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[6]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[5]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[4]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[3]);
        ea -= 4;
        m68k_write32(ea, g_cpu.d[2]);
        g_cpu.a[7] = ea;
    }
    m68k_charge(72, 0x020AA6);
    // $020AA6-$020AAC  span of 2, 24 cycles
    if (m68k_span_ready(2, 24)) {
        // $020AA6  LEA $C00004,A4
        g_cpu.a[4] = 0x00C00004u;
        // $020AAC  LEA $C00000,A3
        g_cpu.a[3] = 0x00C00000u;
        m68k_span_charge(2, 24, 0x020AB2);
    } else {
        // $020AA6  LEA $C00004,A4
        g_cpu.a[4] = 0x00C00004u;
        m68k_charge(12, 0x020AAC);
        // $020AAC  LEA $C00000,A3
        g_cpu.a[3] = 0x00C00000u;
        m68k_charge(12, 0x020AB2);
    }
    // $020AB2  MOVE.L #$93409400,(A4)
    g_cpu.pc = 0x020AB2;
    {
        const uint32_t v = 0x93409400u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020AB8);
    // $020AB8  MOVE.L #$95009681,(A4)
    g_cpu.pc = 0x020AB8;
    {
        const uint32_t v = 0x95009681u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020ABE);
    // $020ABE  MOVE.W #$977F,(A4)
    g_cpu.pc = 0x020ABE;
    {
        const uint16_t v = 0x977Fu;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020AC2);
    // $020AC2  MOVE.W #$C000,(A4)
    g_cpu.pc = 0x020AC2;
    {
        const uint16_t v = 0xC000u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020AC6);
    // $020AC6  MOVE.W #$80,(A4)
    g_cpu.pc = 0x020AC6;
    {
        const uint16_t v = 0x80u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020ACA);
    // $020ACA  MOVE.L #$93A09400,(A4)
    g_cpu.pc = 0x020ACA;
    {
        const uint32_t v = 0x93A09400u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020AD0);
    // $020AD0  MOVE.L #$95009685,(A4)
    g_cpu.pc = 0x020AD0;
    {
        const uint32_t v = 0x95009685u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020AD6);
    // $020AD6  MOVE.W #$977F,(A4)
    g_cpu.pc = 0x020AD6;
    {
        const uint16_t v = 0x977Fu;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020ADA);
    // $020ADA  MOVE.W #$7C00,(A4)
    g_cpu.pc = 0x020ADA;
    {
        const uint16_t v = 0x7C00u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020ADE);
    // $020ADE  MOVE.W #$82,(A4)
    g_cpu.pc = 0x020ADE;
    {
        const uint16_t v = 0x82u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020AE2);
    // $020AE2  MOVE.L #$93C09401,(A4)
    g_cpu.pc = 0x020AE2;
    {
        const uint32_t v = 0x93C09401u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020AE8);
    // $020AE8  MOVE.L #$95A09685,(A4)
    g_cpu.pc = 0x020AE8;
    {
        const uint32_t v = 0x95A09685u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020AEE);
    // $020AEE  MOVE.W #$977F,(A4)
    g_cpu.pc = 0x020AEE;
    {
        const uint16_t v = 0x977Fu;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020AF2);
    // $020AF2  MOVE.W #$7800,(A4)
    g_cpu.pc = 0x020AF2;
    {
        const uint16_t v = 0x7800u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020AF6);
    // $020AF6  MOVE.W #$83,(A4)
    g_cpu.pc = 0x020AF6;
    {
        const uint16_t v = 0x83u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020AFA);
    // $020AFA  MOVE.L #$40000010,(A4)
    g_cpu.pc = 0x020AFA;
    {
        const uint32_t v = 0x40000010u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020B00);
    // $020B00-$020B06  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020B00  LEA $FF0EC0,A1
        g_cpu.a[1] = 0x00FF0EC0u;
        // $020B06  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_span_charge(2, 16, 0x020B08);
    } else {
        // $020B00  LEA $FF0EC0,A1
        g_cpu.a[1] = 0x00FF0EC0u;
        m68k_charge(12, 0x020B06);
        // $020B06  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_charge(4, 0x020B08);
    }
L_020B08:
    // $020B08  MOVE.L (A1)+,(A3)
    g_cpu.pc = 0x020B08;
    {
        const uint32_t v = m68k_read32(g_cpu.a[1]);
        g_cpu.a[1] += 4;
        m68k_write32(g_cpu.a[3], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020B0A);
    // $020B0A  DBF D7,$020B08
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020B08 : 0x020B0E);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020B08;
    // $020B0E  CMPI.B #$1,$FF0900
    g_cpu.pc = 0x020B0E;
    {
        const uint32_t ea = 0x00FF0900u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0x1u);
    }
    m68k_charge(20, 0x020B16);
    // $020B16  BNE.S $020B2A
    m68k_charge(10, m68k_cc_ne() ? 0x020B2A : 0x020B18);
    if (m68k_cc_ne()) goto L_020B2A;
    // $020B18  MOVE.L #$50B40002,(A4)
    g_cpu.pc = 0x020B18;
    {
        const uint32_t v = 0x50B40002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020B1E);
    // $020B1E  LEA $FF0908,A1
    g_cpu.a[1] = 0x00FF0908u;
    m68k_charge(12, 0x020B24);
    // $020B24  JSR $0203C6
    g_cpu.pc = 0x020B24;
    if (m68k_jsr(0x020B24, 0x020B2A, 0x0203C6, func_0203C6, 20)) return;
L_020B2A:
    // $020B2A  CMPI.B #$4,$FF0900
    g_cpu.pc = 0x020B2A;
    {
        const uint32_t ea = 0x00FF0900u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0x4u);
    }
    m68k_charge(20, 0x020B32);
    // $020B32  BNE.S $020B3A
    m68k_charge(10, m68k_cc_ne() ? 0x020B3A : 0x020B34);
    if (m68k_cc_ne()) goto L_020B3A;
    // $020B34  JSR $020B44
    g_cpu.pc = 0x020B34;
    if (m68k_jsr(0x020B34, 0x020B3A, 0x020B44, func_020B44, 20)) return;
L_020B3A:
    // $020B3A  MOVE.W #$8174,(A4)
    g_cpu.pc = 0x020B3A;
    {
        const uint16_t v = 0x8174u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020B3E);
    // $020B3E  MOVEM.L (A7)+,D2/D3/D4/D5/D6/D7/A3/A4
    g_cpu.pc = 0x020B3E;
    {
        uint32_t ea = g_cpu.a[7];
        g_cpu.d[2] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[3] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[4] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[5] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[6] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[7] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[3] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[4] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[7] = ea;
    }
    m68k_charge(76, 0x020B42);
    // $020B42  RTS
    m68k_rts(0x020B42);
    return;
}
