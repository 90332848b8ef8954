// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $02091E-$02091E.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_02091E() {  // FrameMasks
    // $02091E  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x020920);
    // $020920  JSR $02081C
    g_cpu.pc = 0x020920;
    if (m68k_jsr(0x020920, 0x020926, 0x02081C, func_02081C, 20)) return;
    // $020926  LEA $FF0A00,A1
    g_cpu.a[1] = 0x00FF0A00u;
    m68k_charge(12, 0x02092C);
    // $02092C  MOVE.W $FF0904,D5
    g_cpu.pc = 0x02092C;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(5, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020932);
    // $020932  ANDI.W #$3F,D5
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
        const uint16_t r = static_cast<uint16_t>(v & 0x3Fu);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(5, r);
    }
    m68k_charge(8, 0x020936);
    // $020936  MOVE.W #$98,(A1)+
    g_cpu.pc = 0x020936;
    {
        const uint16_t v = 0x98u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02093A);
    // $02093A  MOVE.W #$501,(A1)+
    g_cpu.pc = 0x02093A;
    {
        const uint16_t v = 0x501u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02093E);
    // $02093E  MOVE.W #$6013,(A1)+
    g_cpu.pc = 0x02093E;
    {
        const uint16_t v = 0x6013u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020942);
    // $020942  MOVE.W #$0,(A1)+
    g_cpu.pc = 0x020942;
    {
        const uint16_t v = 0x0u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020946);
    // $020946-$020952  span of 5, 28 cycles
    if (m68k_span_ready(5, 28)) {
        // $020946  MOVE.W #$98,D1
        {
            const uint16_t v = 0x98u;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02094A  MOVE.W D5,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02094C  ADDI.W #$A8,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0xA8u);
            m68k_set_d16(2, r);
        }
        // $020950  MOVEQ #40,D3
        g_cpu.d[3] = 0x28u;
        m68k_flags_logic<uint32_t>(0x28u);
        // $020952  MOVEQ #1,D4
        g_cpu.d[4] = 0x1u;
        m68k_flags_logic<uint32_t>(0x1u);
        m68k_span_charge(5, 28, 0x020954);
    } else {
        // $020946  MOVE.W #$98,D1
        {
            const uint16_t v = 0x98u;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x02094A);
        // $02094A  MOVE.W D5,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x02094C);
        // $02094C  ADDI.W #$A8,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0xA8u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020950);
        // $020950  MOVEQ #40,D3
        g_cpu.d[3] = 0x28u;
        m68k_flags_logic<uint32_t>(0x28u);
        m68k_charge(4, 0x020952);
        // $020952  MOVEQ #1,D4
        g_cpu.d[4] = 0x1u;
        m68k_flags_logic<uint32_t>(0x1u);
        m68k_charge(4, 0x020954);
    }
    // $020954  MOVEQ #3,D6
    g_cpu.d[6] = 0x3u;
    m68k_flags_logic<uint32_t>(0x3u);
    m68k_charge(4, 0x020956);
    // $020956  JSR $020838
    g_cpu.pc = 0x020956;
    if (m68k_jsr(0x020956, 0x02095C, 0x020838, func_020838, 20)) return;
    // $02095C  MOVE.W #$C0,(A1)+
    g_cpu.pc = 0x02095C;
    {
        const uint16_t v = 0xC0u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020960);
    // $020960  MOVE.W #$506,(A1)+
    g_cpu.pc = 0x020960;
    {
        const uint16_t v = 0x506u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020964);
    // $020964  MOVE.W #$6013,(A1)+
    g_cpu.pc = 0x020964;
    {
        const uint16_t v = 0x6013u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020968);
    // $020968  MOVE.W #$90,(A1)+
    g_cpu.pc = 0x020968;
    {
        const uint16_t v = 0x90u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02096C);
    // $02096C  MOVE.W #$C0,(A1)+
    g_cpu.pc = 0x02096C;
    {
        const uint16_t v = 0xC0u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020970);
    // $020970  MOVE.W #$507,(A1)+
    g_cpu.pc = 0x020970;
    {
        const uint16_t v = 0x507u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020974);
    // $020974  MOVE.W #$6013,(A1)+
    g_cpu.pc = 0x020974;
    {
        const uint16_t v = 0x6013u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020978);
    // $020978  MOVE.W #$0,(A1)+
    g_cpu.pc = 0x020978;
    {
        const uint16_t v = 0x0u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02097C);
    // $02097C-$020988  span of 5, 28 cycles
    if (m68k_span_ready(5, 28)) {
        // $02097C  MOVE.W #$C0,D1
        {
            const uint16_t v = 0xC0u;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020980  MOVE.W D5,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020982  ADDI.W #$A8,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0xA8u);
            m68k_set_d16(2, r);
        }
        // $020986  MOVEQ #40,D3
        g_cpu.d[3] = 0x28u;
        m68k_flags_logic<uint32_t>(0x28u);
        // $020988  MOVEQ #7,D4
        g_cpu.d[4] = 0x7u;
        m68k_flags_logic<uint32_t>(0x7u);
        m68k_span_charge(5, 28, 0x02098A);
    } else {
        // $02097C  MOVE.W #$C0,D1
        {
            const uint16_t v = 0xC0u;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020980);
        // $020980  MOVE.W D5,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020982);
        // $020982  ADDI.W #$A8,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0xA8u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020986);
        // $020986  MOVEQ #40,D3
        g_cpu.d[3] = 0x28u;
        m68k_flags_logic<uint32_t>(0x28u);
        m68k_charge(4, 0x020988);
        // $020988  MOVEQ #7,D4
        g_cpu.d[4] = 0x7u;
        m68k_flags_logic<uint32_t>(0x7u);
        m68k_charge(4, 0x02098A);
    }
    // $02098A  MOVEQ #3,D6
    g_cpu.d[6] = 0x3u;
    m68k_flags_logic<uint32_t>(0x3u);
    m68k_charge(4, 0x02098C);
    // $02098C  JSR $020838
    g_cpu.pc = 0x02098C;
    if (m68k_jsr(0x02098C, 0x020992, 0x020838, func_020838, 20)) return;
    // $020992-$020998  span of 3, 16 cycles
    if (m68k_span_ready(3, 16)) {
        // $020992  MOVEQ #10,D6
        g_cpu.d[6] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        // $020994  MOVE.W #$80,D2
        {
            const uint16_t v = 0x80u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020998  MOVEQ #11,D4
        g_cpu.d[4] = 0xBu;
        m68k_flags_logic<uint32_t>(0xBu);
        m68k_span_charge(3, 16, 0x02099A);
    } else {
        // $020992  MOVEQ #10,D6
        g_cpu.d[6] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        m68k_charge(4, 0x020994);
        // $020994  MOVE.W #$80,D2
        {
            const uint16_t v = 0x80u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020998);
        // $020998  MOVEQ #11,D4
        g_cpu.d[4] = 0xBu;
        m68k_flags_logic<uint32_t>(0xBu);
        m68k_charge(4, 0x02099A);
    }
L_02099A:
    // $02099A  MOVE.W #$E8,(A1)+
    g_cpu.pc = 0x02099A;
    {
        const uint16_t v = 0xE8u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02099E);
    // $02099E-$0209A2  span of 3, 16 cycles
    if (m68k_span_ready(3, 16)) {
        // $02099E  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0209A0  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        // $0209A2  ORI.W #$C00,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0xC00u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(3, 16, 0x0209A6);
    } else {
        // $02099E  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x0209A0);
        // $0209A0  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_charge(4, 0x0209A2);
        // $0209A2  ORI.W #$C00,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0xC00u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x0209A6);
    }
    // $0209A6  MOVE.W D0,(A1)+
    g_cpu.pc = 0x0209A6;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0209A8);
    // $0209A8  MOVE.W #$2012,(A1)+
    g_cpu.pc = 0x0209A8;
    {
        const uint16_t v = 0x2012u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0209AC);
    // $0209AC  MOVE.W D2,(A1)+
    g_cpu.pc = 0x0209AC;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0209AE);
    // $0209AE-$0209B2  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $0209AE  ADDI.W #$18,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x18u);
            m68k_set_d16(2, r);
        }
        // $0209B2  ADDQ.W #1,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(4, r);
        }
        m68k_span_charge(2, 12, 0x0209B4);
    } else {
        // $0209AE  ADDI.W #$18,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x18u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x0209B2);
        // $0209B2  ADDQ.W #1,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(4, r);
        }
        m68k_charge(4, 0x0209B4);
    }
    // $0209B4  DBF D6,$02099A
    m68k_set_d16(6, static_cast<uint16_t>(g_cpu.d[6] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF ? 0x02099A : 0x0209B8);
    if (static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF) goto L_02099A;
    // $0209B8  MOVE.W #$F0,(A1)+
    g_cpu.pc = 0x0209B8;
    {
        const uint16_t v = 0xF0u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0209BC);
    // $0209BC  MOVE.W #$517,(A1)+
    g_cpu.pc = 0x0209BC;
    {
        const uint16_t v = 0x517u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0209C0);
    // $0209C0  MOVE.W #$6013,(A1)+
    g_cpu.pc = 0x0209C0;
    {
        const uint16_t v = 0x6013u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0209C4);
    // $0209C4  MOVE.W #$0,(A1)+
    g_cpu.pc = 0x0209C4;
    {
        const uint16_t v = 0x0u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0209C8);
    // $0209C8-$0209D4  span of 5, 28 cycles
    if (m68k_span_ready(5, 28)) {
        // $0209C8  MOVE.W #$F0,D1
        {
            const uint16_t v = 0xF0u;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0209CC  MOVE.W D5,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0209CE  ADDI.W #$A8,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0xA8u);
            m68k_set_d16(2, r);
        }
        // $0209D2  MOVEQ #40,D3
        g_cpu.d[3] = 0x28u;
        m68k_flags_logic<uint32_t>(0x28u);
        // $0209D4  MOVEQ #23,D4
        g_cpu.d[4] = 0x17u;
        m68k_flags_logic<uint32_t>(0x17u);
        m68k_span_charge(5, 28, 0x0209D6);
    } else {
        // $0209C8  MOVE.W #$F0,D1
        {
            const uint16_t v = 0xF0u;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0209CC);
        // $0209CC  MOVE.W D5,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x0209CE);
        // $0209CE  ADDI.W #$A8,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0xA8u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x0209D2);
        // $0209D2  MOVEQ #40,D3
        g_cpu.d[3] = 0x28u;
        m68k_flags_logic<uint32_t>(0x28u);
        m68k_charge(4, 0x0209D4);
        // $0209D4  MOVEQ #23,D4
        g_cpu.d[4] = 0x17u;
        m68k_flags_logic<uint32_t>(0x17u);
        m68k_charge(4, 0x0209D6);
    }
    // $0209D6  MOVEQ #3,D6
    g_cpu.d[6] = 0x3u;
    m68k_flags_logic<uint32_t>(0x3u);
    m68k_charge(4, 0x0209D8);
    // $0209D8  JSR $020838
    g_cpu.pc = 0x0209D8;
    if (m68k_jsr(0x0209D8, 0x0209DE, 0x020838, func_020838, 20)) return;
    // $0209DE  CLR.B -5(A1)
    g_cpu.pc = 0x0209DE;
    m68k_write8(g_cpu.a[1] - 5u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x0209E2);
    // $0209E2  RTS
    m68k_rts(0x0209E2);
    return;
}
