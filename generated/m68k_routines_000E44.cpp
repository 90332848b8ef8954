// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $000E44-$001040.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_000E44() {  // MainLoop
L_000E44:
    // $000E44  JSR ($009A).W
    if (m68k_jsr(0x000E44, 0x000E48, 0x00009A, func_00009A, 18)) return;
    // $000E48  MOVE #$2300,SR
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16);
    // $000E4C  ADDQ.W #1,($F628).W
    {
        const uint32_t ea = 0xFFFFF628u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16);
    // $000E50  JSR $001000
    if (m68k_jsr(0x000E50, 0x000E56, 0x001000, func_001000, 20)) return;
    // $000E56  JSR $001040
    if (m68k_jsr(0x000E56, 0x000E5C, 0x001040, func_001040, 20)) return;
    // $000E5C  MOVE.B ($F800).W,D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF800u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $000E60  BEQ.S $000E44
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_000E44;
    // $000E62  CLR.B ($F800).W
    m68k_write8(0xFFFFF800u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16);
    // $000E66  MOVE.B D0,($F810).W
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0xFFFFF810u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $000E6A  JSR $001144
    if (m68k_jsr(0x000E6A, 0x000E70, 0x001144, func_001144, 20)) return;
    // $000E70  MOVE.B ($F810).W,($F813).W
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF810u));
        m68k_write8(0xFFFFF813u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $000E76  CLR.B ($F810).W
    m68k_write8(0xFFFFF810u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16);
    // $000E7A  ADDQ.B #1,($F811).W
    {
        const uint32_t ea = 0xFFFFF811u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        const uint8_t r = m68k_add<uint8_t>(v, 1);
        m68k_write8(ea, r);
    }
    m68k_charge(16);
    // $000E7E  BRA.W $000E44
    m68k_charge(10);
    goto L_000E44;
}

void func_001000() {  // ReadPad
    // $001000  LEA $A10003,A0
    g_cpu.a[0] = 0x00A10003u;
    m68k_charge(12);
    // $001006  MOVE.B #$40,(A0)
    {
        const uint8_t v = 0x40u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $00100A-$00100C  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $00100A  NOP
        // $00100C  NOP
        m68k_span_charge(2, 8);
    } else {
        // $00100A  NOP
        m68k_charge(4);
        // $00100C  NOP
        m68k_charge(4);
    }
    // $00100E  MOVE.B (A0),D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8);
    // $001010  MOVE.B #$0,(A0)
    {
        const uint8_t v = 0x0u;
        m68k_write8(g_cpu.a[0], v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12);
    // $001014-$001016  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $001014  NOP
        // $001016  NOP
        m68k_span_charge(2, 8);
    } else {
        // $001014  NOP
        m68k_charge(4);
        // $001016  NOP
        m68k_charge(4);
    }
    // $001018  MOVE.B (A0),D1
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        m68k_set_d8(1, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8);
    // $00101A-$001026  span of 5, 34 cycles
    if (m68k_span_ready(5, 34)) {
        // $00101A  ANDI.W #$3F,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x3Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $00101E  ANDI.W #$30,D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(v & 0x30u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(1, r);
        }
        // $001022  LSL.W #2,D1
        m68k_set_d<uint16_t>(1, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 2));
        // $001024  OR.W D1,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $001026  NOT.B D0
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
            const uint8_t r = static_cast<uint8_t>(~v);
            m68k_flags_logic<uint8_t>(r);
            m68k_set_d8(0, r);
        }
        m68k_span_charge(5, 34);
    } else {
        // $00101A  ANDI.W #$3F,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x3Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
        // $00101E  ANDI.W #$30,D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(v & 0x30u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(1, r);
        }
        m68k_charge(8);
        // $001022  LSL.W #2,D1
        m68k_set_d<uint16_t>(1, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 2));
        m68k_charge(10);
        // $001024  OR.W D1,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(0, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4);
        // $001026  NOT.B D0
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
            const uint8_t r = static_cast<uint8_t>(~v);
            m68k_flags_logic<uint8_t>(r);
            m68k_set_d8(0, r);
        }
        m68k_charge(4);
    }
    // $001028  MOVE.W $FF0002,D1
    {
        const uint16_t v = m68k_read16(0x00FF0002u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $00102E  MOVE.W D0,$FF0002
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0002u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $001034-$001036  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $001034  EOR.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]) ^ s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $001036  AND.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(d & s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_span_charge(2, 8);
    } else {
        // $001034  EOR.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]) ^ s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4);
        // $001036  AND.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(d & s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4);
    }
    // $001038  MOVE.W D1,$FF0004
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF0004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $00103E  RTS
    m68k_rts();
    return;
}

