#include "host/sim_step_rb.h"

#include <cstring>

#include "host/sim_step.h"
#include "persist/rb_state.h"

size_t sec_input_save(uint8_t* dst, size_t cap) {
    if (!dst) return kSecInputBytes;
    if (cap < kSecInputBytes) return 0;
    const uint32_t ticks = static_cast<uint32_t>(g_sim_tick_count);
    std::memcpy(dst, &g_sim_input, sizeof g_sim_input);
    std::memcpy(dst + sizeof g_sim_input, &ticks, 4);
    return kSecInputBytes;
}

int sec_input_check(const uint8_t* src, size_t len) { return src && len == kSecInputBytes; }

int sec_input_load(const uint8_t* src, size_t len) {
    if (!sec_input_check(src, len)) return 0;
    uint32_t ticks;
    std::memcpy(&g_sim_input, src, sizeof g_sim_input);
    std::memcpy(&ticks, src + sizeof g_sim_input, 4);
    g_sim_tick_count = ticks;
    return 1;
}

size_t sec_game_save(uint8_t*, size_t) { return 0; }
int sec_game_check(const uint8_t*, size_t len) { return len == 0; }
int sec_game_load(const uint8_t* src, size_t len) { return sec_game_check(src, len); }

void sim_step_rb_register() {
    static const RbSection kInput = {"input", 10, sec_input_save, sec_input_check, sec_input_load, digest_bytes};
    static const RbSection kGame = {"game", 11, sec_game_save, sec_game_check, sec_game_load, digest_bytes};
    genesis_rb_host_sections(&kInput, &kGame);
}
