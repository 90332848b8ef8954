// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0B5B34-$0B5B34.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0B5B34() {  // SoundRequest
    // $0B5B34  MOVE.W $FF0004,D0
    g_cpu.pc = 0x0B5B34;
    {
        const uint16_t v = m68k_read16(0x00FF0004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0B5B3A);
    // $0B5B3A  ANDI.W #$F0,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v & 0xF0u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x0B5B3E);
    // $0B5B3E  BEQ.S $0B5B70
    m68k_charge(10, m68k_cc_eq() ? 0x0B5B70 : 0x0B5B40);
    if (m68k_cc_eq()) goto L_0B5B70;
    // $0B5B40  LSR.W #4,D0
    m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 4));
    m68k_charge(14, 0x0B5B42);
    // $0B5B42  MOVE.W #$100,$A11100
    g_cpu.pc = 0x0B5B42;
    {
        const uint16_t v = 0x100u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x0B5B4A);
L_0B5B4A:
    // $0B5B4A  BTST #0,$A11100
    g_cpu.pc = 0x0B5B4A;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00A11100u));
        m68k_btst(v, 0);
    }
    m68k_charge(20, 0x0B5B52);
    // $0B5B52  BNE.S $0B5B4A
    m68k_charge(10, m68k_cc_ne() ? 0x0B5B4A : 0x0B5B54);
    if (m68k_cc_ne()) goto L_0B5B4A;
    // $0B5B54  MOVE.B D0,$A01FFF
    g_cpu.pc = 0x0B5B54;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00A01FFFu, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x0B5B5A);
    // $0B5B5A  MOVE.W #$0,$A11100
    g_cpu.pc = 0x0B5B5A;
    {
        const uint16_t v = 0x0u;
        m68k_write16(0x00A11100u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x0B5B62);
    // $0B5B62  MOVE.B D0,($F82E).W
    g_cpu.pc = 0x0B5B62;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0xFFFFF82Eu, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x0B5B66);
    // $0B5B66  ADDQ.B #1,($F82F).W
    g_cpu.pc = 0x0B5B66;
    {
        const uint32_t ea = 0xFFFFF82Fu;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        const uint8_t r = m68k_add<uint8_t>(v, 1);
        m68k_write8(ea, r);
    }
    m68k_charge(16, 0x0B5B6A);
    // $0B5B6A  JSR $020452
    g_cpu.pc = 0x0B5B6A;
    if (m68k_jsr(0x0B5B6A, 0x0B5B70, 0x020452, func_020452, 20)) return;
L_0B5B70:
    // $0B5B70  RTS
    m68k_rts(0x0B5B70);
    return;
}
