// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0011BC-$00211E.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0011BC() {  // RunScenario
    // $0011BC-$0011C0  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $0011BC  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $0011C0  CMPI.W #$17,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x17u);
        }
        m68k_span_charge(2, 16, 0x0011C4);
    } else {
        // $0011BC  ANDI.W #$FF,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x0011C0);
        // $0011C0  CMPI.W #$17,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0x17u);
        }
        m68k_charge(8, 0x0011C4);
    }
    // $0011C4  BCC.S $0011DA
    m68k_charge(10, m68k_cc_cc() ? 0x0011DA : 0x0011C6);
    if (m68k_cc_cc()) goto L_0011DA;
    // $0011C6-$0011CA  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $0011C6  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $0011C8  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $0011CA  LEA $0011E0,A1
        g_cpu.a[1] = 0x11E0u;
        m68k_span_charge(3, 20, 0x0011D0);
    } else {
        // $0011C6  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x0011C8);
        // $0011C8  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x0011CA);
        // $0011CA  LEA $0011E0,A1
        g_cpu.a[1] = 0x11E0u;
        m68k_charge(12, 0x0011D0);
    }
    // $0011D0  MOVEA.L 0(A1,D0.W),A0
    g_cpu.pc = 0x0011D0;
    {
        const uint32_t v = m68k_read32(g_cpu.a[1] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        g_cpu.a[0] = v;
    }
    m68k_charge(18, 0x0011D4);
    // $0011D4  JSR $01B09E
    g_cpu.pc = 0x0011D4;
    if (m68k_jsr(0x0011D4, 0x0011DA, 0x01B09E, func_01B09E, 20)) return;
L_0011DA:
    // $0011DA  RTS
    m68k_rts(0x0011DA);
    return;
}

void func_0011DC() {  // ScNone
    // $0011DC  RTS
    m68k_rts(0x0011DC);
    return;
}

void func_002000() {  // ScWaits
    // $002000  JSR ($0080).W
    g_cpu.pc = 0x002000;
    if (m68k_jsr(0x002000, 0x002004, 0x000080, func_000080, 18)) return;
    // $002004  JSR ($008A).W
    g_cpu.pc = 0x002004;
    if (m68k_jsr(0x002004, 0x002008, 0x00008A, func_00008A, 18)) return;
    // $002008  JSR ($0092).W
    g_cpu.pc = 0x002008;
    if (m68k_jsr(0x002008, 0x00200C, 0x000092, func_000092, 18)) return;
    // $00200C  JSR $074C4E
    g_cpu.pc = 0x00200C;
    if (m68k_jsr(0x00200C, 0x002012, 0x074C4E, func_074C4E, 20)) return;
    // $002012  ADDQ.W #5,($F838).W
    g_cpu.pc = 0x002012;
    {
        const uint32_t ea = 0xFFFFF838u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 5);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x002016);
    // $002016  MOVE.L ($859C).W,($F814).W
    g_cpu.pc = 0x002016;
    {
        const uint32_t v = m68k_read32(0xFFFF859Cu);
        m68k_write32(0xFFFFF814u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28, 0x00201C);
    // $00201C  RTS
    m68k_rts(0x00201C);
    return;
}

void func_00201E() {  // ScStatus
    // $00201E  MOVE #$2400,SR
    g_cpu.pc = 0x00201E;
    m68k_move_to_sr_const<0x2400>();
    m68k_charge(16, 0x002022);
    // $002022  MOVEQ #0,D1
    g_cpu.d[1] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x002024);
