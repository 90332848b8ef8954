#!/usr/bin/env python3
"""Translates the bundled cartridge's 68000 routines into C++ (generated/m68k_routines_*.cpp,
generated/m68k_routines.h, generated/dispatch_table.cpp).

Covers only the instruction forms the cartridge uses; anything else stops the translation.

    tools/m68k_translate.py <build>/cartridge/gridholt.bin <build>/cartridge/gridholt.sym \
        cartridge/translated.txt generated/

Each routine starts at a listed label and covers what is reachable from it without leaving it:
branches stay inside, JMP/BRA to another routine and falling into the next routine are tail
calls, RTS/RTE return. Cycle costs are the 68000's for each form (Bcc and DBcc at their taken
cost, DIVU at 140). A loop that only polls the HV counter gets a descriptor and a pure copy of its
pass: its read tells the runtime when the game is parked in it, and its DBF hands each pass that
goes round again to m68k_hv_poll_repeat, which counts the passes that follow instead of running them.
"""
import os
import sys

FLAT_LOW, FLAT_HIGH = 0x004000, 0x004D8A
HV_LOW, HV_HIGH = 0xC00008, 0xC0000F   # the VDP's HV counter: reads have no side effects
STACK_MODE_SET = 0x003F68      # routine whose A7 load starts the task (guest stack mode on)
STACK_MODE_CLEAR = 0x004088    # routine whose A7 load ends it
FILE_CHARS = 14000

SIZES = {0: ("B", "uint8_t", 1), 1: ("W", "uint16_t", 2), 2: ("L", "uint32_t", 4)}
COND = ["t", "f", "hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"]
COND_NAME = ["RA", "F", "HI", "LS", "CC", "CS", "NE", "EQ", "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"]


class TranslateError(Exception):
    pass


def sx16(v):
    return v - 0x10000 if v & 0x8000 else v


def sx8(v):
    return v - 0x100 if v & 0x80 else v


def u32(v):
    return v & 0xFFFFFFFF


def hexu(v):
    return "0x%08Xu" % u32(v) if u32(v) > 0xFFFF else "0x%Xu" % u32(v)


def reg_name(n):
    return "D%d" % n if n < 8 else ("A7" if n == 15 else "A%d" % (n - 8))


class EA:
    """One effective address with its extension words decoded."""

    def __init__(self, rom, mode, reg, at, size):
        self.mode, self.reg, self.size = mode, reg, size
        self.words = 0
        self.value = None
        self.index = None
        if mode == 5:
            self.disp = sx16(rom.w(at)); self.words = 1
        elif mode == 6:
            self._index(rom.w(at)); self.words = 1
        elif mode == 7:
            if reg == 0:
                self.value = u32(sx16(rom.w(at))); self.words = 1
            elif reg == 1:
                self.value = rom.l(at); self.words = 2
            elif reg == 2:
                self.value = u32(at + sx16(rom.w(at))); self.words = 1
            elif reg == 4:
                if size == 2:
                    self.value = rom.l(at); self.words = 2
                else:
                    self.value = rom.w(at) & (0xFF if size == 0 else 0xFFFF); self.words = 1
            else:
                raise TranslateError("mode 7.%d" % reg)

    def _index(self, ext):
        if ext & 0x0100:
            raise TranslateError("full-format index word")
        self.disp = sx8(ext & 0xFF)
        self.index = ((ext >> 12) & 15, bool(ext & 0x0800))

    def is_reg(self):
        return self.mode in (0, 1)

    def is_imm(self):
        return self.mode == 7 and self.reg == 4

    def is_mem(self):
        return not self.is_reg() and not self.is_imm()

    def text(self):
        m, r = self.mode, self.reg
        if m == 0: return "D%d" % r
        if m == 1: return "A%d" % r
        if m == 2: return "(A%d)" % r
        if m == 3: return "(A%d)+" % r
        if m == 4: return "-(A%d)" % r
        if m == 5: return "%d(A%d)" % (self.disp, r)
        if m == 6:
            n, lng = self.index
            return "%d(A%d,%s.%s)" % (self.disp, r, reg_name(n), "L" if lng else "W")
        if r == 0: return "($%04X).W" % (self.value & 0xFFFF)
        if r == 1: return "$%06X" % self.value
        if r == 2: return "$%06X(PC)" % self.value
        return "#$%X" % self.value

    def step(self):
        return 2 if (self.size == 0 and self.reg == 7) else SIZES[self.size][2]

    def calc_time(self):
        """Effective-address calculation time (byte/word, long)."""
        lng = self.size == 2
        m, r = self.mode, self.reg
        table = {0: (0, 0), 1: (0, 0), 2: (4, 8), 3: (4, 8), 4: (6, 10), 5: (8, 12), 6: (10, 14)}
        if m in table: return table[m][lng]
        return {0: (8, 12), 1: (12, 16), 2: (8, 12), 4: (4, 8)}[r][lng]

    def address(self):
        """(statements before the access, address expression, statements after it)."""
        m, r = self.mode, self.reg
        a = "g_cpu.a[%d]" % r
        if m == 2: return [], a, []
        if m == 3: return [], a, ["%s += %d;" % (a, self.step())]
        # The register moves after the access: an access that yields leaves the instruction undone.
        if m == 4: return [], "%s - %du" % (a, self.step()), ["%s -= %d;" % (a, self.step())]
        if m == 5:
            d = self.disp
            return [], (a if d == 0 else "%s %s %du" % (a, "+" if d > 0 else "-", abs(d))), []
        if m == 6:
            n, lng = self.index
            src = "g_cpu.%s[%d]" % ("d" if n < 8 else "a", n & 7)
            idx = src if lng else "static_cast<uint32_t>(static_cast<int16_t>(%s))" % src
            d = self.disp
            return [], "%s + %s%s" % (a, idx, "" if d == 0 else " %s %du" % ("+" if d > 0 else "-", abs(d))), []
        if m == 7 and r in (0, 1, 2): return [], hexu(self.value), []
        raise TranslateError("no address for " + self.text())

    def read(self, out, name):
        """Appends statements that leave the operand in `name`; returns the C++ type."""
        t = SIZES[self.size][1]
        if self.mode == 0:
            out.append("const %s %s = static_cast<%s>(g_cpu.d[%d]);" % (t, name, t, self.reg) if t != "uint32_t"
                       else "const uint32_t %s = g_cpu.d[%d];" % (name, self.reg))
        elif self.mode == 1:
            out.append("const %s %s = static_cast<%s>(g_cpu.a[%d]);" % (t, name, t, self.reg) if t != "uint32_t"
                       else "const uint32_t %s = g_cpu.a[%d];" % (name, self.reg))
        elif self.is_imm():
            out.append("const %s %s = %s;" % (t, name, hexu(self.value)))
        else:
            pre, addr, post = self.address()
            out.extend(pre)
            fn = {0: "m68k_read8", 1: "m68k_read16", 2: "m68k_read32"}[self.size]
            out.append("const %s %s = static_cast<%s>(%s(%s));" % (t, name, t, fn, addr) if self.size == 0
                       else "const %s %s = %s(%s);" % (t, name, fn, addr))
            out.extend(post)
        return t

    def write(self, out, value):
        if self.mode == 0:
            out.append({0: "m68k_set_d8", 1: "m68k_set_d16"}.get(self.size, "m68k_set_d") + "(%d, %s);" % (self.reg, value)
                       if self.size != 2 else "g_cpu.d[%d] = %s;" % (self.reg, value))
        elif self.mode == 1:
            raise TranslateError("data write to an address register")
        else:
            pre, addr, post = self.address()
            out.extend(pre)
            fn = {0: "m68k_write8", 1: "m68k_write16", 2: "m68k_write32"}[self.size]
            out.append("%s(%s, %s);" % (fn, addr, value))
            out.extend(post)


