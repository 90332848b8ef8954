// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0048F2-$016450.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0048F2() {  // TaskDivide
    // $0048F2  MOVE.W ($F820).W,D1
    {
        const uint16_t v = m68k_read16(0xFFFFF820u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0048F6  MOVE.L ($859C).W,D0
    {
        const uint32_t v = m68k_read32(0xFFFF859Cu);
        g_cpu.d[0] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $0048FA-$004900  span of 2, 32 cycles
    if (m68k_span_ready(2, 32)) {
        // $0048FA  ADDI.L #$3E8,D0
        {
            const uint32_t v = static_cast<uint32_t>(g_cpu.d[0]);
            const uint32_t r = m68k_add<uint32_t>(v, 0x3E8u);
            g_cpu.d[0] = r;
        }
        // $004900  LSL.L #4,D0
        m68k_set_d<uint32_t>(0, m68k_lsl<uint32_t>(static_cast<uint32_t>(g_cpu.d[0]), 4));
        m68k_span_charge(2, 32);
    } else {
        // $0048FA  ADDI.L #$3E8,D0
        {
            const uint32_t v = static_cast<uint32_t>(g_cpu.d[0]);
            const uint32_t r = m68k_add<uint32_t>(v, 0x3E8u);
            g_cpu.d[0] = r;
        }
        m68k_charge(16);
        // $004900  LSL.L #4,D0
        m68k_set_d<uint32_t>(0, m68k_lsl<uint32_t>(static_cast<uint32_t>(g_cpu.d[0]), 4));
        m68k_charge(16);
    }
    // $004902  DIVU.W D1,D0
    {
        const uint16_t divisor = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_divu(0x004902, 0, divisor);
    }
    m68k_charge(140);
    // $004904  MOVE.L D0,($F826).W
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(0xFFFFF826u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $004908-$00490A  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $004908  MOVEQ #0,D2
        g_cpu.d[2] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $00490A  MOVE.W D0,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 8);
    } else {
        // $004908  MOVEQ #0,D2
        g_cpu.d[2] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4);
        // $00490A  MOVE.W D0,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4);
    }
    // $00490C  RTS
    m68k_flat_rts(0x00490C);
    return;
}