L_002024:
    // $002024  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8, 0x002026);
    // $002026  MOVE.W $C00004,D0
    g_cpu.pc = 0x002026;
    {
        const uint16_t v = m68k_read16(0x00C00004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x00202C);
    // $00202C  ANDI.W #$8,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v & 0x8u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x002030);
    // $002030  BNE.S $002024
    m68k_charge(10, m68k_cc_ne() ? 0x002024 : 0x002032);
    if (m68k_cc_ne()) goto L_002024;
L_002032:
    // $002032  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8, 0x002034);
    // $002034  MOVE.W $C00004,D0
    g_cpu.pc = 0x002034;
    {
        const uint16_t v = m68k_read16(0x00C00004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x00203A);
    // $00203A  ANDI.W #$8,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v & 0x8u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x00203E);
    // $00203E  BEQ.S $002032
    m68k_charge(10, m68k_cc_eq() ? 0x002032 : 0x002040);
    if (m68k_cc_eq()) goto L_002032;
    // $002040  MOVE.L D1,($F834).W
    g_cpu.pc = 0x002040;
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0xFFFFF834u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x002044);
    // $002044  MOVE #$2300,SR
    g_cpu.pc = 0x002044;
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16, 0x002048);
    // $002048  RTS
    m68k_rts(0x002048);
    return;
}

void func_00204A() {  // ScMailbox
    // $00204A  MOVE #$2700,SR
    g_cpu.pc = 0x00204A;
    m68k_move_to_sr_const<0x2700>();
    m68k_charge(16, 0x00204E);
    // $00204E  MOVE.W #$100,$A11100
    g_cpu.pc = 0x00204E;
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x002056);
L_002056:
    // $002056  BTST #0,$A11100
    g_cpu.pc = 0x002056;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A11100u));
        m68k_btst(v, 0);
    }
    m68k_charge(20, 0x00205E);
    // $00205E  BNE.S $002056
    m68k_charge(10, m68k_cc_ne() ? 0x002056 : 0x002060);
    if (m68k_cc_ne()) goto L_002056;
    // $002060  MOVE.B #$1,$A01FFF
    g_cpu.pc = 0x002060;
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00A01FFFu, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x002068);
    // $002068  MOVE.W #$0,$A11200
    g_cpu.pc = 0x002068;
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x002070);
    // $002070  MOVE.W #$0,$A11100
    g_cpu.pc = 0x002070;
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x002078);
    // $002078  MOVEQ #0,D1
    g_cpu.d[1] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x00207A);
L_00207A:
    // $00207A  ADDQ.L #1,D1
    {
        const uint32_t v = g_cpu.d[1];
        const uint32_t r = m68k_add<uint32_t>(v, 1);
        g_cpu.d[1] = r;
    }
    m68k_charge(8, 0x00207C);
    // $00207C  TST.B $A01FFF
    g_cpu.pc = 0x00207C;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A01FFFu));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x002082);
    // $002082  BNE.S $00207A
    m68k_charge(10, m68k_cc_ne() ? 0x00207A : 0x002084);
    if (m68k_cc_ne()) goto L_00207A;
    // $002084  MOVE.L D1,($F834).W
    g_cpu.pc = 0x002084;
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0xFFFFF834u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x002088);
    // $002088  MOVE.W #$100,$A11200
    g_cpu.pc = 0x002088;
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11200u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x002090);
    // $002090  MOVE #$2300,SR
    g_cpu.pc = 0x002090;
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16, 0x002094);
    // $002094  RTS
    m68k_rts(0x002094);
    return;
}

void func_002096() {  // ScStack
    // $002096  MOVE.L A7,($F830).W
    g_cpu.pc = 0x002096;
    {
        const uint32_t v = g_cpu.a[7];
        m68k_write32(0xFFFFF830u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x00209A);
    // $00209A  JSR $0020A6
    g_cpu.pc = 0x00209A;
    if (m68k_jsr(0x00209A, 0x0020A0, 0x0020A6, func_0020A6, 20)) return;
    // $0020A0  MOVEA.L ($F830).W,A7
    g_cpu.pc = 0x0020A0;
    {
        const uint32_t v = m68k_read32(0xFFFFF830u);
        g_cpu.a[7] = v;
    }
    m68k_charge(16, 0x0020A4);
    // $0020A4  RTS
    m68k_rts(0x0020A4);
    return;
}

void func_0020A6() {  // PushExtra
    // $0020A6  MOVE.L D0,-(A7)
    g_cpu.pc = 0x0020A6;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[7] - 4u, v);
        g_cpu.a[7] -= 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x0020A8);
    // $0020A8  RTS
    m68k_rts(0x0020A8);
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
        m68k_span_charge(3, 24, 0x0020B6);
    } else {
        // $0020AA  LEA $0020EC,A0
        g_cpu.a[0] = 0x20ECu;
        m68k_charge(12, 0x0020B0);
        // $0020B0  LEA ($F900).W,A1
        g_cpu.a[1] = 0xFFFFF900u;
        m68k_charge(8, 0x0020B4);
        // $0020B4  MOVEQ #10,D7
        g_cpu.d[7] = 0xAu;
        m68k_flags_logic<uint32_t>(0xAu);
        m68k_charge(4, 0x0020B6);
    }
