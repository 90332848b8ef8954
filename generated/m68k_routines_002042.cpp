// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $002042-$004416.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_002042() {  // ScMailbox
    // $002042  MOVE #$2700,SR
    m68k_move_to_sr_const<0x2700>();
    m68k_charge(16);
    // $002046  MOVE.W #$100,$A11100
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_00204E:
    // $00204E  BTST #0,$A11100
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A11100u));
        m68k_btst(v, 0);
    }
    m68k_charge(20);
    // $002056  BNE.S $00204E
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_00204E;
    // $002058  MOVE.B #$1,$A01FFF
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00A01FFFu, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $002060  MOVE.W #$0,$A11200
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002068  MOVE.W #$0,$A11100
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002070  MOVEQ #0,D1
    g_cpu.d[1] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
L_002072:
    // $002072  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8);
    // $002074  TST.B $A01FFF
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A01FFFu));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $00207A  BNE.S $002072
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_002072;
    // $00207C  MOVE.L D1,($F834).W
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0xFFFFF834u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $002080  MOVE.W #$100,$A11200
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002088  MOVE #$2300,SR
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16);
    // $00208C  RTS
    m68k_rts();
    return;
}

void func_00208E() {  // ScStack
    // $00208E  MOVE.L A7,($F830).W
    {
        const uint32_t v = g_cpu.a[7];
        m68k_write32(0xFFFFF830u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $002092  JSR $00209E
    if (m68k_jsr(0x002092, 0x002098, 0x00209E, func_00209E, 20)) return;
    // $002098  MOVEA.L ($F830).W,A7
    {
        const uint32_t v = m68k_read32(0xFFFFF830u);
        g_cpu.a[7] = v;
    }
    m68k_charge(16);
    // $00209C  RTS
    m68k_rts();
    return;
}

void func_00209E() {  // PushExtra
    // $00209E  MOVE.L D0,-(A7)
    {
        const uint32_t v = g_cpu.d[0];
        g_cpu.a[7] -= 4;
        m68k_write32(g_cpu.a[7], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $0020A0  RTS
    m68k_rts();
    return;
}

void func_0020A2() {  // ScRamCode
    // $0020A2-$0020AC  span of 3, 24 cycles
    if (m68k_span_ready(3, 24)) {
        // $0020A2  LEA $0020E4,A0
        g_cpu.a[0] = 0x20E4u;
        // $0020A8  LEA ($F900).W,A1
        g_cpu.a[1] = 0xFFFFF900u;
        // $0020AC  MOVEQ #10,D7
        g_cpu.d[7] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        m68k_span_charge(3, 24);
    } else {
        // $0020A2  LEA $0020E4,A0
        g_cpu.a[0] = 0x20E4u;
        m68k_charge(12);
        // $0020A8  LEA ($F900).W,A1
        g_cpu.a[1] = 0xFFFFF900u;
        m68k_charge(8);
        // $0020AC  MOVEQ #10,D7
        g_cpu.d[7] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        m68k_charge(4);
    }
L_0020AE:
    // $0020AE  MOVE.W (A0)+,(A1)+
    {
        const uint16_t v = m68k_read16(g_cpu.a[0]);
        g_cpu.a[0] += 2;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0020B0  DBF D7,$0020AE
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0020AE;
    // $0020B4  LEA ($F900).W,A0
    g_cpu.a[0] = 0xFFFFF900u;
    m68k_charge(8);
    // $0020B8  JSR $01B09E
    if (m68k_jsr(0x0020B8, 0x0020BE, 0x01B09E, func_01B09E, 20)) return;
    // $0020BE  LEA ($F906).W,A0
    g_cpu.a[0] = 0xFFFFF906u;
    m68k_charge(8);
    // $0020C2  JSR $01B09E
    if (m68k_jsr(0x0020C2, 0x0020C8, 0x01B09E, func_01B09E, 20)) return;
    // $0020C8  LEA ($F90A).W,A0
    g_cpu.a[0] = 0xFFFFF90Au;
    m68k_charge(8);
    // $0020CC  JSR $01B09E
    if (m68k_jsr(0x0020CC, 0x0020D2, 0x01B09E, func_01B09E, 20)) return;
    // $0020D2  LEA ($F90E).W,A0
    g_cpu.a[0] = 0xFFFFF90Eu;
    m68k_charge(8);
    // $0020D6  JSR $01B09E
    if (m68k_jsr(0x0020D6, 0x0020DC, 0x01B09E, func_01B09E, 20)) return;
    // $0020DC  MOVE.W ($F83A).W,($F814).W
    {
        const uint16_t v = m68k_read16(0xFFFFF83Au);
        m68k_write16(0xFFFFF814u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $0020E2  RTS
    m68k_rts();
    return;
}

void func_0020FA() {  // ScUClean
    // $0020FA  LEA $00219A,A0
    g_cpu.a[0] = 0x219Au;
    m68k_charge(12);
    // $002100  JSR $01B09E
    if (m68k_jsr(0x002100, 0x002106, 0x01B09E, func_01B09E, 20)) return;
    // $002106  RTS
    m68k_rts();
    return;
}

void func_002108() {  // ScUPop
    // $002108  LEA $0021A2,A0
    g_cpu.a[0] = 0x21A2u;
    m68k_charge(12);
    // $00210E  JSR $01B09E
    if (m68k_jsr(0x00210E, 0x002114, 0x01B09E, func_01B09E, 20)) return;
    // $002114  RTS
    m68k_rts();
    return;
}

void func_002116() {  // ScURefused
    // $002116  LEA $0021AA,A0
    g_cpu.a[0] = 0x21AAu;
    m68k_charge(12);
    // $00211C  JSR $01B09E
    if (m68k_jsr(0x00211C, 0x002122, 0x01B09E, func_01B09E, 20)) return;
    // $002122  RTS
    m68k_rts();
    return;
}

void func_002124() {  // ScUInterior
    // $002124-$002132  span of 4, 40 cycles
    if (m68k_span_ready(4, 40)) {
        // $002124  MOVE.W #$1234,D2
        {
            const uint16_t v = 0x1234u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $002128  MOVE.W #$5678,D3
        {
            const uint16_t v = 0x5678u;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $00212C  LEA $FF0160,A1
        g_cpu.a[1] = 0x00FF0160u;
        // $002132  LEA $001136,A0
        g_cpu.a[0] = 0x1136u;
        m68k_span_charge(4, 40);
    } else {
        // $002124  MOVE.W #$1234,D2
        {
            const uint16_t v = 0x1234u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
        // $002128  MOVE.W #$5678,D3
        {
            const uint16_t v = 0x5678u;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
        // $00212C  LEA $FF0160,A1
        g_cpu.a[1] = 0x00FF0160u;
        m68k_charge(12);
        // $002132  LEA $001136,A0
        g_cpu.a[0] = 0x1136u;
        m68k_charge(12);
    }
    // $002138  JSR (A0)
    if (m68k_jsr_dynamic(0x002138, 0x00213A, g_cpu.a[0], 16)) return;
    // $00213A  RTS
    m68k_rts();
    return;
}

void func_00213C() {  // ScUBraw
    // $00213C  LEA $0021B4,A0
    g_cpu.a[0] = 0x21B4u;
    m68k_charge(12);
    // $002142  JSR $01B09E
    if (m68k_jsr(0x002142, 0x002148, 0x01B09E, func_01B09E, 20)) return;
    // $002148  RTS
    m68k_rts();
    return;
}

void func_00214A() {  // ScSetHandler
    // $00214A  MOVE.B ($F810).W,($F812).W
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF810u));
        m68k_write8(0xFFFFF812u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $002150  RTS
    m68k_rts();
    return;
}

void func_002152() {  // ScLineA
    // $002152  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
    // $002154  DC.W $A5A5 (line A)
    m68k_line_a(0x002154, 0xA5A5);
}

void func_002158() {  // ScDiv0
    // $002158  CLR.W ($F820).W
    {
        const uint32_t ea = 0xFFFFF820u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16);
    // $00215C  JSR $0048F2
    if (m68k_jsr(0x00215C, 0x002162, 0x0048F2, func_0048F2, 20)) return;
    // $002162  RTS
    m68k_rts();
    return;
}

void func_002164() {  // ScRecurse
    // $002164  JSR $00216C
    if (m68k_jsr(0x002164, 0x00216A, 0x00216C, func_00216C, 20)) return;
    // $00216A  RTS
    m68k_rts();
    return;
}

void func_00216C() {  // Recurse
    // $00216C  LEA ($FD00).W,A7
    g_cpu.a[7] = 0xFFFFFD00u;
    m68k_charge(8);
    // $002170  BSR.W $00216C
    if (m68k_jsr(0x002170, 0x002174, 0x00216C, func_00216C, 18)) return;
    // $002174  RTS
    m68k_rts();
    return;
}

void func_002176() {  // TailSelf
    // $002176  JMP $002176
    m68k_charge(12);
    m68k_tail(0x002176, func_002176);
    return;
}

void func_00217C() {  // RegLoop
L_00217C:
    // $00217C  ADDQ.L #1,D0
    {
        const uint32_t v = g_cpu.d[0];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[0] = r;
    }
    m68k_charge(8);
    // $00217E  BRA.S $00217C
    m68k_charge(10);
    goto L_00217C;
}

void func_002180() {  // BusLoop
L_002180:
    // $002180  MOVE.W ($F842).W,($F844).W
    {
        const uint16_t v = m68k_read16(0xFFFFF842u);
        m68k_write16(0xFFFFF844u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002186  BRA.S $002180
    m68k_charge(10);
    goto L_002180;
}

void func_002188() {  // MailboxLoop
L_002188:
    // $002188  MOVE.B $A01FFF,($F846).W
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A01FFFu));
        m68k_write8(0xFFFFF846u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(24);
    // $002190  CMPI.B #$5A,($F846).W
    {
        const uint32_t ea = 0xFFFFF846u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0x5Au);
    }
    m68k_charge(16);
    // $002196  BNE.S $002188
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_002188;
    // $002198  RTE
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
