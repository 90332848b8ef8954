// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0201B2-$0201B2.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0201B2() {  // ShowSprites
    // $0201B2  MOVE.L #$78000002,$C00004
    {
        const uint32_t v = 0x78000002u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $0201BC  LEA $C00000,A1
    g_cpu.a[1] = 0x00C00000u;
    m68k_charge(12);
    // $0201C2  MOVE.W $FF000C,D0
    {
        const uint16_t v = m68k_read16(0x00FF000Cu);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0201C8  ADDI.W #$78,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $0201CC  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $0201CE  MOVE.W #$501,(A1)
    {
        const uint16_t v = 0x501u;
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0201D2  MOVE.W #$C014,D0
    {
        const uint16_t v = 0xC014u;
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $0201D6  BTST #0,$FF0282
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0282u));
        m68k_btst(v, 0);
    }
    m68k_charge(20);
    // $0201DE  BEQ.S $0201E4
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0201E4;
    // $0201E0  ORI.W #$800,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x800u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
L_0201E4:
    // $0201E4  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $0201E6  MOVE.W $FF0008,D0
    {
        const uint16_t v = m68k_read16(0x00FF0008u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0201EC  ADDI.W #$78,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $0201F0  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $0201F2-$0201FA  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $0201F2  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        // $0201F8  MOVEQ #2,D6
        g_cpu.d[6] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        // $0201FA  MOVEQ #2,D7
        g_cpu.d[7] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        m68k_span_charge(3, 20);
    } else {
        // $0201F2  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        m68k_charge(12);
        // $0201F8  MOVEQ #2,D6
        g_cpu.d[6] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        m68k_charge(4);
        // $0201FA  MOVEQ #2,D7
        g_cpu.d[7] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        m68k_charge(4);
    }
L_0201FC:
    // $0201FC  MOVE.W 4(A2),D0
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 4u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020200-$020204  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020200  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020204  ADDI.W #$78,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 16);
    } else {
        // $020200  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
        // $020204  ADDI.W #$78,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
    }
    // $020208  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $02020A-$02020C  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02020A  MOVE.W D6,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02020C  ORI.W #$500,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x500u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 12);
    } else {
        // $02020A  MOVE.W D6,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4);
        // $02020C  ORI.W #$500,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x500u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
    }
    // $020210  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $020212  MOVE.W #$4018,D0
    {
        const uint16_t v = 0x4018u;
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $020216  TST.W 6(A2)
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 6u);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $02021A  BPL.S $020220
    m68k_charge(10);
    if (m68k_cc_pl()) goto L_020220;
    // $02021C  ORI.W #$800,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x800u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
L_020220:
    // $020220  TST.W 8(A2)
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 8u);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020224  BPL.S $02022A
    m68k_charge(10);
    if (m68k_cc_pl()) goto L_02022A;
    // $020226  ORI.W #$1000,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x1000u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
L_02022A:
    // $02022A  BTST #0,D6
    m68k_btst(g_cpu.d[6], 0);
    m68k_charge(10);
    // $02022E  BEQ.S $020234
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_020234;
    // $020230  ORI.W #$8000,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x8000u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
L_020234:
    // $020234  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $020236  MOVE.W 2(A2),D0
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 2u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $02023A-$02023E  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $02023A  ANDI.W #$1FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1FFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $02023E  ADDI.W #$78,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 16);
    } else {
        // $02023A  ANDI.W #$1FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1FFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
        // $02023E  ADDI.W #$78,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x78u);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
    }
    // $020242  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $020244-$020248  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020244  LEA 16(A2),A2
        g_cpu.a[2] = g_cpu.a[2] + 16u;
        // $020248  ADDQ.W #1,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(6, r);
        }
        m68k_span_charge(2, 12);
    } else {
        // $020244  LEA 16(A2),A2
        g_cpu.a[2] = g_cpu.a[2] + 16u;
        m68k_charge(8);
        // $020248  ADDQ.W #1,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(6, r);
        }
        m68k_charge(4);
    }
    // $02024A  DBF D7,$0201FC
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0201FC;
    // $02024E  MOVE.W #$120,(A1)
    {
        const uint16_t v = 0x120u;
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020252  MOVE.W #$F05,(A1)
    {
        const uint16_t v = 0xF05u;
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020256  MOVE.W #$601C,(A1)
    {
        const uint16_t v = 0x601Cu;
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $02025A  MOVE.W ($F628).W,D0
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $02025E-$020264  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $02025E  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $020260  ANDI.W #$1FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1FFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020264  ADDI.W #$40,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x40u);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(3, 20);
    } else {
        // $02025E  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
        // $020260  ANDI.W #$1FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1FFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
        // $020264  ADDI.W #$40,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x40u);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
    }
    // $020268  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $02026A  MOVE.W ($F628).W,D2
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $02026E-$02027A  span of 5, 34 cycles
    if (m68k_span_ready(5, 34)) {
        // $02026E  LSR.W #2,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 2));
        // $020270  ANDI.W #$7,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        // $020274  ADDI.W #$84,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x84u);
            m68k_set_d16(2, r);
        }
        // $020278  MOVEQ #6,D6
        g_cpu.d[6] = 0x6u;
        m68k_flags_logic<uint32_t>(0x6u);
        // $02027A  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_span_charge(5, 34);
    } else {
        // $02026E  LSR.W #2,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 2));
        m68k_charge(10);
        // $020270  ANDI.W #$7,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        m68k_charge(8);
        // $020274  ADDI.W #$84,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x84u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8);
        // $020278  MOVEQ #6,D6
        g_cpu.d[6] = 0x6u;
        m68k_flags_logic<uint32_t>(0x6u);
        m68k_charge(4);
        // $02027A  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_charge(4);
    }
L_02027C:
    // $02027C  MOVE.W #$108,(A1)
    {
        const uint16_t v = 0x108u;
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020280-$020282  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020280  MOVE.W D6,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020282  CMPI.W #$19,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x19u);
        }
        m68k_span_charge(2, 12);
    } else {
        // $020280  MOVE.W D6,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4);
        // $020282  CMPI.W #$19,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x19u);
        }
        m68k_charge(8);
    }
    // $020286  BNE.S $02028A
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_02028A;
    // $020288  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
L_02028A:
    // $02028A  MOVE.W D0,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $02028C  MOVE.W #$4013,(A1)
    {
        const uint16_t v = 0x4013u;
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020290  MOVE.W D2,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $020292-$020296  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020292  ADDI.W #$10,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x10u);
            m68k_set_d16(2, r);
        }
        // $020296  ADDQ.W #1,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(6, r);
        }
        m68k_span_charge(2, 12);
    } else {
        // $020292  ADDI.W #$10,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x10u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8);
        // $020296  ADDQ.W #1,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(6, r);
        }
        m68k_charge(4);
    }
    // $020298  DBF D7,$02027C
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_02027C;
    // $02029C  RTS
    m68k_rts();
    return;
}