class Rom:
    def __init__(self, data):
        self.data = data

    def w(self, a):
        return self.data[a] << 8 | self.data[a + 1]

    def l(self, a):
        return self.w(a) << 16 | self.w(a + 2)


class Insn:
    """A decoded instruction: its text, length, cost, flow kind and C++ body."""

    def __init__(self, addr):
        self.addr = addr
        self.length = 2
        self.text = ""
        self.cycles = 0
        self.body = []            # statements of its effects (the charge is added by the emitter)
        self.regonly = False      # touches registers only: may join a span
        self.flow = None          # None, 'bcc', 'bra', 'dbf', 'jsr', 'jsr_dyn', 'jmp', 'jmp_dyn', 'rts', 'rte', 'stop', 'linea'
        self.target = None
        self.cond = None
        self.writes_a7 = False
        self.tests_reg = None     # data register whose value alone sets the flags (CMPI, TST, BTST #n on Dn)
        self.reads_port = None    # (address, data register) of a byte MOVE from an absolute address into Dn
        self.counter = None       # DBF: its counting data register
        self.poll = None          # an HV-counter poll's read or DBF: the loop's top


def decode(rom, addr):
    i = Insn(addr)
    op = rom.w(addr)
    line = op >> 12
    ea_at = addr + 2

    def ea(mode, reg, size, at=None):
        e = EA(rom, mode, reg, ea_at if at is None else at, size)
        return e

    def finish(*eas):
        i.length = 2 + 2 * sum(e.words for e in eas)

    def regonly(*eas):
        i.regonly = all(not e.is_mem() for e in eas)

    size_bits = (op >> 6) & 3

    if op == 0x4E71:
        i.text, i.cycles, i.regonly = "NOP", 4, True
        return i
    if op == 0x4E75:
        i.text, i.cycles, i.flow = "RTS", 16, "rts"
        return i
    if op == 0x4E73:
        i.text, i.cycles, i.flow = "RTE", 20, "rte"
        return i
    if op == 0x4E72:
        i.target = rom.w(addr + 2)
        i.text, i.cycles, i.flow, i.length = "STOP #$%04X" % i.target, 4, "stop", 4
        return i
    if line == 0xA:
        i.text, i.cycles, i.flow, i.target = "DC.W $%04X (line A)" % op, 34, "linea", op
        return i
    if op == 0x46FC:
        v = rom.w(addr + 2)
        i.text, i.cycles, i.length = "MOVE #$%04X,SR" % v, 16, 4
        i.body = ["m68k_move_to_sr_const<0x%04X>();" % v]
        return i

    # ---- line 0: immediates and BTST #n
    if line == 0 and (op & 0x0F00) == 0x0800 and size_bits == 0:
        bit = rom.w(addr + 2) & 0xFF
        d = ea((op >> 3) & 7, op & 7, 2 if (op >> 3) & 7 == 0 else 0, addr + 4)
        finish(d); i.length += 2
        i.text = "BTST #%d,%s" % (bit, d.text())
        if d.mode == 0:
            i.cycles, i.regonly, i.tests_reg = 10, True, d.reg
            i.body = ["m68k_btst(g_cpu.d[%d], %d);" % (d.reg, bit & 31)]
        else:
            i.cycles = 8 + d.calc_time()
            b = []; d.read(b, "v"); b.append("m68k_btst(v, %d);" % (bit & 7)); i.body = b
        return i
    if line == 0 and size_bits != 3 and ((op >> 9) & 7) in (0, 1, 2, 3, 5, 6):
        kind = {0: "ORI", 1: "ANDI", 2: "SUBI", 3: "ADDI", 5: "EORI", 6: "CMPI"}[(op >> 9) & 7]
        size = size_bits
        imm = EA(rom, 7, 4, ea_at, size)
        d = EA(rom, (op >> 3) & 7, op & 7, ea_at + 2 * imm.words, size)
        finish(imm, d)
        sn, t, _ = SIZES[size]
        i.text = "%s.%s %s,%s" % (kind, sn, imm.text(), d.text())
        if d.mode == 1:
            raise TranslateError(i.text)
        lng = size == 2
        if kind == "CMPI":
            i.cycles = (14 if lng else 8) if d.mode == 0 else (12 if lng else 8) + d.calc_time()
        else:
            i.cycles = (16 if lng else 8) if d.mode == 0 else (20 if lng else 12) + d.calc_time()
        regonly(d)
        b = []
        pre, addr_e, post = d.address() if d.is_mem() else ([], None, [])
        if d.is_mem():
            b.extend(pre)
            b.append("const uint32_t ea = %s;" % addr_e)
            fn = {0: "m68k_read8", 1: "m68k_read16", 2: "m68k_read32"}[size]
            b.append("const %s v = static_cast<%s>(%s(ea));" % (t, t, fn))
        else:
            b.append("const %s v = static_cast<%s>(g_cpu.d[%d]);" % (t, t, d.reg))
        k = hexu(imm.value)
        if kind == "CMPI":
            if d.mode == 0:
                i.tests_reg = d.reg
            b.append("m68k_flags_cmp<%s>(v, %s);" % (t, k))
        else:
            if kind == "ADDI": b.append("const %s r = m68k_add<%s>(v, %s);" % (t, t, k))
            elif kind == "SUBI": b.append("const %s r = m68k_sub<%s>(v, %s);" % (t, t, k))
            else:
                opc = {"ORI": "|", "ANDI": "&", "EORI": "^"}[kind]
                b.append("const %s r = static_cast<%s>(v %s %s);" % (t, t, opc, k))
                b.append("m68k_flags_logic<%s>(r);" % t)
            if d.is_mem():
                fn = {0: "m68k_write8", 1: "m68k_write16", 2: "m68k_write32"}[size]
                b.append("%s(ea, r);" % fn)
            else:
                d.write(b, "r")
        if d.is_mem():
            b.extend(post)
        i.body = b
        return i

    # ---- lines 1-3: MOVE, MOVEA
    if line in (1, 2, 3):
        size = {1: 0, 3: 1, 2: 2}[line]
        sn, t, _ = SIZES[size]
        s = EA(rom, (op >> 3) & 7, op & 7, ea_at, size)
        d = EA(rom, (op >> 6) & 7, (op >> 9) & 7, ea_at + 2 * s.words, size)
        finish(s, d)
        b = []
        if d.mode == 1:
            i.text = "MOVEA.%s %s,A%d" % (sn, s.text(), d.reg)
            i.cycles = 4 + s.calc_time()
            s.read(b, "v")
            b.append("m68k_set_a16(%d, v);" % d.reg if size == 1 else "g_cpu.a[%d] = v;" % d.reg)
            i.writes_a7 = d.reg == 7
        else:
            i.text = "MOVE.%s %s,%s" % (sn, s.text(), d.text())
            dst_time = {0: (0, 0), 2: (4, 8), 3: (4, 8), 4: (4, 8), 5: (8, 12), 6: (10, 14)}
            dt = dst_time[d.mode][size == 2] if d.mode in dst_time else {0: (8, 12), 1: (12, 16)}[d.reg][size == 2]
            i.cycles = 4 + s.calc_time() + dt
            s.read(b, "v")
            d.write(b, "v")
            b.append("m68k_flags_logic<%s>(v);" % t)
            if size == 0 and s.mode == 7 and s.reg in (0, 1) and d.mode == 0:
                i.reads_port = (s.value & 0xFFFFFF, d.reg)
        regonly(s, d)
        i.body = b
        return i

    # ---- line 4
    if line == 4:
        mode, reg = (op >> 3) & 7, op & 7
        if (op & 0xF1C0) == 0x41C0:
            s = EA(rom, mode, reg, ea_at, 2)
            finish(s)
            an = (op >> 9) & 7
            i.text = "LEA %s,A%d" % (s.text(), an)
            i.cycles = {2: 4, 5: 8, 6: 12}.get(mode, {0: 8, 1: 12, 2: 8, 3: 12}.get(reg) if mode == 7 else None)
            pre, a, post = s.address()
            i.body = ["g_cpu.a[%d] = %s;" % (an, a)]
            i.regonly = True
            i.writes_a7 = an == 7
            return i
        if (op & 0xFFC0) in (0x4E80, 0x4EC0):
            jsr = (op & 0xFFC0) == 0x4E80
            s = EA(rom, mode, reg, ea_at, 2)
            finish(s)
            i.text = ("JSR " if jsr else "JMP ") + s.text()
            if mode == 2:
                i.cycles = 16 if jsr else 8
                i.flow, i.target = ("jsr_dyn" if jsr else "jmp_dyn"), "g_cpu.a[%d]" % reg
            elif mode == 7 and reg in (0, 1):
                i.cycles = (18 if reg == 0 else 20) if jsr else (10 if reg == 0 else 12)
                i.flow, i.target = ("jsr" if jsr else "jmp"), s.value & 0xFFFFFF
            else:
                raise TranslateError(i.text)
            return i
        if (op & 0xFB80) == 0x4880 and mode not in (0,):
            to_regs = bool(op & 0x0400)
            lng = bool(op & 0x0040)
            if not lng:
                raise TranslateError("MOVEM.W")
            mask = rom.w(addr + 2)
            e = EA(rom, mode, reg, addr + 4, 2)
            finish(e); i.length += 2
            regs = [n for n in range(16) if (mask >> ((15 - n) if mode == 4 else n)) & 1]
            names = "/".join(reg_name(n) for n in regs)
            b = []
            if to_regs:
                i.text = "MOVEM.L %s,%s" % (e.text(), names)
                i.cycles = {2: 12, 3: 12, 5: 16}.get(mode, 16) + 8 * len(regs)
                if mode not in (2, 3, 5):
                    raise TranslateError(i.text)
                pre, a, post = EA(rom, 2 if mode == 3 else mode, reg, addr + 4, 2).address()
                b.append("uint32_t ea = %s;" % a)
                for n in regs:
                    b.append("g_cpu.%s[%d] = m68k_read32(ea);" % ("d" if n < 8 else "a", n & 7))
                    b.append("ea += 4;")
                if mode == 3:
                    b.append("g_cpu.a[%d] = ea;" % reg)
            else:
                i.text = "MOVEM.L %s,%s" % (names, e.text())
                if mode != 4:
                    raise TranslateError(i.text)
                i.cycles = 8 + 8 * len(regs)
                b.append("uint32_t ea = g_cpu.a[%d];" % reg)
                for n in reversed(regs):
                    b.append("ea -= 4;")
                    b.append("m68k_write32(ea, g_cpu.%s[%d]);" % ("d" if n < 8 else "a", n & 7))
                b.append("g_cpu.a[%d] = ea;" % reg)
            i.body = b
            return i
        if (op & 0xFFF8) in (0x4880, 0x48C0):
            lng = (op & 0xFFF8) == 0x48C0
            i.text = "EXT.%s D%d" % ("L" if lng else "W", reg)
            i.cycles, i.regonly = 4, True
            if lng:
                i.body = ["g_cpu.d[%d] = static_cast<uint32_t>(static_cast<int16_t>(g_cpu.d[%d]));" % (reg, reg),
                          "m68k_flags_logic<uint32_t>(g_cpu.d[%d]);" % reg]
            else:
                i.body = ["m68k_set_d16(%d, static_cast<uint16_t>(static_cast<int8_t>(g_cpu.d[%d])));" % (reg, reg),
                          "m68k_flags_logic<uint16_t>(static_cast<uint16_t>(g_cpu.d[%d]));" % reg]
            return i
        if (op & 0xFFF8) == 0x4840:
            i.text, i.cycles, i.regonly = "SWAP D%d" % reg, 4, True
            i.body = ["g_cpu.d[%d] = g_cpu.d[%d] << 16 | g_cpu.d[%d] >> 16;" % (reg, reg, reg),
                      "m68k_flags_logic<uint32_t>(g_cpu.d[%d]);" % reg]
            return i
        if size_bits != 3 and (op & 0xFF00) in (0x4200, 0x4400, 0x4600, 0x4A00):
            kind = {0x4200: "CLR", 0x4400: "NEG", 0x4600: "NOT", 0x4A00: "TST"}[op & 0xFF00]
            size = size_bits
            sn, t, _ = SIZES[size]
            d = EA(rom, mode, reg, ea_at, size)
            finish(d)
            i.text = "%s.%s %s" % (kind, sn, d.text())
            lng = size == 2
            if kind == "TST":
                i.cycles = 4 + d.calc_time()
                if d.mode == 0:
                    i.tests_reg = d.reg
            elif d.mode == 0:
                i.cycles = 6 if lng else 4
            else:
                i.cycles = (12 if lng else 8) + d.calc_time()
            regonly(d)
            b = []
            if kind == "TST":
                d.read(b, "v"); b.append("m68k_flags_logic<%s>(v);" % t)
            elif kind == "CLR":
                if d.is_mem() and size != 0:
                    # CLR reads its operand before writing zero; the exemplars' byte form only writes.
                    pre, a, post = d.address()
                    b.extend(pre)
                    b.append("const uint32_t ea = %s;" % a)
                    b.append("%s(ea);" % {1: "m68k_read16", 2: "m68k_read32"}[size])
                    b.append("%s(ea, 0);" % {1: "m68k_write16", 2: "m68k_write32"}[size])
                    b.extend(post)
                else:
                    d.write(b, "0")
                b.append("m68k_flags_logic<%s>(0);" % t)
            else:
                if d.is_mem():
                    pre, a, post = d.address()
                    b.extend(pre)
                    b.append("const uint32_t ea = %s;" % a)
                    fn = {0: "m68k_read8", 1: "m68k_read16", 2: "m68k_read32"}[size]
                    b.append("const %s v = static_cast<%s>(%s(ea));" % (t, t, fn))
                else:
                    d.read(b, "v")
                if kind == "NEG":
                    b.append("const %s r = m68k_sub<%s>(0, v);" % (t, t))
                else:
                    b.append("const %s r = static_cast<%s>(~v);" % (t, t))
                    b.append("m68k_flags_logic<%s>(r);" % t)
                if d.is_mem():
                    b.append("%s(ea, r);" % {0: "m68k_write8", 1: "m68k_write16", 2: "m68k_write32"}[size])
                    b.extend(post)
                else:
                    d.write(b, "r")
            i.body = b
            return i
        raise TranslateError("line 4 opcode $%04X" % op)

    # ---- line 5: ADDQ, SUBQ, DBcc
    if line == 5:
        mode, reg = (op >> 3) & 7, op & 7
        if size_bits == 3 and mode == 1:
            if (op >> 8) & 15 != 1:
                raise TranslateError("DBcc other than DBF")
            i.target = u32(addr + 2 + sx16(rom.w(addr + 2))) & 0xFFFFFF
            i.text, i.cycles, i.flow, i.length = "DBF D%d,$%06X" % (reg, i.target), 10, "dbf", 4
            i.counter = reg
            i.body = ["m68k_set_d16(%d, static_cast<uint16_t>(g_cpu.d[%d] - 1));" % (reg, reg)]
            i.cond = "static_cast<uint16_t>(g_cpu.d[%d]) != 0xFFFF" % reg
            return i
        if size_bits == 3:
            raise TranslateError("Scc")
        q = (op >> 9) & 7 or 8
        sub = bool(op & 0x0100)
        size = size_bits
        sn, t, _ = SIZES[size]
        d = EA(rom, mode, reg, ea_at, size)
        finish(d)
        i.text = "%s.%s #%d,%s" % ("SUBQ" if sub else "ADDQ", sn, q, d.text())
        regonly(d)
        b = []
        if d.mode == 1:
            i.cycles = 8
            b.append("g_cpu.a[%d] %s= %d;" % (reg, "-" if sub else "+", q))
            i.writes_a7 = reg == 7
        else:
            i.cycles = (8 if size == 2 else 4) if d.mode == 0 else (12 if size == 2 else 8) + d.calc_time()
            if d.is_mem():
                pre, a, post = d.address()
                b.extend(pre)
                b.append("const uint32_t ea = %s;" % a)
                fn = {0: "m68k_read8", 1: "m68k_read16", 2: "m68k_read32"}[size]
                b.append("const %s v = static_cast<%s>(%s(ea));" % (t, t, fn))
            else:
                d.read(b, "v")
            b.append("const %s r = m68k_%s<%s>(v, %d);" % (t, "sub" if sub else "add", t, q))
            if d.is_mem():
                b.append("%s(ea, r);" % {0: "m68k_write8", 1: "m68k_write16", 2: "m68k_write32"}[size])
                b.extend(post)
            else:
                d.write(b, "r")
        i.body = b
        return i

    # ---- line 6: branches
    if line == 6:
        cc = (op >> 8) & 15
        disp = op & 0xFF
        if disp == 0:
            disp = sx16(rom.w(addr + 2)); i.length = 4; suffix = ".W"
        elif disp == 0xFF:
            # The 68000 has no long form: $FF is -1, an odd target that raises an address error.
            raise TranslateError("branch to an odd address")
        else:
            disp = sx8(disp); suffix = ".S"
        i.target = (addr + 2 + disp) & 0xFFFFFF
        if cc == 1:
            i.text, i.cycles, i.flow = "BSR%s $%06X" % (suffix, i.target), 18, "jsr"
        elif cc == 0:
            i.text, i.cycles, i.flow = "BRA%s $%06X" % (suffix, i.target), 10, "bra"
        else:
            i.text, i.cycles, i.flow = "B%s%s $%06X" % (COND_NAME[cc], suffix, i.target), 10, "bcc"
            i.cond = "m68k_cc_%s()" % COND[cc]
        return i

    # ---- line 7: MOVEQ
    if line == 7 and not op & 0x0100:
        reg = (op >> 9) & 7
        v = u32(sx8(op & 0xFF))
        i.text, i.cycles, i.regonly = "MOVEQ #%d,D%d" % (sx8(op & 0xFF), reg), 4, True
        i.body = ["g_cpu.d[%d] = %s;" % (reg, hexu(v)), "m68k_flags_logic<uint32_t>(%s);" % hexu(v)]
        return i

    # ---- line 8: DIVU, OR; line 9/D: SUB/ADD(A); line B: CMP(A), EOR; line C: AND
    if line in (8, 9, 0xB, 0xC, 0xD):
        dn = (op >> 9) & 7
        mode, reg = (op >> 3) & 7, op & 7
        opmode = (op >> 6) & 7
        if line == 8 and opmode == 3:
            s = EA(rom, mode, reg, ea_at, 1)
            finish(s)
            i.text, i.cycles = "DIVU.W %s,D%d" % (s.text(), dn), 140
            b = []
            s.read(b, "divisor")
            b.append("m68k_divu(0x%06X, %d, divisor);" % (addr, dn))
            i.body = b
            return i
        if opmode in (3, 7) and line in (9, 0xB, 0xD):
            size = 1 if opmode == 3 else 2
            s = EA(rom, mode, reg, ea_at, size)
            finish(s)
            kind = {9: "SUBA", 0xB: "CMPA", 0xD: "ADDA"}[line]
            i.text = "%s.%s %s,A%d" % (kind, "W" if size == 1 else "L", s.text(), dn)
            if kind == "CMPA":
                i.cycles = 6 + s.calc_time()
            elif size == 1:
                i.cycles = 8 + s.calc_time()
            else:
                i.cycles = (8 if not s.is_mem() else 6) + s.calc_time()
            regonly(s)
            b = []
            s.read(b, "v")
            val = "static_cast<uint32_t>(static_cast<int16_t>(v))" if size == 1 else "v"
            if kind == "CMPA":
                b.append("m68k_flags_cmp<uint32_t>(g_cpu.a[%d], %s);" % (dn, val))
            else:
                b.append("g_cpu.a[%d] %s= %s;" % (dn, "+" if kind == "ADDA" else "-", val))
                i.writes_a7 = dn == 7
            i.body = b
            return i
        size = opmode & 3
        if size == 3:
            raise TranslateError("opcode $%04X" % op)
        sn, t, _ = SIZES[size]
        to_mem = bool(opmode & 4)
        kind = {8: "OR", 9: "SUB", 0xB: "CMP", 0xC: "AND", 0xD: "ADD"}[line]
        if line == 0xB and to_mem:
            kind = "EOR"
        e = EA(rom, mode, reg, ea_at, size)
        finish(e)
        lng = size == 2
        b = []
        if not to_mem:
            i.text = "%s.%s %s,D%d" % (kind, sn, e.text(), dn)
            if kind == "CMP":
                i.cycles = (6 if lng else 4) + e.calc_time()
            else:
                i.cycles = ((8 if not e.is_mem() else 6) if lng else 4) + e.calc_time()
            regonly(e)
            e.read(b, "s")
            b.append("const %s d = static_cast<%s>(g_cpu.d[%d]);" % (t, t, dn))
            if kind == "CMP":
                b.append("m68k_flags_cmp<%s>(d, s);" % t)
            elif kind in ("ADD", "SUB"):
                b.append("m68k_set_d<%s>(%d, m68k_%s<%s>(d, s));" % (t, dn, kind.lower(), t))
            else:
                b.append("const %s r = static_cast<%s>(d %s s);" % (t, t, {"OR": "|", "AND": "&"}[kind]))
                b.append("m68k_set_d<%s>(%d, r);" % (t, dn))
                b.append("m68k_flags_logic<%s>(r);" % t)
        else:
            i.text = "%s.%s D%d,%s" % (kind, sn, dn, e.text())
            if e.mode == 0:
                if kind != "EOR":
                    raise TranslateError(i.text)
                i.cycles = 8 if lng else 4
                i.regonly = True
                b.append("const %s s = static_cast<%s>(g_cpu.d[%d]);" % (t, t, dn))
                b.append("const %s r = static_cast<%s>(static_cast<%s>(g_cpu.d[%d]) ^ s);" % (t, t, t, e.reg))
                b.append("m68k_set_d<%s>(%d, r);" % (t, e.reg))
                b.append("m68k_flags_logic<%s>(r);" % t)
            else:
                i.cycles = (12 if lng else 8) + e.calc_time()
                pre, a, post = e.address()
                b.extend(pre)
                b.append("const uint32_t ea = %s;" % a)
                fn = {0: "m68k_read8", 1: "m68k_read16", 2: "m68k_read32"}[size]
                b.append("const %s d = static_cast<%s>(%s(ea));" % (t, t, fn))
                b.append("const %s s = static_cast<%s>(g_cpu.d[%d]);" % (t, t, dn))
                if kind in ("ADD", "SUB"):
                    b.append("const %s r = m68k_%s<%s>(d, s);" % (t, kind.lower(), t))
                else:
                    b.append("const %s r = static_cast<%s>(d %s s);" % (t, t, {"OR": "|", "AND": "&", "EOR": "^"}[kind]))
                    b.append("m68k_flags_logic<%s>(r);" % t)
                b.append("%s(ea, r);" % {0: "m68k_write8", 1: "m68k_write16", 2: "m68k_write32"}[size])
                b.extend(post)
        i.body = b
        return i

    # ---- line E: shifts of a data register by an immediate count
    if line == 0xE and size_bits != 3 and not op & 0x20:
        kind = (op >> 3) & 3
        left = bool(op & 0x0100)
        n = (op >> 9) & 7 or 8
        reg = op & 7
        size = size_bits
        sn, t, _ = SIZES[size]
        name = {0: "AS", 1: "LS"}.get(kind)
        if name is None:
            raise TranslateError("rotate")
        i.text = "%s%s.%s #%d,D%d" % (name, "L" if left else "R", sn, n, reg)
        i.cycles = (8 if size == 2 else 6) + 2 * n
        i.regonly = True
        fn = "m68k_%s%s" % (name.lower(), "l" if left else "r")
        i.body = ["m68k_set_d<%s>(%d, %s<%s>(static_cast<%s>(g_cpu.d[%d]), %d));" % (t, reg, fn, t, t, reg, n)]
        return i

    raise TranslateError("opcode $%04X at $%06X" % (op, addr))


