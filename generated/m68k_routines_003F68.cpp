// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $003F68-$01640A.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_003F68() {  // TaskSwitch
    // $003F68  MOVE.L A7,($F81C).W
    {
        const uint32_t v = g_cpu.a[7];
        m68k_write32(0xFFFFF81Cu, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $003F6C  LEA ($FB00).W,A7
    g_cpu.a[7] = 0xFFFFFB00u;
    g_guest_stack_mode = 1;
    m68k_charge(8);
    // $003F70  MOVE.L #$4088,-(A7)
    {
        const uint32_t v = 0x4088u;
        g_cpu.a[7] -= 4;
        m68k_write32(g_cpu.a[7], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20);
    // $003F76  MOVE.L #$4B00,-(A7)
    {
        const uint32_t v = 0x4B00u;
        g_cpu.a[7] -= 4;
        m68k_write32(g_cpu.a[7], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20);
    // $003F7C  JMP $004406
    m68k_charge(12);
    m68k_tail(0x004406, func_004406);
    return;
}

void func_004000() {  // TaskTick
    // $004000  ADDQ.W #1,($F81A).W
    {
        const uint32_t ea = 0xFFFFF81Au;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16);
    // $004004  RTS
    m68k_flat_rts(0x004004);
    return;
}

void func_004088() {  // TaskReturn
    // $004088  MOVEA.L ($F81C).W,A7
    {
        const uint32_t v = m68k_read32(0xFFFFF81Cu);
        g_cpu.a[7] = v;
        g_guest_stack_mode = 0;
    }
    m68k_charge(16);
    // $00408C  RTS
    m68k_flat_rts(0x00408C);
    return;
}

void func_004406() {  // TaskEntry
    // $004406  MOVE.W ($F82A).W,D0
    {
        const uint16_t v = m68k_read16(0xFFFFF82Au);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $00440A  ADDQ.W #1,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(0, r);
    }
    m68k_charge(4);
    // $00440C  MOVE.W D0,($F82A).W
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF82Au, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $004410  JSR $0048F2
    m68k_flat_jsr(0x004410, 0x004416, 0x0048F2, func_0048F2, func_004416, 20);
    return;
}

void func_004416() {  // TaskResume
    // $004416  CLR.W ($F82C).W
    {
        const uint32_t ea = 0xFFFFF82Cu;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16);
    // $00441A  ADDQ.W #1,($F81A).W
    {
        const uint32_t ea = 0xFFFFF81Au;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16);
    // $00441E  RTS
    m68k_flat_rts(0x00441E);
    return;
}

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