void func_004B00() {  // TaskFinish
    // $004B00  MOVE.W ($F82A).W,D0
    {
        const uint16_t v = m68k_read16(0xFFFFF82Au);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $004B04  MOVE.W D0,($F82C).W
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF82Cu, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $004B08  MOVE.W ($F81A).W,D1
    {
        const uint16_t v = m68k_read16(0xFFFFF81Au);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $004B0C  ADD.W D1,($F82C).W
    {
        const uint32_t ea = 0xFFFFF82Cu;
        const uint16_t d = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(d, s);
        m68k_write16(ea, r);
    }
    m68k_charge(16);
    // $004B10  RTS
    m68k_flat_rts(0x004B10);
    return;
}

void func_004D80() {  // TaskLast
    // $004D80  MOVE.W ($F82A).W,D0
    {
        const uint16_t v = m68k_read16(0xFFFFF82Au);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $004D84  MOVE.W D0,($F82C).W
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF82Cu, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $004D88  RTS
    m68k_flat_rts(0x004D88);
    return;
}

void func_004D8A() {  // TaskAfter
    // $004D8A  ADDQ.W #1,($F81A).W
    {
        const uint32_t ea = 0xFFFFF81Au;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16);
    // $004D8E  RTS
    m68k_rts();
    return;
}

void func_0148CA() {  // PlcUpdate
    // $0148CA  MOVE.W ($F680).W,D0
    {
        const uint16_t v = m68k_read16(0xFFFFF680u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0148CE  JSR $014B0C
    if (m68k_jsr(0x0148CE, 0x0148D4, 0x014B0C, func_014B0C, 20)) return;
    // $0148D4  MOVE.W D0,($F680).W
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF680u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0148D8  JSR $014BD0
    if (m68k_jsr(0x0148D8, 0x0148DE, 0x014BD0, func_014BD0, 20)) return;
    // $0148DE  MOVE.W D1,$FF0152
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0152u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0148E4  RTS
    m68k_rts();
    return;
}

void func_014B0C() {  // PlcStep
    // $014B0C-$014B0E  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $014B0C  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        // $014B0E  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 12);
    } else {
        // $014B0C  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_charge(4);
        // $014B0E  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
    }
    // $014B12  RTS
    m68k_rts();
    return;
}

void func_014BD0() {  // PlcCheck
    // $014BD0  MOVE.W ($F628).W,D1
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $014BD4  LSR.W #8,D1
    m68k_set_d<uint16_t>(1, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 8));
    m68k_charge(22);
    // $014BD6  RTS
    m68k_rts();
    return;
}

void func_01640A() {  // Combine
    // $01640A-$016416  span of 5, 52 cycles
    if (m68k_span_ready(5, 52)) {
        // $01640A  ANDI.L #$FF,D0
        {
            const uint32_t v = static_cast<uint32_t>(g_cpu.d[0]);
            const uint32_t r = static_cast<uint32_t>(v & 0xFFu);
            m68k_flags_logic<uint32_t>(r);
            g_cpu.d[0] = r;
        }
        // $016410  SWAP D0
        g_cpu.d[0] = g_cpu.d[0] << 16 | g_cpu.d[0] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[0]);
        // $016412  LSL.L #8,D0
        m68k_set_d<uint32_t>(0, m68k_lsl<uint32_t>(static_cast<uint32_t>(g_cpu.d[0]), 8));
        // $016414  OR.W D1,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $016416  EOR.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_span_charge(5, 52);
    } else {
        // $01640A  ANDI.L #$FF,D0
        {
            const uint32_t v = static_cast<uint32_t>(g_cpu.d[0]);
            const uint32_t r = static_cast<uint32_t>(v & 0xFFu);
            m68k_flags_logic<uint32_t>(r);
            g_cpu.d[0] = r;
        }
        m68k_charge(16);
        // $016410  SWAP D0
        g_cpu.d[0] = g_cpu.d[0] << 16 | g_cpu.d[0] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[0]);
        m68k_charge(4);
        // $016412  LSL.L #8,D0
        m68k_set_d<uint32_t>(0, m68k_lsl<uint32_t>(static_cast<uint32_t>(g_cpu.d[0]), 8));
        m68k_charge(24);
        // $016414  OR.W D1,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4);
        // $016416  EOR.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4);
    }
    // $016418  RTS
    m68k_rts();
    return;
}

void func_016450() {  // Z80Load
    // $016450  MOVE.W #$100,$A11100
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $016458  MOVE.W #$100,$A11200
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_016460:
    // $016460  BTST #0,$A11100
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A11100u));
        m68k_btst(v, 0);
    }
    m68k_charge(20);
    // $016468  BNE.S $016460
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_016460;
    // $01646A-$016476  span of 3, 32 cycles
    if (m68k_span_ready(3, 32)) {
        // $01646A  LEA $080000,A0
        g_cpu.a[0] = 0x00080000u;
        // $016470  LEA $A00000,A1
        g_cpu.a[1] = 0x00A00000u;
        // $016476  MOVE.W #$104,D7
        {
            const uint16_t v = 0x104u;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(3, 32);
    } else {
        // $01646A  LEA $080000,A0
        g_cpu.a[0] = 0x00080000u;
        m68k_charge(12);
        // $016470  LEA $A00000,A1
        g_cpu.a[1] = 0x00A00000u;
        m68k_charge(12);
        // $016476  MOVE.W #$104,D7
        {
            const uint16_t v = 0x104u;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
    }
L_01647A:
    // $01647A  MOVE.B (A0)+,(A1)+
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        g_cpu.a[0] += 1;
        m68k_write8(g_cpu.a[1], v);
        g_cpu.a[1] += 1;
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $01647C  DBF D7,$01647A
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_01647A;
    // $016480  MOVE.W #$0,$A11200
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $016488  MOVE.W #$0,$A11100
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $016490  MOVE.W #$100,$A11200
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $016498  RTS
    m68k_rts();
    return;
}