class Routine:
    def __init__(self, addr, name):
        self.addr, self.name = addr, name
        self.insns = {}
        self.labels = set()


def explore(rom, routine, entries):
    """Decodes every instruction reachable inside the routine."""
    work = [routine.addr]
    while work:
        a = work.pop()
        while a not in routine.insns:
            if a != routine.addr and a in entries:
                break                                  # falling into the next routine
            i = decode(rom, a)
            routine.insns[a] = i
            nxt = a + i.length
            flat = FLAT_LOW <= a < FLAT_HIGH
            if i.flow in ("rts", "rte", "jmp", "jmp_dyn", "linea"):
                break
            if i.flow == "bra":
                if i.target in entries and i.target != routine.addr:
                    break
                routine.labels.add(i.target)
                a = i.target
                continue
            if i.flow in ("bcc", "dbf"):
                if i.target in entries and i.target != routine.addr:
                    raise TranslateError("conditional branch out of $%06X" % routine.addr)
                routine.labels.add(i.target)
                work.append(i.target)
            if i.flow == "jsr" and flat:
                break                                  # a flat-capable JSR ends its routine
            a = nxt


def func(addr):
    return "func_%06X" % addr


def hv_poll(routine, dbf, entries):
    """The loop a DBF closes when all it does is poll the HV counter: at its top one byte read of
    the counter into a data register, then flag tests of that register only, exits out of the loop
    and the DBF on another register, entered only at its top. Every pass that goes round again
    leaves the same registers and flags, so the runtime may count further passes instead of
    running them. Returns the loop's instructions."""
    top = dbf.target
    if not top < dbf.addr or routine.addr in range(top + 1, dbf.addr + 1):
        return None
    body, a = [], top
    while a < dbf.addr:
        i = routine.insns.get(a)
        if i is None or (a != top and (a in routine.labels or a in entries)):
            return None
        body.append(i)
        a += i.length
    if a != dbf.addr or dbf.addr in routine.labels or not body[0].reads_port:
        return None
    port, reg = body[0].reads_port
    if not HV_LOW <= port <= HV_HIGH or reg == dbf.counter:
        return None
    for i in body[1:]:
        if i.tests_reg == reg or (i.flow == "bcc" and not top <= i.target <= dbf.addr):
            continue
        return None
    return body + [dbf]


