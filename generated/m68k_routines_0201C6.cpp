// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0201C6-$0201C6.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0201C6() {  // ShowSprites
    // $0201C6  LEA $FF0300,A1
    g_cpu.a[1] = 0x00FF0300u;
    m68k_charge(12, 0x0201CC);
    // $0201CC  MOVE.W $FF000C,D0
    g_cpu.pc = 0x0201CC;
    {
        const uint16_t v = m68k_read16(0x00FF000Cu);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0201D2);
    // $0201D2  ADDI.W #$78,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x0201D6);
    // $0201D6  MOVE.W D0,(A1)+
    g_cpu.pc = 0x0201D6;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0201D8);
    // $0201D8  MOVE.W #$501,(A1)+
    g_cpu.pc = 0x0201D8;
    {
        const uint16_t v = 0x501u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0201DC);
    // $0201DC  MOVE.W #$C014,D0
    {
        const uint16_t v = 0xC014u;
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0201E0);
    // $0201E0  BTST #0,$FF0282
    g_cpu.pc = 0x0201E0;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0282u));
        m68k_btst(v, 0);
    }
    m68k_charge(20, 0x0201E8);
    // $0201E8  BEQ.S $0201EE
    m68k_charge(10, m68k_cc_eq() ? 0x0201EE : 0x0201EA);
    if (m68k_cc_eq()) goto L_0201EE;
    // $0201EA  ORI.W #$800,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x800u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x0201EE);
L_0201EE:
    // $0201EE  MOVE.W D0,(A1)+
    g_cpu.pc = 0x0201EE;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0201F0);
    // $0201F0  MOVE.W $FF0008,D0
    g_cpu.pc = 0x0201F0;
    {
        const uint16_t v = m68k_read16(0x00FF0008u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0201F6);
    // $0201F6  ADDI.W #$78,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x0201FA);
    // $0201FA  MOVE.W D0,(A1)+
    g_cpu.pc = 0x0201FA;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0201FC);
    // $0201FC-$020204  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $0201FC  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        // $020202  MOVEQ #2,D6
        g_cpu.d[6] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        // $020204  MOVEQ #2,D7
        g_cpu.d[7] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        m68k_span_charge(3, 20, 0x020206);
    } else {
        // $0201FC  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        m68k_charge(12, 0x020202);
        // $020202  MOVEQ #2,D6
        g_cpu.d[6] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        m68k_charge(4, 0x020204);
        // $020204  MOVEQ #2,D7
        g_cpu.d[7] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        m68k_charge(4, 0x020206);
    }
L_020206:
    // $020206  MOVE.W 4(A2),D0
    g_cpu.pc = 0x020206;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 4u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02020A);
    // $02020A-$02020E  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $02020A  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $02020E  ADDI.W #$78,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 16, 0x020212);
    } else {
        // $02020A  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x02020E);
        // $02020E  ADDI.W #$78,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020212);
    }
    // $020212  MOVE.W D0,(A1)+
    g_cpu.pc = 0x020212;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020214);
    // $020214-$020216  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020214  MOVE.W D6,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020216  ORI.W #$500,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x500u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 12, 0x02021A);
    } else {
        // $020214  MOVE.W D6,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020216);
        // $020216  ORI.W #$500,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x500u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x02021A);
    }
    // $02021A  MOVE.W D0,(A1)+
    g_cpu.pc = 0x02021A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02021C);
    // $02021C  MOVE.W #$4018,D0
    {
        const uint16_t v = 0x4018u;
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020220);
    // $020220  TST.W 6(A2)
    g_cpu.pc = 0x020220;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 6u);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020224);
    // $020224  BPL.S $02022A
    m68k_charge(10, m68k_cc_pl() ? 0x02022A : 0x020226);
    if (m68k_cc_pl()) goto L_02022A;
    // $020226  ORI.W #$800,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x800u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x02022A);
L_02022A:
    // $02022A  TST.W 8(A2)
    g_cpu.pc = 0x02022A;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 8u);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02022E);
    // $02022E  BPL.S $020234
    m68k_charge(10, m68k_cc_pl() ? 0x020234 : 0x020230);
    if (m68k_cc_pl()) goto L_020234;
    // $020230  ORI.W #$1000,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x1000u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x020234);
L_020234:
    // $020234  BTST #0,D6
    m68k_btst(g_cpu.d[6], 0);
    m68k_charge(10, 0x020238);
    // $020238  BEQ.S $02023E
    m68k_charge(10, m68k_cc_eq() ? 0x02023E : 0x02023A);
    if (m68k_cc_eq()) goto L_02023E;
    // $02023A  ORI.W #$8000,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x8000u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x02023E);
