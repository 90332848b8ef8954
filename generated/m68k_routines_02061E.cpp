// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $02061E-$020682.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_02061E() {  // VdpFill
    // $02061E  MOVE.W #$8F01,(A4)
    g_cpu.pc = 0x02061E;
    {
        const uint16_t v = 0x8F01u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020622);
    // $020622-$020626  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020622  MOVE.W #$9300,D0
        {
            const uint16_t v = 0x9300u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020626  MOVE.B D2,D0
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[2]);
            m68k_set_d8(0, v);
            m68k_flags_logic<uint8_t>(v);
        }
        m68k_span_charge(2, 12, 0x020628);
    } else {
        // $020622  MOVE.W #$9300,D0
        {
            const uint16_t v = 0x9300u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020626);
        // $020626  MOVE.B D2,D0
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[2]);
            m68k_set_d8(0, v);
            m68k_flags_logic<uint8_t>(v);
        }
        m68k_charge(4, 0x020628);
    }
    // $020628  MOVE.W D0,(A4)
    g_cpu.pc = 0x020628;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02062A);
    // $02062A-$02062E  span of 3, 34 cycles
    if (m68k_span_ready(3, 34)) {
        // $02062A  MOVE.W D2,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02062C  LSR.W #8,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
        // $02062E  ORI.W #$9400,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x9400u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(3, 34, 0x020632);
    } else {
        // $02062A  MOVE.W D2,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x02062C);
        // $02062C  LSR.W #8,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
        m68k_charge(22, 0x02062E);
        // $02062E  ORI.W #$9400,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x9400u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020632);
    }
    // $020632  MOVE.W D0,(A4)
    g_cpu.pc = 0x020632;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020634);
    // $020634  MOVE.W #$9780,(A4)
    g_cpu.pc = 0x020634;
    {
        const uint16_t v = 0x9780u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020638);
    // $020638  MOVE.L D1,(A4)
    g_cpu.pc = 0x020638;
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x02063A);
    // $02063A  MOVE.W D3,(A3)
    g_cpu.pc = 0x02063A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02063C);
L_02063C:
    // $02063C  MOVE.W (A4),D0
    g_cpu.pc = 0x02063C;
    {
        const uint16_t v = m68k_read16(g_cpu.a[4]);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02063E);
    // $02063E  BTST #1,D0
    m68k_btst(g_cpu.d[0], 1);
    m68k_charge(10, 0x020642);
    // $020642  BNE.S $02063C
    m68k_charge(10, m68k_cc_ne() ? 0x02063C : 0x020644);
    if (m68k_cc_ne()) goto L_02063C;
    // $020644  MOVE.W #$8F02,(A4)
    g_cpu.pc = 0x020644;
    {
        const uint16_t v = 0x8F02u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020648);
    // $020648  RTS
    m68k_rts(0x020648);
    return;
}

void func_02064A() {  // VdpCopy
    // $02064A  MOVE.W #$8F01,(A4)
    g_cpu.pc = 0x02064A;
    {
        const uint16_t v = 0x8F01u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02064E);
    // $02064E  MOVE.L #$93209400,(A4)
    g_cpu.pc = 0x02064E;
    {
        const uint32_t v = 0x93209400u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020654);
    // $020654-$020658  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020654  MOVE.W #$9500,D0
        {
            const uint16_t v = 0x9500u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020658  MOVE.B D2,D0
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[2]);
            m68k_set_d8(0, v);
            m68k_flags_logic<uint8_t>(v);
        }
        m68k_span_charge(2, 12, 0x02065A);
    } else {
        // $020654  MOVE.W #$9500,D0
        {
            const uint16_t v = 0x9500u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020658);
        // $020658  MOVE.B D2,D0
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[2]);
            m68k_set_d8(0, v);
            m68k_flags_logic<uint8_t>(v);
        }
        m68k_charge(4, 0x02065A);
    }
    // $02065A  MOVE.W D0,(A4)
    g_cpu.pc = 0x02065A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02065C);
    // $02065C-$020660  span of 3, 34 cycles
    if (m68k_span_ready(3, 34)) {
        // $02065C  MOVE.W D2,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02065E  LSR.W #8,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
        // $020660  ORI.W #$9600,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x9600u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(3, 34, 0x020664);
    } else {
        // $02065C  MOVE.W D2,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x02065E);
        // $02065E  LSR.W #8,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
        m68k_charge(22, 0x020660);
        // $020660  ORI.W #$9600,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x9600u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020664);
    }
    // $020664  MOVE.W D0,(A4)
    g_cpu.pc = 0x020664;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020666);
    // $020666  MOVE.W #$97C0,(A4)
    g_cpu.pc = 0x020666;
    {
        const uint16_t v = 0x97C0u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x02066A);
    // $02066A  MOVE.L D1,(A4)
    g_cpu.pc = 0x02066A;
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12, 0x02066C);
L_02066C:
    // $02066C  MOVE.W (A4),D0
    g_cpu.pc = 0x02066C;
    {
        const uint16_t v = m68k_read16(g_cpu.a[4]);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02066E);
    // $02066E  BTST #1,D0
    m68k_btst(g_cpu.d[0], 1);
    m68k_charge(10, 0x020672);
    // $020672  BNE.S $02066C
    m68k_charge(10, m68k_cc_ne() ? 0x02066C : 0x020674);
    if (m68k_cc_ne()) goto L_02066C;
    // $020674  MOVE.W #$8F02,(A4)
    g_cpu.pc = 0x020674;
    {
        const uint16_t v = 0x8F02u;
        m68k_write16(g_cpu.a[4], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020678);
    // $020678  RTS
    m68k_rts(0x020678);
    return;
}

