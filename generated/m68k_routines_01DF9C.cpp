// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $01DF9C-$01EF9C.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_01DF9C() {  // ClampX
    // $01DF9C-$01DFA2  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $01DF9C  LEA $01DFEE,A0
        g_cpu.a[0] = 0x0001DFEEu;
        // $01DFA2  MOVEA.L A2,A1
        {
            const uint32_t v = g_cpu.a[2];
            g_cpu.a[1] = v;
        }
        m68k_span_charge(2, 16, 0x01DFA4);
    } else {
        // $01DF9C  LEA $01DFEE,A0
        g_cpu.a[0] = 0x0001DFEEu;
        m68k_charge(12, 0x01DFA2);
        // $01DFA2  MOVEA.L A2,A1
        {
            const uint32_t v = g_cpu.a[2];
            g_cpu.a[1] = v;
        }
        m68k_charge(4, 0x01DFA4);
    }
    // $01DFA4  MOVE.W 2(A1),D1
    g_cpu.pc = 0x01DFA4;
    {
        const uint16_t v = m68k_read16(g_cpu.a[1] + 2u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01DFA8);
    // $01DFA8  CMP.W (A0),D1
    g_cpu.pc = 0x01DFA8;
    {
        const uint16_t s = m68k_read16(g_cpu.a[0]);
        const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_flags_cmp<uint16_t>(d, s);
    }
    m68k_charge(8, 0x01DFAA);
    // $01DFAA  BLS.S $01DFAE
    m68k_charge(10, m68k_cc_ls() ? 0x01DFAE : 0x01DFAC);
    if (m68k_cc_ls()) goto L_01DFAE;
    // $01DFAC  MOVE.W (A0),D1
    g_cpu.pc = 0x01DFAC;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0]);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x01DFAE);
L_01DFAE:
    // $01DFAE  RTS
    m68k_rts(0x01DFAE);
    return;
}

void func_01DFD6() {  // ClampY
    // $01DFD6-$01DFDC  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $01DFD6  LEA $01DFEE,A0
        g_cpu.a[0] = 0x0001DFEEu;
        // $01DFDC  MOVEA.L A2,A1
        {
            const uint32_t v = g_cpu.a[2];
            g_cpu.a[1] = v;
        }
        m68k_span_charge(2, 16, 0x01DFDE);
    } else {
        // $01DFD6  LEA $01DFEE,A0
        g_cpu.a[0] = 0x0001DFEEu;
        m68k_charge(12, 0x01DFDC);
        // $01DFDC  MOVEA.L A2,A1
        {
            const uint32_t v = g_cpu.a[2];
            g_cpu.a[1] = v;
        }
        m68k_charge(4, 0x01DFDE);
    }
    // $01DFDE  MOVE.W 4(A1),D2
    g_cpu.pc = 0x01DFDE;
    {
        const uint16_t v = m68k_read16(g_cpu.a[1] + 4u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01DFE2);
    // $01DFE2  CMP.W 2(A0),D2
    g_cpu.pc = 0x01DFE2;
    {
        const uint16_t s = m68k_read16(g_cpu.a[0] + 2u);
        const uint16_t d = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_flags_cmp<uint16_t>(d, s);
    }
    m68k_charge(12, 0x01DFE6);
    // $01DFE6  BLS.S $01DFEC
    m68k_charge(10, m68k_cc_ls() ? 0x01DFEC : 0x01DFE8);
    if (m68k_cc_ls()) goto L_01DFEC;
    // $01DFE8  MOVE.W 2(A0),D2
    g_cpu.pc = 0x01DFE8;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + 2u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01DFEC);
L_01DFEC:
    // $01DFEC  RTS
    m68k_rts(0x01DFEC);
    return;
}