def poll_name(top):
    return "k_poll_%06X" % top


def emit_poll(loop):
    """The descriptor of an HV-counter poll and the copy of its pass the runtime evaluates: the
    read's effects with the counter reading `port_value`, the tests, exits and the DBF."""
    read, top = loop[0], loop[0].addr
    port, reg = read.reads_port
    out = ["namespace {", "",
           "// The pass of the poll at $%06X with the counter reading `port_value`: true when it goes round." % top,
           "bool poll_pass_%06X(uint32_t port_value) {" % top]
    for i in loop:
        out.append("    // $%06X  %s" % (i.addr, i.text))
        if i is read:
            out.append("    m68k_set_d8(%d, port_value);" % reg)
            out.append("    m68k_flags_logic<uint8_t>(static_cast<uint8_t>(port_value));")
        elif i.flow == "bcc":
            out.append("    if (%s) return false;" % i.cond)
        elif i.flow == "dbf":
            out.extend("    " + b for b in i.body)
            out.append("    return %s;" % i.cond)
        else:
            out.append("    {")
            out.extend("        " + b for b in i.body)
            out.append("    }")
    out.append("}")
    out.append("")
    out.append("const HvPoll %s = {0x%06X, 0x%06Xu, %d, %d, %d, %d, poll_pass_%06X};" % (
        poll_name(top), top, port, reg, loop[-1].counter, len(loop), sum(i.cycles for i in loop), top))
    out.append("")
    out.append("}  // namespace")
    out.append("")
    return out