void func_001040() {  // FrameWork
    // $001040  JSR $01DE3A
    if (m68k_jsr(0x001040, 0x001046, 0x01DE3A, func_01DE3A, 20)) return;
    // $001046  JSR $01CAF8
    if (m68k_jsr(0x001046, 0x00104C, 0x01CAF8, func_01CAF8, 20)) return;
    // $00104C  JSR $06E258
    if (m68k_jsr(0x00104C, 0x001052, 0x06E258, func_06E258, 20)) return;
    // $001052  JSR $016A16
    if (m68k_jsr(0x001052, 0x001058, 0x016A16, func_016A16, 20)) return;
    // $001058  JSR $01EF9C
    if (m68k_jsr(0x001058, 0x00105E, 0x01EF9C, func_01EF9C, 20)) return;
    // $00105E  JSR $0148CA
    if (m68k_jsr(0x00105E, 0x001064, 0x0148CA, func_0148CA, 20)) return;
    // $001064  JSR $01E53A
    if (m68k_jsr(0x001064, 0x00106A, 0x01E53A, func_01E53A, 20)) return;
    // $00106A  MOVE.L D0,$FF0144
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(0x00FF0144u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20);
    // $001070  JSR $03C0BC
    if (m68k_jsr(0x001070, 0x001076, 0x03C0BC, func_03C0BC, 20)) return;
    // $001076  MOVE.L D1,$FF0148
    {
        const uint32_t v = g_cpu.d[1];
        m68k_write32(0x00FF0148u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20);
    // $00107C  JSR $004000
    if (m68k_jsr(0x00107C, 0x001082, 0x004000, func_004000, 20)) return;
    // $001082  JSR $004D80
    if (m68k_jsr(0x001082, 0x001088, 0x004D80, func_004D80, 20)) return;
    // $001088  JSR $004D8A
    if (m68k_jsr(0x001088, 0x00108E, 0x004D8A, func_004D8A, 20)) return;
    // $00108E  MOVE.W #$7,($F820).W
    {
        const uint16_t v = 0x7u;
        m68k_write16(0xFFFFF820u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $001094  JSR $003F68
    if (m68k_jsr(0x001094, 0x00109A, 0x003F68, func_003F68, 20)) return;
    // $00109A  LEA $0010C4,A0
    g_cpu.a[0] = 0x10C4u;
    m68k_charge(12);
    // $0010A0  JSR $01B09E
    if (m68k_jsr(0x0010A0, 0x0010A6, 0x01B09E, func_01B09E, 20)) return;
    // $0010A6  MOVE.W ($F628).W,D0
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0010AA  LEA $FF0160,A1
    g_cpu.a[1] = 0x00FF0160u;
    m68k_charge(12);
    // $0010B0  JSR $00112C
    if (m68k_jsr(0x0010B0, 0x0010B6, 0x00112C, func_00112C, 20)) return;
    // $0010B6  JSR $001108
    if (m68k_jsr(0x0010B6, 0x0010BC, 0x001108, func_001108, 20)) return;
    // $0010BC  JSR $0B5B34
    if (m68k_jsr(0x0010BC, 0x0010C2, 0x0B5B34, func_0B5B34, 20)) return;
    // $0010C2  RTS
    m68k_rts();
    return;
}
