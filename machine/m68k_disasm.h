// Disassembly of decoded 68000 instructions for reports and diagnostics.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/m68k_interp.h"

const char* m68k_op_name(uint32_t operation);                           // mnemonic stem ("ADD", "Bcc", ...)
int m68k_disasm(const M68kDecoded* rec, char* out, size_t out_size);    // "ADD.W D1,(A0)"; length written
