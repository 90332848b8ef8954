// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $03C0BC-$074C52.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_03C0BC() {  // Checksum
    // $03C0BC-$03C0C4  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $03C0BC  LEA $FF0040,A0
        g_cpu.a[0] = 0x00FF0040u;
        // $03C0C2  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $03C0C4  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_span_charge(3, 20, 0x03C0C6);
    } else {
        // $03C0BC  LEA $FF0040,A0
        g_cpu.a[0] = 0x00FF0040u;
        m68k_charge(12, 0x03C0C2);
        // $03C0C2  MOVEQ #0,D0
        g_cpu.d[0] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x03C0C4);
        // $03C0C4  MOVEQ #0,D1
        g_cpu.d[1] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x03C0C6);
    }
    // $03C0C6  MOVE.B (A0),D2
    g_cpu.pc = 0x03C0C6;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0]));
        m68k_set_d8(2, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(8, 0x03C0C8);
    // $03C0C8-$03C0CA  span of 2, 18 cycles
    if (m68k_span_ready(2, 18)) {
        // $03C0C8  ADD.B D2,D0
        {
            const uint8_t s = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t d = static_cast<uint8_t>(g_cpu.d[0]);
            m68k_set_d<uint8_t>(0, m68k_add<uint8_t>(d, s));
        }
        // $03C0CA  LSL.W #4,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 4));
        m68k_span_charge(2, 18, 0x03C0CC);
    } else {
        // $03C0C8  ADD.B D2,D0
        {
            const uint8_t s = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t d = static_cast<uint8_t>(g_cpu.d[0]);
            m68k_set_d<uint8_t>(0, m68k_add<uint8_t>(d, s));
        }
        m68k_charge(4, 0x03C0CA);
        // $03C0CA  LSL.W #4,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 4));
        m68k_charge(14, 0x03C0CC);
    }
    // $03C0CC  MOVE.L 12(A0),D3
    g_cpu.pc = 0x03C0CC;
    {
        const uint32_t v = m68k_read32(g_cpu.a[0] + 12u);
        g_cpu.d[3] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x03C0D0);
    // $03C0D0-$03C0D2  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $03C0D0  ADD.L D3,D1
        {
            const uint32_t s = g_cpu.d[3];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[1]);
            m68k_set_d<uint32_t>(1, m68k_add<uint32_t>(d, s));
        }
        // $03C0D2  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_span_charge(2, 12, 0x03C0D4);
    } else {
        // $03C0D0  ADD.L D3,D1
        {
            const uint32_t s = g_cpu.d[3];
            const uint32_t d = static_cast<uint32_t>(g_cpu.d[1]);
            m68k_set_d<uint32_t>(1, m68k_add<uint32_t>(d, s));
        }
        m68k_charge(8, 0x03C0D2);
        // $03C0D2  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4, 0x03C0D4);
    }
    // $03C0D4  MOVE.B 16(A0),D2
    g_cpu.pc = 0x03C0D4;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(g_cpu.a[0] + 16u));
        m68k_set_d8(2, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(12, 0x03C0D8);
    // $03C0D8-$03C0DA  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $03C0D8  EOR.B D2,D0
        {
            const uint8_t s = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t r = static_cast<uint8_t>(static_cast<uint8_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint8_t>(0, r);
            m68k_flags_logic<uint8_t>(r);
        }
        // $03C0DA  ADD.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        m68k_span_charge(2, 8, 0x03C0DC);
    } else {
        // $03C0D8  EOR.B D2,D0
        {
            const uint8_t s = static_cast<uint8_t>(g_cpu.d[2]);
            const uint8_t r = static_cast<uint8_t>(static_cast<uint8_t>(g_cpu.d[0]) ^ s);
            m68k_set_d<uint8_t>(0, r);
            m68k_flags_logic<uint8_t>(r);
        }
        m68k_charge(4, 0x03C0DA);
        // $03C0DA  ADD.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x03C0DC);
    }
    // $03C0DC  MOVE.L 28(A0),D3
    g_cpu.pc = 0x03C0DC;
    {
        const uint32_t v = m68k_read32(g_cpu.a[0] + 28u);
        g_cpu.d[3] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(16, 0x03C0E0);
    // $03C0E0  ADD.L D3,D1
    {
        const uint32_t s = g_cpu.d[3];
        const uint32_t d = static_cast<uint32_t>(g_cpu.d[1]);
        m68k_set_d<uint32_t>(1, m68k_add<uint32_t>(d, s));
    }
    m68k_charge(8, 0x03C0E2);
    // $03C0E2  RTS
    m68k_rts(0x03C0E2);
    return;
}

void func_06E258() {  // ScrollCalcR
    // $06E258  MOVE.B $FF0003,D0
    g_cpu.pc = 0x06E258;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0003u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x06E25E);
    // $06E25E-$06E262  span of 2, 18 cycles
    if (m68k_span_ready(2, 18)) {
        // $06E25E  ANDI.W #$C,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xCu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $06E262  LSL.W #2,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 2));
        m68k_span_charge(2, 18, 0x06E264);
    } else {
        // $06E25E  ANDI.W #$C,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0xCu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x06E262);
        // $06E262  LSL.W #2,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 2));
        m68k_charge(10, 0x06E264);
    }
    // $06E264  MOVE.W D0,$FF014C
    g_cpu.pc = 0x06E264;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF014Cu, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x06E26A);
    // $06E26A  MOVE.B $FF0001,D1
    g_cpu.pc = 0x06E26A;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0001u));
        m68k_set_d8(1, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x06E270);
    // $06E270-$06E274  span of 3, 12 cycles
    if (m68k_span_ready(3, 12)) {
        // $06E270  EXT.W D1
        m68k_set_d16(1, static_cast<uint16_t>(static_cast<int8_t>(g_cpu.d[1])));
        m68k_flags_logic<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]));
        // $06E272  ADD.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        // $06E274  NEG.W D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(1, r);
        }
        m68k_span_charge(3, 12, 0x06E276);
    } else {
        // $06E270  EXT.W D1
        m68k_set_d16(1, static_cast<uint16_t>(static_cast<int8_t>(g_cpu.d[1])));
        m68k_flags_logic<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]));
        m68k_charge(4, 0x06E272);
        // $06E272  ADD.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d<uint16_t>(1, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x06E274);
        // $06E274  NEG.W D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(1, r);
        }
        m68k_charge(4, 0x06E276);
    }
    // $06E276  MOVE.W D1,$FF014E
    g_cpu.pc = 0x06E276;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(0x00FF014Eu, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x06E27C);
    // $06E27C  MOVE.B $FF0022,D2
    g_cpu.pc = 0x06E27C;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0022u));
        m68k_set_d8(2, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x06E282);
    // $06E282-$06E284  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $06E282  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $06E284  MOVE.B D2,D3
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[2]);
            m68k_set_d8(3, v);
            m68k_flags_logic<uint8_t>(v);
        }
        m68k_span_charge(2, 8, 0x06E286);
    } else {
        // $06E282  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x06E284);
        // $06E284  MOVE.B D2,D3
        {
            const uint8_t v = static_cast<uint8_t>(g_cpu.d[2]);
            m68k_set_d8(3, v);
            m68k_flags_logic<uint8_t>(v);
        }
        m68k_charge(4, 0x06E286);
    }
    // $06E286  MOVE.W D3,$FF0150
    g_cpu.pc = 0x06E286;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        m68k_write16(0x00FF0150u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x06E28C);
    // $06E28C  RTS
    m68k_rts(0x06E28C);
    return;
}

