// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $00212C-$0148CA.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_00212C() {  // ScUInterior
    // $00212C-$00213A  span of 4, 40 cycles
    if (m68k_span_ready(4, 40)) {
        // $00212C  MOVE.W #$1234,D2
        {
            const uint16_t v = 0x1234u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $002130  MOVE.W #$5678,D3
        {
            const uint16_t v = 0x5678u;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $002134  LEA $FF0160,A1
        g_cpu.a[1] = 0x00FF0160u;
        // $00213A  LEA $0011AE,A0
        g_cpu.a[0] = 0x11AEu;
        m68k_span_charge(4, 40, 0x002140);
    } else {
        // $00212C  MOVE.W #$1234,D2
        {
            const uint16_t v = 0x1234u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x002130);
        // $002130  MOVE.W #$5678,D3
        {
            const uint16_t v = 0x5678u;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x002134);
        // $002134  LEA $FF0160,A1
        g_cpu.a[1] = 0x00FF0160u;
        m68k_charge(12, 0x00213A);
        // $00213A  LEA $0011AE,A0
        g_cpu.a[0] = 0x11AEu;
        m68k_charge(12, 0x002140);
    }
    // $002140  JSR (A0)
    g_cpu.pc = 0x002140;
    if (m68k_jsr_dynamic(0x002140, 0x002142, g_cpu.a[0], 16)) return;
    // $002142  RTS
    m68k_rts(0x002142);
    return;
}

void func_002144() {  // ScUBraw
    // $002144  LEA $0021BC,A0
    g_cpu.a[0] = 0x21BCu;
    m68k_charge(12, 0x00214A);
    // $00214A  JSR $01B09E
    g_cpu.pc = 0x00214A;
    if (m68k_jsr(0x00214A, 0x002150, 0x01B09E, func_01B09E, 20)) return;
    // $002150  RTS
    m68k_rts(0x002150);
    return;
}

void func_002152() {  // ScSetHandler
    // $002152  MOVE.B ($F810).W,($F812).W
    g_cpu.pc = 0x002152;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF810u));
        m68k_write8(0xFFFFF812u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x002158);
    // $002158  RTS
    m68k_rts(0x002158);
    return;
}

void func_00215A() {  // ScLineA
    // $00215A  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x00215C);
    // $00215C  DC.W $A5A5 (line A)
    m68k_line_a(0x00215C, 0xA5A5);
}

void func_002160() {  // ScDiv0
    // $002160  CLR.W ($F820).W
    g_cpu.pc = 0x002160;
    {
        const uint32_t ea = 0xFFFFF820u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16, 0x002164);
    // $002164  JSR $0048F2
    g_cpu.pc = 0x002164;
    if (m68k_jsr(0x002164, 0x00216A, 0x0048F2, func_0048F2, 20)) return;
    // $00216A  RTS
    m68k_rts(0x00216A);
    return;
}

void func_00216C() {  // ScRecurse
    // $00216C  JSR $002174
    g_cpu.pc = 0x00216C;
    if (m68k_jsr(0x00216C, 0x002172, 0x002174, func_002174, 20)) return;
    // $002172  RTS
    m68k_rts(0x002172);
    return;
}

void func_002174() {  // Recurse
    // $002174  LEA ($FD00).W,A7
    g_cpu.a[7] = 0xFFFFFD00u;
    m68k_charge(8, 0x002178);
    // $002178  BSR.W $002174
    g_cpu.pc = 0x002178;
    if (m68k_jsr(0x002178, 0x00217C, 0x002174, func_002174, 18)) return;
    // $00217C  RTS
    m68k_rts(0x00217C);
    return;
}

void func_00217E() {  // TailSelf
    // $00217E  JMP $00217E
    m68k_charge(12, 0x00217E);
    m68k_tail(0x00217E, func_00217E);
    return;
}

void func_002184() {  // RegLoop
L_002184:
    // $002184  ADDQ.L #1,D0
    {
        const uint32_t v = g_cpu.d[0];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[0] = r;
    }
    m68k_charge(8, 0x002186);
    // $002186  BRA.S $002184
    m68k_charge(10, 0x002184);
    goto L_002184;
}

