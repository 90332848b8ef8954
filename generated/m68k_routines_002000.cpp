// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $002000-$002190.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_002000() {  // ScWaits
    // $002000  JSR ($0080).W
    if (m68k_jsr(0x002000, 0x002004, 0x000080, func_000080, 18)) return;
    // $002004  JSR ($008A).W
    if (m68k_jsr(0x002004, 0x002008, 0x00008A, func_00008A, 18)) return;
    // $002008  JSR ($0092).W
    if (m68k_jsr(0x002008, 0x00200C, 0x000092, func_000092, 18)) return;
    // $00200C  JSR $074C4E
    if (m68k_jsr(0x00200C, 0x002012, 0x074C4E, func_074C4E, 20)) return;
    // $002012  ADDQ.W #5,($F838).W
    {
        const uint32_t ea = 0xFFFFF838u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 5);
        m68k_write16(ea, r);
    }
    m68k_charge(16);
    // $002016  MOVE.L ($859C).W,($F814).W
    {
        const uint32_t v = m68k_read32(0xFFFF859Cu);
        m68k_write32(0xFFFFF814u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $00201C  RTS
    m68k_rts();
    return;
}

void func_00201E() {  // ScStatus
    // $00201E  MOVE #$2400,SR
    m68k_move_to_sr_const<0x2400>();
    m68k_charge(16);
    // $002022  MOVEQ #0,D1
    g_cpu.d[1] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
L_002024:
    // $002024  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8);
    // $002026  MOVE.W $C00004,D0
    {
        const uint16_t v = m68k_read16(0x00C00004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $00202C  ANDI.W #$8,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v & 0x8u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $002030  BNE.S $002024
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_002024;
L_002032:
    // $002032  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8);
    // $002034  MOVE.W $C00004,D0
    {
        const uint16_t v = m68k_read16(0x00C00004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $00203A  ANDI.W #$8,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v & 0x8u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $00203E  BEQ.S $002032
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_002032;
    // $002040  MOVE.L D1,($F834).W
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0xFFFFF834u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $002044  MOVE #$2300,SR
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16);
    // $002048  RTS
    m68k_rts();
    return;
}

void func_00204A() {  // ScMailbox
    // $00204A  MOVE #$2700,SR
    m68k_move_to_sr_const<0x2700>();
    m68k_charge(16);
    // $00204E  MOVE.W #$100,$A11100
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_002056:
    // $002056  BTST #0,$A11100
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A11100u));
        m68k_btst(v, 0);
    }
    m68k_charge(20);
    // $00205E  BNE.S $002056
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_002056;
    // $002060  MOVE.B #$1,$A01FFF
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00A01FFFu, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $002068  MOVE.W #$0,$A11200
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002070  MOVE.W #$0,$A11100
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002078  MOVEQ #0,D1
    g_cpu.d[1] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
L_00207A:
    // $00207A  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8);
    // $00207C  TST.B $A01FFF
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A01FFFu));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $002082  BNE.S $00207A
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_00207A;
    // $002084  MOVE.L D1,($F834).W
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0xFFFFF834u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $002088  MOVE.W #$100,$A11200
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $002090  MOVE #$2300,SR
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16);
    // $002094  RTS
    m68k_rts();
    return;
}

