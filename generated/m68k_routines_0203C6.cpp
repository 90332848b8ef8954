// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0203C6-$0204FA.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0203C6() {  // PutCells4
    // $0203C6  MOVE.L (A1)+,$C00000
    g_cpu.pc = 0x0203C6;
    {
        const uint32_t v = m68k_read32(g_cpu.a[1]);
        g_cpu.a[1] += 4;
        m68k_write32(0x00C00000u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $0203CC  MOVE.L (A1)+,$C00000
    g_cpu.pc = 0x0203CC;
    {
        const uint32_t v = m68k_read32(g_cpu.a[1]);
        g_cpu.a[1] += 4;
        m68k_write32(0x00C00000u, v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(28);
    // $0203D2  RTS
    m68k_rts();
    return;
}

void func_0203D4() {  // HintRaster
    // $0203D4  MOVE.L D0,-(A7)
    g_cpu.pc = 0x0203D4;
    {
        const uint32_t v = g_cpu.d[0];
        m68k_write32(g_cpu.a[7] - 4u, v);
        g_cpu.a[7] -= 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $0203D6  MOVE.W $FF0284,D0
    g_cpu.pc = 0x0203D6;
    {
        const uint16_t v = m68k_read16(0x00FF0284u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0203DC  ADDQ.W #1,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(0, r);
    }
    m68k_charge(4);
    // $0203DE  MOVE.W D0,$FF0284
    g_cpu.pc = 0x0203DE;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0284u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0203E4  CMPI.W #$14,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint16_t>(v, 0x14u);
    }
    m68k_charge(8);
    // $0203E8  BNE.S $0203F2
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_0203F2;
    // $0203EA  MOVE.W #$8C89,$C00004
    g_cpu.pc = 0x0203EA;
    {
        const uint16_t v = 0x8C89u;
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_0203F2:
    // $0203F2  CMPI.W #$18,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_flags_cmp<uint16_t>(v, 0x18u);
    }
    m68k_charge(8);
    // $0203F6  BNE.S $020400
    m68k_charge(10);
    if (m68k_cc_ne()) goto L_020400;
    // $0203F8  MOVE.W #$8C81,$C00004
    g_cpu.pc = 0x0203F8;
    {
        const uint16_t v = 0x8C81u;
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20);
L_020400:
    // $020400-$020402  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $020400  LSR.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        // $020402  CMPI.W #$D,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0xDu);
        }
        m68k_span_charge(2, 16);
    } else {
        // $020400  LSR.W #1,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
        m68k_charge(8);
        // $020402  CMPI.W #$D,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_flags_cmp<uint16_t>(v, 0xDu);
        }
        m68k_charge(8);
    }
    // $020406  BLS.S $02040A
    m68k_charge(10);
    if (m68k_cc_ls()) goto L_02040A;
    // $020408  MOVEQ #13,D0
    g_cpu.d[0] = 0xDu;
    m68k_flags_logic<uint32_t>(0xDu);
    m68k_charge(4);
L_02040A:
    // $02040A  ORI.W #$8730,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v | 0x8730u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8);
    // $02040E  MOVE.W D0,$C00004
    g_cpu.pc = 0x02040E;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00004u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $020414  MOVE.L (A7)+,D0
    g_cpu.pc = 0x020414;
    {
        const uint32_t v = m68k_read32(g_cpu.a[7]);
        g_cpu.a[7] += 4;
        g_cpu.d[0] = v;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(12);
    // $020416  RTE
    m68k_rte();
    return;
}

void func_020418() {  // LoadBest
    // $020418  CMPI.B #$A5,$200005
    g_cpu.pc = 0x020418;
    {
        const uint32_t ea = 0x00200005u;
        const uint8_t v = static_cast<uint8_t>(m68k_read8(ea));
        m68k_flags_cmp<uint8_t>(v, 0xA5u);
    }
    m68k_charge(20);
    // $020420  BEQ.S $02043A
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_02043A;
    // $020422  MOVE.B #$0,$200001
    g_cpu.pc = 0x020422;
    {
        const uint8_t v = 0x0u;
        m68k_write8(0x00200001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $02042A  MOVE.B #$0,$200003
    g_cpu.pc = 0x02042A;
    {
        const uint8_t v = 0x0u;
        m68k_write8(0x00200003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $020432  MOVE.B #$A5,$200005
    g_cpu.pc = 0x020432;
    {
        const uint8_t v = 0xA5u;
        m68k_write8(0x00200005u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
L_02043A:
    // $02043A  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4);
    // $02043C  MOVE.B $200001,D0
    g_cpu.pc = 0x02043C;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00200001u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $020442  LSL.W #8,D0
    m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
    m68k_charge(22);
    // $020444  MOVE.B $200003,D0
    g_cpu.pc = 0x020444;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00200003u));
        m68k_set_d8(0, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $02044A  MOVE.W D0,$FF0286
    g_cpu.pc = 0x02044A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00FF0286u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $020450  RTS
    m68k_rts();
    return;
}

void func_020452() {  // SaveBest
    // $020452  ADDQ.W #1,$FF0286
    g_cpu.pc = 0x020452;
    {
        const uint32_t ea = 0x00FF0286u;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(20);
    // $020458  MOVE.W $FF0286,D0
    g_cpu.pc = 0x020458;
    {
        const uint16_t v = m68k_read16(0x00FF0286u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $02045E  MOVE.B D0,$200003
    g_cpu.pc = 0x02045E;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00200003u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $020464  LSR.W #8,D0
    m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
    m68k_charge(22);
    // $020466  MOVE.B D0,$200001
    g_cpu.pc = 0x020466;
    {
        const uint8_t v = static_cast<uint8_t>(g_cpu.d[0]);
        m68k_write8(0x00200001u, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16);
    // $02046C  RTS
    m68k_rts();
    return;
}

void func_0204B6() {  // PauseScene
    // $0204B6  MOVE.B #$1,$FF028A
    g_cpu.pc = 0x0204B6;
    {
        const uint8_t v = 0x1u;
        m68k_write8(0x00FF028Au, v);
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(20);
    // $0204BE  CLR.W $FF028C
    g_cpu.pc = 0x0204BE;
    {
        const uint32_t ea = 0x00FF028Cu;
        m68k_read16(ea);
        m68k_write16(ea, 0);
        m68k_flags_logic<uint16_t>(0);
    }
    m68k_charge(20);
L_0204C4:
    // $0204C4  JSR $0204F4
    g_cpu.pc = 0x0204C4;
    if (m68k_jsr(0x0204C4, 0x0204CA, 0x0204F4, func_0204F4, 20)) return;
    // $0204CA  MOVE #$2300,SR
    g_cpu.pc = 0x0204CA;
    m68k_move_to_sr_const<0x2300>();
    m68k_charge(16);
    // $0204CE  ADDQ.W #1,$FF028C
    g_cpu.pc = 0x0204CE;
    {
        const uint32_t ea = 0x00FF028Cu;
        const uint16_t v = static_cast<uint16_t>(m68k_read16(ea));
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_write16(ea, r);
    }
    m68k_charge(20);
    // $0204D4  JSR $001000
    g_cpu.pc = 0x0204D4;
    if (m68k_jsr(0x0204D4, 0x0204DA, 0x001000, func_001000, 20)) return;
    // $0204DA  JSR $0204FA
    g_cpu.pc = 0x0204DA;
    if (m68k_jsr(0x0204DA, 0x0204E0, 0x0204FA, func_0204FA, 20)) return;
    // $0204E0  MOVE.W $FF0004,D0
    g_cpu.pc = 0x0204E0;
    {
        const uint16_t v = m68k_read16(0x00FF0004u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $0204E6  BTST #7,D0
    m68k_btst(g_cpu.d[0], 7);
    m68k_charge(10);
    // $0204EA  BEQ.S $0204C4
    m68k_charge(10);
    if (m68k_cc_eq()) goto L_0204C4;
    // $0204EC  CLR.B $FF028A
    g_cpu.pc = 0x0204EC;
    m68k_write8(0x00FF028Au, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(20);
    // $0204F2  RTS
    m68k_rts();
    return;
}

void func_0204F4() {  // PauseWait
    // $0204F4  JSR ($009A).W
    g_cpu.pc = 0x0204F4;
    if (m68k_jsr(0x0204F4, 0x0204F8, 0x00009A, func_00009A, 18)) return;
    // $0204F8  RTS
    m68k_rts();
    return;
}

void func_0204FA() {  // PauseFrame
    // $0204FA  LEA $FF0780,A1
    g_cpu.a[1] = 0x00FF0780u;
    m68k_charge(12);
    // $020500  MOVE.W $FF028C,D1
    g_cpu.pc = 0x020500;
    {
        const uint16_t v = m68k_read16(0x00FF028Cu);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $020506  JSR $0202D2
    g_cpu.pc = 0x020506;
    if (m68k_jsr(0x020506, 0x02050C, 0x0202D2, func_0202D2, 20)) return;
    // $02050C  MOVE.W $FF028C,D0
    g_cpu.pc = 0x02050C;
    {
        const uint16_t v = m68k_read16(0x00FF028Cu);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16);
    // $020512-$02051A  span of 4, 36 cycles
    if (m68k_span_ready(4, 36)) {
        // $020512  LSR.W #3,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 3));
        // $020514  ANDI.W #$3,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x3u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020518  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        // $02051A  LEA $02046E,A0
        g_cpu.a[0] = 0x0002046Eu;
        m68k_span_charge(4, 36);
    } else {
        // $020512  LSR.W #3,D0
        m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 3));
        m68k_charge(12);
        // $020514  ANDI.W #$3,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x3u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8);
        // $020518  ADD.W D0,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4);
        // $02051A  LEA $02046E,A0
        g_cpu.a[0] = 0x0002046Eu;
        m68k_charge(12);
    }
    // $020520  MOVE.W 0(A0,D0.W),$FF0242
    g_cpu.pc = 0x020520;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[0])));
        m68k_write16(0x00FF0242u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(26);
    // $020528  RTS
    m68k_rts();
    return;
}
