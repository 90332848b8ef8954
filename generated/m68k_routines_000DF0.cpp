// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $000DF0-$000E44.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_000DF0() {  // InitVars
    // $000DF0  CLR.B ($F602).W
    g_cpu.pc = 0x000DF0;
    m68k_write8(0xFFFFF602u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x000DF4);
    // $000DF4  CLR.W ($F628).W
    g_cpu.pc = 0x000DF4;
    {
        const uint32_t ea = 0xFFFFF628u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16, 0x000DF8);
    // $000DF8  CLR.W ($F680).W
    g_cpu.pc = 0x000DF8;
    {
        const uint32_t ea = 0xFFFFF680u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16, 0x000DFC);
    // $000DFC  CLR.W ($F700).W
    g_cpu.pc = 0x000DFC;
    {
        const uint32_t ea = 0xFFFFF700u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(16, 0x000E00);
    // $000E00  JSR $016450
    g_cpu.pc = 0x000E00;
    if (m68k_jsr(0x000E00, 0x000E06, 0x016450, func_016450, 20)) return;
    // $000E06  JSR $06EC4C
    g_cpu.pc = 0x000E06;
    if (m68k_jsr(0x000E06, 0x000E0C, 0x06EC4C, func_06EC4C, 20)) return;
    // $000E0C  MOVE #$2300,SR
    g_cpu.pc = 0x000E0C;
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16, 0x000E10);
    // $000E10  CMPI.L #$12345678,($F80C).W
    g_cpu.pc = 0x000E10;
    {
        const uint32_t ea = 0xFFFFF80Cu;
        const uint32_t v = static_cast<uint32_t>(m68k_read32(ea));
        m68k_flags_cmp<uint32_t>(v, 0x12345678u);
    }
    m68k_charge(24, 0x000E18);
    // $000E18  BEQ.S $000E22
    m68k_charge(10, m68k_cc_eq() ? 0x000E22 : 0x000E1A);
    if (m68k_cc_eq()) goto L_000E22;
    // $000E1A  MOVE.L #$12345678,($F80C).W
    g_cpu.pc = 0x000E1A;
    {
        const uint32_t v = 0x12345678u;
        m68k_write32(0xFFFFF80Cu, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(24, 0x000E22);
L_000E22:
    // $000E22  JMP $000E44
    m68k_charge(12, 0x000E44);
    m68k_tail(0x000E44, func_000E44);
    return;
}

void func_000E28() {  // BumpPlc
    // $000E28  ADDQ.W #1,($F680).W
    g_cpu.pc = 0x000E28;
    {
        const uint32_t ea = 0xFFFFF680u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x000E2C);
    // $000E2C  RTS
    m68k_rts(0x000E2C);
    return;
}

void func_000E44() {  // MainLoop
L_000E44:
    // $000E44  JSR ($009A).W
    g_cpu.pc = 0x000E44;
    if (m68k_jsr(0x000E44, 0x000E48, 0x00009A, func_00009A, 18)) return;
    // $000E48  MOVE #$2300,SR
    g_cpu.pc = 0x000E48;
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16, 0x000E4C);
    // $000E4C  ADDQ.W #1,($F628).W
    g_cpu.pc = 0x000E4C;
    {
        const uint32_t ea = 0xFFFFF628u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(16, 0x000E50);
    // $000E50  JSR $001000
    g_cpu.pc = 0x000E50;
    if (m68k_jsr(0x000E50, 0x000E56, 0x001000, func_001000, 20)) return;
    // $000E56  MOVE.W $FF0004,D0
    g_cpu.pc = 0x000E56;
    {
        const uint16_t v = m68k_read16(0x00FF0004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x000E5C);
    // $000E5C  BTST #7,D0
    m68k_btst(g_cpu.d[0], 7);
    m68k_charge(10, 0x000E60);
    // $000E60  BEQ.S $000E68
    m68k_charge(10, m68k_cc_eq() ? 0x000E68 : 0x000E62);
    if (m68k_cc_eq()) goto L_000E68;
    // $000E62  JSR $0204B6
    g_cpu.pc = 0x000E62;
    if (m68k_jsr(0x000E62, 0x000E68, 0x0204B6, func_0204B6, 20)) return;
L_000E68:
    // $000E68  JSR $0010AC
    g_cpu.pc = 0x000E68;
    if (m68k_jsr(0x000E68, 0x000E6E, 0x0010AC, func_0010AC, 20)) return;
    // $000E6E  MOVE.B ($F800).W,D0
    g_cpu.pc = 0x000E6E;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF800u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x000E72);
    // $000E72  BEQ.S $000E44
    m68k_charge(10, m68k_cc_eq() ? 0x000E44 : 0x000E74);
    if (m68k_cc_eq()) goto L_000E44;
    // $000E74  CLR.B ($F800).W
    g_cpu.pc = 0x000E74;
    m68k_write8(0xFFFFF800u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x000E78);
    // $000E78  MOVE.B D0,($F810).W
    g_cpu.pc = 0x000E78;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0xFFFFF810u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x000E7C);
    // $000E7C  JSR $0011BC
    g_cpu.pc = 0x000E7C;
    if (m68k_jsr(0x000E7C, 0x000E82, 0x0011BC, func_0011BC, 20)) return;
    // $000E82  MOVE.B ($F810).W,($F813).W
    g_cpu.pc = 0x000E82;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0xFFFFF810u));
        m68k_write8(0xFFFFF813u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x000E88);
    // $000E88  CLR.B ($F810).W
    g_cpu.pc = 0x000E88;
    m68k_write8(0xFFFFF810u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x000E8C);
    // $000E8C  ADDQ.B #1,($F811).W
    g_cpu.pc = 0x000E8C;
    {
        const uint32_t ea = 0xFFFFF811u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        const uint8_t r = m68k_add<uint8_t>(v, 1);
        m68k_write8(ea, r);
    }
    m68k_charge(16, 0x000E90);
    // $000E90  BRA.W $000E44
    m68k_charge(10, 0x000E44);
    goto L_000E44;
}
