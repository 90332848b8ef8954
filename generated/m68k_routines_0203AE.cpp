// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0203AE-$03C0BC.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0203AE() {  // HintRaster
    // $0203AE  MOVE.L D0,-(A7)
    {
        const uint32_t v = g_cpu.d[0];
        g_cpu.a[7] -= 4;
        m68k_write32(g_cpu.a[7], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $0203B0  MOVE.W $FF0284,D0
    {
        const uint16_t v = m68k_read16(0x00FF0284u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0203B6  ADDQ.W #1,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(0, r);
    }
    m68k_charge(4);
    // $0203B8  MOVE.W D0,$FF0284
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0284u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0203BE  CMPI.W #$14,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint16_t>(v, 0x14u);
    }
    m68k_charge(8);
    // $0203C2  BNE.S $0203CC
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_0203CC;
    // $0203C4  MOVE.W #$8C89,$C00004
    {
        const uint16_t v = 0x8C89u;
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_0203CC:
    // $0203CC  CMPI.W #$18,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint16_t>(v, 0x18u);
    }
    m68k_charge(8);
    // $0203D0  BNE.S $0203DA
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_0203DA;
    // $0203D2  MOVE.W #$8C81,$C00004
    {
        const uint16_t v = 0x8C81u;
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_0203DA:
    // $0203DA-$0203DC  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $0203DA  LSR.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        // $0203DC  CMPI.W #$D,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0xDu);
        }
        m68k_span_charge(2, 16);
    } else {
        // $0203DA  LSR.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        m68k_charge(8);
        // $0203DC  CMPI.W #$D,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0xDu);
        }
        m68k_charge(8);
    }
    // $0203E0  BLS.S $0203E4
    m68k_charge(10);
    if (m68k_cc_ls()) goto L_0203E4;
    // $0203E2  MOVEQ #13,D0
    g_cpu.d[0] = 0xDu;
    m68k_flags_logic<uint32_t>(0xDu);
    m68k_charge(4);
L_0203E4:
    // $0203E4  ORI.W #$8730,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x8730u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $0203E8  MOVE.W D0,$C00004
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0203EE  MOVE.L (A7)+,D0
    {
        const uint32_t v = m68k_read32(g_cpu.a[7]);
        g_cpu.a[7] += 4;
        g_cpu.d[0] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $0203F0  RTE
    m68k_rte();
    return;
}

void func_0203F2() {  // LoadBest
    // $0203F2  CMPI.B #$A5,$200005
    {
        const uint32_t ea = 0x00200005u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0xA5u);
    }
    m68k_charge(20);
    // $0203FA  BEQ.S $020414
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_020414;
    // $0203FC  MOVE.B #$0,$200001
    {
        const uint8_t v = 0x0u;
        m68k_write8(0x00200001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $020404  MOVE.B #$0,$200003
    {
        const uint8_t v = 0x0u;
        m68k_write8(0x00200003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $02040C  MOVE.B #$A5,$200005
    {
        const uint8_t v = 0xA5u;
        m68k_write8(0x00200005u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
L_020414:
    // $020414  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
    // $020416  MOVE.B $200001,D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00200001u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $02041C  LSL.W #8,D0
    m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
    m68k_charge(22);
    // $02041E  MOVE.B $200003,D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00200003u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $020424  MOVE.W D0,$FF0286
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0286u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $02042A  RTS
    m68k_rts();
    return;
}

void func_02042C() {  // SaveBest
    // $02042C  ADDQ.W #1,$FF0286
    {
        const uint32_t ea = 0x00FF0286u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(20);
    // $020432  MOVE.W $FF0286,D0
    {
        const uint16_t v = m68k_read16(0x00FF0286u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $020438  MOVE.B D0,$200003
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00200003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $02043E  LSR.W #8,D0
    m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
    m68k_charge(22);
    // $020440  MOVE.B D0,$200001
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00200001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $020446  RTS
    m68k_rts();
    return;
}

void func_03C0BC() {  // Checksum
    // $03C0BC-$03C0C4  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $03C0BC  LEA $FF0040,A0
        g_cpu.a[0] = 0x00FF0040u;
        // $03C0C2  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $03C0C4  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_span_charge(3, 20);
    } else {
        // $03C0BC  LEA $FF0040,A0
        g_cpu.a[0] = 0x00FF0040u;
        m68k_charge(12);
        // $03C0C2  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4);
        // $03C0C4  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4);
    }
    // $03C0C6  MOVE.B (A0),D2
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        m68k_set_d8(2, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8);
    // $03C0C8-$03C0CA  span of 2, 18 cycles
    if (m68k_span_ready(2, 18)) {
        // $03C0C8  ADD.B D2,D0
        {
            const uint8_t s = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t d = static_cast<uint8_t>(g_cpu.d[0]);
            m68k_set_d<uint8_t>(0, m68k_add<uint8_t>(d, s));
        }
        // $03C0CA  LSL.W #4,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 4));
        m68k_span_charge(2, 18);
    } else {
        // $03C0C8  ADD.B D2,D0
        {
            const uint8_t s = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t d = static_cast<uint8_t>(g_cpu.d[0]);
            m68k_set_d<uint8_t>(0, m68k_add<uint8_t>(d, s));
        }
        m68k_charge(4);
        // $03C0CA  LSL.W #4,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 4));
        m68k_charge(14);
    }
    // $03C0CC  MOVE.L 12(A0),D3
    {
        const uint32_t v = m68k_read32(g_cpu.a[0] + 12u);
        g_cpu.d[3] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $03C0D0-$03C0D2  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $03C0D0  ADD.L D3,D1
        {
            const uint32_t s = g_cpu.d[3];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[1]);
            m68k_set_d<uint32_t>(1, m68k_add<uint32_t>(d, s));
        }
        // $03C0D2  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_span_charge(2, 12);
    } else {
        // $03C0D0  ADD.L D3,D1
        {
            const uint32_t s = g_cpu.d[3];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[1]);
            m68k_set_d<uint32_t>(1, m68k_add<uint32_t>(d, s));
        }
        m68k_charge(8);
        // $03C0D2  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4);
    }
    // $03C0D4  MOVE.B 16(A0),D2
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0] + 16u));
        m68k_set_d8(2, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $03C0D8-$03C0DA  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $03C0D8  EOR.B D2,D0
        {
            const uint8_t s = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t r = static_cast<uint8_t>(static_cast<uint8_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint8_t>(0, r);
            m68k_flags_logic<uint8_t>(r);
        }
        // $03C0DA  ADD.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        m68k_span_charge(2, 8);
    } else {
        // $03C0D8  EOR.B D2,D0
        {
            const uint8_t s = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t r = static_cast<uint8_t>(static_cast<uint8_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint8_t>(0, r);
            m68k_flags_logic<uint8_t>(r);
        }
        m68k_charge(4);
        // $03C0DA  ADD.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
    }
    // $03C0DC  MOVE.L 28(A0),D3
    {
        const uint32_t v = m68k_read32(g_cpu.a[0] + 28u);
        g_cpu.d[3] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $03C0E0  ADD.L D3,D1
    {
        const uint32_t s = g_cpu.d[3];
        const uint32_t d = static_cast<uint32_t>(g_cpu.d[1]);
        m68k_set_d<uint32_t>(1, m68k_add<uint32_t>(d, s));
    }
    m68k_charge(8);
    // $03C0E2  RTS
    m68k_rts();
    return;
}
