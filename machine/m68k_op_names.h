// Names of the decoded 68000 operations.
#pragma once
#include <cstdint>

#include "machine/m68k_interp.h"

const char* m68k_op_name(uint32_t operation);    // mnemonic stem ("ADD", "Bcc", ...); "?" past the table
bool m68k_op_sized(uint32_t operation);          // the mnemonic takes a .B/.W/.L suffix
