// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
// Routines $020000-$0200BC.
#include "generated/m68k_routines.h"
#include "generated/routine_ops.h"

void func_020000() {  // ShowInit
    // $020000-$020006  span of 2, 24 cycles
    if (m68k_span_ready(2, 24)) {
        // $020000  LEA $C00004,A4
        g_cpu.a[4] = 0x00C00004u;
        // $020006  LEA $C00000,A3
        g_cpu.a[3] = 0x00C00000u;
        m68k_span_charge(2, 24, 0x02000C);
    } else {
        // $020000  LEA $C00004,A4
        g_cpu.a[4] = 0x00C00004u;
        m68k_charge(12, 0x020006);
        // $020006  LEA $C00000,A3
        g_cpu.a[3] = 0x00C00000u;
        m68k_charge(12, 0x02000C);
    }
    // $02000C  MOVE.L #$42000000,(A4)
    g_cpu.pc = 0x02000C;
    {
        const uint32_t v = 0x42000000u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020012);
    // $020012-$020018  span of 2, 20 cycles
    if (m68k_span_ready(2, 20)) {
        // $020012  LEA $0B5C00,A0
        g_cpu.a[0] = 0x000B5C00u;
        // $020018  MOVE.W #$167,D7
        {
            const uint16_t v = 0x167u;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 20, 0x02001C);
    } else {
        // $020012  LEA $0B5C00,A0
        g_cpu.a[0] = 0x000B5C00u;
        m68k_charge(12, 0x020018);
        // $020018  MOVE.W #$167,D7
        {
            const uint16_t v = 0x167u;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x02001C);
    }
L_02001C:
    // $02001C  MOVE.L (A0)+,(A3)
    g_cpu.pc = 0x02001C;
    {
        const uint32_t v = m68k_read32(g_cpu.a[0]);
        g_cpu.a[0] += 4;
        m68k_write32(g_cpu.a[3], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x02001E);
    // $02001E  DBF D7,$02001C
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x02001C : 0x020022);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_02001C;
    // $020022-$02002E  span of 3, 28 cycles
    if (m68k_span_ready(3, 28)) {
        // $020022  LEA $0B61A0,A0
        g_cpu.a[0] = 0x000B61A0u;
        // $020028  LEA $FF0200,A1
        g_cpu.a[1] = 0x00FF0200u;
        // $02002E  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_span_charge(3, 28, 0x020030);
    } else {
        // $020022  LEA $0B61A0,A0
        g_cpu.a[0] = 0x000B61A0u;
        m68k_charge(12, 0x020028);
        // $020028  LEA $FF0200,A1
        g_cpu.a[1] = 0x00FF0200u;
        m68k_charge(12, 0x02002E);
        // $02002E  MOVEQ #31,D7
        g_cpu.d[7] = 0x1Fu;
        m68k_flags_logic<uint32_t>(0x1Fu);
        m68k_charge(4, 0x020030);
    }
L_020030:
    // $020030  MOVE.L (A0)+,(A1)+
    g_cpu.pc = 0x020030;
    {
        const uint32_t v = m68k_read32(g_cpu.a[0]);
        g_cpu.a[0] += 4;
        m68k_write32(g_cpu.a[1], v);
        g_cpu.a[1] += 4;
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020032);
    // $020032  DBF D7,$020030
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020030 : 0x020036);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020030;
    // $020036  MOVE.L #$67000003,(A4)
    g_cpu.pc = 0x020036;
    {
        const uint32_t v = 0x67000003u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x02003C);
    // $02003C-$020040  span of 2, 12 cycles
    if (m68k_span_ready(2, 12)) {
        // $02003C  MOVE.W #$2010,D0
        {
            const uint16_t v = 0x2010u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020040  MOVEQ #63,D7
        g_cpu.d[7] = 0x3Fu;
        m68k_flags_logic<uint32_t>(0x3Fu);
        m68k_span_charge(2, 12, 0x020042);
    } else {
        // $02003C  MOVE.W #$2010,D0
        {
            const uint16_t v = 0x2010u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020040);
        // $020040  MOVEQ #63,D7
        g_cpu.d[7] = 0x3Fu;
        m68k_flags_logic<uint32_t>(0x3Fu);
        m68k_charge(4, 0x020042);
    }
L_020042:
    // $020042  MOVE.W D0,(A3)
    g_cpu.pc = 0x020042;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020044);
    // $020044  EORI.W #$800,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v ^ 0x800u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x020048);
    // $020048  DBF D7,$020042
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020042 : 0x02004C);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020042;
    // $02004C-$020050  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $02004C  MOVE.W #$2011,D0
        {
            const uint16_t v = 0x2011u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020050  MOVE.W #$43F,D7
        {
            const uint16_t v = 0x43Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 16, 0x020054);
    } else {
        // $02004C  MOVE.W #$2011,D0
        {
            const uint16_t v = 0x2011u;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020050);
        // $020050  MOVE.W #$43F,D7
        {
            const uint16_t v = 0x43Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020054);
    }