void func_002188() {  // BusLoop
L_002188:
    // $002188  MOVE.W ($F842).W,($F844).W
    g_cpu.pc = 0x002188;
    {
        const uint16_t v = m68k_read16(0xFFFFF842u);
        m68k_write16(0xFFFFF844u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x00218E);
    // $00218E  BRA.S $002188
    m68k_charge(10, 0x002188);
    goto L_002188;
}

void func_002190() {  // MailboxLoop
L_002190:
    // $002190  MOVE.B $A01FFF,($F846).W
    g_cpu.pc = 0x002190;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A01FFFu));
        m68k_write8(0xFFFFF846u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(24, 0x002198);
    // $002198  CMPI.B #$5A,($F846).W
    g_cpu.pc = 0x002198;
    {
        const uint32_t ea = 0xFFFFF846u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0x5Au);
    }
    m68k_charge(16, 0x00219E);
    // $00219E  BNE.S $002190
    m68k_charge(10, m68k_cc_ne() ? 0x002190 : 0x0021A0);
    if (m68k_cc_ne()) goto L_002190;
    // $0021A0  RTE
    m68k_rte();
    return;
}

void func_003F68() {  // TaskSwitch
    // $003F68  MOVE.L A7,($F81C).W
    g_cpu.pc = 0x003F68;
    {
        const uint32_t v = g_cpu.a[7];
        m68k_write32(0xFFFFF81Cu, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x003F6C);
    // $003F6C  LEA ($FB00).W,A7
    g_cpu.a[7] = 0xFFFFFB00u;
    g_guest_stack_mode = 1;
    m68k_charge(8, 0x003F70);
    // $003F70  MOVE.L #$4088,-(A7)
    g_cpu.pc = 0x003F70;
    {
        const uint32_t v = 0x4088u;
        m68k_write32(g_cpu.a[7] - 4u, v);
        g_cpu.a[7] -= 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x003F76);
    // $003F76  MOVE.L #$4B00,-(A7)
    g_cpu.pc = 0x003F76;
    {
        const uint32_t v = 0x4B00u;
        m68k_write32(g_cpu.a[7] - 4u, v);
        g_cpu.a[7] -= 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x003F7C);
    // $003F7C  JMP $004406
    m68k_charge(12, 0x004406);
    m68k_tail(0x004406, func_004406);
    return;
}

void func_004000() {  // TaskTick
    // $004000  ADDQ.W #1,($F81A).W
    g_cpu.pc = 0x004000;
    {
        const uint32_t ea = 0xFFFFF81Au;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x004004);
    // $004004  RTS
    m68k_flat_rts(0x004004);
    return;
}

void func_004088() {  // TaskReturn
    // $004088  MOVEA.L ($F81C).W,A7
    g_cpu.pc = 0x004088;
    {
        const uint32_t v = m68k_read32(0xFFFFF81Cu);
        g_cpu.a[7] = v;
        g_guest_stack_mode = 0;
    }
    m68k_charge(16, 0x00408C);
    // $00408C  RTS
    m68k_flat_rts(0x00408C);
    return;
}

void func_004406() {  // TaskEntry
    // $004406  MOVE.W ($F82A).W,D0
    g_cpu.pc = 0x004406;
    {
        const uint16_t v = m68k_read16(0xFFFFF82Au);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x00440A);
    // $00440A  ADDQ.W #1,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(0, r);
    }
    m68k_charge(4, 0x00440C);
    // $00440C  MOVE.W D0,($F82A).W
    g_cpu.pc = 0x00440C;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF82Au, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x004410);
    // $004410  JSR $0048F2
    g_cpu.pc = 0x004410;
    m68k_flat_jsr(0x004410, 0x004416, 0x0048F2, func_0048F2, func_004416, 20);
    return;
}

void func_004416() {  // TaskResume
    // $004416  CLR.W ($F82C).W
    g_cpu.pc = 0x004416;
    {
        const uint32_t ea = 0xFFFFF82Cu;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16, 0x00441A);
    // $00441A  ADDQ.W #1,($F81A).W
    g_cpu.pc = 0x00441A;
    {
        const uint32_t ea = 0xFFFFF81Au;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x00441E);
    // $00441E  RTS
    m68k_flat_rts(0x00441E);
    return;
}