void func_01E53A() {  // MathMix
    // $01E53A-$01E542  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $01E53A  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        // $01E540  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $01E542  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_span_charge(3, 20, 0x01E544);
    } else {
        // $01E53A  LEA $FF0040,A2
        g_cpu.a[2] = 0x00FF0040u;
        m68k_charge(12, 0x01E540);
        // $01E540  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x01E542);
        // $01E542  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x01E544);
    }
    // $01E544  MOVE.W 2(A2),D2
    g_cpu.pc = 0x01E544;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 2u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01E548);
    // $01E548-$01E54A  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $01E548  ADD.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $01E54A  LSL.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        m68k_span_charge(2, 12, 0x01E54C);
    } else {
        // $01E548  ADD.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x01E54A);
        // $01E54A  LSL.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        m68k_charge(8, 0x01E54C);
    }
    // $01E54C  MOVE.W 4(A2),D3
    g_cpu.pc = 0x01E54C;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 4u);
        m68k_set_d16(3, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01E550);
    // $01E550-$01E552  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $01E550  ADD.W D3,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        // $01E552  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_span_charge(2, 8, 0x01E554);
    } else {
        // $01E550  ADD.W D3,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x01E552);
        // $01E552  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4, 0x01E554);
    }
    // $01E554  MOVE.W 18(A2),D2
    g_cpu.pc = 0x01E554;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 18u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01E558);
    // $01E558-$01E55C  span of 3, 16 cycles
    if (m68k_span_ready(3, 16)) {
        // $01E558  SUB.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_sub<uint16_t>(d, s));
        }
        // $01E55A  EXT.L D0
        g_cpu.d[0] = static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0]));
        m68k_flags_logic<uint32_t>(g_cpu.d[0]);
        // $01E55C  ADD.L D0,D1
        {
            const uint32_t s = g_cpu.d[0];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[1]);
            m68k_set_d<uint32_t>(1, m68k_add<uint32_t>(d, s));
        }
        m68k_span_charge(3, 16, 0x01E55E);
    } else {
        // $01E558  SUB.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_sub<uint16_t>(d, s));
        }
        m68k_charge(4, 0x01E55A);
        // $01E55A  EXT.L D0
        g_cpu.d[0] = static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0]));
        m68k_flags_logic<uint32_t>(g_cpu.d[0]);
        m68k_charge(4, 0x01E55C);
        // $01E55C  ADD.L D0,D1
        {
            const uint32_t s = g_cpu.d[0];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[1]);
            m68k_set_d<uint32_t>(1, m68k_add<uint32_t>(d, s));
        }
        m68k_charge(8, 0x01E55E);
    }
    // $01E55E  MOVE.W 20(A2),D3
    g_cpu.pc = 0x01E55E;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 20u);
        m68k_set_d16(3, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01E562);
    // $01E562-$01E564  span of 2, 14 cycles
    if (m68k_span_ready(2, 14)) {
        // $01E562  EOR.W D3,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $01E564  ASR.W #2,D0
        m68k_set_d<uint16_t>(0, m68k_asr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 2));
        m68k_span_charge(2, 14, 0x01E566);
    } else {
        // $01E562  EOR.W D3,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x01E564);
        // $01E564  ASR.W #2,D0
        m68k_set_d<uint16_t>(0, m68k_asr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 2));
        m68k_charge(10, 0x01E566);
    }
    // $01E566  MOVE.W 34(A2),D4
    g_cpu.pc = 0x01E566;
    {
        const uint16_t v = m68k_read16(g_cpu.a[2] + 34u);
        m68k_set_d16(4, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01E56A);
    // $01E56A-$01E56C  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $01E56A  ADD.W D4,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        // $01E56C  ADD.L D1,D0
        {
            const uint32_t s = g_cpu.d[1];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[0]);
            m68k_set_d<uint32_t>(0, m68k_add<uint32_t>(d, s));
        }
        m68k_span_charge(2, 12, 0x01E56E);
    } else {
        // $01E56A  ADD.W D4,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x01E56C);
        // $01E56C  ADD.L D1,D0
        {
            const uint32_t s = g_cpu.d[1];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[0]);
            m68k_set_d<uint32_t>(0, m68k_add<uint32_t>(d, s));
        }
        m68k_charge(8, 0x01E56E);
    }
    // $01E56E  RTS
    m68k_rts(0x01E56E);
    return;
}

void func_01EF9C() {  // Counters
    // $01EF9C  MOVE.W ($F628).W,D0
    g_cpu.pc = 0x01EF9C;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x01EFA0);
    // $01EFA0  MOVE.L ($859C).W,D1
    g_cpu.pc = 0x01EFA0;
    {
        const uint32_t v = m68k_read32(0xFFFF859Cu);
        g_cpu.d[1] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x01EFA4);
    // $01EFA4  SUB.W D1,D0
    {
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_set_d<uint16_t>(0, m68k_sub<uint16_t>(d, s));
    }
    m68k_charge(4, 0x01EFA6);
    // $01EFA6  MOVE.W D0,$FF014E
    g_cpu.pc = 0x01EFA6;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF014Eu, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x01EFAC);
    // $01EFAC  RTS
    m68k_rts(0x01EFAC);
    return;
}
