// The "exec" rollback section: the parked game fiber's call chain as host bytes. The image is
// only meaningful to this process and this fiber stack, which the load checks field by field.
#include <cstring>

#include "machine/calls.h"
#include "machine/fiber.h"
#include "machine/glue.h"
#include "machine/glue_rb.h"
#include "machine/poll_repeat.h"
#include "machine/raw_copy.h"

#ifdef GRIDHOLT_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t kImageContextOffset = 48;           // after magic, version and five u64
static_assert(kImageContextOffset + kCoContextBytes == kExecImageHead);
// The 64-byte context record: the saved stack pointer, then bytes 8-63 of the switch frame at it
// (callee-saved registers and the resume address); the frame's first 8 bytes, the MXCSR and x87
// control words, travel in the copied stack.
constexpr size_t kFrameKept = kCoContextBytes - 8;

void put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
void put64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
uint32_t get32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
uint64_t get64(const uint8_t* p) { uint64_t v; std::memcpy(&v, p, 8); return v; }
uint64_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Under AddressSanitizer the parked stack holds poisoned redzones between live locals and below
// the saved pointer.
void copy_from_stack(uint8_t* dst, const uint8_t* src, size_t n) { raw_copy(dst, src, n); }

// The restored frames are not the ones the stack's redzones were laid out for, and the frames below
// them are gone: the whole stack is cleared of redzones first.
void copy_to_stack(const Fiber* f, uint8_t* dst, const uint8_t* src, size_t n) {
#ifdef GRIDHOLT_ASAN
    ASAN_UNPOISON_MEMORY_REGION(f->stack_low, static_cast<size_t>(f->stack_high - f->stack_low));
#else
    (void)f;
#endif
    std::memcpy(dst, src, n);
}

struct Span {
    uint8_t* start;     // copy start
    size_t length;      // up to the stack top
};

// The live stack of a parked game fiber, or a zero span when there is no image to take.
Span live_span() {
    const Fiber* f = s_game_fiber;
    if (!f || f->tag != kFiberTag || !f->coroutine || f->coroutine->state != kCoSuspended) return {nullptr, 0};
    auto* sp = static_cast<uint8_t*>(f->coroutine->context);
    if (sp < f->stack_low || sp + kCoContextBytes > f->stack_high) return {nullptr, 0};
    uint8_t* start = static_cast<size_t>(sp - f->stack_low) > kExecStackSlack ? sp - kExecStackSlack : f->stack_low;
    return {start, static_cast<size_t>(f->stack_high - start)};
}

void fnv(uint64_t* h, uint32_t v) {
    for (int i = 0; i < 4; ++i) *h = (*h ^ ((v >> (8 * i)) & 0xFF)) * 0x100000001B3ull;
}

}  // namespace

size_t glue_rb_exec_save(uint8_t* dst, size_t cap) {
    if (s_game_fiber && s_game_fiber == s_current) as_created("fiber_snapshot_bound");
    const Span live = live_span();
    const size_t image = live.length ? kExecImageHead + live.length : 0;
    const size_t need = kExecHeadBytes + image;
    if (!dst) return need;
    if (cap < need) return 0;
    put64(dst, addr(g_vantor_native_frame));
    put32(dst + 8, static_cast<uint32_t>(image));
    if (!image) return need;
    const Fiber* f = s_game_fiber;
    uint8_t* p = dst + kExecHeadBytes;
    put32(p, kExecImageMagic);
    put32(p + 4, kExecImageVersion);
    put64(p + 8, addr(f->stack_low));
    put64(p + 16, addr(f->stack_high));
    put64(p + 24, addr(live.start));
    put64(p + 32, live.length);
    put64(p + 40, kCoContextBytes);
    put64(p + kImageContextOffset, addr(f->coroutine->context));
    copy_from_stack(p + kImageContextOffset + 8, static_cast<uint8_t*>(f->coroutine->context) + 8, kFrameKept);
    copy_from_stack(p + kExecImageHead, live.start, live.length);
    return need;
}

int glue_rb_exec_check(const uint8_t* src, size_t len) {
    if (!src || len < kExecHeadBytes) return 0;
    const size_t image = get32(src + 8);
    if (len != kExecHeadBytes + image) return 0;
    if (image == 0) return 1;
    const Fiber* f = s_game_fiber;
    if (!f || f->tag != kFiberTag || !f->coroutine) return 0;
    if (f == s_current) as_created("fiber_snapshot_load");
    if (f->coroutine->state != kCoSuspended || image < kExecImageHead) return 0;
    const uint8_t* p = src + kExecHeadBytes;
    const uint64_t low = addr(f->stack_low), top = addr(f->stack_high);
    const uint64_t start = get64(p + 24), length = get64(p + 32);
    if (get32(p) != kExecImageMagic || get32(p + 4) != kExecImageVersion || get64(p + 40) != kCoContextBytes ||
        image != length + kExecImageHead || get64(p + 8) != low || get64(p + 16) != top)
        return 0;
    if (start < low || start > top || start + length != top) return 0;
    const uint64_t sp = get64(p + kImageContextOffset);
    return sp >= start && sp + kCoContextBytes <= top;
}

int glue_rb_exec_load(const uint8_t* src, size_t len) {
    if (!glue_rb_exec_check(src, len)) return 0;
    m68k_poll_forget();
    const size_t image = get32(src + 8);
    g_vantor_native_frame = reinterpret_cast<NativeFrame*>(static_cast<uintptr_t>(get64(src)));
    if (image == 0) return 1;
    const uint8_t* p = src + kExecHeadBytes;
    auto* start = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(get64(p + 24)));
    const size_t length = get64(p + 32);
    copy_to_stack(s_game_fiber, start, p + kExecImageHead, length);
    FiberCoroutine* co = s_game_fiber->coroutine;
    auto* sp = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(get64(p + kImageContextOffset)));
    std::memcpy(sp + 8, p + kImageContextOffset + 8, kFrameKept);
    co->context = sp;
    co->state = kCoSuspended;
    co->prev = nullptr;
    return 1;
}

uint64_t glue_exec_chain_digest(uint64_t h) {
    fnv(&h, static_cast<uint32_t>(s_yield_site));
    fnv(&h, static_cast<uint32_t>(s_game_running));
    fnv(&h, s_game_fiber_resume_pc);
    for (const NativeFrame* fr = g_vantor_native_frame; fr; fr = fr->prev) {
        fnv(&h, static_cast<uint32_t>(fr->pending));
        fnv(&h, fr->target_pc & 0xFFFFFFu);
    }
    return h;
}
