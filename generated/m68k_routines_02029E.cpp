// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $02029E-$0203C4.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_02029E() {  // ShowStatus
    // $02029E  LEA $C00000,A1
    g_cpu.a[1] = 0x00C00000u;
    m68k_charge(12);
    // $0202A4  MOVE.L #$50040003,$C00004
    {
        const uint32_t v = 0x50040003u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $0202AE  MOVE.W ($859E).W,D1
    {
        const uint16_t v = m68k_read16(0xFFFF859Eu);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $0202B2  JSR $0202E6
    if (m68k_jsr(0x0202B2, 0x0202B8, 0x0202E6, func_0202E6, 20)) return;
    // $0202B8  MOVE.L #$50100003,$C00004
    {
        const uint32_t v = 0x50100003u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $0202C2  MOVE.W $FF0286,D1
    {
        const uint16_t v = m68k_read16(0x00FF0286u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0202C8  JSR $0202E6
    if (m68k_jsr(0x0202C8, 0x0202CE, 0x0202E6, func_0202E6, 20)) return;
    // $0202CE  MOVE.L #$501C0003,$C00004
    {
        const uint32_t v = 0x501C0003u;
        m68k_write32(0x00C00004u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $0202D8  MOVE.W $FF0002,D1
    {
        const uint16_t v = m68k_read16(0x00FF0002u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0202DE  JSR $0202E6
    if (m68k_jsr(0x0202DE, 0x0202E4, 0x0202E6, func_0202E6, 20)) return;
    // $0202E4  RTS
    m68k_rts();
    return;
}

void func_0202E6() {  // PutHex4
    // $0202E6  MOVEQ #3,D7
    g_cpu.d[7] = 0x3u;
    m68k_flags_logic<uint32_t>(0x3u);
    m68k_charge(4);
L_0202E8:
    // $0202E8-$0202EE  span of 4, 48 cycles
    if (m68k_span_ready(4, 48)) {
        // $0202E8  MOVE.W D1,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0202EA  LSR.W #8,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 8));
        // $0202EC  LSR.W #4,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 4));
        // $0202EE  ADDI.W #$802D,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x802Du);
            m68k_set_d16(2, r);
        }
        m68k_span_charge(4, 48);
    } else {
        // $0202E8  MOVE.W D1,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4);
        // $0202EA  LSR.W #8,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 8));
        m68k_charge(22);
        // $0202EC  LSR.W #4,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 4));
        m68k_charge(14);
        // $0202EE  ADDI.W #$802D,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x802Du);
            m68k_set_d16(2, r);
        }
        m68k_charge(8);
    }
    // $0202F2  MOVE.W D2,(A1)
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8);
    // $0202F4  LSL.W #4,D1
    m68k_set_d<uint16_t>(1, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[1]), 4));
    m68k_charge(14);
    // $0202F6  DBF D7,$0202E8
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0202E8;
    // $0202FA  RTS
    m68k_rts();
    return;
}

void func_0202FC() {  // ShowGlint
    // $0202FC  MOVE.W ($F628).W,D0
    {
        const uint16_t v = m68k_read16(0xFFFFF628u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020300-$020308  span of 4, 34 cycles
    if (m68k_span_ready(4, 34)) {
        // $020300  LSR.W #2,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 2));
        // $020302  ANDI.W #$7,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020306  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $020308  LEA $0B6220,A0
        g_cpu.a[0] = 0x000B6220u;
        m68k_span_charge(4, 34);
    } else {
        // $020300  LSR.W #2,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 2));
        m68k_charge(10);
        // $020302  ANDI.W #$7,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
        // $020306  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
        // $020308  LEA $0B6220,A0
        g_cpu.a[0] = 0x000B6220u;
        m68k_charge(12);
    }
    // $02030E  MOVE.W 0(A0,D0.W),$FF024A
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        m68k_write16(0x00FF024Au, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(26);
    // $020316  RTS
    m68k_rts();
    return;
}

void func_020318() {  // ShowVint
    // $020318  LEA $C00004,A0
    g_cpu.a[0] = 0x00C00004u;
    m68k_charge(12);
    // $02031E  MOVE.L #$93409400,(A0)
    {
        const uint32_t v = 0x93409400u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20);
    // $020324  MOVE.L #$95009681,(A0)
    {
        const uint32_t v = 0x95009681u;
        m68k_write32(g_cpu.a[0], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20);
    // $02032A  MOVE.W #$977F,(A0)
    {
        const uint16_t v = 0x977Fu;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $02032E  MOVE.W #$C000,(A0)
    {
        const uint16_t v = 0xC000u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020332  MOVE.W #$80,(A0)
    {
        const uint16_t v = 0x80u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020336  CLR.W $FF0284
    {
        const uint32_t ea = 0x00FF0284u;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(20);
    // $02033C  MOVE.W #$8730,(A0)
    {
        const uint16_t v = 0x8730u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020340  MOVE.W #$8C81,(A0)
    {
        const uint16_t v = 0x8C81u;
        m68k_write16(g_cpu.a[0], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12);
    // $020344  RTS
    m68k_rts();
    return;
}

void func_020346() {  // HintRaster
    // $020346  MOVE.L D0,-(A7)
    {
        const uint32_t v = g_cpu.d[0];
        g_cpu.a[7] -= 4;
        m68k_write32(g_cpu.a[7], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $020348  MOVE.W $FF0284,D0
    {
        const uint16_t v = m68k_read16(0x00FF0284u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $02034E  ADDQ.W #1,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(0, r);
    }
    m68k_charge(4);
    // $020350  MOVE.W D0,$FF0284
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0284u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $020356  CMPI.W #$14,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint16_t>(v, 0x14u);
    }
    m68k_charge(8);
    // $02035A  BNE.S $020364
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_020364;
    // $02035C  MOVE.W #$8C89,$C00004
    {
        const uint16_t v = 0x8C89u;
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_020364:
    // $020364  CMPI.W #$18,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint16_t>(v, 0x18u);
    }
    m68k_charge(8);
    // $020368  BNE.S $020372
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_020372;
    // $02036A  MOVE.W #$8C81,$C00004
    {
        const uint16_t v = 0x8C81u;
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_020372:
    // $020372-$020374  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020372  LSR.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        // $020374  CMPI.W #$D,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0xDu);
        }
        m68k_span_charge(2, 16);
    } else {
        // $020372  LSR.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        m68k_charge(8);
        // $020374  CMPI.W #$D,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0xDu);
        }
        m68k_charge(8);
    }
    // $020378  BLS.S $02037C
    m68k_charge(10);
    if (m68k_cc_ls()) goto L_02037C;
    // $02037A  MOVEQ #13,D0
    g_cpu.d[0] = 0xDu;
    m68k_flags_logic<uint32_t>(0xDu);
    m68k_charge(4);
L_02037C:
    // $02037C  ORI.W #$8730,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x8730u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $020380  MOVE.W D0,$C00004
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $020386  MOVE.L (A7)+,D0
    {
        const uint32_t v = m68k_read32(g_cpu.a[7]);
        g_cpu.a[7] += 4;
        g_cpu.d[0] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $020388  RTE
    m68k_rte();
    return;
}

void func_02038A() {  // LoadBest
    // $02038A  CMPI.B #$A5,$200005
    {
        const uint32_t ea = 0x00200005u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0xA5u);
    }
    m68k_charge(20);
    // $020392  BEQ.S $0203AC
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0203AC;
    // $020394  MOVE.B #$0,$200001
    {
        const uint8_t v = 0x0u;
        m68k_write8(0x00200001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $02039C  MOVE.B #$0,$200003
    {
        const uint8_t v = 0x0u;
        m68k_write8(0x00200003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $0203A4  MOVE.B #$A5,$200005
    {
        const uint8_t v = 0xA5u;
        m68k_write8(0x00200005u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
L_0203AC:
    // $0203AC  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
    // $0203AE  MOVE.B $200001,D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00200001u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $0203B4  LSL.W #8,D0
    m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
    m68k_charge(22);
    // $0203B6  MOVE.B $200003,D0
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00200003u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $0203BC  MOVE.W D0,$FF0286
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0286u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0203C2  RTS
    m68k_rts();
    return;
}

void func_0203C4() {  // SaveBest
    // $0203C4  ADDQ.W #1,$FF0286
    {
        const uint32_t ea = 0x00FF0286u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(20);
    // $0203CA  MOVE.W $FF0286,D0
    {
        const uint16_t v = m68k_read16(0x00FF0286u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0203D0  MOVE.B D0,$200003
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00200003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $0203D6  LSR.W #8,D0
    m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
    m68k_charge(22);
    // $0203D8  MOVE.B D0,$200001
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00200001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $0203DE  RTS
    m68k_rts();
    return;
}
