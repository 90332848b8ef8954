// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $0209E4-$0209E4.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_0209E4() {  // FrameInterlace
    // $0209E4  LEA $FF0EC0,A1
    g_cpu.a[1] = 0x00FF0EC0u;
    m68k_charge(12, 0x0209EA);
    // $0209EA  MOVE.W $FF0904,D0
    g_cpu.pc = 0x0209EA;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0209F0);
    // $0209F0  MOVE.W D0,(A1)+
    g_cpu.pc = 0x0209F0;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0209F2);
    // $0209F2  LSR.W #1,D0
    m68k_set_d<uint16_t>(0, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 1));
    m68k_charge(8, 0x0209F4);
    // $0209F4  MOVE.W D0,(A1)+
    g_cpu.pc = 0x0209F4;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0209F6);
    // $0209F6  MOVE.W $FF0904,D0
    g_cpu.pc = 0x0209F6;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0209FC);
    // $0209FC  JSR $02081C
    g_cpu.pc = 0x0209FC;
    if (m68k_jsr(0x0209FC, 0x020A02, 0x02081C, func_02081C, 20)) return;
    // $020A02  LEA $FF0A00,A1
    g_cpu.a[1] = 0x00FF0A00u;
    m68k_charge(12, 0x020A08);
    // $020A08  MOVE.W $FF0904,D2
    g_cpu.pc = 0x020A08;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020A0E);
    // $020A0E-$020A1A  span of 5, 28 cycles
    if (m68k_span_ready(5, 28)) {
        // $020A0E  ADD.W D2,D2
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d<uint16_t>(2, m68k_add<uint16_t>(d, s));
        }
        // $020A10  ANDI.W #$FF,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        // $020A14  ADDI.W #$80,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x80u);
            m68k_set_d16(2, r);
        }
        // $020A18  MOVEQ #0,D4
        g_cpu.d[4] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $020A1A  MOVEQ #3,D6
        g_cpu.d[6] = 0x3u;
        m68k_flags_logic<uint32_t>(0x3u);
        m68k_span_charge(5, 28, 0x020A1C);
    } else {
        // $020A0E  ADD.W D2,D2
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d<uint16_t>(2, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x020A10);
        // $020A10  ANDI.W #$FF,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020A14);
        // $020A14  ADDI.W #$80,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x80u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020A18);
        // $020A18  MOVEQ #0,D4
        g_cpu.d[4] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x020A1A);
        // $020A1A  MOVEQ #3,D6
        g_cpu.d[6] = 0x3u;
        m68k_flags_logic<uint32_t>(0x3u);
        m68k_charge(4, 0x020A1C);
    }
    // $020A1C  MOVE.W #$164,D1
    {
        const uint16_t v = 0x164u;
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020A20);
L_020A20:
    // $020A20  MOVE.W D1,(A1)+
    g_cpu.pc = 0x020A20;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020A22);
    // $020A22-$020A26  span of 3, 16 cycles
    if (m68k_span_ready(3, 16)) {
        // $020A22  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020A24  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        // $020A26  ORI.W #$500,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x500u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(3, 16, 0x020A2A);
    } else {
        // $020A22  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020A24);
        // $020A24  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_charge(4, 0x020A26);
        // $020A26  ORI.W #$500,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v | 0x500u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020A2A);
    }
    // $020A2A  MOVE.W D0,(A1)+
    g_cpu.pc = 0x020A2A;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020A2C);
    // $020A2C  MOVE.W #$400A,(A1)+
    g_cpu.pc = 0x020A2C;
    {
        const uint16_t v = 0x400Au;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020A30);
    // $020A30  MOVE.W D2,(A1)+
    g_cpu.pc = 0x020A30;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020A32);
    // $020A32-$020A3A  span of 3, 20 cycles
    if (m68k_span_ready(3, 20)) {
        // $020A32  ADDI.W #$30,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x30u);
            m68k_set_d16(2, r);
        }
        // $020A36  ADDI.W #$40,D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x40u);
            m68k_set_d16(1, r);
        }
        // $020A3A  ADDQ.W #1,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(4, r);
        }
        m68k_span_charge(3, 20, 0x020A3C);
    } else {
        // $020A32  ADDI.W #$30,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x30u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020A36);
        // $020A36  ADDI.W #$40,D1
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x40u);
            m68k_set_d16(1, r);
        }
        m68k_charge(8, 0x020A3A);
        // $020A3A  ADDQ.W #1,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(4, r);
        }
        m68k_charge(4, 0x020A3C);
    }
    // $020A3C  DBF D6,$020A20
    m68k_set_d16(6, static_cast<uint16_t>(g_cpu.d[6] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF ? 0x020A20 : 0x020A40);
    if (static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF) goto L_020A20;
    // $020A40  CLR.B -5(A1)
    g_cpu.pc = 0x020A40;
    m68k_write8(g_cpu.a[1] - 5u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x020A44);
    // $020A44  RTS
    m68k_rts(0x020A44);
    return;
}
