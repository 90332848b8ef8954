// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $001000-$001000.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_001000() {  // ReadPad
    // $001000  LEA $A10003,A0
    g_cpu.a[0] = 0x00A10003u;
    m68k_charge(12, 0x001006);
    // $001006  MOVE.B #$40,(A0)
    g_cpu.pc = 0x001006;
    {
        const uint8_t v = 0x40u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x00100A);
    // $00100A-$00100C  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $00100A  NOP
        // $00100C  NOP
        m68k_span_charge(2, 8, 0x00100E);
    } else {
        // $00100A  NOP
        m68k_charge(4, 0x00100C);
        // $00100C  NOP
        m68k_charge(4, 0x00100E);
    }
    // $00100E  MOVE.B (A0),D0
    g_cpu.pc = 0x00100E;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8, 0x001010);
    // $001010  MOVE.B #$0,(A0)
    g_cpu.pc = 0x001010;
    {
        const uint8_t v = 0x0u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x001014);
    // $001014-$001016  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $001014  NOP
        // $001016  NOP
        m68k_span_charge(2, 8, 0x001018);
    } else {
        // $001014  NOP
        m68k_charge(4, 0x001016);
        // $001016  NOP
        m68k_charge(4, 0x001018);
    }
    // $001018  MOVE.B (A0),D1
    g_cpu.pc = 0x001018;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        m68k_set_d8(1, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8, 0x00101A);
    // $00101A  MOVE.B #$40,(A0)
    g_cpu.pc = 0x00101A;
    {
        const uint8_t v = 0x40u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x00101E);
    // $00101E-$001020  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $00101E  NOP
        // $001020  NOP
        m68k_span_charge(2, 8, 0x001022);
    } else {
        // $00101E  NOP
        m68k_charge(4, 0x001020);
        // $001020  NOP
        m68k_charge(4, 0x001022);
    }
    // $001022  MOVE.B #$0,(A0)
    g_cpu.pc = 0x001022;
    {
        const uint8_t v = 0x0u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x001026);
    // $001026-$001028  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $001026  NOP
        // $001028  NOP
        m68k_span_charge(2, 8, 0x00102A);
    } else {
        // $001026  NOP
        m68k_charge(4, 0x001028);
        // $001028  NOP
        m68k_charge(4, 0x00102A);
    }
    // $00102A  MOVE.B #$40,(A0)
    g_cpu.pc = 0x00102A;
    {
        const uint8_t v = 0x40u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x00102E);
    // $00102E-$001030  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $00102E  NOP
        // $001030  NOP
        m68k_span_charge(2, 8, 0x001032);
    } else {
        // $00102E  NOP
        m68k_charge(4, 0x001030);
        // $001030  NOP
        m68k_charge(4, 0x001032);
    }
    // $001032  MOVE.B #$0,(A0)
    g_cpu.pc = 0x001032;
    {
        const uint8_t v = 0x0u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x001036);
    // $001036-$001038  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $001036  NOP
        // $001038  NOP
        m68k_span_charge(2, 8, 0x00103A);
    } else {
        // $001036  NOP
        m68k_charge(4, 0x001038);
        // $001038  NOP
        m68k_charge(4, 0x00103A);
    }
    // $00103A  MOVE.B (A0),D2
    g_cpu.pc = 0x00103A;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        m68k_set_d8(2, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8, 0x00103C);
    // $00103C  MOVE.B #$40,(A0)
    g_cpu.pc = 0x00103C;
    {
        const uint8_t v = 0x40u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x001040);
    // $001040-$001042  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $001040  NOP
        // $001042  NOP
        m68k_span_charge(2, 8, 0x001044);
    } else {
        // $001040  NOP
        m68k_charge(4, 0x001042);
        // $001042  NOP
        m68k_charge(4, 0x001044);
    }
    // $001044  MOVE.B (A0),D3
    g_cpu.pc = 0x001044;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        m68k_set_d8(3, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8, 0x001046);
    // $001046  MOVE.B #$0,(A0)
    g_cpu.pc = 0x001046;
    {
        const uint8_t v = 0x0u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x00104A);
    // $00104A-$00104C  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $00104A  NOP
        // $00104C  NOP
        m68k_span_charge(2, 8, 0x00104E);
    } else {
        // $00104A  NOP
        m68k_charge(4, 0x00104C);
        // $00104C  NOP
        m68k_charge(4, 0x00104E);
    }
    // $00104E  MOVE.B #$40,(A0)
    g_cpu.pc = 0x00104E;
    {
        const uint8_t v = 0x40u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x001052);
    // $001052-$001054  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $001052  MOVEQ #0,D4
        g_cpu.d[4] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $001054  ANDI.B #$F,D2
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t r = static_cast<uint8_t>(v & 0xFu);
            m68k_flags_logic<uint8_t>(r);
            m68k_set_d8(2, r);
        }
        m68k_span_charge(2, 12, 0x001058);
    } else {
        // $001052  MOVEQ #0,D4
        g_cpu.d[4] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x001054);
        // $001054  ANDI.B #$F,D2
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t r = static_cast<uint8_t>(v & 0xFu);
            m68k_flags_logic<uint8_t>(r);
            m68k_set_d8(2, r);
        }
        m68k_charge(8, 0x001058);
    }
    // $001058  BNE.S $001084
    m68k_charge(10, m68k_cc_ne() ? 0x001084 : 0x00105A);
    if (m68k_cc_ne()) goto L_001084;
    // $00105A-$00105C  span of 2, 14 cycles
    if (m68k_span_ready(2, 14)) {
        // $00105A  NOT.B D3
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[3]);
            const uint8_t r = static_cast<uint8_t>(~v);
            m68k_flags_logic<uint8_t>(r);
            m68k_set_d8(3, r);
        }
        // $00105C  BTST #2,D3
        m68k_btst(g_cpu.d[3], 2);
        m68k_span_charge(2, 14, 0x001060);
    } else {
        // $00105A  NOT.B D3
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[3]);
            const uint8_t r = static_cast<uint8_t>(~v);
            m68k_flags_logic<uint8_t>(r);
            m68k_set_d8(3, r);
        }
        m68k_charge(4, 0x00105C);
        // $00105C  BTST #2,D3
        m68k_btst(g_cpu.d[3], 2);
        m68k_charge(10, 0x001060);
    }
    // $001060  BEQ.S $001066
    m68k_charge(10, m68k_cc_eq() ? 0x001066 : 0x001062);
    if (m68k_cc_eq()) goto L_001066;
    // $001062  ORI.W #$100,D4
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
        const uint16_t r = static_cast<uint16_t>(v | 0x100u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(4, r);
    }
    m68k_charge(8, 0x001066);
