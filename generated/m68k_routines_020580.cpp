// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $020580-$020580.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_020580() {  // SceneEnter
    // $020580  MOVE #$2700,SR
    g_cpu.pc = 0x020580;
    m68k_move_to_sr_const<0x2700>();
    m68k_charge(16, 0x020584);
    // $020584-$020590  span of 3, 28 cycles
    if (m68k_span_ready(3, 28)) {
        // $020584  LEA $C00004,A4
        g_cpu.a[4] = 0x00C00004u;
        // $02058A  LEA $C00000,A3
        g_cpu.a[3] = 0x00C00000u;
        // $020590  TST.W D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(3, 28, 0x020592);
    } else {
        // $020584  LEA $C00004,A4
        g_cpu.a[4] = 0x00C00004u;
        m68k_charge(12, 0x02058A);
        // $02058A  LEA $C00000,A3
        g_cpu.a[3] = 0x00C00000u;
        m68k_charge(12, 0x020590);
        // $020590  TST.W D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020592);
    }
    // $020592  BNE.S $0205BA
    m68k_charge(10, m68k_cc_ne() ? 0x0205BA : 0x020594);
    if (m68k_cc_ne()) goto L_0205BA;
    // $020594-$02059A  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020594  LEA $000444,A0
        g_cpu.a[0] = 0x444u;
        // $02059A  MOVEQ #23,D7
        g_cpu.d[7] = 0x17u;
        m68k_flags_logic<uint32_t>(0x17u);
        m68k_span_charge(2, 16, 0x02059C);
    } else {
        // $020594  LEA $000444,A0
        g_cpu.a[0] = 0x444u;
        m68k_charge(12, 0x02059A);
        // $02059A  MOVEQ #23,D7
        g_cpu.d[7] = 0x17u;
        m68k_flags_logic<uint32_t>(0x17u);
        m68k_charge(4, 0x02059C);
    }
L_02059C:
    // $02059C  MOVE.W (A0)+,(A4)
    g_cpu.pc = 0x02059C;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0]);
        g_cpu.a[0] += 2;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02059E);
    // $02059E  DBF D7,$02059C
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x02059C : 0x0205A2);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_02059C;
    // $0205A2  MOVE.L #$40000010,(A4)
    g_cpu.pc = 0x0205A2;
    {
        const uint32_t v = 0x40000010u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0205A8);
    // $0205A8  MOVEQ #19,D7
    g_cpu.d[7] = 0x13u;
    m68k_flags_logic<uint32_t>(0x13u);
    m68k_charge(4, 0x0205AA);
L_0205AA:
    // $0205AA  MOVE.L #$0,(A3)
    g_cpu.pc = 0x0205AA;
    {
        const uint32_t v = 0x0u;
        m68k_write32(g_cpu.a[3], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0205B0);
    // $0205B0  DBF D7,$0205AA
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0205AA : 0x0205B4);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0205AA;
    // $0205B4  MOVE #$2300,SR
    g_cpu.pc = 0x0205B4;
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16, 0x0205B8);
    // $0205B8  RTS
    m68k_rts(0x0205B8);
    return;
L_0205BA:
    // $0205BA  MOVE.W #$8134,(A4)
    g_cpu.pc = 0x0205BA;
    {
        const uint16_t v = 0x8134u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0205BE);
    // $0205BE  MOVE.W #$8004,(A4)
    g_cpu.pc = 0x0205BE;
    {
        const uint16_t v = 0x8004u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0205C2);
    // $0205C2-$0205C8  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $0205C2  LEA $020BEC,A0
        g_cpu.a[0] = 0x00020BECu;
        // $0205C8  MOVEQ #11,D7
        g_cpu.d[7] = 0xBu;
        m68k_flags_logic<uint32_t>(0xBu);
        m68k_span_charge(2, 16, 0x0205CA);
    } else {
        // $0205C2  LEA $020BEC,A0
        g_cpu.a[0] = 0x00020BECu;
        m68k_charge(12, 0x0205C8);
        // $0205C8  MOVEQ #11,D7
        g_cpu.d[7] = 0xBu;
        m68k_flags_logic<uint32_t>(0xBu);
        m68k_charge(4, 0x0205CA);
    }
