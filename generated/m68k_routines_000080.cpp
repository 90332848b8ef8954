// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $000080-$00043A.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_000080() {  // WaitVintFall
    // $000080  NOP
    m68k_charge(4, 0x000082);
    // falls into $000082
    m68k_tail(0x000082, func_000082);
    return;
}

void func_000082() {  // WaitVint2
    // $000082  STOP #$2702
    m68k_wait_vint<0x2702, 0x000086>();
    // $000086  RTS
    m68k_rts(0x000086);
    return;
}

void func_00008A() {  // WaitVint3
    // $00008A  STOP #$2703
    m68k_wait_vint<0x2703, 0x00008E>();
    // $00008E  RTS
    m68k_rts(0x00008E);
    return;
}

void func_000092() {  // WaitVint4
    // $000092  STOP #$2704
    m68k_wait_vint<0x2704, 0x000096>();
    // $000096  RTS
    m68k_rts(0x000096);
    return;
}

void func_00009A() {  // WaitVint
    // $00009A  STOP #$2500
    m68k_wait_vint<0x2500, 0x00009E>();
    // $00009E  RTS
    m68k_rts(0x00009E);
    return;
}

void func_000200() {  // Entry
    // $000200  TST.L $A10008
    g_cpu.pc = 0x000200;
    {
        const uint32_t v = m68k_read32(0x00A10008u);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x000206);
    // $000206  BNE.S $00020E
    m68k_charge(10, m68k_cc_ne() ? 0x00020E : 0x000208);
    if (m68k_cc_ne()) goto L_00020E;
    // $000208  TST.W $A1000C
    g_cpu.pc = 0x000208;
    {
        const uint16_t v = m68k_read16(0x00A1000Cu);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x00020E);
L_00020E:
    // $00020E  MOVE.B $A10001,D0
    g_cpu.pc = 0x00020E;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A10001u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x000214);
    // $000214  ANDI.B #$F,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        const uint8_t r = static_cast<uint8_t>(v & 0xFu);
        m68k_flags_logic<uint8_t>(r);
        m68k_set_d8(0, r);
    }
    m68k_charge(8, 0x000218);
    // $000218  BEQ.S $000224
    m68k_charge(10, m68k_cc_eq() ? 0x000224 : 0x00021A);
    if (m68k_cc_eq()) goto L_000224;
    // $00021A  MOVE.L #$53454741,$A14000
    g_cpu.pc = 0x00021A;
    {
        const uint32_t v = 0x53454741u;
        m68k_write32(0x00A14000u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28, 0x000224);
L_000224:
    // $000224  LEA $000534,A5
    g_cpu.a[5] = 0x534u;
    m68k_charge(12, 0x00022A);
    // $00022A  MOVEM.L (A5)+,D5/D6/D7/A0/A1/A2/A3/A4
    g_cpu.pc = 0x00022A;
    {
        uint32_t ea = g_cpu.a[5];
        g_cpu.d[5] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[6] = m68k_read32(ea);
        ea += 4;
        g_cpu.d[7] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[0] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[1] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[2] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[3] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[4] = m68k_read32(ea);
        ea += 4;
        g_cpu.a[5] = ea;
    }
    m68k_charge(76, 0x00022E);
    // $00022E  MOVE.L ($F80C).W,D1
    g_cpu.pc = 0x00022E;
    {
        const uint32_t v = m68k_read32(0xFFFFF80Cu);
        g_cpu.d[1] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x000232);
    // $000232  MOVE.W ($F808).W,D2
    g_cpu.pc = 0x000232;
    {
        const uint16_t v = m68k_read16(0xFFFFF808u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x000236);
    // $000236  MOVE.B ($F800).W,D3
    g_cpu.pc = 0x000236;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF800u));
        m68k_set_d8(3, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x00023A);
    // $00023A-$00023E  span of 3, 12 cycles
    if (m68k_span_ready(3, 12)) {
        // $00023A  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $00023C  MOVEA.L D0,A6
        {
            const uint32_t v = g_cpu.d[0];
            g_cpu.a[6] = v;
        }
        // $00023E  ADDQ.W #1,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(2, r);
        }
        m68k_span_charge(3, 12, 0x000240);
    } else {
        // $00023A  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x00023C);
        // $00023C  MOVEA.L D0,A6
        {
            const uint32_t v = g_cpu.d[0];
            g_cpu.a[6] = v;
        }
        m68k_charge(4, 0x00023E);
        // $00023E  ADDQ.W #1,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(2, r);
        }
        m68k_charge(4, 0x000240);
    }
    // $000240  MOVE.W D2,($F808).W
    g_cpu.pc = 0x000240;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(0xFFFFF808u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x000244);
    // $000244  JMP $00028C
    m68k_charge(12, 0x00028C);
    m68k_tail(0x00028C, func_00028C);
    return;
}