L_020054:
    // $020054  MOVE.W D0,(A3)
    g_cpu.pc = 0x020054;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020056);
    // $020056  EORI.W #$800,D0
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        const uint16_t r = static_cast<uint16_t>(v ^ 0x800u);
        m68k_flags_logic<uint16_t>(r);
        m68k_set_d16(0, r);
    }
    m68k_charge(8, 0x02005A);
    // $02005A  DBF D7,$020054
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020054 : 0x02005E);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020054;
    // $02005E  MOVE.L #$490C0003,(A4)
    g_cpu.pc = 0x02005E;
    {
        const uint32_t v = 0x490C0003u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020064);
    // $020064  MOVEQ #7,D7
    g_cpu.d[7] = 0x7u;
    m68k_flags_logic<uint32_t>(0x7u);
    m68k_charge(4, 0x020066);
    // $020066  JSR $0200AC
    g_cpu.pc = 0x020066;
    if (m68k_jsr(0x020066, 0x02006C, 0x0200AC, func_0200AC, 20)) return;
    // $02006C  MOVE.L #$49500003,(A4)
    g_cpu.pc = 0x02006C;
    {
        const uint32_t v = 0x49500003u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020072);
    // $020072  MOVEQ #7,D7
    g_cpu.d[7] = 0x7u;
    m68k_flags_logic<uint32_t>(0x7u);
    m68k_charge(4, 0x020074);
    // $020074  JSR $0200AC
    g_cpu.pc = 0x020074;
    if (m68k_jsr(0x020074, 0x02007A, 0x0200AC, func_0200AC, 20)) return;
    // $02007A  MOVE.L #$4C280003,(A4)
    g_cpu.pc = 0x02007A;
    {
        const uint32_t v = 0x4C280003u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x020080);
    // $020080  MOVEQ #13,D7
    g_cpu.d[7] = 0xDu;
    m68k_flags_logic<uint32_t>(0xDu);
    m68k_charge(4, 0x020082);
    // $020082  JSR $0200AC
    g_cpu.pc = 0x020082;
    if (m68k_jsr(0x020082, 0x020088, 0x0200AC, func_0200AC, 20)) return;
    // $020088  MOVE.L #$50000003,(A4)
    g_cpu.pc = 0x020088;
    {
        const uint32_t v = 0x50000003u;
        m68k_write32(g_cpu.a[4], v);
        m68k_flags_logic<uint32_t>(v);
    }
    m68k_charge(20, 0x02008E);
    // $02008E-$020092  span of 2, 16 cycles
    if (m68k_span_ready(2, 16)) {
        // $02008E  MOVE.W #$802C,D0
        {
            const uint16_t v = 0x802Cu;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        // $020092  MOVE.W #$7F,D7
        {
            const uint16_t v = 0x7Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_span_charge(2, 16, 0x020096);
    } else {
        // $02008E  MOVE.W #$802C,D0
        {
            const uint16_t v = 0x802Cu;
            m68k_set_d16(0, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020092);
        // $020092  MOVE.W #$7F,D7
        {
            const uint16_t v = 0x7Fu;
            m68k_set_d16(7, v);
            m68k_flags_logic<uint16_t>(v);
        }
        m68k_charge(8, 0x020096);
    }
L_020096:
    // $020096  MOVE.W D0,(A3)
    g_cpu.pc = 0x020096;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(g_cpu.a[3], v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x020098);
    // $020098  DBF D7,$020096
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x020096 : 0x02009C);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_020096;
    // $02009C  MOVE.W #$9202,$FF0288
    g_cpu.pc = 0x02009C;
    {
        const uint16_t v = 0x9202u;
        m68k_write16(0x00FF0288u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(20, 0x0200A4);
    // $0200A4  JSR $020418
    g_cpu.pc = 0x0200A4;
    if (m68k_jsr(0x0200A4, 0x0200AA, 0x020418, func_020418, 20)) return;
    // $0200AA  RTS
    m68k_rts(0x0200AA);
    return;
}

void func_0200AC() {  // PutBricks
    // $0200AC  MOVE.W #$A012,D0
    {
        const uint16_t v = 0xA012u;
        m68k_set_d16(0, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(8, 0x0200B0);
L_0200B0:
    // $0200B0  MOVE.W D0,$C00000
    g_cpu.pc = 0x0200B0;
    {
        const uint16_t v = static_cast<uint16_t>(g_cpu.d[0]);
        m68k_write16(0x00C00000u, v);
        m68k_flags_logic<uint16_t>(v);
    }
    m68k_charge(16, 0x0200B6);
    // $0200B6  DBF D7,$0200B0
    m68k_set_d16(7, static_cast<uint16_t>(g_cpu.d[7] - 1));
    m68k_charge(10, static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF ? 0x0200B0 : 0x0200BA);
    if (static_cast<uint16_t>(g_cpu.d[7]) != 0xFFFF) goto L_0200B0;
    // $0200BA  RTS
    m68k_rts(0x0200BA);
    return;
}

void func_0200BC() {  // ShowFrame
    // $0200BC  JSR $02052A
    g_cpu.pc = 0x0200BC;
    if (m68k_jsr(0x0200BC, 0x0200C2, 0x02052A, func_02052A, 20)) return;
    // $0200C2  TST.B $FF0900
    g_cpu.pc = 0x0200C2;
    {
        const uint8_t v = static_cast<uint8_t>(m68k_read8(0x00FF0900u));
        m68k_flags_logic<uint8_t>(v);
    }
    m68k_charge(16, 0x0200C8);
    // $0200C8  BEQ.S $0200D2
    m68k_charge(10, m68k_cc_eq() ? 0x0200D2 : 0x0200CA);
    if (m68k_cc_eq()) goto L_0200D2;
    // $0200CA  JSR $0207E8
    g_cpu.pc = 0x0200CA;
    if (m68k_jsr(0x0200CA, 0x0200D0, 0x0207E8, func_0207E8, 20)) return;
    // $0200D0  RTS
    m68k_rts(0x0200D0);
    return;
L_0200D2:
    // $0200D2  JSR $0200F2
    g_cpu.pc = 0x0200D2;
    if (m68k_jsr(0x0200D2, 0x0200D8, 0x0200F2, func_0200F2, 20)) return;
    // $0200D8  JSR $02017C
    g_cpu.pc = 0x0200D8;
    if (m68k_jsr(0x0200D8, 0x0200DE, 0x02017C, func_02017C, 20)) return;
    // $0200DE  JSR $0201C6
    g_cpu.pc = 0x0200DE;
    if (m68k_jsr(0x0200DE, 0x0200E4, 0x0201C6, func_0201C6, 20)) return;
    // $0200E4  JSR $0202A8
    g_cpu.pc = 0x0200E4;
    if (m68k_jsr(0x0200E4, 0x0200EA, 0x0202A8, func_0202A8, 20)) return;
    // $0200EA  JSR $02030A
    g_cpu.pc = 0x0200EA;
    if (m68k_jsr(0x0200EA, 0x0200F0, 0x02030A, func_02030A, 20)) return;
    // $0200F0  RTS
    m68k_rts(0x0200F0);
    return;
}