void func_002096() {  // ScStack
    // $002096  MOVE.L A7,($F830).W
    {
        const uint32_t v = g_cpu.a[7];
        m68k_write32(0xFFFFF830u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16);
    // $00209A  JSR $0020A6
    if (m68k_jsr(0x00209A, 0x0020A0, 0x0020A6, func_0020A6, 20)) return;
    // $0020A0  MOVEA.L ($F830).W,A7
    {
        const uint32_t v = m68k_read32(0xFFFFF830u);
        g_cpu.a[7] = v;
    }
    m68k_charge(16);
    // $0020A4  RTS
    m68k_rts();
    return;
}

void func_0020A6() {  // PushExtra
    // $0020A6  MOVE.L D0,-(A7)
    {
        const uint32_t v = g_cpu.d[0];
        g_cpu.a[7] -= 4;
        m68k_write32(g_cpu.a[7], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $0020A8  RTS
    m68k_rts();
    return;
}

void func_0020AA() {  // ScRamCode
    // $0020AA-$0020B4  span of 3, 24 cycles
    if (m68k_span_ready(3, 24)) {
        // $0020AA  LEA $0020EC,A0
        g_cpu.a[0] = 0x20ECu;
        // $0020B0  LEA ($F900).W,A1
        g_cpu.a[1] = 0xFFFFF900u;
        // $0020B4  MOVEQ #10,D7
        g_cpu.d[7] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        m68k_span_charge(3, 24);
    } else {
        // $0020AA  LEA $0020EC,A0
        g_cpu.a[0] = 0x20ECu;
        m68k_charge(12);
        // $0020B0  LEA ($F900).W,A1
        g_cpu.a[1] = 0xFFFFF900u;
        m68k_charge(8);
        // $0020B4  MOVEQ #10,D7
        g_cpu.d[7] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        m68k_charge(4);
    }
L_0020B6:
    // $0020B6  MOVE.W (A0)+,(A1)+
    {
        const uint16_t v = m68k_read16(g_cpu.a[0]);
        g_cpu.a[0] += 2;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0020B8  DBF D7,$0020B6
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0020B6;
    // $0020BC  LEA ($F900).W,A0
    g_cpu.a[0] = 0xFFFFF900u;
    m68k_charge(8);
    // $0020C0  JSR $01B09E
    if (m68k_jsr(0x0020C0, 0x0020C6, 0x01B09E, func_01B09E, 20)) return;
    // $0020C6  LEA ($F906).W,A0
    g_cpu.a[0] = 0xFFFFF906u;
    m68k_charge(8);
    // $0020CA  JSR $01B09E
    if (m68k_jsr(0x0020CA, 0x0020D0, 0x01B09E, func_01B09E, 20)) return;
    // $0020D0  LEA ($F90A).W,A0
    g_cpu.a[0] = 0xFFFFF90Au;
    m68k_charge(8);
    // $0020D4  JSR $01B09E
    if (m68k_jsr(0x0020D4, 0x0020DA, 0x01B09E, func_01B09E, 20)) return;
    // $0020DA  LEA ($F90E).W,A0
    g_cpu.a[0] = 0xFFFFF90Eu;
    m68k_charge(8);
    // $0020DE  JSR $01B09E
    if (m68k_jsr(0x0020DE, 0x0020E4, 0x01B09E, func_01B09E, 20)) return;
    // $0020E4  MOVE.W ($F83A).W,($F814).W
    {
        const uint16_t v = m68k_read16(0xFFFFF83Au);
        m68k_write16(0xFFFFF814u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $0020EA  RTS
    m68k_rts();
    return;
}

void func_002102() {  // ScUClean
    // $002102  LEA $0021A2,A0
    g_cpu.a[0] = 0x21A2u;
    m68k_charge(12);
    // $002108  JSR $01B09E
    if (m68k_jsr(0x002108, 0x00210E, 0x01B09E, func_01B09E, 20)) return;
    // $00210E  RTS
    m68k_rts();
    return;
}

void func_002110() {  // ScUPop
    // $002110  LEA $0021AA,A0
    g_cpu.a[0] = 0x21AAu;
    m68k_charge(12);
    // $002116  JSR $01B09E
    if (m68k_jsr(0x002116, 0x00211C, 0x01B09E, func_01B09E, 20)) return;
    // $00211C  RTS
    m68k_rts();
    return;
}

void func_00211E() {  // ScURefused
    // $00211E  LEA $0021B2,A0
    g_cpu.a[0] = 0x21B2u;
    m68k_charge(12);
    // $002124  JSR $01B09E
    if (m68k_jsr(0x002124, 0x00212A, 0x01B09E, func_01B09E, 20)) return;
    // $00212A  RTS
    m68k_rts();
    return;
}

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
        m68k_span_charge(4, 40);
    } else {
        // $00212C  MOVE.W #$1234,D2
        {
            const uint16_t v = 0x1234u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
        // $002130  MOVE.W #$5678,D3
        {
            const uint16_t v = 0x5678u;
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8);
        // $002134  LEA $FF0160,A1
        g_cpu.a[1] = 0x00FF0160u;
        m68k_charge(12);
        // $00213A  LEA $0011AE,A0
        g_cpu.a[0] = 0x11AEu;
        m68k_charge(12);
    }
    // $002140  JSR (A0)
    if (m68k_jsr_dynamic(0x002140, 0x002142, g_cpu.a[0], 16)) return;
    // $002142  RTS
    m68k_rts();
    return;
}

void func_002144() {  // ScUBraw
    // $002144  LEA $0021BC,A0
    g_cpu.a[0] = 0x21BCu;
    m68k_charge(12);
    // $00214A  JSR $01B09E
    if (m68k_jsr(0x00214A, 0x002150, 0x01B09E, func_01B09E, 20)) return;
    // $002150  RTS
    m68k_rts();
    return;
}

void func_002152() {  // ScSetHandler
    // $002152  MOVE.B ($F810).W,($F812).W
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF810u));
        m68k_write8(0xFFFFF812u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $002158  RTS
    m68k_rts();
    return;
}

void func_00215A() {  // ScLineA
    // $00215A  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
    // $00215C  DC.W $A5A5 (line A)
    m68k_line_a(0x00215C, 0xA5A5);
}

void func_002160() {  // ScDiv0
    // $002160  CLR.W ($F820).W
    {
        const uint32_t ea = 0xFFFFF820u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16);
    // $002164  JSR $0048F2
    if (m68k_jsr(0x002164, 0x00216A, 0x0048F2, func_0048F2, 20)) return;
    // $00216A  RTS
    m68k_rts();
    return;
}

void func_00216C() {  // ScRecurse
    // $00216C  JSR $002174
    if (m68k_jsr(0x00216C, 0x002172, 0x002174, func_002174, 20)) return;
    // $002172  RTS
    m68k_rts();
    return;
}

void func_002174() {  // Recurse
    // $002174  LEA ($FD00).W,A7
    g_cpu.a[7] = 0xFFFFFD00u;
    m68k_charge(8);
    // $002178  BSR.W $002174
    if (m68k_jsr(0x002178, 0x00217C, 0x002174, func_002174, 18)) return;
    // $00217C  RTS
    m68k_rts();
    return;
}

void func_00217E() {  // TailSelf
    // $00217E  JMP $00217E
    m68k_charge(12);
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
    m68k_charge(8);
    // $002186  BRA.S $002184
    m68k_charge(10);
    goto L_002184;
}

void func_002188() {  // BusLoop
L_002188:
    // $002188  MOVE.W ($F842).W,($F844).W
    {
        const uint16_t v = m68k_read16(0xFFFFF842u);
        m68k_write16(0xFFFFF844u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
    // $00218E  BRA.S $002188
    m68k_charge(10);
    goto L_002188;
}

void func_002190() {  // MailboxLoop
L_002190:
    // $002190  MOVE.B $A01FFF,($F846).W
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A01FFFu));
        m68k_write8(0xFFFFF846u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(24);
    // $002198  CMPI.B #$5A,($F846).W
    {
        const uint32_t ea = 0xFFFFF846u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0x5Au);
    }
    m68k_charge(16);
    // $00219E  BNE.S $002190
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_002190;
    // $0021A0  RTE
    m68k_rte();
    return;
}
