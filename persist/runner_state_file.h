// Layout of save-state files, shared by the loader, the state writer and tests. All integers
// little-endian; blocks in their in-memory layout (a file is valid for the same build only).
//   0 "GVOWNS4\0"; 8 u32 build fingerprint; 12 u32 CRC-32 of everything from 16 on; 16 g_cpu (76);
//   92 g_frame_count; 100 g_cycle_accumulator; 104 g_vblank_threshold; 108 VINT latched;
//   109 HINT latched; 110 g_ram; 65,646 g_machine (host addresses zero); 156,230 g_snd_frame;
//   156,238 g_z80 (48); 156,286 FM block (u32 n, n bytes, 40 bytes); PSG (64);
//   trailer: "GVTRAIL3", the 196-byte "sched" words (the floor's resume point zero), u64 parked-chain digest, u64 master clock at
//   which the Z80's held INT drops (0 none placed); then the picture last presented: u32 width,
//   u32 height, u32 n, n bytes of zlib-deflated ARGB rows (0 x 0 with n = 0: none).
// The fingerprint sits where every build puts it, so a file of another build is named as such
// whatever its layout; the checksum is checked before the layout, so a damaged file is too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/glue_rb.h"
#include "guest/guest_state.h"
#include "vdp/vdp_render.h"

constexpr char kStateMagic[8] = {'G', 'V', 'O', 'W', 'N', 'S', '4', '\0'};
constexpr char kTrailerMagic[8] = {'G', 'V', 'T', 'R', 'A', 'I', 'L', '3'};
constexpr size_t kStateOffFingerprint = 8;
constexpr size_t kStateOffCrc = 12;
constexpr size_t kStateOffCpu = 16;                                            // the checksum covers from here
constexpr size_t kStateOffFrameCount = kStateOffCpu + sizeof(M68kState);       // 92
constexpr size_t kStateOffCycles = kStateOffFrameCount + 8;
constexpr size_t kStateOffVblank = kStateOffCycles + 4;
constexpr size_t kStateOffLatches = kStateOffVblank + 4;                       // VINT, then HINT
constexpr size_t kStateOffRam = kStateOffLatches + 2;                          // 110
constexpr size_t kStateOffMachine = kStateOffRam + kRamSize;                   // 65,646
constexpr size_t kStateOffSndFrame = kStateOffMachine + sizeof(GenesisMachine); // 156,230
constexpr size_t kStateOffZ80 = kStateOffSndFrame + 8;                         // 156,238
constexpr size_t kStateOffFm = kStateOffZ80 + 48;                              // 156,286
constexpr size_t kTrailerBytes = 8 + kSecSchedBytes + 8 + 8;
constexpr size_t kPictureHeadBytes = 12;
constexpr size_t kPictureMaxPixels = size_t{kRowMaxWidth} * kFrameMaxRows;
constexpr size_t kPictureMaxBytes = kPictureMaxPixels * 4 + 65536;           // above deflate's worst case
constexpr size_t kStateFixedBytes = kStateOffFm + 4 + 40 + 64 + kTrailerBytes + kPictureHeadBytes;
constexpr size_t kStateFileMaxBytes = kStateFixedBytes + 1048576 + kPictureMaxBytes;
constexpr size_t kStateOffCpuPc = kStateOffCpu + offsetof(M68kState, pc);      // g_cpu.pc
constexpr size_t kSchedYieldSiteWord = 18;
constexpr size_t kSchedIrqWord = 22;        // a pending handler runs on the game fiber
constexpr size_t kSchedServiceWord = 15;    // the scheduler runs a handler
constexpr size_t kSchedCyclesLeftWord = 23; // the chunk's cycles left: any value loads
// The floor's resume point (its pending PC, running) belongs to the process: a file holds zero there
// and its load keeps the live words, so that a file resumes as its chain decides and a file saved
// right after a load is the loaded one byte for byte.
constexpr size_t kSchedFloorPcWord = 47;
constexpr size_t kSchedFloorActiveWord = 48;
static_assert(sizeof(M68kState) == 76 && kStateOffSndFrame == 156230 && kStateOffFm == 156286);

// In the order the loader finds them: magic, fingerprint, checksum, layout.
enum StateFileStatus { kStateOk, kStateNotOwn, kStateOtherBuild, kStateDamaged, kStateBad };

struct StateFileView {
    StateFileStatus status;
    const char* why;            // for kStateBad: what does not fit, to follow the file's name
    const uint8_t* fm;          // FM block and its length
    size_t fm_bytes;
    const uint8_t* psg;         // 64-byte PSG block
    const uint8_t* sched;       // kSecSchedBytes
    uint64_t chain_digest;      // parked call chain at the save
    uint64_t z80_int_deadline;  // when the Z80's held INT drops
    uint32_t picture_width;     // the picture last presented, 0 x 0 when the file has none
    uint32_t picture_height;
    const uint8_t* picture;     // its deflated rows and their length
    size_t picture_bytes;
    uint32_t yield_site;        // where the game was parked
    bool handler_running;       // inside an interrupt handler
};

bool runner_state_bytes(std::vector<uint8_t>* out);             // the live machine as a file image
StateFileView runner_state_parse(const uint8_t* p, size_t n);   // checks every block; nothing changes
void runner_state_seal(uint8_t* p, size_t n);                   // the checksum of a file image, stored in it
uint64_t runner_state_chain_digest();                           // the live parked chain, as files record it
