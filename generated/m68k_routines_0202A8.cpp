// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0202A8-$02030A.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0202A8() {  // ShowStatus
    // $0202A8  LEA $FF0780,A1
    g_cpu.a[1] = 0x00FF0780u;
    m68k_charge(12, 0x0202AE);
    // $0202AE  MOVE.W ($859E).W,D1
    g_cpu.pc = 0x0202AE;
    {
        const uint16_t v = m68k_read16(0xFFFF859Eu);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x0202B2);
    // $0202B2  JSR $0202D2
    g_cpu.pc = 0x0202B2;
    if (m68k_jsr(0x0202B2, 0x0202B8, 0x0202D2, func_0202D2, 20)) return;
    // $0202B8  MOVE.W $FF0286,D1
    g_cpu.pc = 0x0202B8;
    {
        const uint16_t v = m68k_read16(0x00FF0286u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0202BE);
    // $0202BE  JSR $0202D2
    g_cpu.pc = 0x0202BE;
    if (m68k_jsr(0x0202BE, 0x0202C4, 0x0202D2, func_0202D2, 20)) return;
    // $0202C4  MOVE.W $FF0002,D1
    g_cpu.pc = 0x0202C4;
    {
        const uint16_t v = m68k_read16(0x00FF0002u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0202CA);
    // $0202CA  JSR $0202D2
    g_cpu.pc = 0x0202CA;
    if (m68k_jsr(0x0202CA, 0x0202D0, 0x0202D2, func_0202D2, 20)) return;
    // $0202D0  RTS
    m68k_rts(0x0202D0);
    return;
}

void func_0202D2() {  // PutHex4
    // $0202D2  MOVEQ #3,D7
    g_cpu.d[7] = 0x3u;
    m68k_flags_logic<uint32_t>(0x3u);
    m68k_charge(4, 0x0202D4);
L_0202D4:
    // $0202D4-$0202DA  span of 4, 48 cycles
    if (m68k_span_ready(4, 48)) {
        // $0202D4  MOVE.W D1,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0202D6  LSR.W #8,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 8));
        // $0202D8  LSR.W #4,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 4));
        // $0202DA  ADDI.W #$802D,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x802Du);
            m68k_set_d16(2, r);
        }
        m68k_span_charge(4, 48, 0x0202DE);
    } else {
        // $0202D4  MOVE.W D1,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x0202D6);
        // $0202D6  LSR.W #8,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 8));
        m68k_charge(22, 0x0202D8);
        // $0202D8  LSR.W #4,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 4));
        m68k_charge(14, 0x0202DA);
        // $0202DA  ADDI.W #$802D,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x802Du);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x0202DE);
    }
    // $0202DE  MOVE.W D2,(A1)+
    g_cpu.pc = 0x0202DE;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0202E0);
    // $0202E0  LSL.W #4,D1
    m68k_set_d<uint16_t>(1, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 4));
    m68k_charge(14, 0x0202E2);
    // $0202E2  DBF D7,$0202D4
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0202D4 : 0x0202E6);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0202D4;
    // $0202E6  RTS
    m68k_rts(0x0202E6);
    return;
}

namespace {

// The pass of the poll at $0202F2 with the counter reading `port_value`: true when it goes round.
bool poll_pass_0202F2(uint32_t port_value) {
    // $0202F2  MOVE.B $C00008,D0
    m68k_set_d8(0, port_value);
    m68k_flags_logic<uint8_t>(static_cast<uint8_t>(port_value));
    // $0202F8  CMPI.B #$8,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x8u);
    }
    // $0202FC  BCS.S $020308
    if (m68k_cc_cs()) return false;
    // $0202FE  CMPI.B #$D8,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0xD8u);
    }
    // $020302  BCC.S $020308
    if (m68k_cc_cc()) return false;
    // $020304  DBF D7,$0202F2
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    return static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF;
}

const HvPoll k_poll_0202F2 = {0x0202F2, 0xC00008u, 0, 7, 6, 62, poll_pass_0202F2};

}  // namespace

void func_0202E8() {  // ShowIdle
    // $0202E8  TST.B ($F800).W
    g_cpu.pc = 0x0202E8;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF800u));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x0202EC);
    // $0202EC  BNE.S $020308
    m68k_charge(10, m68k_cc_ne() ? 0x020308 : 0x0202EE);
    if (m68k_cc_ne()) goto L_020308;
    // $0202EE  MOVE.W #$F9F,D7
    {
        const uint16_t v = 0xF9Fu;
        m68k_set_d16(7, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0202F2);
L_0202F2:
    // $0202F2  MOVE.B $C00008,D0
    g_cpu.pc = 0x0202F2;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_poll_read8(k_poll_0202F2));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x0202F8);
    // $0202F8  CMPI.B #$8,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0x8u);
    }
    m68k_charge(8, 0x0202FC);
    // $0202FC  BCS.S $020308
    m68k_charge(10, m68k_cc_cs() ? 0x020308 : 0x0202FE);
    if (m68k_cc_cs()) goto L_020308;
    // $0202FE  CMPI.B #$D8,D0
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint8_t>(v, 0xD8u);
    }
    m68k_charge(8, 0x020302);
    // $020302  BCC.S $020308
    m68k_charge(10, m68k_cc_cc() ? 0x020308 : 0x020304);
    if (m68k_cc_cc()) goto L_020308;
    // $020304  DBF D7,$0202F2
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0202F2 : 0x020308);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) {
        m68k_hv_poll_repeat(k_poll_0202F2);
        goto L_0202F2;
    }
L_020308:
    // $020308  RTS
    m68k_rts(0x020308);
    return;
}

void func_02030A() {  // ShowGlint
    // $02030A  MOVE.W ($F628).W,D0
    g_cpu.pc = 0x02030A;
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02030E);
    // $02030E-$020316  span of 4, 34 cycles
    if (m68k_span_ready(4, 34)) {
        // $02030E  LSR.W #2,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 2));
        // $020310  ANDI.W #$7,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020314  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $020316  LEA $0B6220,A0
        g_cpu.a[0] = 0x000B6220u;
        m68k_span_charge(4, 34, 0x02031C);
    } else {
        // $02030E  LSR.W #2,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 2));
        m68k_charge(10, 0x020310);
        // $020310  ANDI.W #$7,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020314);
        // $020314  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x020316);
        // $020316  LEA $0B6220,A0
        g_cpu.a[0] = 0x000B6220u;
        m68k_charge(12, 0x02031C);
    }
    // $02031C  MOVE.W 0(A0,D0.W),$FF024A
    g_cpu.pc = 0x02031C;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        m68k_write16(0x00FF024Au, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(26, 0x020324);
    // $020324  RTS
    m68k_rts(0x020324);
    return;
}