L_0020B6:
    // $0020B6  MOVE.W (A0)+,(A1)+
    g_cpu.pc = 0x0020B6;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0]);
        g_cpu.a[0] += 2;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0020B8);
    // $0020B8  DBF D7,$0020B6
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0020B6 : 0x0020BC);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0020B6;
    // $0020BC  LEA ($F900).W,A0
    g_cpu.a[0] = 0xFFFFF900u;
    m68k_charge(8, 0x0020C0);
    // $0020C0  JSR $01B09E
    g_cpu.pc = 0x0020C0;
    if (m68k_jsr(0x0020C0, 0x0020C6, 0x01B09E, func_01B09E, 20)) return;
    // $0020C6  LEA ($F906).W,A0
    g_cpu.a[0] = 0xFFFFF906u;
    m68k_charge(8, 0x0020CA);
    // $0020CA  JSR $01B09E
    g_cpu.pc = 0x0020CA;
    if (m68k_jsr(0x0020CA, 0x0020D0, 0x01B09E, func_01B09E, 20)) return;
    // $0020D0  LEA ($F90A).W,A0
    g_cpu.a[0] = 0xFFFFF90Au;
    m68k_charge(8, 0x0020D4);
    // $0020D4  JSR $01B09E
    g_cpu.pc = 0x0020D4;
    if (m68k_jsr(0x0020D4, 0x0020DA, 0x01B09E, func_01B09E, 20)) return;
    // $0020DA  LEA ($F90E).W,A0
    g_cpu.a[0] = 0xFFFFF90Eu;
    m68k_charge(8, 0x0020DE);
    // $0020DE  JSR $01B09E
    g_cpu.pc = 0x0020DE;
    if (m68k_jsr(0x0020DE, 0x0020E4, 0x01B09E, func_01B09E, 20)) return;
    // $0020E4  MOVE.W ($F83A).W,($F814).W
    g_cpu.pc = 0x0020E4;
    {
        const uint16_t v = m68k_read16(0xFFFFF83Au);
        m68k_write16(0xFFFFF814u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x0020EA);
    // $0020EA  RTS
    m68k_rts(0x0020EA);
    return;
}

void func_002102() {  // ScUClean
    // $002102  LEA $0021A2,A0
    g_cpu.a[0] = 0x21A2u;
    m68k_charge(12, 0x002108);
    // $002108  JSR $01B09E
    g_cpu.pc = 0x002108;
    if (m68k_jsr(0x002108, 0x00210E, 0x01B09E, func_01B09E, 20)) return;
    // $00210E  RTS
    m68k_rts(0x00210E);
    return;
}

void func_002110() {  // ScUPop
    // $002110  LEA $0021AA,A0
    g_cpu.a[0] = 0x21AAu;
    m68k_charge(12, 0x002116);
    // $002116  JSR $01B09E
    g_cpu.pc = 0x002116;
    if (m68k_jsr(0x002116, 0x00211C, 0x01B09E, func_01B09E, 20)) return;
    // $00211C  RTS
    m68k_rts(0x00211C);
    return;
}

void func_00211E() {  // ScURefused
    // $00211E  LEA $0021B2,A0
    g_cpu.a[0] = 0x21B2u;
    m68k_charge(12, 0x002124);
    // $002124  JSR $01B09E
    g_cpu.pc = 0x002124;
    if (m68k_jsr(0x002124, 0x00212A, 0x01B09E, func_01B09E, 20)) return;
    // $00212A  RTS
    m68k_rts(0x00212A);
    return;
}