void func_06EC4C() {  // PadInit
    // $06EC4C  MOVEQ #64,D0
    g_cpu.d[0] = 0x40u;
    m68k_flags_logic<uint32_t>(0x40u);
    m68k_charge(4, 0x06EC4E);
    // $06EC4E  MOVE.B D0,$A10009
    g_cpu.pc = 0x06EC4E;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00A10009u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x06EC54);
    // $06EC54  MOVE.B D0,$A1000B
    g_cpu.pc = 0x06EC54;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00A1000Bu, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x06EC5A);
    // $06EC5A  MOVE.B D0,$A1000D
    g_cpu.pc = 0x06EC5A;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00A1000Du, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x06EC60);
    // $06EC60  MOVE.B D0,$A10003
    g_cpu.pc = 0x06EC60;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00A10003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x06EC66);
    // $06EC66  MOVE.B D0,$A10005
    g_cpu.pc = 0x06EC66;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00A10005u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x06EC6C);
    // $06EC6C  MOVE.B #$9F,$C00011
    g_cpu.pc = 0x06EC6C;
    {
        const uint8_t v = 0x9Fu;
        m68k_write8(0x00C00011u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x06EC74);
    // $06EC74  MOVE.B #$BF,$C00011
    g_cpu.pc = 0x06EC74;
    {
        const uint8_t v = 0xBFu;
        m68k_write8(0x00C00011u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x06EC7C);
    // $06EC7C  MOVE.B #$DF,$C00011
    g_cpu.pc = 0x06EC7C;
    {
        const uint8_t v = 0xDFu;
        m68k_write8(0x00C00011u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x06EC84);
    // $06EC84  MOVE.B #$FF,$C00011
    g_cpu.pc = 0x06EC84;
    {
        const uint8_t v = 0xFFu;
        m68k_write8(0x00C00011u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20, 0x06EC8C);
    // $06EC8C  JMP $020000
    m68k_charge(12, 0x020000);
    m68k_tail(0x020000, func_020000);
    return;
}

void func_074C4E() {  // WaitVintPair
    // $074C4E  STOP #$2711
    m68k_wait_vint<0x2711, 0x074C52>();
    // falls into $074C52
    m68k_tail(0x074C52, func_074C52);
    return;
}

void func_074C52() {  // WaitVintLate
    // $074C52  STOP #$2712
    m68k_wait_vint<0x2712, 0x074C56>();
    // $074C56  RTS
    m68k_rts(0x074C56);
    return;
}
