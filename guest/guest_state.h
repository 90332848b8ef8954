// Guest state: the 68000 register file, work RAM, cartridge image and the machine block.
// The byte image of g_machine is part of the save-state format: order, widths and padding are fixed.
#pragma once
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// 68000 register file
struct M68kState {
    uint32_t d[8];          // D0-D7
    uint32_t a[8];          // A0-A7; A7 is the active stack pointer
    uint16_t sr;            // CCR C=1 V=2 Z=4 N=8 X=16; mask bits 8-10; S bit 13; T bit 15
    uint16_t pad0;          // zero
    uint32_t pc;            // exact only where the interpreter or an exception frame needs it
    uint32_t usp;           // MOVE USP
};
static_assert(sizeof(M68kState) == 76);

// ---------------------------------------------------------------------------------------------
// VDP state (65,824 bytes)
using VdpDmaReadFn = uint16_t (*)(void* user, uint32_t src24);
using VdpCramWriteFn = void (*)(void* user, int entry, uint16_t value);

struct VdpState {
    uint8_t vram[65536];    // guest byte order
    uint16_t cram[64];      // masked with $0EEE
    uint16_t vsram[40];     // masked with $03FF
    uint8_t reg[24];        // 15 auto-increment, 19/20 DMA length, 21-23 DMA source
    uint8_t control_pending;// first word of a two-word command seen
    uint8_t code;           // CD0-CD5 in bits 0-5
    uint16_t address;
    uint8_t reserved0;      // always zero
    uint8_t vblank;         // status bit 3
    uint8_t h_toggle;       // flips on every status read
    uint8_t dma_busy;       // status bit 1
    uint8_t sprite_overflow;// status bit 6
    uint8_t sprite_collision;// status bit 5
    uint8_t vint_pending;   // F flag, status bit 7
    uint8_t pad0;
    int16_t hint_counter;   // lines left until the next HINT
    int16_t v_counter;      // current line 0-261
    uint8_t fill_pending;   // next data-port write performs the fill
    uint8_t pad1;
    int16_t sprite_dot_overflow_row; // row + 1 whose sprites ran out of dots (masks X = 0 on the next), 0 none
    uint8_t pad2[4];
    VdpDmaReadFn dma_read;
    void* dma_read_user;
    VdpCramWriteFn cram_write;
    void* cram_write_user;
};
static_assert(sizeof(VdpState) == 65824);

// ---------------------------------------------------------------------------------------------
// Bus record (24,672 bytes)
struct GenesisBus {
    VdpState* vdp;
    uint8_t z80_ram[8192];
    uint32_t bank;          // 9 bits: Z80 window at $8000 shows 68000 address bank * $8000
    uint32_t reserved0;
    uint8_t bus_request;    // $A11100
    uint8_t reset_released; // $A11200
    uint8_t reset_pending;  // released -> held seen; next Z80 run resets first
    uint8_t ym_addr[2];     // part I / part II address latches
    uint8_t timer_a_hi;     // $24
    uint8_t timer_a_lo;     // $25 bits 0-1
    uint8_t timer_b;        // $26
    uint8_t timer_ctrl;     // $27
    uint8_t ym_status;      // bit 0 A overflow, bit 1 B overflow
    uint8_t timer_a_running;
    uint8_t timer_b_running;
    uint8_t pad0[4];
    uint64_t timer_a_next;  // absolute master clock
    uint64_t timer_b_next;
    uint64_t timer_b_period;// (256 - B) * 16,128; 0 until computed
    uint16_t pad_buttons[2];
    uint8_t pad_kind[2];    // 1 = six-button
    uint8_t th_pulses[2];   // high-to-low TH transitions this frame, saturating
    uint8_t last_th[2];     // $40 or 0
    uint8_t pad_data[2];    // last bytes written to $A10003/$A10005
    uint8_t expansion_data; // $A10007
    uint8_t control[3];     // $A10009/$A1000B/$A1000D
    uint8_t version;        // $A10001 reads $80
    uint8_t battery[16384]; // one byte per mapped address
    uint8_t pad1[3];
    uint32_t battery_start; // even
    uint32_t battery_end;
    uint32_t battery_size;  // end + 1 - start, at most 16,384
    uint8_t battery_present;
    uint8_t battery_enabled;// bit 0 of the last write to $A130F0/$A130F1
    uint8_t battery_always_mapped; // window above $0FFFFF
    uint8_t pad2[5];
};
static_assert(sizeof(GenesisBus) == 24672);

// ---------------------------------------------------------------------------------------------
// Z80 interpreter block (80 bytes)
struct Z80Core;
using Z80Read8Fn = uint8_t (*)(void* ctx, uint16_t addr);
using Z80Write8Fn = void (*)(void* ctx, uint16_t addr, uint8_t value);
using Z80PortInFn = uint8_t (*)(Z80Core* z, uint8_t port);
using Z80PortOutFn = void (*)(Z80Core* z, uint8_t port, uint8_t value);

struct Z80Core {
    Z80Read8Fn read8;
    Z80Write8Fn write8;
    Z80PortInFn port_in;
    Z80PortOutFn port_out;
    void* context;          // the bus record
    uint64_t cycles;
    uint16_t pc, sp, ix, iy, wz;
    uint8_t a, b, c, d, e, h, l;
    uint8_t a2, b2, c2, d2, e2, h2, l2, f2; // F' in the standard flag order
    uint8_t i, r;
    uint8_t flags;          // F as single bits from bit 0: S Z Y H X P/V N C
    uint8_t ei_delay;
    uint8_t im;
    uint8_t int_data;       // $FF from reset
    uint8_t state;          // bit 0 IFF1, 1 IFF2, 2 halted, 3 int pending, 4 NMI pending
};
static_assert(sizeof(Z80Core) == 80);

// ---------------------------------------------------------------------------------------------
// Machine block (90,584 bytes)
struct GenesisMachine {
    VdpState vdp;
    GenesisBus bus;
    Z80Core z80;
    int32_t z80_line_pos;   // Z80 cycles run in the current line; overshoot carries into the next
    uint32_t master_clock;  // +3,420 per line; read only by the state hash
};
static_assert(offsetof(GenesisMachine, bus) == 65824);
static_assert(offsetof(GenesisMachine, z80) == 90496);
static_assert(sizeof(GenesisMachine) == 90584);

constexpr uint32_t kRamSize = 65536;
constexpr uint32_t kRomSize = 4u << 20;
constexpr uint32_t kGameImageSize = 1u << 20;

extern M68kState g_cpu;
extern uint8_t g_ram[kRamSize];
extern uint8_t g_rom[kRomSize];
extern GenesisMachine g_machine;