void func_02067A() {  // PutRun
L_02067A:
    // $02067A  MOVE.W D0,(A3)
    g_cpu.pc = 0x02067A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02067C);
    // $02067C  DBF D7,$02067A
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x02067A : 0x020680);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_02067A;
    // $020680  RTS
    m68k_rts(0x020680);
    return;
}

void func_020682() {  // SceneBackdrop
    // $020682  MOVE.L #$67000002,(A4)
    g_cpu.pc = 0x020682;
    {
        const uint32_t v = 0x67000002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020688);
    // $020688-$02068C  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020688  MOVE.W #$2010,D0
        {
            const uint16_t v = 0x2010u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02068C  MOVEQ #63,D7
        g_cpu.d[7] = 0x3Fu;
        m68k_flags_logic<uint32_t>(0x3Fu);
        m68k_span_charge(2, 12, 0x02068E);
    } else {
        // $020688  MOVE.W #$2010,D0
        {
            const uint16_t v = 0x2010u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x02068C);
        // $02068C  MOVEQ #63,D7
        g_cpu.d[7] = 0x3Fu;
        m68k_flags_logic<uint32_t>(0x3Fu);
        m68k_charge(4, 0x02068E);
    }
    // $02068E  JSR $02067A
    g_cpu.pc = 0x02068E;
    if (m68k_jsr(0x02068E, 0x020694, 0x02067A, func_02067A, 20)) return;
    // $020694-$020698  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020694  MOVE.W #$2011,D0
        {
            const uint16_t v = 0x2011u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020698  MOVE.W #$43F,D7
        {
            const uint16_t v = 0x43Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 16, 0x02069C);
    } else {
        // $020694  MOVE.W #$2011,D0
        {
            const uint16_t v = 0x2011u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020698);
        // $020698  MOVE.W #$43F,D7
        {
            const uint16_t v = 0x43Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x02069C);
    }
    // $02069C  JSR $02067A
    g_cpu.pc = 0x02069C;
    if (m68k_jsr(0x02069C, 0x0206A2, 0x02067A, func_02067A, 20)) return;
    // $0206A2  MOVE.L #$44000002,(A4)
    g_cpu.pc = 0x0206A2;
    {
        const uint32_t v = 0x44000002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0206A8);
    // $0206A8-$0206AC  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $0206A8  MOVE.W #$2012,D0
        {
            const uint16_t v = 0x2012u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0206AC  MOVEQ #23,D7
        g_cpu.d[7] = 0x17u;
        m68k_flags_logic<uint32_t>(0x17u);
        m68k_span_charge(2, 12, 0x0206AE);
    } else {
        // $0206A8  MOVE.W #$2012,D0
        {
            const uint16_t v = 0x2012u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0206AC);
        // $0206AC  MOVEQ #23,D7
        g_cpu.d[7] = 0x17u;
        m68k_flags_logic<uint32_t>(0x17u);
        m68k_charge(4, 0x0206AE);
    }
    // $0206AE  JSR $02067A
    g_cpu.pc = 0x0206AE;
    if (m68k_jsr(0x0206AE, 0x0206B4, 0x02067A, func_02067A, 20)) return;
    // $0206B4  MOVE.L #$4A200002,(A4)
    g_cpu.pc = 0x0206B4;
    {
        const uint32_t v = 0x4A200002u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x0206BA);
    // $0206BA-$0206BE  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $0206BA  MOVE.W #$A012,D0
        {
            const uint16_t v = 0xA012u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0206BE  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_span_charge(2, 12, 0x0206C0);
    } else {
        // $0206BA  MOVE.W #$A012,D0
        {
            const uint16_t v = 0xA012u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0206BE);
        // $0206BE  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_charge(4, 0x0206C0);
    }
    // $0206C0  JSR $02067A
    g_cpu.pc = 0x0206C0;
    if (m68k_jsr(0x0206C0, 0x0206C6, 0x02067A, func_02067A, 20)) return;
    // $0206C6  RTS
    m68k_rts(0x0206C6);
    return;
}