void func_00028C() {  // Init
    // $00028C  MOVE.W (A4),D0
    g_cpu.pc = 0x00028C;
    {
        const uint16_t v = m68k_read16(g_cpu.a[4]);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x00028E);
    // $00028E-$000294  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $00028E  LEA $000444,A0
        g_cpu.a[0] = 0x444u;
        // $000294  MOVEQ #23,D7
        g_cpu.d[7] = 0x17u;
        m68k_flags_logic<uint32_t>(0x17u);
        m68k_span_charge(2, 16, 0x000296);
    } else {
        // $00028E  LEA $000444,A0
        g_cpu.a[0] = 0x444u;
        m68k_charge(12, 0x000294);
        // $000294  MOVEQ #23,D7
        g_cpu.d[7] = 0x17u;
        m68k_flags_logic<uint32_t>(0x17u);
        m68k_charge(4, 0x000296);
    }
L_000296:
    // $000296  MOVE.W (A0)+,(A4)
    g_cpu.pc = 0x000296;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0]);
        g_cpu.a[0] += 2;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x000298);
    // $000298  DBF D7,$000296
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x000296 : 0x00029C);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_000296;
    // $00029C  MOVE.L #$C0000000,(A4)
    g_cpu.pc = 0x00029C;
    {
        const uint32_t v = 0xC0000000u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0002A2);
    // $0002A2-$0002A8  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $0002A2  LEA $000474,A0
        g_cpu.a[0] = 0x474u;
        // $0002A8  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_span_charge(2, 16, 0x0002AA);
    } else {
        // $0002A2  LEA $000474,A0
        g_cpu.a[0] = 0x474u;
        m68k_charge(12, 0x0002A8);
        // $0002A8  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_charge(4, 0x0002AA);
    }
L_0002AA:
    // $0002AA  MOVE.L (A0)+,(A3)
    g_cpu.pc = 0x0002AA;
    {
        const uint32_t v = m68k_read32(g_cpu.a[0]);
        g_cpu.a[0] += 4;
        m68k_write32(g_cpu.a[3], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0002AC);
    // $0002AC  DBF D7,$0002AA
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0002AA : 0x0002B0);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0002AA;
    // $0002B0  MOVE.L #$40000010,(A4)
    g_cpu.pc = 0x0002B0;
    {
        const uint32_t v = 0x40000010u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0002B6);
    // $0002B6-$0002B8  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $0002B6  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $0002B8  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_span_charge(2, 8, 0x0002BA);
    } else {
        // $0002B6  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x0002B8);
        // $0002B8  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_charge(4, 0x0002BA);
    }
