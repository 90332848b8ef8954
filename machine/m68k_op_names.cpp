// Names of the decoded 68000 operations, for reports and the decode table's conflict message.
#include "machine/m68k_op_names.h"

namespace {

// Turns a decoded operation number into its mnemonic stem and tells whether a size suffix follows.
// The number indexes one constant table directly, and both lookups compare it with kOpCount first,
// so a number past the end gives "?" and no suffix instead of a read beyond the array.
struct OpText {
    const char* name;
    bool sized;             // takes a .B/.W/.L suffix
};

// Row order must match the operation numbers. Names may repeat, since forms such as MOVE have rows
// with and without a suffix; "DB", "S" and "B" stop before the condition code.
constexpr OpText kOpText[] = {
    {"DC.W", false},
    {"ORI", false}, {"ORI", false}, {"ORI", true}, {"ANDI", false}, {"ANDI", false}, {"ANDI", true},
    {"SUBI", true}, {"ADDI", true}, {"EORI", false}, {"EORI", false}, {"EORI", true}, {"CMPI", true},
    {"BTST", true}, {"BCHG", true}, {"BCLR", true}, {"BSET", true}, {"MOVEP", true},
    {"MOVE", true}, {"MOVEA", true},
    {"ILLEGAL", false}, {"RESET", false}, {"STOP", false}, {"NOP", false}, {"RTE", false}, {"RTS", false},
    {"TRAPV", false}, {"RTR", false}, {"MOVEC", false}, {"TRAP", false}, {"LINK", false}, {"UNLK", false},
    {"MOVE", false}, {"MOVE", false}, {"JSR", false}, {"JMP", false}, {"LEA", false}, {"CHK", true},
    {"MOVE", false}, {"MOVE", false}, {"MOVE", false}, {"MOVE", false}, {"EXT", true}, {"MOVEM", true},
    {"SWAP", false}, {"PEA", false}, {"NBCD", false}, {"TAS", false}, {"TST", true}, {"NEGX", true},
    {"CLR", true}, {"NEG", true}, {"NOT", true},
    {"DB", false}, {"S", false}, {"ADDQ", true}, {"SUBQ", true},
    {"BRA", false}, {"BSR", false}, {"B", false},
    {"MOVEQ", false},
    {"DIVU", false}, {"DIVS", false}, {"SBCD", false}, {"OR", true},
    {"SUBA", true}, {"SUBX", true}, {"SUB", true},
    {"LINEA", false},
    {"CMPA", true}, {"CMPM", true}, {"EOR", true}, {"CMP", true},
    {"MULU", false}, {"MULS", false}, {"ABCD", false}, {"EXG", false}, {"AND", true},
    {"ADDA", true}, {"ADDX", true}, {"ADD", true},
    {"ASL", true}, {"ASR", true}, {"LSL", true}, {"LSR", true}, {"ROXL", true}, {"ROXR", true},
    {"ROL", true}, {"ROR", true},
    {"LINEF", false},
};
// Catches a missing or surplus row at build time, but not two rows swapped.
static_assert(sizeof(kOpText) / sizeof(kOpText[0]) == kOpCount);

}  // namespace

const char* m68k_op_name(uint32_t operation) {
    return operation < kOpCount ? kOpText[operation].name : "?";
}

bool m68k_op_sized(uint32_t operation) { return operation < kOpCount && kOpText[operation].sized; }