def yields_inside(i):
    """True for an instruction whose bus accesses or SR store may give control back."""
    if i.flow in ("jsr", "jsr_dyn"):
        return True
    if i.flow is not None:
        return False
    return any(k in b for b in i.body for k in ("m68k_read", "m68k_poll_read", "m68k_write", "m68k_move_to_sr"))


def emit_insn(i, entries, routine, out, ind, charge=True):
    """Appends the C++ block of one instruction."""
    p = " " * ind
    out.append("%s// $%06X  %s" % (p, i.addr, i.text))
    nxt = (i.addr + i.length) & 0xFFFFFF
    flat = FLAT_LOW <= i.addr < FLAT_HIGH
    f = i.flow
    if yields_inside(i):
        # A yield inside this instruction leaves it undone: the game continues at its address.
        out.append("%sg_cpu.pc = 0x%06X;" % (p, i.addr))
    if f is None:
        body = list(i.body)
        if i.writes_a7 and routine.addr == STACK_MODE_SET:
            body.append("g_guest_stack_mode = 1;")
        if i.writes_a7 and routine.addr == STACK_MODE_CLEAR:
            body.append("g_guest_stack_mode = 0;")
        needs_block = any(s.startswith(("const ", "uint32_t ")) for s in body)
        if needs_block:
            out.append(p + "{")
            out.extend(p + "    " + s for s in body)
            out.append(p + "}")
        else:
            out.extend(p + s for s in body)
        if charge:
            out.append("%sm68k_charge(%d, 0x%06X);" % (p, i.cycles, nxt))
        return
    if f == "stop":
        out.append("%sm68k_wait_vint<0x%04X, 0x%06X>();" % (p, i.target, nxt))
    elif f == "linea":
        out.append("%sm68k_line_a(0x%06X, 0x%04X);" % (p, i.addr, i.target))
    elif f == "rts":
        out.append("%sm68k_%srts(0x%06X);" % (p, "flat_" if flat else "", i.addr))
        out.append(p + "return;")
    elif f == "rte":
        out.append(p + "m68k_rte();")
        out.append(p + "return;")
    elif f == "jsr" and flat:
        if i.target not in entries or nxt not in entries:
            raise TranslateError("flat JSR at $%06X needs routines at its target and return" % i.addr)
        out.append("%sm68k_flat_jsr(0x%06X, 0x%06X, 0x%06X, %s, %s, %d);" % (
            p, i.addr, nxt, i.target, func(i.target), func(nxt), i.cycles))
        out.append(p + "return;")
    elif f == "jsr":
        if i.target in entries:
            out.append("%sif (m68k_jsr(0x%06X, 0x%06X, 0x%06X, %s, %d)) return;" % (
                p, i.addr, nxt, i.target, func(i.target), i.cycles))
        else:
            out.append("%sif (m68k_jsr_dynamic(0x%06X, 0x%06X, 0x%06X, %d)) return;" % (p, i.addr, nxt, i.target, i.cycles))
    elif f == "jsr_dyn":
        out.append("%sif (m68k_jsr_dynamic(0x%06X, 0x%06X, %s, %d)) return;" % (p, i.addr, nxt, i.target, i.cycles))
    elif f in ("jmp", "bra"):
        out.append("%sm68k_charge(%d, 0x%06X);" % (p, i.cycles, i.target))
        if f == "bra" and (i.target not in entries or i.target == routine.addr) and i.target in routine.insns:
            out.append("%sgoto L_%06X;" % (p, i.target))
        elif i.target in entries:
            out.append("%sm68k_tail(0x%06X, %s);" % (p, i.target, func(i.target)))
            out.append(p + "return;")
        else:
            out.append("%sm68k_tail_addr(0x%06X);" % (p, i.target))
            out.append(p + "return;")
    elif f == "jmp_dyn":
        out.append("%sm68k_charge(%d, %s & 0xFFFFFFu);" % (p, i.cycles, i.target))
        out.append("%sm68k_tail_addr(%s);" % (p, i.target))
        out.append(p + "return;")
    elif f == "bcc":
        out.append("%sm68k_charge(%d, %s ? 0x%06X : 0x%06X);" % (p, i.cycles, i.cond, i.target, nxt))
        out.append("%sif (%s) goto L_%06X;" % (p, i.cond, i.target))
    elif f == "dbf":
        out.extend(p + s for s in i.body)
        out.append("%sm68k_charge(%d, %s ? 0x%06X : 0x%06X);" % (p, i.cycles, i.cond, i.target, nxt))
        if i.poll:
            out.append("%sif (%s) {" % (p, i.cond))
            out.append("%s    m68k_hv_poll_repeat(%s);" % (p, poll_name(i.poll)))
            out.append("%s    goto L_%06X;" % (p, i.target))
            out.append(p + "}")
        else:
            out.append("%sif (%s) goto L_%06X;" % (p, i.cond, i.target))
    else:
        raise TranslateError(f)


