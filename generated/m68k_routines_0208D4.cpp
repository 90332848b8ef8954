// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0208D4-$020914.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0208D4() {  // FrameColumns
    // $0208D4  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x0208D6);
    // $0208D6  JSR $02081C
    g_cpu.pc = 0x0208D6;
    if (m68k_jsr(0x0208D6, 0x0208DC, 0x02081C, func_02081C, 20)) return;
    // $0208DC-$0208E2  span of 2, 24 cycles
    if (m68k_span_ready(2, 24)) {
        // $0208DC  LEA $FF0EC0,A1
        g_cpu.a[1] = 0x00FF0EC0u;
        // $0208E2  LEA $020476,A0
        g_cpu.a[0] = 0x00020476u;
        m68k_span_charge(2, 24, 0x0208E8);
    } else {
        // $0208DC  LEA $FF0EC0,A1
        g_cpu.a[1] = 0x00FF0EC0u;
        m68k_charge(12, 0x0208E2);
        // $0208E2  LEA $020476,A0
        g_cpu.a[0] = 0x00020476u;
        m68k_charge(12, 0x0208E8);
    }
    // $0208E8  MOVE.W $FF0904,D2
    g_cpu.pc = 0x0208E8;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0208EE);
    // $0208EE-$0208F0  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $0208EE  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $0208F0  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_span_charge(2, 8, 0x0208F2);
    } else {
        // $0208EE  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x0208F0);
        // $0208F0  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_charge(4, 0x0208F2);
    }
L_0208F2:
    // $0208F2-$0208FA  span of 4, 20 cycles
    if (m68k_span_ready(4, 20)) {
        // $0208F2  MOVE.W D3,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(4, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0208F4  ADD.W D2,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        // $0208F6  ANDI.W #$1F,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(4, r);
        }
        // $0208FA  ADD.W D4,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_span_charge(4, 20, 0x0208FC);
    } else {
        // $0208F2  MOVE.W D3,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(4, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x0208F4);
        // $0208F4  ADD.W D2,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x0208F6);
        // $0208F6  ANDI.W #$1F,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(4, r);
        }
        m68k_charge(8, 0x0208FA);
        // $0208FA  ADD.W D4,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x0208FC);
    }
    // $0208FC  MOVE.W 0(A0,D4.W),D5
    g_cpu.pc = 0x0208FC;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[4])));
        m68k_set_d16(5, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(14, 0x020900);
    // $020900-$020904  span of 3, 12 cycles
    if (m68k_span_ready(3, 12)) {
        // $020900  MOVE.W D5,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d16(6, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020902  ADD.W D5,D5
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[5]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d<uint16_t>(5, m68k_add<uint16_t>(d, s));
        }
        // $020904  ADD.W D6,D5
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d<uint16_t>(5, m68k_add<uint16_t>(d, s));
        }
        m68k_span_charge(3, 12, 0x020906);
    } else {
        // $020900  MOVE.W D5,D6
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d16(6, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020902);
        // $020902  ADD.W D5,D5
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[5]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d<uint16_t>(5, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x020904);
        // $020904  ADD.W D6,D5
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[6]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[5]);
            m68k_set_d<uint16_t>(5, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x020906);
    }
    // $020906  MOVE.W D5,(A1)+
    g_cpu.pc = 0x020906;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020908);
    // $020908  NEG.W D5
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
        const uint16_t r = m68k_sub<uint16_t>(0, v);
        m68k_set_d16(5, r);
    }
    m68k_charge(4, 0x02090A);
    // $02090A  MOVE.W D5,(A1)+
    g_cpu.pc = 0x02090A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02090C);
    // $02090C  ADDQ.W #1,D3
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(3, r);
    }
    m68k_charge(4, 0x02090E);
    // $02090E  DBF D7,$0208F2
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0208F2 : 0x020912);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0208F2;
    // $020912  RTS
    m68k_rts(0x020912);
    return;
}

void func_020914() {  // FrameDma
    // $020914  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x020916);
    // $020916  JSR $02081C
    g_cpu.pc = 0x020916;
    if (m68k_jsr(0x020916, 0x02091C, 0x02081C, func_02081C, 20)) return;
    // $02091C  RTS
    m68k_rts(0x02091C);
    return;
}