L_0205CA:
    // $0205CA  MOVE.W (A0)+,(A4)
    g_cpu.pc = 0x0205CA;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0]);
        g_cpu.a[0] += 2;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0205CC);
    // $0205CC  DBF D7,$0205CA
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0205CA : 0x0205D0);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0205CA;
    // $0205D0-$0205DA  span of 3, 24 cycles
    if (m68k_span_ready(3, 24)) {
        // $0205D0  MOVE.L #$40000082,D1
        {
            const uint32_t v = 0x40000082u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        // $0205D6  MOVE.W #$3FFF,D2
        {
            const uint16_t v = 0x3FFFu;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0205DA  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_span_charge(3, 24, 0x0205DC);
    } else {
        // $0205D0  MOVE.L #$40000082,D1
        {
            const uint32_t v = 0x40000082u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        m68k_charge(12, 0x0205D6);
        // $0205D6  MOVE.W #$3FFF,D2
        {
            const uint16_t v = 0x3FFFu;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0205DA);
        // $0205DA  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x0205DC);
    }
    // $0205DC  JSR $02061E
    g_cpu.pc = 0x0205DC;
    if (m68k_jsr(0x0205DC, 0x0205E2, 0x02061E, func_02061E, 20)) return;
    // $0205E2-$0205E8  span of 2, 20 cycles
    if (m68k_span_ready(2, 20)) {
        // $0205E2  MOVE.L #$40000081,D1
        {
            const uint32_t v = 0x40000081u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        // $0205E8  MOVE.W #$7FF,D2
        {
            const uint16_t v = 0x7FFu;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 20, 0x0205EC);
    } else {
        // $0205E2  MOVE.L #$40000081,D1
        {
            const uint32_t v = 0x40000081u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        m68k_charge(12, 0x0205E8);
        // $0205E8  MOVE.W #$7FF,D2
        {
            const uint16_t v = 0x7FFu;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0205EC);
    }
    // $0205EC  JSR $02061E
    g_cpu.pc = 0x0205EC;
    if (m68k_jsr(0x0205EC, 0x0205F2, 0x02061E, func_02061E, 20)) return;
    // $0205F2-$0205F8  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $0205F2  LEA $FF0EC0,A1
        g_cpu.a[1] = 0x00FF0EC0u;
        // $0205F8  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_span_charge(2, 16, 0x0205FA);
    } else {
        // $0205F2  LEA $FF0EC0,A1
        g_cpu.a[1] = 0x00FF0EC0u;
        m68k_charge(12, 0x0205F8);
        // $0205F8  MOVEQ #19,D7
        g_cpu.d[7] = 0x13u;
        m68k_flags_logic<uint32_t>(0x13u);
        m68k_charge(4, 0x0205FA);
    }
L_0205FA:
    // $0205FA  CLR.L (A1)+
    g_cpu.pc = 0x0205FA;
    {
        const uint32_t ea = g_cpu.a[1];
        m68k_read32(ea);
        m68k_write32(ea, 0);
        g_cpu.a[1] += 4;
        m68k_flags_logic<uint32_t>(0);
    }
    m68k_charge(20, 0x0205FC);
    // $0205FC  DBF D7,$0205FA
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0205FA : 0x020600);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0205FA;
    // $020600  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x020602);
    // $020602  MOVE.B $FF0900,D0
    g_cpu.pc = 0x020602;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0900u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x020608);
    // $020608-$02060C  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $020608  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $02060A  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $02060C  LEA $020BAC,A1
        g_cpu.a[1] = 0x00020BACu;
        m68k_span_charge(3, 20, 0x020612);
    } else {
        // $020608  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x02060A);
        // $02060A  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x02060C);
        // $02060C  LEA $020BAC,A1
        g_cpu.a[1] = 0x00020BACu;
        m68k_charge(12, 0x020612);
    }
    // $020612  MOVEA.L 0(A1,D0.W),A0
    g_cpu.pc = 0x020612;
    {
        const uint32_t v = m68k_read32(g_cpu.a[1] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        g_cpu.a[0] = v;
    }
    m68k_charge(18, 0x020616);
    // $020616  JSR (A0)
    g_cpu.pc = 0x020616;
    if (m68k_jsr_dynamic(0x020616, 0x020618, g_cpu.a[0], 16)) return;
    // $020618  MOVE #$2300,SR
    g_cpu.pc = 0x020618;
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16, 0x02061C);
    // $02061C  RTS
    m68k_rts(0x02061C);
    return;
}
