// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $020326-$020452.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_020326() {  // ShowVint
    // $020326  TST.B $FF0900
    g_cpu.pc = 0x020326;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0900u));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x02032C);
    // $02032C  BEQ.S $020336
    m68k_charge(10, m68k_cc_eq() ? 0x020336 : 0x02032E);
    if (m68k_cc_eq()) goto L_020336;
    // $02032E  JSR $020AA2
    g_cpu.pc = 0x02032E;
    if (m68k_jsr(0x02032E, 0x020334, 0x020AA2, func_020AA2, 20)) return;
    // $020334  RTS
    m68k_rts(0x020334);
    return;
L_020336:
    // $020336  LEA $C00004,A0
    g_cpu.a[0] = 0x00C00004u;
    m68k_charge(12, 0x02033C);
    // $02033C  MOVE.L #$93409400,(A0)
    g_cpu.pc = 0x02033C;
    {
        const uint32_t v = 0x93409400u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020342);
    // $020342  MOVE.L #$95009681,(A0)
    g_cpu.pc = 0x020342;
    {
        const uint32_t v = 0x95009681u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020348);
    // $020348  MOVE.W #$977F,(A0)
    g_cpu.pc = 0x020348;
    {
        const uint16_t v = 0x977Fu;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02034C);
    // $02034C  MOVE.W #$C000,(A0)
    g_cpu.pc = 0x02034C;
    {
        const uint16_t v = 0xC000u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020350);
    // $020350  MOVE.W #$80,(A0)
    g_cpu.pc = 0x020350;
    {
        const uint16_t v = 0x80u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020354);
    // $020354  MOVE.L #$93649400,(A0)
    g_cpu.pc = 0x020354;
    {
        const uint32_t v = 0x93649400u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x02035A);
    // $02035A  MOVE.L #$95809681,(A0)
    g_cpu.pc = 0x02035A;
    {
        const uint32_t v = 0x95809681u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020360);
    // $020360  MOVE.W #$977F,(A0)
    g_cpu.pc = 0x020360;
    {
        const uint16_t v = 0x977Fu;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020364);
    // $020364  MOVE.W #$7800,(A0)
    g_cpu.pc = 0x020364;
    {
        const uint16_t v = 0x7800u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020368);
    // $020368  MOVE.W #$82,(A0)
    g_cpu.pc = 0x020368;
    {
        const uint16_t v = 0x82u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02036C);
    // $02036C  MOVE.L #$93C09401,(A0)
    g_cpu.pc = 0x02036C;
    {
        const uint32_t v = 0x93C09401u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020372);
    // $020372  MOVE.L #$95009682,(A0)
    g_cpu.pc = 0x020372;
    {
        const uint32_t v = 0x95009682u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020378);
    // $020378  MOVE.W #$977F,(A0)
    g_cpu.pc = 0x020378;
    {
        const uint16_t v = 0x977Fu;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02037C);
    // $02037C  MOVE.W #$7C00,(A0)
    g_cpu.pc = 0x02037C;
    {
        const uint16_t v = 0x7C00u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020380);
    // $020380  MOVE.W #$83,(A0)
    g_cpu.pc = 0x020380;
    {
        const uint16_t v = 0x83u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020384);
    // $020384  LEA $FF0780,A1
    g_cpu.a[1] = 0x00FF0780u;
    m68k_charge(12, 0x02038A);
    // $02038A  MOVE.L #$50040003,(A0)
    g_cpu.pc = 0x02038A;
    {
        const uint32_t v = 0x50040003u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020390);
    // $020390  JSR $0203C6
    g_cpu.pc = 0x020390;
    if (m68k_jsr(0x020390, 0x020396, 0x0203C6, func_0203C6, 20)) return;
    // $020396  MOVE.L #$50100003,(A0)
    g_cpu.pc = 0x020396;
    {
        const uint32_t v = 0x50100003u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x02039C);
    // $02039C  JSR $0203C6
    g_cpu.pc = 0x02039C;
    if (m68k_jsr(0x02039C, 0x0203A2, 0x0203C6, func_0203C6, 20)) return;
    // $0203A2  MOVE.L #$501C0003,(A0)
    g_cpu.pc = 0x0203A2;
    {
        const uint32_t v = 0x501C0003u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0203A8);
    // $0203A8  JSR $0203C6
    g_cpu.pc = 0x0203A8;
    if (m68k_jsr(0x0203A8, 0x0203AE, 0x0203C6, func_0203C6, 20)) return;
    // $0203AE  MOVE.W $FF0288,(A0)
    g_cpu.pc = 0x0203AE;
    {
        const uint16_t v = m68k_read16(0x00FF0288u);
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x0203B4);
    // $0203B4  MOVE.W #$FFFF,$FF0284
    g_cpu.pc = 0x0203B4;
    {
        const uint16_t v = 0xFFFFu;
        m68k_write16(0x00FF0284u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x0203BC);
    // $0203BC  MOVE.W #$8730,(A0)
    g_cpu.pc = 0x0203BC;
    {
        const uint16_t v = 0x8730u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0203C0);
    // $0203C0  MOVE.W #$8C81,(A0)
    g_cpu.pc = 0x0203C0;
    {
        const uint16_t v = 0x8C81u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0203C4);
    // $0203C4  RTS
    m68k_rts(0x0203C4);
    return;
}

