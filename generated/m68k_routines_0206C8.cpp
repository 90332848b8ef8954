// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0206C8-$02077E.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0206C8() {  // EnterH32
    // $0206C8  JSR $020682
    g_cpu.pc = 0x0206C8;
    if (m68k_jsr(0x0206C8, 0x0206CE, 0x020682, func_020682, 20)) return;
    // $0206CE  MOVE.W #$8C00,(A4)
    g_cpu.pc = 0x0206CE;
    {
        const uint16_t v = 0x8C00u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0206D2);
    // $0206D2  MOVE.W #$918C,(A4)
    g_cpu.pc = 0x0206D2;
    {
        const uint16_t v = 0x918Cu;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0206D6);
    // $0206D6  MOVE.W #$9205,(A4)
    g_cpu.pc = 0x0206D6;
    {
        const uint16_t v = 0x9205u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0206DA);
    // $0206DA  MOVE.L #$50000002,(A4)
    g_cpu.pc = 0x0206DA;
    {
        const uint32_t v = 0x50000002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0206E0);
    // $0206E0-$0206E4  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $0206E0  MOVE.W #$802C,D0
        {
            const uint16_t v = 0x802Cu;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0206E4  MOVE.W #$37F,D7
        {
            const uint16_t v = 0x37Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 16, 0x0206E8);
    } else {
        // $0206E0  MOVE.W #$802C,D0
        {
            const uint16_t v = 0x802Cu;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0206E4);
        // $0206E4  MOVE.W #$37F,D7
        {
            const uint16_t v = 0x37Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0206E8);
    }
    // $0206E8  JSR $02067A
    g_cpu.pc = 0x0206E8;
    if (m68k_jsr(0x0206E8, 0x0206EE, 0x02067A, func_02067A, 20)) return;
    // $0206EE  RTS
    m68k_rts(0x0206EE);
    return;
}