def emit_routine(routine, entries):
    out = []
    for i in list(routine.insns.values()):
        loop = hv_poll(routine, i, entries) if i.flow == "dbf" else None
        if loop:
            out.extend(emit_poll(loop))
            i.poll = loop[0].poll = loop[0].addr
            call = "m68k_read8(0x%08Xu)" % loop[0].reads_port[0]
            loop[0].body = [b.replace(call, "m68k_poll_read8(%s)" % poll_name(loop[0].addr)) for b in loop[0].body]
    out.append("void %s() {  // %s" % (func(routine.addr), routine.name))
    addrs = sorted(routine.insns)
    k = 0
    while k < len(addrs):
        i = routine.insns[addrs[k]]
        if i.addr in routine.labels:
            out.append("L_%06X:" % i.addr)
        # A span: consecutive register-only instructions, no label inside, at most five.
        run = [i]
        while (i.regonly and len(run) < 5 and k + len(run) < len(addrs)):
            j = routine.insns[addrs[k + len(run)]]
            if not j.regonly or j.addr in routine.labels or j.addr != run[-1].addr + run[-1].length:
                break
            run.append(j)
        if i.regonly and len(run) >= 2:
            n, cyc = len(run), sum(j.cycles for j in run)
            out.append("    // $%06X-$%06X  span of %d, %d cycles" % (run[0].addr, run[-1].addr, n, cyc))
            out.append("    if (m68k_span_ready(%d, %d)) {" % (n, cyc))
            for j in run:
                emit_insn(j, entries, routine, out, 8, charge=False)
            out.append("        m68k_span_charge(%d, %d, 0x%06X);" % (n, cyc, run[-1].addr + run[-1].length))
            out.append("    } else {")
            for j in run:
                emit_insn(j, entries, routine, out, 8)
            out.append("    }")
            k += n
            last = run[-1]
        else:
            emit_insn(i, entries, routine, out, 4)
            k += 1
            last = i
        nxt = last.addr + last.length
        ends = last.flow in ("rts", "rte", "jmp", "jmp_dyn", "bra", "linea") or (
            last.flow == "jsr" and FLAT_LOW <= last.addr < FLAT_HIGH)
        if not ends and (k >= len(addrs) or addrs[k] != nxt):
            if nxt in entries and nxt != routine.addr:
                out.append("    // falls into $%06X" % nxt)
                out.append("    m68k_tail(0x%06X, %s);" % (nxt, func(nxt)))
                out.append("    return;")
            elif nxt in routine.insns:
                out.append("    goto L_%06X;" % nxt)
                routine.labels.add(nxt)
            else:
                raise TranslateError("$%06X runs off its routine" % nxt)
    out.append("}")
    return out


