// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $020B44-$020B44.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_020B44() {  // DmaTiles
    // $020B44  MOVE.W $FF0904,D4
    g_cpu.pc = 0x020B44;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(4, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020B4A);
    // $020B4A-$020B58  span of 5, 44 cycles
    if (m68k_span_ready(5, 44)) {
        // $020B4A  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020B4C  ANDI.W #$7,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020B50  LSL.W #5,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 5));
        // $020B52  MOVE.L #$40000081,D1
        {
            const uint32_t v = 0x40000081u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        // $020B58  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_span_charge(5, 44, 0x020B5A);
    } else {
        // $020B4A  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020B4C);
        // $020B4C  ANDI.W #$7,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020B50);
        // $020B50  LSL.W #5,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 5));
        m68k_charge(16, 0x020B52);
        // $020B52  MOVE.L #$40000081,D1
        {
            const uint32_t v = 0x40000081u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        m68k_charge(12, 0x020B58);
        // $020B58  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4, 0x020B5A);
    }
    // $020B5A-$020B64  span of 5, 32 cycles
    if (m68k_span_ready(5, 32)) {
        // $020B5A  OR.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $020B5C  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        // $020B5E  MOVE.W #$1F,D2
        {
            const uint16_t v = 0x1Fu;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020B62  MOVE.W D4,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020B64  LSR.W #3,D3
        m68k_set_d<uint16_t>(3, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[3]), 3));
        m68k_span_charge(5, 32, 0x020B66);
    } else {
        // $020B5A  OR.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x020B5C);
        // $020B5C  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4, 0x020B5E);
        // $020B5E  MOVE.W #$1F,D2
        {
            const uint16_t v = 0x1Fu;
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020B62);
        // $020B62  MOVE.W D4,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(3, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020B64);
        // $020B64  LSR.W #3,D3
        m68k_set_d<uint16_t>(3, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[3]), 3));
        m68k_charge(12, 0x020B66);
    }
    // $020B66-$020B70  span of 5, 34 cycles
    if (m68k_span_ready(5, 34)) {
        // $020B66  ANDI.W #$F,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(3, r);
        }
        // $020B6A  MOVE.W D3,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020B6C  LSL.W #4,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 4));
        // $020B6E  OR.W D0,D3
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(3, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $020B70  MOVE.W D3,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(5, 34, 0x020B72);
    } else {
        // $020B66  ANDI.W #$F,D3
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(v & 0xFu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(3, r);
        }
        m68k_charge(8, 0x020B6A);
        // $020B6A  MOVE.W D3,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020B6C);
        // $020B6C  LSL.W #4,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 4));
        m68k_charge(14, 0x020B6E);
        // $020B6E  OR.W D0,D3
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(3, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x020B70);
        // $020B70  MOVE.W D3,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020B72);
    }
    // $020B72-$020B74  span of 2, 26 cycles
    if (m68k_span_ready(2, 26)) {
        // $020B72  LSL.W #8,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
        // $020B74  OR.W D0,D3
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(3, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_span_charge(2, 26, 0x020B76);
    } else {
        // $020B72  LSL.W #8,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 8));
        m68k_charge(22, 0x020B74);
        // $020B74  OR.W D0,D3
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(3, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x020B76);
    }
    // $020B76  JSR $02061E
    g_cpu.pc = 0x020B76;
    if (m68k_jsr(0x020B76, 0x020B7C, 0x02061E, func_02061E, 20)) return;
    // $020B7C-$020B88  span of 5, 48 cycles
    if (m68k_span_ready(5, 48)) {
        // $020B7C  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020B7E  ANDI.W #$7,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        // $020B82  LSL.W #5,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 5));
        // $020B84  ADDI.W #$100,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x100u);
            m68k_set_d16(0, r);
        }
        // $020B88  MOVE.L #$C1,D1
        {
            const uint32_t v = 0xC1u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        m68k_span_charge(5, 48, 0x020B8E);
    } else {
        // $020B7C  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020B7E);
        // $020B7E  ANDI.W #$7,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7u);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020B82);
        // $020B82  LSL.W #5,D0
        m68k_set_d<uint16_t>(0, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[0]), 5));
        m68k_charge(16, 0x020B84);
        // $020B84  ADDI.W #$100,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x100u);
            m68k_set_d16(0, r);
        }
        m68k_charge(8, 0x020B88);
        // $020B88  MOVE.L #$C1,D1
        {
            const uint32_t v = 0xC1u;
            g_cpu.d[1] = v;
            m68k_flags_logic<uint32_t>(v);
        }
        m68k_charge(12, 0x020B8E);
    }
    // $020B8E-$020B96  span of 5, 28 cycles
    if (m68k_span_ready(5, 28)) {
        // $020B8E  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        // $020B90  OR.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        // $020B92  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        // $020B94  MOVE.W D4,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020B96  LSR.W #3,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 3));
        m68k_span_charge(5, 28, 0x020B98);
    } else {
        // $020B8E  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4, 0x020B90);
        // $020B90  OR.W D0,D1
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[1]);
            const uint16_t r = static_cast<uint16_t>(d | s);
            m68k_set_d<uint16_t>(1, r);
            m68k_flags_logic<uint16_t>(r);
        }
        m68k_charge(4, 0x020B92);
        // $020B92  SWAP D1
        g_cpu.d[1] = g_cpu.d[1] << 16 | g_cpu.d[1] >> 16;
        m68k_flags_logic<uint32_t>(g_cpu.d[1]);
        m68k_charge(4, 0x020B94);
        // $020B94  MOVE.W D4,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(2, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x020B96);
        // $020B96  LSR.W #3,D2
        m68k_set_d<uint16_t>(2, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 3));
        m68k_charge(12, 0x020B98);
    }
    // $020B98-$020B9E  span of 3, 32 cycles
    if (m68k_span_ready(3, 32)) {
        // $020B98  ANDI.W #$1F,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        // $020B9C  LSL.W #5,D2
        m68k_set_d<uint16_t>(2, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 5));
        // $020B9E  ADDI.W #$200,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x200u);
            m68k_set_d16(2, r);
        }
        m68k_span_charge(3, 32, 0x020BA2);
    } else {
        // $020B98  ANDI.W #$1F,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020B9C);
        // $020B9C  LSL.W #5,D2
        m68k_set_d<uint16_t>(2, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[2]), 5));
        m68k_charge(16, 0x020B9E);
        // $020B9E  ADDI.W #$200,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x200u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020BA2);
    }
    // $020BA2  JSR $02064A
    g_cpu.pc = 0x020BA2;
    if (m68k_jsr(0x020BA2, 0x020BA8, 0x02064A, func_02064A, 20)) return;
    // $020BA8  RTS
    m68k_rts(0x020BA8);
    return;
}