L_0002BA:
    // $0002BA  MOVE.L D0,(A3)
    g_cpu.pc = 0x0002BA;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[3], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x0002BC);
    // $0002BC  DBF D7,$0002BA
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0002BA : 0x0002C0);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0002BA;
    // $0002C0-$0002C6  span of 2, 20 cycles
    if (m68k_span_ready(2, 20)) {
        // $0002C0  LEA $FF0000,A0
        g_cpu.a[0] = 0x00FF0000u;
        // $0002C6  MOVE.W #$3DFF,D7
        {
            const uint16_t v = 0x3DFFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 20, 0x0002CA);
    } else {
        // $0002C0  LEA $FF0000,A0
        g_cpu.a[0] = 0x00FF0000u;
        m68k_charge(12, 0x0002C6);
        // $0002C6  MOVE.W #$3DFF,D7
        {
            const uint16_t v = 0x3DFFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0002CA);
    }
    // $0002CA  JSR $00043A
    g_cpu.pc = 0x0002CA;
    if (m68k_jsr(0x0002CA, 0x0002D0, 0x00043A, func_00043A, 20)) return;
    // $0002D0-$0002D6  span of 2, 20 cycles
    if (m68k_span_ready(2, 20)) {
        // $0002D0  LEA $FFFFF810,A0
        g_cpu.a[0] = 0xFFFFF810u;
        // $0002D6  MOVE.W #$FB,D7
        {
            const uint16_t v = 0xFBu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 20, 0x0002DA);
    } else {
        // $0002D0  LEA $FFFFF810,A0
        g_cpu.a[0] = 0xFFFFF810u;
        m68k_charge(12, 0x0002D6);
        // $0002D6  MOVE.W #$FB,D7
        {
            const uint16_t v = 0xFBu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0002DA);
    }
    // $0002DA  JSR $00043A
    g_cpu.pc = 0x0002DA;
    if (m68k_jsr(0x0002DA, 0x0002E0, 0x00043A, func_00043A, 20)) return;
    // $0002E0-$0002EC  span of 3, 28 cycles
    if (m68k_span_ready(3, 28)) {
        // $0002E0  LEA $0004F4,A0
        g_cpu.a[0] = 0x4F4u;
        // $0002E6  LEA $FF0040,A1
        g_cpu.a[1] = 0x00FF0040u;
        // $0002EC  MOVEQ #15,D7
        g_cpu.d[7] = 0xFu;
        m68k_flags_logic<uint32_t>(0xFu);
        m68k_span_charge(3, 28, 0x0002EE);
    } else {
        // $0002E0  LEA $0004F4,A0
        g_cpu.a[0] = 0x4F4u;
        m68k_charge(12, 0x0002E6);
        // $0002E6  LEA $FF0040,A1
        g_cpu.a[1] = 0x00FF0040u;
        m68k_charge(12, 0x0002EC);
        // $0002EC  MOVEQ #15,D7
        g_cpu.d[7] = 0xFu;
        m68k_flags_logic<uint32_t>(0xFu);
        m68k_charge(4, 0x0002EE);
    }
L_0002EE:
    // $0002EE  MOVE.L (A0)+,(A1)+
    g_cpu.pc = 0x0002EE;
    {
        const uint32_t v = m68k_read32(g_cpu.a[0]);
        g_cpu.a[0] += 4;
        m68k_write32(g_cpu.a[1], v);
        g_cpu.a[1] += 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0002F0);
    // $0002F0  DBF D7,$0002EE
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0002EE : 0x0002F4);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0002EE;
    // $0002F4  MOVE.W #$A0,$FF0008
    g_cpu.pc = 0x0002F4;
    {
        const uint16_t v = 0xA0u;
        m68k_write16(0x00FF0008u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x0002FC);
    // $0002FC  MOVE.W #$70,$FF000C
    g_cpu.pc = 0x0002FC;
    {
        const uint16_t v = 0x70u;
        m68k_write16(0x00FF000Cu, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x000304);
    // $000304  JMP $000DF0
    m68k_charge(12, 0x000DF0);
    m68k_tail(0x000DF0, func_000DF0);
    return;
}

void func_00043A() {  // ClearLongs
    // $00043A  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x00043C);
L_00043C:
    // $00043C  MOVE.L D0,(A0)+
    g_cpu.pc = 0x00043C;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[0], v);
        g_cpu.a[0] += 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x00043E);
    // $00043E  DBF D7,$00043C
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x00043C : 0x000442);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_00043C;
    // $000442  RTS
    m68k_rts(0x000442);
    return;
}
