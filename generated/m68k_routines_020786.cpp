// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $020786-$02081C.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_020786() {  // EnterInterlace
    // $020786  MOVE.W #$8C87,(A4)
    g_cpu.pc = 0x020786;
    {
        const uint16_t v = 0x8C87u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02078A);
    // $02078A  MOVE.L #$40000002,(A4)
    g_cpu.pc = 0x02078A;
    {
        const uint32_t v = 0x40000002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020790);
    // $020790-$020794  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020790  MOVE.W #$2009,D0
        {
            const uint16_t v = 0x2009u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020794  MOVE.W #$7FF,D7
        {
            const uint16_t v = 0x7FFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 16, 0x020798);
    } else {
        // $020790  MOVE.W #$2009,D0
        {
            const uint16_t v = 0x2009u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020794);
        // $020794  MOVE.W #$7FF,D7
        {
            const uint16_t v = 0x7FFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020798);
    }
L_020798:
    // $020798  MOVE.W D0,(A3)
    g_cpu.pc = 0x020798;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02079A);
    // $02079A  EORI.W #$800,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v ^ 0x800u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x02079E);
    // $02079E  DBF D7,$020798
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020798 : 0x0207A2);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020798;
    // $0207A2  MOVE.L #$60000002,(A4)
    g_cpu.pc = 0x0207A2;
    {
        const uint32_t v = 0x60000002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0207A8);
    // $0207A8-$0207AC  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $0207A8  MOVE.W #$2008,D0
        {
            const uint16_t v = 0x2008u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0207AC  MOVE.W #$7FF,D7
        {
            const uint16_t v = 0x7FFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 16, 0x0207B0);
    } else {
        // $0207A8  MOVE.W #$2008,D0
        {
            const uint16_t v = 0x2008u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0207AC);
        // $0207AC  MOVE.W #$7FF,D7
        {
            const uint16_t v = 0x7FFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0207B0);
    }
    // $0207B0  JSR $02067A
    g_cpu.pc = 0x0207B0;
    if (m68k_jsr(0x0207B0, 0x0207B6, 0x02067A, func_02067A, 20)) return;
    // $0207B6  RTS
    m68k_rts(0x0207B6);
    return;
}

