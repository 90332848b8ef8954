// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $020A46-$020A46.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_020A46() {  // FrameShadow
    // $020A46  MOVEQ #0,D0
    g_cpu.d[0] = 0x0u;
    m68k_flags_logic<uint32_t>(0x0u);
    m68k_charge(4, 0x020A48);
    // $020A48  JSR $02081C
    g_cpu.pc = 0x020A48;
    if (m68k_jsr(0x020A48, 0x020A4E, 0x02081C, func_02081C, 20)) return;
    // $020A4E  LEA $FF0A00,A1
    g_cpu.a[1] = 0x00FF0A00u;
    m68k_charge(12, 0x020A54);
    // $020A54  MOVE.W $FF0904,D2
    g_cpu.pc = 0x020A54;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020A5A);
    // $020A5A-$020A5C  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020A5A  ADD.W D2,D2
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d<uint16_t>(2, m68k_add<uint16_t>(d, s));
        }
        // $020A5C  ANDI.W #$FF,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        m68k_span_charge(2, 12, 0x020A60);
    } else {
        // $020A5A  ADD.W D2,D2
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d<uint16_t>(2, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x020A5C);
        // $020A5C  ANDI.W #$FF,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020A60);
    }
    // $020A60  MOVE.W #$A8,(A1)+
    g_cpu.pc = 0x020A60;
    {
        const uint16_t v = 0xA8u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020A64);
    // $020A64  MOVE.W #$F01,(A1)+
    g_cpu.pc = 0x020A64;
    {
        const uint16_t v = 0xF01u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020A68);
    // $020A68  MOVE.W #$6220,(A1)+
    g_cpu.pc = 0x020A68;
    {
        const uint16_t v = 0x6220u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020A6C);
    // $020A6C-$020A6E  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020A6C  MOVE.W D2,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020A6E  ADDI.W #$80,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x80u);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 12, 0x020A72);
    } else {
        // $020A6C  MOVE.W D2,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020A6E);
        // $020A6E  ADDI.W #$80,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x80u);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020A72);
    }
    // $020A72  MOVE.W D0,(A1)+
    g_cpu.pc = 0x020A72;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020A74);
    // $020A74  MOVE.W #$114,(A1)+
    g_cpu.pc = 0x020A74;
    {
        const uint16_t v = 0x114u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020A78);
    // $020A78  MOVE.W #$F02,(A1)+
    g_cpu.pc = 0x020A78;
    {
        const uint16_t v = 0xF02u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020A7C);
    // $020A7C  MOVE.W #$E230,(A1)+
    g_cpu.pc = 0x020A7C;
    {
        const uint16_t v = 0xE230u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020A80);
    // $020A80-$020A84  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $020A80  MOVE.W #$180,D0
        {
            const uint16_t v = 0x180u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020A84  SUB.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_sub<uint16_t>(d, s));
        }
        m68k_span_charge(2, 12, 0x020A86);
    } else {
        // $020A80  MOVE.W #$180,D0
        {
            const uint16_t v = 0x180u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020A84);
        // $020A84  SUB.W D2,D0
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[0]);
            m68k_set_d<uint16_t>(0, m68k_sub<uint16_t>(d, s));
        }
        m68k_charge(4, 0x020A86);
    }
    // $020A86  MOVE.W D0,(A1)+
    g_cpu.pc = 0x020A86;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020A88);
    // $020A88-$020A94  span of 5, 28 cycles
    if (m68k_span_ready(5, 28)) {
        // $020A88  MOVE.W #$BC,D1
        {
            const uint16_t v = 0xBCu;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020A8C  MOVE.W #$90,D2
        {
            const uint16_t v = 0x90u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020A90  MOVEQ #32,D3
        g_cpu.d[3] = 0x20u;
        m68k_flags_logic<uint32_t>(0x20u);
        // $020A92  MOVEQ #2,D4
        g_cpu.d[4] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        // $020A94  MOVEQ #7,D6
        g_cpu.d[6] = 0x7u;
        m68k_flags_logic<uint32_t>(0x7u);
        m68k_span_charge(5, 28, 0x020A96);
    } else {
        // $020A88  MOVE.W #$BC,D1
        {
            const uint16_t v = 0xBCu;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020A8C);
        // $020A8C  MOVE.W #$90,D2
        {
            const uint16_t v = 0x90u;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020A90);
        // $020A90  MOVEQ #32,D3
        g_cpu.d[3] = 0x20u;
        m68k_flags_logic<uint32_t>(0x20u);
        m68k_charge(4, 0x020A92);
        // $020A92  MOVEQ #2,D4
        g_cpu.d[4] = 0x2u;
        m68k_flags_logic<uint32_t>(0x2u);
        m68k_charge(4, 0x020A94);
        // $020A94  MOVEQ #7,D6
        g_cpu.d[6] = 0x7u;
        m68k_flags_logic<uint32_t>(0x7u);
        m68k_charge(4, 0x020A96);
    }
    // $020A96  JSR $020838
    g_cpu.pc = 0x020A96;
    if (m68k_jsr(0x020A96, 0x020A9C, 0x020838, func_020838, 20)) return;
    // $020A9C  CLR.B -5(A1)
    g_cpu.pc = 0x020A9C;
    m68k_write8(g_cpu.a[1] - 5u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x020AA0);
    // $020AA0  RTS
    m68k_rts(0x020AA0);
    return;
}