void func_0203C6() {  // PutCells4
    // $0203C6  MOVE.L (A1)+,$C00000
    g_cpu.pc = 0x0203C6;
    {
        const uint32_t v = m68k_read32(g_cpu.a[1]);
        g_cpu.a[1] += 4;
        m68k_write32(0x00C00000u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28, 0x0203CC);
    // $0203CC  MOVE.L (A1)+,$C00000
    g_cpu.pc = 0x0203CC;
    {
        const uint32_t v = m68k_read32(g_cpu.a[1]);
        g_cpu.a[1] += 4;
        m68k_write32(0x00C00000u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28, 0x0203D2);
    // $0203D2  RTS
    m68k_rts(0x0203D2);
    return;
}

void func_0203D4() {  // HintRaster
    // $0203D4  MOVE.L D0,-(A7)
    g_cpu.pc = 0x0203D4;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[7] - 4u, v);
        g_cpu.a[7] -= 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x0203D6);
    // $0203D6  MOVE.W $FF0284,D0
    g_cpu.pc = 0x0203D6;
    {
        const uint16_t v = m68k_read16(0x00FF0284u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0203DC);
    // $0203DC  ADDQ.W #1,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(0, r);
    }
    m68k_charge(4, 0x0203DE);
    // $0203DE  MOVE.W D0,$FF0284
    g_cpu.pc = 0x0203DE;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0284u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0203E4);
    // $0203E4  CMPI.W #$14,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint16_t>(v, 0x14u);
    }
    m68k_charge(8, 0x0203E8);
    // $0203E8  BNE.S $0203F2
    m68k_charge(10, m68k_cc_ne() ? 0x0203F2 : 0x0203EA);
    if (m68k_cc_ne()) goto L_0203F2;
    // $0203EA  MOVE.W #$8C89,$C00004
    g_cpu.pc = 0x0203EA;
    {
        const uint16_t v = 0x8C89u;
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x0203F2);
L_0203F2:
    // $0203F2  CMPI.W #$18,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint16_t>(v, 0x18u);
    }
    m68k_charge(8, 0x0203F6);
    // $0203F6  BNE.S $020400
    m68k_charge(10, m68k_cc_ne() ? 0x020400 : 0x0203F8);
    if (m68k_cc_ne()) goto L_020400;
    // $0203F8  MOVE.W #$8C81,$C00004
    g_cpu.pc = 0x0203F8;
    {
        const uint16_t v = 0x8C81u;
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x020400);
L_020400:
    // $020400-$020402  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020400  LSR.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        // $020402  CMPI.W #$D,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0xDu);
        }
        m68k_span_charge(2, 16, 0x020406);
    } else {
        // $020400  LSR.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        m68k_charge(8, 0x020402);
        // $020402  CMPI.W #$D,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0xDu);
        }
        m68k_charge(8, 0x020406);
    }
    // $020406  BLS.S $02040A
    m68k_charge(10, m68k_cc_ls() ? 0x02040A : 0x020408);
    if (m68k_cc_ls()) goto L_02040A;
    // $020408  MOVEQ #13,D0
    g_cpu.d[0] = 0xDu;
    m68k_flags_logic<uint32_t>(0xDu);
    m68k_charge(4, 0x02040A);
L_02040A:
    // $02040A  ORI.W #$8730,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x8730u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x02040E);
    // $02040E  MOVE.W D0,$C00004
    g_cpu.pc = 0x02040E;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020414);
    // $020414  MOVE.L (A7)+,D0
    g_cpu.pc = 0x020414;
    {
        const uint32_t v = m68k_read32(g_cpu.a[7]);
        g_cpu.a[7] += 4;
        g_cpu.d[0] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x020416);
    // $020416  RTE
    m68k_rte();
    return;
}

void func_020418() {  // LoadBest
    // $020418  CMPI.B #$A5,$200005
    g_cpu.pc = 0x020418;
    {
        const uint32_t ea = 0x00200005u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0xA5u);
    }
    m68k_charge(20, 0x020420);
    // $020420  BEQ.S $02043A
    m68k_charge(10, m68k_cc_eq() ? 0x02043A : 0x020422);
    if (m68k_cc_eq()) goto L_02043A;
    // $020422  MOVE.B #$0,$200001
    g_cpu.pc = 0x020422;
    {
        const uint8_t v = 0x0u;
        m68k_write8(0x00200001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x02042A);
    // $02042A  MOVE.B #$0,$200003
    g_cpu.pc = 0x02042A;
    {
        const uint8_t v = 0x0u;
        m68k_write8(0x00200003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x020432);
    // $020432  MOVE.B #$A5,$200005
    g_cpu.pc = 0x020432;
    {
        const uint8_t v = 0xA5u;
        m68k_write8(0x00200005u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x02043A);
L_02043A:
    // $02043A  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x02043C);
    // $02043C  MOVE.B $200001,D0
    g_cpu.pc = 0x02043C;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00200001u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x020442);
    // $020442  LSL.W #8,D0
    m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
    m68k_charge(22, 0x020444);
    // $020444  MOVE.B $200003,D0
    g_cpu.pc = 0x020444;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00200003u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x02044A);
    // $02044A  MOVE.W D0,$FF0286
    g_cpu.pc = 0x02044A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0286u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020450);
    // $020450  RTS
    m68k_rts(0x020450);
    return;
}

void func_020452() {  // SaveBest
    // $020452  ADDQ.W #1,$FF0286
    g_cpu.pc = 0x020452;
    {
        const uint32_t ea = 0x00FF0286u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(20, 0x020458);
    // $020458  MOVE.W $FF0286,D0
    g_cpu.pc = 0x020458;
    {
        const uint16_t v = m68k_read16(0x00FF0286u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x02045E);
    // $02045E  MOVE.B D0,$200003
    g_cpu.pc = 0x02045E;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00200003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x020464);
    // $020464  LSR.W #8,D0
    m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
    m68k_charge(22, 0x020466);
    // $020466  MOVE.B D0,$200001
    g_cpu.pc = 0x020466;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00200001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x02046C);
    // $02046C  RTS
    m68k_rts(0x02046C);
    return;
}