void func_0206F0() {  // EnterCells
    // $0206F0  JSR $020682
    g_cpu.pc = 0x0206F0;
    if (m68k_jsr(0x0206F0, 0x0206F6, 0x020682, func_020682, 20)) return;
    // $0206F6  MOVE.W #$8B02,(A4)
    g_cpu.pc = 0x0206F6;
    {
        const uint16_t v = 0x8B02u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0206FA);
    // $0206FA-$020704  span of 3, 24 cycles
    if (m68k_span_ready(3, 24)) {
        // $0206FA  MOVE.L #$40140002,D1
        {
            const uint32_t v = 0x40140002u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        // $020700  MOVE.W #$2012,D0
        {
            const uint16_t v = 0x2012u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020704  MOVEQ #27,D6
        g_cpu.d[6] = 0x1Bu;
        m68k_flags_logic<uint32_t>(0x1Bu);
        m68k_span_charge(3, 24, 0x020706);
    } else {
        // $0206FA  MOVE.L #$40140002,D1
        {
            const uint32_t v = 0x40140002u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        m68k_charge(12, 0x020700);
        // $020700  MOVE.W #$2012,D0
        {
            const uint16_t v = 0x2012u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020704);
        // $020704  MOVEQ #27,D6
        g_cpu.d[6] = 0x1Bu;
        m68k_flags_logic<uint32_t>(0x1Bu);
        m68k_charge(4, 0x020706);
    }
L_020706:
    // $020706  MOVE.L D1,(A4)
    g_cpu.pc = 0x020706;
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x020708);
    // $020708  MOVE.W D0,(A3)
    g_cpu.pc = 0x020708;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02070A);
    // $02070A  MOVE.W D0,(A3)
    g_cpu.pc = 0x02070A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02070C);
    // $02070C  ADDI.L #$800000,D1
    {
        const uint32_t v = static_cast<uint32_t>(g_cpu.d[1]);
        const uint32_t r = m68k_add<uint32_t>(v, 0x00800000u);
        g_cpu.d[1] = r;
    }
    m68k_charge(16, 0x020712);
    // $020712  DBF D6,$020706
    m68k_set_d16(6, static_cast<uint16_t>(g_cpu.d[6] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF ? 0x020706 : 0x020716);
    if (static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF) goto L_020706;
    // $020716  RTS
    m68k_rts(0x020716);
    return;
}

void func_020718() {  // EnterColumns
    // $020718  JSR $020682
    g_cpu.pc = 0x020718;
    if (m68k_jsr(0x020718, 0x02071E, 0x020682, func_020682, 20)) return;
    // $02071E  MOVE.W #$8B04,(A4)
    g_cpu.pc = 0x02071E;
    {
        const uint16_t v = 0x8B04u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020722);
    // $020722  RTS
    m68k_rts(0x020722);
    return;
}

void func_020724() {  // EnterDma
    // $020724  MOVE.L #$41080002,(A4)
    g_cpu.pc = 0x020724;
    {
        const uint32_t v = 0x41080002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x02072A);
    // $02072A  MOVEQ #7,D6
    g_cpu.d[6] = 0x7u;
    m68k_flags_logic<uint32_t>(0x7u);
    m68k_charge(4, 0x02072C);
L_02072C:
    // $02072C-$020730  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02072C  MOVE.W #$200,D0
        {
            const uint16_t v = 0x200u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020730  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_span_charge(2, 12, 0x020732);
    } else {
        // $02072C  MOVE.W #$200,D0
        {
            const uint16_t v = 0x200u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020730);
        // $020730  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_charge(4, 0x020732);
    }
L_020732:
    // $020732  MOVE.W D0,(A3)
    g_cpu.pc = 0x020732;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020734);
    // $020734-$020736  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020734  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        // $020736  ANDI.W #$207,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x207u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 12, 0x02073A);
    } else {
        // $020734  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_charge(4, 0x020736);
        // $020736  ANDI.W #$207,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x207u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x02073A);
    }
    // $02073A  DBF D7,$020732
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020732 : 0x02073E);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020732;
    // $02073E-$020742  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02073E  MOVE.W #$1F,D7
        {
            const uint16_t v = 0x1Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020742  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_span_charge(2, 12, 0x020744);
    } else {
        // $02073E  MOVE.W #$1F,D7
        {
            const uint16_t v = 0x1Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020742);
        // $020742  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x020744);
    }
    // $020744  JSR $02067A
    g_cpu.pc = 0x020744;
    if (m68k_jsr(0x020744, 0x02074A, 0x02067A, func_02067A, 20)) return;
    // $02074A  DBF D6,$02072C
    m68k_set_d16(6, static_cast<uint16_t>(g_cpu.d[6] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF ? 0x02072C : 0x02074E);
    if (static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF) goto L_02072C;
    // $02074E  MOVE.L #$46080002,(A4)
    g_cpu.pc = 0x02074E;
    {
        const uint32_t v = 0x46080002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020754);
    // $020754  MOVEQ #7,D6
    g_cpu.d[6] = 0x7u;
    m68k_flags_logic<uint32_t>(0x7u);
    m68k_charge(4, 0x020756);
L_020756:
    // $020756-$02075A  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020756  MOVE.W #$6208,D0
        {
            const uint16_t v = 0x6208u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02075A  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_span_charge(2, 12, 0x02075C);
    } else {
        // $020756  MOVE.W #$6208,D0
        {
            const uint16_t v = 0x6208u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x02075A);
        // $02075A  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_charge(4, 0x02075C);
    }
L_02075C:
    // $02075C  MOVE.W D0,(A3)
    g_cpu.pc = 0x02075C;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02075E);
    // $02075E-$020764  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $02075E  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        // $020760  ANDI.W #$620F,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x620Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020764  ORI.W #$8,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x8u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(3, 20, 0x020768);
    } else {
        // $02075E  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_charge(4, 0x020760);
        // $020760  ANDI.W #$620F,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x620Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020764);
        // $020764  ORI.W #$8,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x8u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020768);
    }
    // $020768  DBF D7,$02075C
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x02075C : 0x02076C);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_02075C;
    // $02076C-$020770  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02076C  MOVE.W #$1F,D7
        {
            const uint16_t v = 0x1Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020770  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_span_charge(2, 12, 0x020772);
    } else {
        // $02076C  MOVE.W #$1F,D7
        {
            const uint16_t v = 0x1Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020770);
        // $020770  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x020772);
    }
    // $020772  JSR $02067A
    g_cpu.pc = 0x020772;
    if (m68k_jsr(0x020772, 0x020778, 0x02067A, func_02067A, 20)) return;
    // $020778  DBF D6,$020756
    m68k_set_d16(6, static_cast<uint16_t>(g_cpu.d[6] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF ? 0x020756 : 0x02077C);
    if (static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF) goto L_020756;
    // $02077C  RTS
    m68k_rts(0x02077C);
    return;
}

void func_02077E() {  // EnterMasks
    // $02077E  JSR $020682
    g_cpu.pc = 0x02077E;
    if (m68k_jsr(0x02077E, 0x020784, 0x020682, func_020682, 20)) return;
    // $020784  RTS
    m68k_rts(0x020784);
    return;
}
