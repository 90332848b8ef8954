// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $002042-$004416.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_002042() {  // ScMailbox
    // $002042  MOVE.W #$100,$A11100
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_00204A:
    // $00204A  BTST #0,$A11100
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A11100u));
        m68k_btst(v, 0);
    }
    m68k_charge(20);
    // $002052  BNE.S $00204A
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_00204A;
    // $002054  MOVE.B #$1,$A01FFF
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00A01FFFu, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $00205C  MOVE.W #$0,$A11200
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002064  MOVE.W #$0,$A11100
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $00206C  MOVEQ #0,D1
    g_cpu.d[1] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
L_00206E:
    // $00206E  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8);
    // $002070  TST.B $A01FFF
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A01FFFu));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $002076  BNE.S $00206E
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_00206E;
    // $002078  MOVE.L D1,($F834).W
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0xFFFFF834u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $00207C  MOVE.W #$100,$A11200
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002084  RTS
    m68k_rts();
    return;
}

void func_002086() {  // ScStack
    // $002086  MOVE.L A7,($F830).W
    {
        const uint32_t v = g_cpu.a[7];
        m68k_write32(0xFFFFF830u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $00208A  JSR $002096
    if (m68k_jsr(0x00208A, 0x002090, 0x002096, func_002096, 20)) return;
    // $002090  MOVEA.L ($F830).W,A7
    {
        const uint32_t v = m68k_read32(0xFFFFF830u);
        g_cpu.a[7] = v;
    }
    m68k_charge(16);
    // $002094  RTS
    m68k_rts();
    return;
}

void func_002096() {  // PushExtra
    // $002096  MOVE.L D0,-(A7)
    {
        const uint32_t v = g_cpu.d[0];
        g_cpu.a[7] -= 4;
        m68k_write32(g_cpu.a[7], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $002098  RTS
    m68k_rts();
    return;
}

void func_00209A() {  // ScRamCode
    // $00209A-$0020A4  span of 3, 24 cycles
    if (m68k_span_ready(3, 24)) {
        // $00209A  LEA $0020DC,A0
        g_cpu.a[0] = 0x20DCu;
        // $0020A0  LEA ($F900).W,A1
        g_cpu.a[1] = 0xFFFFF900u;
        // $0020A4  MOVEQ #10,D7
        g_cpu.d[7] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        m68k_span_charge(3, 24);
    } else {
        // $00209A  LEA $0020DC,A0
        g_cpu.a[0] = 0x20DCu;
        m68k_charge(12);
        // $0020A0  LEA ($F900).W,A1
        g_cpu.a[1] = 0xFFFFF900u;
        m68k_charge(8);
        // $0020A4  MOVEQ #10,D7
        g_cpu.d[7] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        m68k_charge(4);
    }
L_0020A6:
    // $0020A6  MOVE.W (A0)+,(A1)+
    {
        const uint16_t v = m68k_read16(g_cpu.a[0]);
        g_cpu.a[0] += 2;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0020A8  DBF D7,$0020A6
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0020A6;
    // $0020AC  LEA ($F900).W,A0
    g_cpu.a[0] = 0xFFFFF900u;
    m68k_charge(8);
    // $0020B0  JSR $01B09E
    if (m68k_jsr(0x0020B0, 0x0020B6, 0x01B09E, func_01B09E, 20)) return;
    // $0020B6  LEA ($F906).W,A0
    g_cpu.a[0] = 0xFFFFF906u;
    m68k_charge(8);
    // $0020BA  JSR $01B09E
    if (m68k_jsr(0x0020BA, 0x0020C0, 0x01B09E, func_01B09E, 20)) return;
    // $0020C0  LEA ($F90A).W,A0
    g_cpu.a[0] = 0xFFFFF90Au;
    m68k_charge(8);
    // $0020C4  JSR $01B09E
    if (m68k_jsr(0x0020C4, 0x0020CA, 0x01B09E, func_01B09E, 20)) return;
    // $0020CA  LEA ($F90E).W,A0
    g_cpu.a[0] = 0xFFFFF90Eu;
    m68k_charge(8);
    // $0020CE  JSR $01B09E
    if (m68k_jsr(0x0020CE, 0x0020D4, 0x01B09E, func_01B09E, 20)) return;
    // $0020D4  MOVE.W ($F83A).W,($F814).W
    {
        const uint16_t v = m68k_read16(0xFFFFF83Au);
        m68k_write16(0xFFFFF814u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $0020DA  RTS
    m68k_rts();
    return;
}

void func_0020F2() {  // ScUClean
    // $0020F2  LEA $002196,A0
    g_cpu.a[0] = 0x2196u;
    m68k_charge(12);
    // $0020F8  JSR $01B09E
    if (m68k_jsr(0x0020F8, 0x0020FE, 0x01B09E, func_01B09E, 20)) return;
    // $0020FE  RTS
    m68k_rts();
    return;
}

void func_002100() {  // ScUPop
    // $002100  LEA $00219E,A0
    g_cpu.a[0] = 0x219Eu;
    m68k_charge(12);
    // $002106  JSR $01B09E
    if (m68k_jsr(0x002106, 0x00210C, 0x01B09E, func_01B09E, 20)) return;
    // $00210C  RTS
    m68k_rts();
    return;
}

void func_00210E() {  // ScURefused
    // $00210E  LEA $0021A6,A0
    g_cpu.a[0] = 0x21A6u;
    m68k_charge(12);
    // $002114  JSR $01B09E
    if (m68k_jsr(0x002114, 0x00211A, 0x01B09E, func_01B09E, 20)) return;
    // $00211A  RTS
    m68k_rts();
    return;
}

void func_00211C() {  // ScUInterior
    // $00211C-$00212A  span of 4, 40 cycles
    if (m68k_span_ready(4, 40)) {
        // $00211C  MOVE.W #$1234,D2
        {
            const uint16_t v = 0x1234u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $002120  MOVE.W #$5678,D3
        {
            const uint16_t v = 0x5678u;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $002124  LEA $FF0160,A1
        g_cpu.a[1] = 0x00FF0160u;
        // $00212A  LEA $001136,A0
        g_cpu.a[0] = 0x1136u;
        m68k_span_charge(4, 40);
    } else {
        // $00211C  MOVE.W #$1234,D2
        {
            const uint16_t v = 0x1234u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
        // $002120  MOVE.W #$5678,D3
        {
            const uint16_t v = 0x5678u;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
        // $002124  LEA $FF0160,A1
        g_cpu.a[1] = 0x00FF0160u;
        m68k_charge(12);
        // $00212A  LEA $001136,A0
        g_cpu.a[0] = 0x1136u;
        m68k_charge(12);
    }
    // $002130  JSR $01B09E
    if (m68k_jsr(0x002130, 0x002136, 0x01B09E, func_01B09E, 20)) return;
    // $002136  RTS
    m68k_rts();
    return;
}

void func_002138() {  // ScUBraw
    // $002138  LEA $0021B0,A0
    g_cpu.a[0] = 0x21B0u;
    m68k_charge(12);
    // $00213E  JSR $01B09E
    if (m68k_jsr(0x00213E, 0x002144, 0x01B09E, func_01B09E, 20)) return;
    // $002144  RTS
    m68k_rts();
    return;
}

void func_002146() {  // ScSetHandler
    // $002146  MOVE.B ($F810).W,($F812).W
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF810u));
        m68k_write8(0xFFFFF812u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $00214C  RTS
    m68k_rts();
    return;
}

void func_00214E() {  // ScLineA
    // $00214E  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
    // $002150  DC.W $A5A5 (line A)
    m68k_line_a(0x002150, 0xA5A5);
}

void func_002154() {  // ScDiv0
    // $002154  CLR.W ($F820).W
    {
        const uint32_t ea = 0xFFFFF820u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16);
    // $002158  JSR $0048F2
    if (m68k_jsr(0x002158, 0x00215E, 0x0048F2, func_0048F2, 20)) return;
    // $00215E  RTS
    m68k_rts();
    return;
}

void func_002160() {  // ScRecurse
    // $002160  JSR $002168
    if (m68k_jsr(0x002160, 0x002166, 0x002168, func_002168, 20)) return;
    // $002166  RTS
    m68k_rts();
    return;
}

void func_002168() {  // Recurse
    // $002168  LEA ($FD00).W,A7
    g_cpu.a[7] = 0xFFFFFD00u;
    m68k_charge(8);
    // $00216C  BSR.W $002168
    if (m68k_jsr(0x00216C, 0x002170, 0x002168, func_002168, 18)) return;
    // $002170  RTS
    m68k_rts();
    return;
}

void func_002172() {  // TailSelf
    // $002172  JMP $002172
    m68k_charge(12);
    m68k_tail(0x002172, func_002172);
    return;
}

void func_002178() {  // RegLoop
L_002178:
    // $002178  ADDQ.L #1,D0
    {
        const uint32_t v = g_cpu.d[0];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[0] = r;
    }
    m68k_charge(8);
    // $00217A  BRA.S $002178
    m68k_charge(10);
    goto L_002178;
}

void func_00217C() {  // BusLoop
L_00217C:
    // $00217C  MOVE.W ($F842).W,($F844).W
    {
        const uint16_t v = m68k_read16(0xFFFFF842u);
        m68k_write16(0xFFFFF844u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002182  BRA.S $00217C
    m68k_charge(10);
    goto L_00217C;
}

void func_002184() {  // MailboxLoop
L_002184:
    // $002184  MOVE.B $A01FFF,($F846).W
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A01FFFu));
        m68k_write8(0xFFFFF846u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(24);
    // $00218C  CMPI.B #$5A,($F846).W
    {
        const uint32_t ea = 0xFFFFF846u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0x5Au);
    }
    m68k_charge(16);
    // $002192  BNE.S $002184
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_002184;
    // $002194  RTE
    m68k_rte();
    return;
}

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
