// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $020838-$02089A.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_020838() {  // Coins
L_020838:
    // $020838  MOVE.W D1,(A1)+
    g_cpu.pc = 0x020838;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[1]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x02083A);
    // $02083A-$02083C  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $02083A  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $02083C  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_span_charge(2, 8, 0x02083E);
    } else {
        // $02083A  MOVE.W D4,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x02083C);
        // $02083C  ADDQ.W #1,D0
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(0, r);
        }
        m68k_charge(4, 0x02083E);
    }
    // $02083E  MOVE.W D0,(A1)+
    g_cpu.pc = 0x02083E;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020840);
    // $020840  MOVE.W #$6013,(A1)+
    g_cpu.pc = 0x020840;
    {
        const uint16_t v = 0x6013u;
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(12, 0x020844);
    // $020844  MOVE.W D2,(A1)+
    g_cpu.pc = 0x020844;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020846);
    // $020846-$020848  span of 2, 8 cycles
    if (m68k_span_ready(2, 8)) {
        // $020846  ADD.W D3,D2
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d<uint16_t>(2, m68k_add<uint16_t>(d, s));
        }
        // $020848  ADDQ.W #1,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(4, r);
        }
        m68k_span_charge(2, 8, 0x02084A);
    } else {
        // $020846  ADD.W D3,D2
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[3]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[2]);
            m68k_set_d<uint16_t>(2, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x020848);
        // $020848  ADDQ.W #1,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = m68k_add<uint16_t>(v, 1);
            m68k_set_d16(4, r);
        }
        m68k_charge(4, 0x02084A);
    }
    // $02084A  DBF D6,$020838
    m68k_set_d16(6, static_cast<uint16_t>(g_cpu.d[6] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF ? 0x020838 : 0x02084E);
    if (static_cast<uint16_t>(g_cpu.d[6]) != 0xFFFF) goto L_020838;
    // $02084E  RTS
    m68k_rts(0x02084E);
    return;
}

void func_020850() {  // FrameNone
    // $020850  RTS
    m68k_rts(0x020850);
    return;
}

void func_020852() {  // FrameH32
    // $020852  MOVE.W $FF0904,D0
    g_cpu.pc = 0x020852;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020858);
    // $020858  JSR $02081C
    g_cpu.pc = 0x020858;
    if (m68k_jsr(0x020858, 0x02085E, 0x02081C, func_02081C, 20)) return;
    // $02085E-$020864  span of 2, 20 cycles
    if (m68k_span_ready(2, 20)) {
        // $02085E  LEA $FF0A00,A1
        g_cpu.a[1] = 0x00FF0A00u;
        // $020864  MOVE.W #$E4,D1
        {
            const uint16_t v = 0xE4u;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 20, 0x020868);
    } else {
        // $02085E  LEA $FF0A00,A1
        g_cpu.a[1] = 0x00FF0A00u;
        m68k_charge(12, 0x020864);
        // $020864  MOVE.W #$E4,D1
        {
            const uint16_t v = 0xE4u;
            m68k_set_d16(1, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020868);
    }
    // $020868  MOVE.W $FF0904,D2
    g_cpu.pc = 0x020868;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x02086E);
    // $02086E-$02087A  span of 5, 28 cycles
    if (m68k_span_ready(5, 28)) {
        // $02086E  ANDI.W #$7F,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        // $020872  ADDI.W #$80,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x80u);
            m68k_set_d16(2, r);
        }
        // $020876  MOVEQ #24,D3
        g_cpu.d[3] = 0x18u;
        m68k_flags_logic<uint32_t>(0x18u);
        // $020878  MOVEQ #0,D4
        g_cpu.d[4] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $02087A  MOVEQ #7,D6
        g_cpu.d[6] = 0x7u;
        m68k_flags_logic<uint32_t>(0x7u);
        m68k_span_charge(5, 28, 0x02087C);
    } else {
        // $02086E  ANDI.W #$7F,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = static_cast<uint16_t>(v & 0x7Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020872);
        // $020872  ADDI.W #$80,D2
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t r = m68k_add<uint16_t>(v, 0x80u);
            m68k_set_d16(2, r);
        }
        m68k_charge(8, 0x020876);
        // $020876  MOVEQ #24,D3
        g_cpu.d[3] = 0x18u;
        m68k_flags_logic<uint32_t>(0x18u);
        m68k_charge(4, 0x020878);
        // $020878  MOVEQ #0,D4
        g_cpu.d[4] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x02087A);
        // $02087A  MOVEQ #7,D6
        g_cpu.d[6] = 0x7u;
        m68k_flags_logic<uint32_t>(0x7u);
        m68k_charge(4, 0x02087C);
    }
    // $02087C  JSR $020838
    g_cpu.pc = 0x02087C;
    if (m68k_jsr(0x02087C, 0x020882, 0x020838, func_020838, 20)) return;
    // $020882  CLR.B -5(A1)
    g_cpu.pc = 0x020882;
    m68k_write8(g_cpu.a[1] - 5u, 0);
    m68k_flags_logic<uint8_t>(0);
    m68k_charge(16, 0x020886);
    // $020886  LEA $FF0908,A1
    g_cpu.a[1] = 0x00FF0908u;
    m68k_charge(12, 0x02088C);
    // $02088C  MOVE.W $FF0904,D1
    g_cpu.pc = 0x02088C;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(1, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x020892);
    // $020892  JSR $0202D2
    g_cpu.pc = 0x020892;
    if (m68k_jsr(0x020892, 0x020898, 0x0202D2, func_0202D2, 20)) return;
    // $020898  RTS
    m68k_rts(0x020898);
    return;
}

