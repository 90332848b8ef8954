// Coroutines over Boost.Context's fcontext. The switch saves the callee-saved registers, the
// MXCSR/x87 control words and the resume address on the stack being left and swaps stack pointers.
#include "machine/fiber_coroutine.h"

#include <boost/context/detail/fcontext.hpp>

#include <cstdio>
#include <cstring>

#include "machine/raw_copy.h"

namespace bctx = boost::context::detail;

#ifdef GRIDHOLT_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#endif

namespace {

// AddressSanitizer must hear of every stack switch, or it takes the other stack for an overflow.
void asan_start_switch(void** fake, const void* bottom, size_t size) {
#ifdef GRIDHOLT_ASAN
    __sanitizer_start_switch_fiber(fake, bottom, size);
#else
    (void)fake, (void)bottom, (void)size;
#endif
}

void asan_finish_switch(void* fake, const void** bottom, size_t* size) {
#ifdef GRIDHOLT_ASAN
    __sanitizer_finish_switch_fiber(fake, bottom, size);
#else
    (void)fake, (void)bottom, (void)size;
#endif
}

FiberCoroutine* s_running = nullptr;

#ifdef GRIDHOLT_ASAN
// A fatal stop exits on the coroutine's stack. LeakSanitizer runs after every atexit handler and
// would scan only that stack, reporting everything the thread's own stack holds: it is handed the
// thread's stack back (scanned whole, the pointer being outside it) and the coroutine's live part
// as a root region.
void leave_coroutine_for_exit() {
    FiberCoroutine* co = s_running;
    if (!co) return;
    volatile uint8_t here = 0;
    const uint8_t* sp = const_cast<const uint8_t*>(&here);
    const uint8_t* top = co->stack_base + co->stack_size;
    if (sp > co->stack_base && sp < top) __lsan_register_root_region(sp, static_cast<size_t>(top - sp));
    while (co->prev) co = co->prev;
    __sanitizer_start_switch_fiber(nullptr, co->caller_stack, co->caller_stack_size);
    __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
}
#endif

FiberCoResult refuse(const char* why, FiberCoResult r) {
    std::fprintf(stderr, "[fiber] minicoro: %s\n", why);
    return r;
}

uint32_t stack_magic(const FiberCoroutine* co) {
    uint32_t m;
    std::memcpy(&m, co->stack_base, sizeof m);
    return m;
}

[[noreturn]] void co_main(bctx::transfer_t t) {
    auto* co = static_cast<FiberCoroutine*>(t.data);
    asan_finish_switch(nullptr, &co->caller_stack, &co->caller_stack_size);
    co->caller_context = t.fctx;
    co->body(co);
    co->state = kCoDead;
    s_running = co->prev;
    co->prev = nullptr;
    asan_start_switch(nullptr, co->caller_stack, co->caller_stack_size);  // this stack is left for good
    bctx::jump_fcontext(co->caller_context, nullptr);
    __builtin_unreachable();  // a dead coroutine is never resumed
}

}  // namespace

FiberCoResult fiber_co_init(FiberCoroutine* co, uint8_t* stack_base, size_t stack_size, FiberCoBody body, void* user_data) {
    if (!co) return refuse("attempt to initialize an invalid coroutine", kCoInvalidCoroutine);
    if (!stack_base || !body) return refuse("coroutine stack or body is missing", kCoInvalidArguments);
    if (stack_size < kCoMinStackBytes) return refuse("coroutine stack size is too small", kCoInvalidArguments);
    std::memset(co, 0, sizeof *co);
    co->stack_base = stack_base;
    co->stack_size = stack_size;
    co->body = body;
    co->user_data = user_data;
#ifdef GRIDHOLT_ASAN
    // A reused stack still holds the redzones of frames an abandoned coroutine never returned from.
    ASAN_UNPOISON_MEMORY_REGION(stack_base, stack_size);
#endif
    std::memcpy(stack_base, &kCoStackMagic, sizeof kCoStackMagic);
    co->context = bctx::make_fcontext(stack_base + stack_size, stack_size, co_main);
    co->state = kCoSuspended;
    return kCoSuccess;
}

FiberCoResult fiber_co_uninit(FiberCoroutine* co) {
    if (!co) return refuse("attempt to uninitialize an invalid coroutine", kCoInvalidCoroutine);
    if (co->state != kCoSuspended && co->state != kCoDead)
        return refuse("attempt to uninitialize a coroutine that is not dead or suspended", kCoInvalidOperation);
    co->state = kCoDead;
    return kCoSuccess;
}

FiberCoResult fiber_co_resume(FiberCoroutine* co) {
    if (!co) return refuse("attempt to resume an invalid coroutine", kCoInvalidCoroutine);
    if (co->state != kCoSuspended) return refuse("attempt to resume a coroutine that is not suspended", kCoNotSuspended);
#ifdef GRIDHOLT_ASAN
    static const bool exit_hook = std::atexit(leave_coroutine_for_exit) == 0;
    (void)exit_hook;
#endif
    co->prev = s_running;
    if (s_running) s_running->state = kCoNormal;
    co->state = kCoRunning;
    s_running = co;
    void* fake = nullptr;
    asan_start_switch(&fake, co->stack_base, co->stack_size);
    bctx::transfer_t t = bctx::jump_fcontext(co->context, co);
    asan_finish_switch(fake, nullptr, nullptr);
    if (co->state == kCoSuspended) co->context = t.fctx;
    if (s_running) s_running->state = kCoRunning;
    return kCoSuccess;
}

FiberCoResult fiber_co_yield(FiberCoroutine* co) {
    if (!co) return refuse("attempt to yield an invalid coroutine", kCoInvalidCoroutine);
    volatile uint8_t here = 0;
    const uint8_t* sp = const_cast<const uint8_t*>(&here);
    if (stack_magic(co) != kCoStackMagic || sp <= co->stack_base || sp > co->stack_base + co->stack_size)
        return refuse("coroutine stack overflow, try increasing the stack size", kCoStackOverflow);
    if (co->state != kCoRunning) return refuse("attempt to yield a coroutine that is not running", kCoNotRunning);
    co->state = kCoSuspended;
    s_running = co->prev;
    co->prev = nullptr;
    asan_start_switch(&co->fake_stack, co->caller_stack, co->caller_stack_size);
    bctx::transfer_t t = bctx::jump_fcontext(co->caller_context, nullptr);
    asan_finish_switch(co->fake_stack, &co->caller_stack, &co->caller_stack_size);
    co->caller_context = t.fctx;
    return kCoSuccess;
}

FiberCoroutine* fiber_co_running() { return s_running; }

const char* fiber_co_result_text(FiberCoResult r) {
    switch (r) {
    case kCoSuccess: return "No error";
    case kCoInvalidCoroutine: return "Invalid coroutine";
    case kCoNotSuspended: return "Coroutine not suspended";
    case kCoNotRunning: return "Coroutine not running";
    case kCoStackOverflow: return "Stack overflow";
    case kCoInvalidArguments: return "Invalid arguments";
    case kCoInvalidOperation: return "Invalid operation";
    }
    return "Unknown error";
}