L_001066:
    // $001066  BTST #1,D3
    m68k_btst(g_cpu.d[3], 1);
    m68k_charge(10, 0x00106A);
    // $00106A  BEQ.S $001070
    m68k_charge(10, m68k_cc_eq() ? 0x001070 : 0x00106C);
    if (m68k_cc_eq()) goto L_001070;
    // $00106C  ORI.W #$200,D4
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
        const uint16_t r = static_cast<uint16_t>(v | 0x200u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(4, r);
    }
    m68k_charge(8, 0x001070);
L_001070:
    // $001070  BTST #0,D3
    m68k_btst(g_cpu.d[3], 0);
    m68k_charge(10, 0x001074);
    // $001074  BEQ.S $00107A
    m68k_charge(10, m68k_cc_eq() ? 0x00107A : 0x001076);
    if (m68k_cc_eq()) goto L_00107A;
    // $001076  ORI.W #$400,D4
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
        const uint16_t r = static_cast<uint16_t>(v | 0x400u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(4, r);
    }
    m68k_charge(8, 0x00107A);
L_00107A:
    // $00107A  BTST #3,D3
    m68k_btst(g_cpu.d[3], 3);
    m68k_charge(10, 0x00107E);
    // $00107E  BEQ.S $001084
    m68k_charge(10, m68k_cc_eq() ? 0x001084 : 0x001080);
    if (m68k_cc_eq()) goto L_001084;
    // $001080  ORI.W #$800,D4
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
        const uint16_t r = static_cast<uint16_t>(v | 0x800u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(4, r);
    }
    m68k_charge(8, 0x001084);
L_001084:
    // $001084-$001090  span of 5, 34 cycles
    if (m68k_span_ready(5, 34)) {
        // $001084  ANDI.W #$3F,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x3Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $001088  ANDI.W #$30,D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(v & 0x30u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(1, r);
        }
        // $00108C  LSL.W #2,D1
        m68k_set_d<uint16_t>(1, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 2));
        // $00108E  OR.W D1,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $001090  NOT.B D0
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
            const uint8_t r = static_cast<uint8_t>(~v);
            m68k_flags_logic<uint8_t>(r);
            m68k_set_d8(0, r);
        }
        m68k_span_charge(5, 34, 0x001092);
    } else {
        // $001084  ANDI.W #$3F,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x3Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x001088);
        // $001088  ANDI.W #$30,D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(v & 0x30u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(1, r);
        }
        m68k_charge(8, 0x00108C);
        // $00108C  LSL.W #2,D1
        m68k_set_d<uint16_t>(1, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 2));
        m68k_charge(10, 0x00108E);
        // $00108E  OR.W D1,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x001090);
        // $001090  NOT.B D0
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
            const uint8_t r = static_cast<uint8_t>(~v);
            m68k_flags_logic<uint8_t>(r);
            m68k_set_d8(0, r);
        }
        m68k_charge(4, 0x001092);
    }
    // $001092  OR.W D4,D0
    {
        const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
        const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(d | s);
        m68k_set_d<uint16_t>(0, r);
        m68k_flags_logic<uint16_t>(r);
    }
    m68k_charge(4, 0x001094);
    // $001094  MOVE.W $FF0002,D1
    g_cpu.pc = 0x001094;
    {
        const uint16_t v = m68k_read16(0x00FF0002u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x00109A);
    // $00109A  MOVE.W D0,$FF0002
    g_cpu.pc = 0x00109A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0002u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0010A0);
    // $0010A0-$0010A2  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $0010A0  EOR.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]) ^ s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $0010A2  AND.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(d & s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_span_charge(2, 8, 0x0010A4);
    } else {
        // $0010A0  EOR.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]) ^ s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x0010A2);
        // $0010A2  AND.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(d & s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x0010A4);
    }
    // $0010A4  MOVE.W D1,$FF0004
    g_cpu.pc = 0x0010A4;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0010AA);
    // $0010AA  RTS
    m68k_rts(0x0010AA);
    return;
}