void func_0207B8() {  // EnterShadow
    // $0207B8  JSR $020682
    g_cpu.pc = 0x0207B8;
    if (m68k_jsr(0x0207B8, 0x0207BE, 0x020682, func_020682, 20)) return;
    // $0207BE  MOVE.W #$8C89,(A4)
    g_cpu.pc = 0x0207BE;
    {
        const uint16_t v = 0x8C89u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0207C2);
    // $0207C2-$0207CC  span of 3, 28 cycles
    if (m68k_span_ready(3, 28)) {
        // $0207C2  MOVE.L #$44000081,D1
        {
            const uint32_t v = 0x44000081u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        // $0207C8  MOVE.W #$1FF,D2
        {
            const uint16_t v = 0x1FFu;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0207CC  MOVE.W #$EEEE,D3
        {
            const uint16_t v = 0xEEEEu;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(3, 28, 0x0207D0);
    } else {
        // $0207C2  MOVE.L #$44000081,D1
        {
            const uint32_t v = 0x44000081u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        m68k_charge(12, 0x0207C8);
        // $0207C8  MOVE.W #$1FF,D2
        {
            const uint16_t v = 0x1FFu;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0207CC);
        // $0207CC  MOVE.W #$EEEE,D3
        {
            const uint16_t v = 0xEEEEu;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0207D0);
    }
    // $0207D0  JSR $02061E
    g_cpu.pc = 0x0207D0;
    if (m68k_jsr(0x0207D0, 0x0207D6, 0x02061E, func_02061E, 20)) return;
    // $0207D6-$0207DC  span of 2, 20 cycles
    if (m68k_span_ready(2, 20)) {
        // $0207D6  MOVE.L #$46000081,D1
        {
            const uint32_t v = 0x46000081u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        // $0207DC  MOVE.W #$FFFF,D3
        {
            const uint16_t v = 0xFFFFu;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 20, 0x0207E0);
    } else {
        // $0207D6  MOVE.L #$46000081,D1
        {
            const uint32_t v = 0x46000081u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        m68k_charge(12, 0x0207DC);
        // $0207DC  MOVE.W #$FFFF,D3
        {
            const uint16_t v = 0xFFFFu;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0207E0);
    }
    // $0207E0  JSR $02061E
    g_cpu.pc = 0x0207E0;
    if (m68k_jsr(0x0207E0, 0x0207E6, 0x02061E, func_02061E, 20)) return;
    // $0207E6  RTS
    m68k_rts(0x0207E6);
    return;
}

void func_0207E8() {  // SceneFrame
    // $0207E8  ADDQ.W #1,$FF0904
    g_cpu.pc = 0x0207E8;
    {
        const uint32_t ea = 0x00FF0904u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(20, 0x0207EE);
    // $0207EE  LEA $FF0A00,A1
    g_cpu.a[1] = 0x00FF0A00u;
    m68k_charge(12, 0x0207F4);
    // $0207F4  MOVE.L #$0,(A1)
    g_cpu.pc = 0x0207F4;
    {
        const uint32_t v = 0x0u;
        m68k_write32(g_cpu.a[1], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0207FA);
    // $0207FA  MOVE.L #$0,4(A1)
    g_cpu.pc = 0x0207FA;
    {
        const uint32_t v = 0x0u;
        m68k_write32(g_cpu.a[1] + 4u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(24, 0x020802);
    // $020802  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x020804);
    // $020804  MOVE.B $FF0900,D0
    g_cpu.pc = 0x020804;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0900u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x02080A);
    // $02080A-$02080E  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $02080A  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $02080C  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $02080E  LEA $020BCC,A1
        g_cpu.a[1] = 0x00020BCCu;
        m68k_span_charge(3, 20, 0x020814);
    } else {
        // $02080A  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x02080C);
        // $02080C  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x02080E);
        // $02080E  LEA $020BCC,A1
        g_cpu.a[1] = 0x00020BCCu;
        m68k_charge(12, 0x020814);
    }
    // $020814  MOVEA.L 0(A1,D0.W),A0
    g_cpu.pc = 0x020814;
    {
        const uint32_t v = m68k_read32(g_cpu.a[1] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        g_cpu.a[0] = v;
    }
    m68k_charge(18, 0x020818);
    // $020818  JSR (A0)
    g_cpu.pc = 0x020818;
    if (m68k_jsr_dynamic(0x020818, 0x02081A, g_cpu.a[0], 16)) return;
    // $02081A  RTS
    m68k_rts(0x02081A);
    return;
}

void func_02081C() {  // ScrollAll
    // $02081C-$020828  span of 5, 32 cycles
    if (m68k_span_ready(5, 32)) {
        // $02081C  LEA $FF0B40,A1
        g_cpu.a[1] = 0x00FF0B40u;
        // $020822  MOVE.W D0,D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020824  NEG.W D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(1, r);
        }
        // $020826  MOVE.W D1,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020828  ASR.W #1,D2
        m68k_set_d<uint16_t>(2, m68k_asr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 1));
        m68k_span_charge(5, 32, 0x02082A);
    } else {
        // $02081C  LEA $FF0B40,A1
        g_cpu.a[1] = 0x00FF0B40u;
        m68k_charge(12, 0x020822);
        // $020822  MOVE.W D0,D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020824);
        // $020824  NEG.W D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(1, r);
        }
        m68k_charge(4, 0x020826);
        // $020826  MOVE.W D1,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020828);
        // $020828  ASR.W #1,D2
        m68k_set_d<uint16_t>(2, m68k_asr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 1));
        m68k_charge(8, 0x02082A);
    }
    // $02082A  MOVE.W #$DF,D7
    {
        const uint16_t v = 0xDFu;
        m68k_set_d16(7, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02082E);
L_02082E:
    // $02082E  MOVE.W D1,(A1)+
    g_cpu.pc = 0x02082E;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020830);
    // $020830  MOVE.W D2,(A1)+
    g_cpu.pc = 0x020830;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020832);
    // $020832  DBF D7,$02082E
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x02082E : 0x020836);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_02082E;
    // $020836  RTS
    m68k_rts(0x020836);
    return;
}