void func_02089A() {  // FrameCells
    // $02089A-$0208A0  span of 2, 24 cycles
    if (m68k_span_ready(2, 24)) {
        // $02089A  LEA $FF0B40,A1
        g_cpu.a[1] = 0x00FF0B40u;
        // $0208A0  LEA $020476,A0
        g_cpu.a[0] = 0x00020476u;
        m68k_span_charge(2, 24, 0x0208A6);
    } else {
        // $02089A  LEA $FF0B40,A1
        g_cpu.a[1] = 0x00FF0B40u;
        m68k_charge(12, 0x0208A0);
        // $0208A0  LEA $020476,A0
        g_cpu.a[0] = 0x00020476u;
        m68k_charge(12, 0x0208A6);
    }
    // $0208A6  MOVE.W $FF0904,D2
    g_cpu.pc = 0x0208A6;
    {
        const uint16_t v = m68k_read16(0x00FF0904u);
        m68k_set_d16(2, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0208AC);
    // $0208AC-$0208AE  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $0208AC  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        // $0208AE  MOVE.W #$DF,D7
        {
            const uint16_t v = 0xDFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 12, 0x0208B2);
    } else {
        // $0208AC  MOVEQ #0,D3
        g_cpu.d[3] = 0x0u;
        m68k_flags_logic<uint32_t>(0x0u);
        m68k_charge(4, 0x0208AE);
        // $0208AE  MOVE.W #$DF,D7
        {
            const uint16_t v = 0xDFu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x0208B2);
    }
L_0208B2:
    // $0208B2-$0208BC  span of 5, 32 cycles
    if (m68k_span_ready(5, 32)) {
        // $0208B2  MOVE.W D3,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(4, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $0208B4  LSR.W #3,D4
        m68k_set_d<uint16_t>(4, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[4]), 3));
        // $0208B6  ADD.W D2,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        // $0208B8  ANDI.W #$1F,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(4, r);
        }
        // $0208BC  ADD.W D4,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_span_charge(5, 32, 0x0208BE);
    } else {
        // $0208B2  MOVE.W D3,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
            m68k_set_d16(4, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(4, 0x0208B4);
        // $0208B4  LSR.W #3,D4
        m68k_set_d<uint16_t>(4, m68k_lsr<uint16_t>(static_cast<uint16_t>(g_cpu.d[4]), 3));
        m68k_charge(12, 0x0208B6);
        // $0208B6  ADD.W D2,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[2]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x0208B8);
        // $0208B8  ANDI.W #$1F,D4
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t r = static_cast<uint16_t>(v & 0x1Fu);
            m68k_flags_logic<uint16_t>(r);
            m68k_set_d16(4, r);
        }
        m68k_charge(8, 0x0208BC);
        // $0208BC  ADD.W D4,D4
        {
            const uint16_t s = static_cast<uint16_t>(g_cpu.d[4]);
            const uint16_t d = static_cast<uint16_t>(g_cpu.d[4]);
            m68k_set_d<uint16_t>(4, m68k_add<uint16_t>(d, s));
        }
        m68k_charge(4, 0x0208BE);
    }
    // $0208BE  MOVE.W 0(A0,D4.W),D5
    g_cpu.pc = 0x0208BE;
    {
        const uint16_t v = m68k_read16(g_cpu.a[0] + static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[4])));
        m68k_set_d16(5, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(14, 0x0208C2);
    // $0208C2  LSL.W #2,D5
    m68k_set_d<uint16_t>(5, m68k_lsl<uint16_t>(static_cast<uint16_t>(g_cpu.d[5]), 2));
    m68k_charge(10, 0x0208C4);
    // $0208C4  MOVE.W D5,(A1)+
    g_cpu.pc = 0x0208C4;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0208C6);
    // $0208C6-$0208C8  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $0208C6  NEG.W D5
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(5, r);
        }
        // $0208C8  ASR.W #1,D5
        m68k_set_d<uint16_t>(5, m68k_asr<uint16_t>(static_cast<uint16_t>(g_cpu.d[5]), 1));
        m68k_span_charge(2, 12, 0x0208CA);
    } else {
        // $0208C6  NEG.W D5
        {
            const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
            const uint16_t r = m68k_sub<uint16_t>(0, v);
            m68k_set_d16(5, r);
        }
        m68k_charge(4, 0x0208C8);
        // $0208C8  ASR.W #1,D5
        m68k_set_d<uint16_t>(5, m68k_asr<uint16_t>(static_cast<uint16_t>(g_cpu.d[5]), 1));
        m68k_charge(8, 0x0208CA);
    }
    // $0208CA  MOVE.W D5,(A1)+
    g_cpu.pc = 0x0208CA;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[5]);
        m68k_write16(g_cpu.a[1], v);
        g_cpu.a[1] += 2;
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0208CC);
    // $0208CC  ADDQ.W #1,D3
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[3]);
        const uint16_t r = m68k_add<uint16_t>(v, 1);
        m68k_set_d16(3, r);
    }
    m68k_charge(4, 0x0208CE);
    // $0208CE  DBF D7,$0208B2
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0208B2 : 0x0208D2);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0208B2;
    // $0208D2  RTS
    m68k_rts(0x0208D2);
    return;
}