void func_0048F2() {  // TaskDivide
    // $0048F2  MOVE.W ($F820).W,D1
    g_cpu.pc = 0x0048F2;
    {
        const uint16_t v = m68k_read16(0xFFFFF820u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0048F6);
    // $0048F6  MOVE.L ($859C).W,D0
    g_cpu.pc = 0x0048F6;
    {
        const uint32_t v = m68k_read32(0xFFFF859Cu);
        g_cpu.d[0] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x0048FA);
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
        m68k_span_charge(2, 32, 0x004902);
    } else {
        // $0048FA  ADDI.L #$3E8,D0
        {
            const uint32_t v = static_cast<uint32_t>(g_cpu.d[0]);
            const uint32_t r = m68k_add<uint32_t>(v, 0x3E8u);
            g_cpu.d[0] = r;
        }
        m68k_charge(16, 0x004900);
        // $004900  LSL.L #4,D0
        m68k_set_d<uint32_t>(0, m68k_lsl<uint32_t>(static_cast<uint32_t>(g_cpu.d[0]), 4));
        m68k_charge(16, 0x004902);
    }
    // $004902  DIVU.W D1,D0
    {
        const uint16_t divisor = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_divu(0x004902, 0, divisor);
    }
    m68k_charge(140, 0x004904);
    // $004904  MOVE.L D0,($F826).W
    g_cpu.pc = 0x004904;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(0xFFFFF826u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x004908);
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
        m68k_span_charge(2, 8, 0x00490C);
    } else {
        // $004908  MOVEQ #0,D2
        g_cpu.d[2] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x00490A);
        // $00490A  MOVE.W D0,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x00490C);
    }
    // $00490C  RTS
    m68k_flat_rts(0x00490C);
    return;
}

void func_004B00() {  // TaskFinish
    // $004B00  MOVE.W ($F82A).W,D0
    g_cpu.pc = 0x004B00;
    {
        const uint16_t v = m68k_read16(0xFFFFF82Au);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x004B04);
    // $004B04  MOVE.W D0,($F82C).W
    g_cpu.pc = 0x004B04;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF82Cu, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x004B08);
    // $004B08  MOVE.W ($F81A).W,D1
    g_cpu.pc = 0x004B08;
    {
        const uint16_t v = m68k_read16(0xFFFFF81Au);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x004B0C);
    // $004B0C  ADD.W D1,($F82C).W
    g_cpu.pc = 0x004B0C;
    {
        const uint32_t ea = 0xFFFFF82Cu;
        const uint16_t d = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
        const uint16_t r = m68k_add<uint16_t>(d, s);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x004B10);
    // $004B10  RTS
    m68k_flat_rts(0x004B10);
    return;
}

void func_004D80() {  // TaskLast
    // $004D80  MOVE.W ($F82A).W,D0
    g_cpu.pc = 0x004D80;
    {
        const uint16_t v = m68k_read16(0xFFFFF82Au);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x004D84);
    // $004D84  MOVE.W D0,($F82C).W
    g_cpu.pc = 0x004D84;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF82Cu, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x004D88);
    // $004D88  RTS
    m68k_flat_rts(0x004D88);
    return;
}

void func_004D8A() {  // TaskAfter
    // $004D8A  ADDQ.W #1,($F81A).W
    g_cpu.pc = 0x004D8A;
    {
        const uint32_t ea = 0xFFFFF81Au;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x004D8E);
    // $004D8E  RTS
    m68k_rts(0x004D8E);
    return;
}

void func_0148CA() {  // PlcUpdate
    // $0148CA  MOVE.W ($F680).W,D0
    g_cpu.pc = 0x0148CA;
    {
        const uint16_t v = m68k_read16(0xFFFFF680u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0148CE);
    // $0148CE  JSR $014B0C
    g_cpu.pc = 0x0148CE;
    if (m68k_jsr(0x0148CE, 0x0148D4, 0x014B0C, func_014B0C, 20)) return;
    // $0148D4  MOVE.W D0,($F680).W
    g_cpu.pc = 0x0148D4;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0xFFFFF680u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0148D8);
    // $0148D8  JSR $014BD0
    g_cpu.pc = 0x0148D8;
    if (m68k_jsr(0x0148D8, 0x0148DE, 0x014BD0, func_014BD0, 20)) return;
    // $0148DE  MOVE.W D1,$FF0152
    g_cpu.pc = 0x0148DE;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0152u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0148E4);
    // $0148E4  RTS
    m68k_rts(0x0148E4);
    return;
}
