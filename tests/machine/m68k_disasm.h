// Disassembly of decoded 68000 instructions for the interpreter tests' failure messages.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/m68k_interp.h"
#include "machine/m68k_op_names.h"

int m68k_disasm(const M68kDecoded* rec, char* out, size_t out_size);    // "ADD.W D1,(A0)"; length written
