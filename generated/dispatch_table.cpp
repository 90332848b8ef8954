// Dispatch table of the translated routines, sorted by guest address and ended by an all-zero row
// (tools/m68k_translate.py). Do not edit.
#include <iterator>

#include "generated/m68k_routines.h"
#include "machine/dispatch.h"

extern const DispatchRow s_dispatch_table[] = {
    {0x000080, 0, func_000080},    // WaitVintFall
    {0x000082, 0, func_000082},    // WaitVint2
    {0x00008A, 0, func_00008A},    // WaitVint3
    {0x000092, 0, func_000092},    // WaitVint4
    {0x00009A, 0, func_00009A},    // WaitVint
    {0x000200, 0, func_000200},    // Entry
    {0x00028C, 0, func_00028C},    // Init
    {0x00043A, 0, func_00043A},    // ClearLongs
    {0x000DF0, 0, func_000DF0},    // InitVars
    {0x000E28, 0, func_000E28},    // BumpPlc
    {0x000E44, 0, func_000E44},    // MainLoop
    {0x001000, 0, func_001000},    // ReadPad
    {0x001040, 0, func_001040},    // FrameWork
    {0x0010C4, 0, func_0010C4},    // ObjectUpdate
    {0x001108, 0, func_001108},    // VdpUpdate
    {0x00112C, 0, func_00112C},    // BlitWords
    {0x001144, 0, func_001144},    // RunScenario
    {0x001164, 0, func_001164},    // ScNone
    {0x002000, 0, func_002000},    // ScWaits
    {0x00201E, 0, func_00201E},    // ScStatus
    {0x002042, 0, func_002042},    // ScMailbox
    {0x00208E, 0, func_00208E},    // ScStack
    {0x00209E, 0, func_00209E},    // PushExtra
    {0x0020A2, 0, func_0020A2},    // ScRamCode
    {0x0020FA, 0, func_0020FA},    // ScUClean
    {0x002108, 0, func_002108},    // ScUPop
    {0x002116, 0, func_002116},    // ScURefused
    {0x002124, 0, func_002124},    // ScUInterior
    {0x00213C, 0, func_00213C},    // ScUBraw
    {0x00214A, 0, func_00214A},    // ScSetHandler
    {0x002152, 0, func_002152},    // ScLineA
    {0x002158, 0, func_002158},    // ScDiv0
    {0x002164, 0, func_002164},    // ScRecurse
    {0x00216C, 0, func_00216C},    // Recurse
    {0x002176, 0, func_002176},    // TailSelf
    {0x00217C, 0, func_00217C},    // RegLoop
    {0x002180, 0, func_002180},    // BusLoop
    {0x002188, 0, func_002188},    // MailboxLoop
    {0x003F68, 0, func_003F68},    // TaskSwitch
    {0x004000, 0, func_004000},    // TaskTick
    {0x004088, 0, func_004088},    // TaskReturn
    {0x004406, 0, func_004406},    // TaskEntry
    {0x004416, 0, func_004416},    // TaskResume
    {0x0048F2, 0, func_0048F2},    // TaskDivide
    {0x004B00, 0, func_004B00},    // TaskFinish
    {0x004D80, 0, func_004D80},    // TaskLast
    {0x004D8A, 0, func_004D8A},    // TaskAfter
    {0x0148CA, 0, func_0148CA},    // PlcUpdate
    {0x014B0C, 0, func_014B0C},    // PlcStep
    {0x014BD0, 0, func_014BD0},    // PlcCheck
    {0x01640A, 0, func_01640A},    // Combine
    {0x016450, 0, func_016450},    // Z80Load
    {0x016A16, 0, func_016A16},    // StateMix
    {0x01AC72, 0, func_01AC72},    // VintHandler
    {0x01ACB2, 0, func_01ACB2},    // HintHandler
    {0x01B09E, 0, func_01B09E},    // CallA0
    {0x01B0A2, 0, func_01B0A2},    // VintWork
    {0x01B0BA, 0, func_01B0BA},    // VintScenario
    {0x01CAF8, 0, func_01CAF8},    // Collide
    {0x01CB76, 0, func_01CB76},    // ObjMove
    {0x01CBFE, 0, func_01CBFE},    // ObjAnim
    {0x01DE3A, 0, func_01DE3A},    // ObjPhysics
    {0x01DF9C, 0, func_01DF9C},    // ClampX
    {0x01DFD6, 0, func_01DFD6},    // ClampY
    {0x01E53A, 0, func_01E53A},    // MathMix
    {0x01EF9C, 0, func_01EF9C},    // Counters
    {0x03C0BC, 0, func_03C0BC},    // Checksum
    {0x06E258, 0, func_06E258},    // ScrollCalcR
    {0x06EC4C, 0, func_06EC4C},    // PadInit
    {0x074C4E, 0, func_074C4E},    // WaitVintPair
    {0x074C52, 0, func_074C52},    // WaitVintLate
    {0x0B5B34, 0, func_0B5B34},    // SoundRequest
    {0, 0, nullptr},
};
extern const uint32_t s_dispatch_table_rows = static_cast<uint32_t>(std::size(s_dispatch_table));