L_02023E:
    // $02023E  MOVE.W D0,(A1)+
    g_cpu.pc = 0x02023E;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020240);
    // $020240  MOVE.W 2(A2),D0
    g_cpu.pc = 0x020240;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 2u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020244);
    // $020244-$020248  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020244  ANDI.W #$1FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1FFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020248  ADDI.W #$78,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 16, 0x02024C);
    } else {
        // $020244  ANDI.W #$1FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1FFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020248);
        // $020248  ADDI.W #$78,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x02024C);
    }
    // $02024C  MOVE.W D0,(A1)+
    g_cpu.pc = 0x02024C;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02024E);
    // $02024E-$020252  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02024E  LEA 16(A2),A2
        g_cpu.a[2] = g_cpu.a[2] + 16u;
        // $020252  ADDQ.W #1,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(6, r);
        }
        m68k_span_charge(2, 12, 0x020254);
    } else {
        // $02024E  LEA 16(A2),A2
        g_cpu.a[2] = g_cpu.a[2] + 16u;
        m68k_charge(8, 0x020252);
        // $020252  ADDQ.W #1,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(6, r);
        }
        m68k_charge(4, 0x020254);
    }
    // $020254  DBF D7,$020206
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020206 : 0x020258);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020206;
    // $020258  MOVE.W #$120,(A1)+
    g_cpu.pc = 0x020258;
    {
        const uint16_t v = 0x120u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02025C);
    // $02025C  MOVE.W #$F05,(A1)+
    g_cpu.pc = 0x02025C;
    {
        const uint16_t v = 0xF05u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020260);
    // $020260  MOVE.W #$601C,(A1)+
    g_cpu.pc = 0x020260;
    {
        const uint16_t v = 0x601Cu;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020264);
    // $020264  MOVE.W ($F628).W,D0
    g_cpu.pc = 0x020264;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020268);
    // $020268-$02026E  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $020268  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $02026A  ANDI.W #$1FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1FFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $02026E  ADDI.W #$40,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x40u);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(3, 20, 0x020272);
    } else {
        // $020268  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x02026A);
        // $02026A  ANDI.W #$1FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1FFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x02026E);
        // $02026E  ADDI.W #$40,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x40u);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020272);
    }
    // $020272  MOVE.W D0,(A1)+
    g_cpu.pc = 0x020272;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020274);
    // $020274  MOVE.W ($F628).W,D2
    g_cpu.pc = 0x020274;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020278);
    // $020278-$020284  span of 5, 34 cycles
    if (m68k_span_ready(5, 34)) {
        // $020278  LSR.W #2,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 2));
        // $02027A  ANDI.W #$7,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        // $02027E  ADDI.W #$84,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x84u);
            m68k_set_d16(2, r);
        }
        // $020282  MOVEQ #6,D6
        g_cpu.d[6] = 0x6u;
        m68k_flags_logic<uint32_t>(0x6u);
        // $020284  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_span_charge(5, 34, 0x020286);
    } else {
        // $020278  LSR.W #2,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 2));
        m68k_charge(10, 0x02027A);
        // $02027A  ANDI.W #$7,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x02027E);
        // $02027E  ADDI.W #$84,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x84u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020282);
        // $020282  MOVEQ #6,D6
        g_cpu.d[6] = 0x6u;
        m68k_flags_logic<uint32_t>(0x6u);
        m68k_charge(4, 0x020284);
        // $020284  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_charge(4, 0x020286);
    }
L_020286:
    // $020286  MOVE.W #$108,(A1)+
    g_cpu.pc = 0x020286;
    {
        const uint16_t v = 0x108u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02028A);
    // $02028A-$02028C  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02028A  MOVE.W D6,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02028C  CMPI.W #$19,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x19u);
        }
        m68k_span_charge(2, 12, 0x020290);
    } else {
        // $02028A  MOVE.W D6,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x02028C);
        // $02028C  CMPI.W #$19,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x19u);
        }
        m68k_charge(8, 0x020290);
    }
    // $020290  BNE.S $020294
    m68k_charge(10, m68k_cc_ne() ? 0x020294 : 0x020292);
    if (m68k_cc_ne()) goto L_020294;
    // $020292  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x020294);
L_020294:
    // $020294  MOVE.W D0,(A1)+
    g_cpu.pc = 0x020294;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020296);
    // $020296  MOVE.W #$4013,(A1)+
    g_cpu.pc = 0x020296;
    {
        const uint16_t v = 0x4013u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02029A);
    // $02029A  MOVE.W D2,(A1)+
    g_cpu.pc = 0x02029A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02029C);
    // $02029C-$0202A0  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02029C  ADDI.W #$10,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x10u);
            m68k_set_d16(2, r);
        }
        // $0202A0  ADDQ.W #1,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(6, r);
        }
        m68k_span_charge(2, 12, 0x0202A2);
    } else {
        // $02029C  ADDI.W #$10,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x10u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x0202A0);
        // $0202A0  ADDQ.W #1,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(6, r);
        }
        m68k_charge(4, 0x0202A2);
    }
    // $0202A2  DBF D7,$020286
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020286 : 0x0202A6);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020286;
    // $0202A6  RTS
    m68k_rts(0x0202A6);
    return;
}