HEADER = """// Translated 68000 routines of the bundled cartridge (tools/m68k_translate.py). Do not edit.
"""


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    rom = Rom(open(argv[1], "rb").read())
    symbols = {}
    for line in open(argv[2]):
        parts = line.split()
        if len(parts) == 3 and parts[1] in "tT":
            symbols[parts[2]] = int(parts[0], 16)
    names = [l.split("#")[0].strip() for l in open(argv[3])]
    names = [n for n in names if n]
    entries = {}
    for n in names:
        if n not in symbols:
            raise TranslateError("no symbol " + n)
        entries[symbols[n]] = n
    routines = []
    for addr in sorted(entries):
        r = Routine(addr, entries[addr])
        explore(rom, r, entries)
        routines.append(r)
    bodies = [emit_routine(r, entries) for r in routines]

    outdir = argv[4]
    for old in os.listdir(outdir):
        if old.startswith("m68k_routines_") and old.endswith(".cpp"):
            os.remove(os.path.join(outdir, old))
    groups, cur, size = [], [], 0
    for r, b in zip(routines, bodies):
        text = "\n".join(b) + "\n"
        if cur and size + len(text) > FILE_CHARS:
            groups.append(cur); cur, size = [], 0
        cur.append((r, text)); size += len(text)
    if cur:
        groups.append(cur)
    for g in groups:
        first, last = g[0][0].addr, g[-1][0].addr
        path = os.path.join(outdir, "m68k_routines_%06X.cpp" % first)
        with open(path, "w") as f:
            f.write(HEADER)
            f.write("// Routines $%06X-$%06X.\n" % (first, last))
            f.write('#include "generated/m68k_routines.h"\n#include "generated/routine_ops.h"\n\n')
            f.write("\n".join(t for _, t in g))
    with open(os.path.join(outdir, "m68k_routines.h"), "w") as f:
        f.write(HEADER)
        f.write("#pragma once\n\n")
        for r in routines:
            f.write("void %s();%s// %s\n" % (func(r.addr), " " * 8, r.name))
    # The cycles each instruction's translation charges: the floor charges the same when it runs them.
    costs = {}
    for r in routines:
        for a, i in r.insns.items():
            costs[a] = i.cycles
    with open(os.path.join(outdir, "m68k_cycle_table.cpp"), "w") as f:
        f.write("// Cycles charged by the translation of each instruction, by guest address (tools/m68k_translate.py).\n")
        f.write("// Do not edit.\n")
        f.write('#include <iterator>\n\n#include "machine/cycle_table.h"\n\n')
        f.write("extern const CycleRow k_m68k_cycles[] = {\n")
        for a in sorted(costs):
            f.write("    {0x%06X, %d},\n" % (a, costs[a]))
        f.write("};\n")
        f.write("extern const uint32_t k_m68k_cycle_rows = static_cast<uint32_t>(std::size(k_m68k_cycles));\n")
    with open(os.path.join(outdir, "dispatch_table.cpp"), "w") as f:
        f.write("// Dispatch table of the translated routines, sorted by guest address and ended by an all-zero row\n")
        f.write("// (tools/m68k_translate.py). Do not edit.\n")
        f.write('#include <iterator>\n\n#include "generated/m68k_routines.h"\n#include "machine/dispatch.h"\n\n')
        f.write("extern const DispatchRow s_dispatch_table[] = {\n")
        for r in routines:
            f.write("    {0x%06X, 0, %s},%s// %s\n" % (r.addr, func(r.addr), " " * 4, r.name))
        f.write("    {0, 0, nullptr},\n};\n")
        f.write("extern const uint32_t s_dispatch_table_rows = static_cast<uint32_t>(std::size(s_dispatch_table));\n")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except TranslateError as e:
        sys.stderr.write("[translate] %s\n" % e)
        sys.exit(1)
