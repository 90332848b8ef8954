// moderation.ini: the lobby's ignored and blocked accounts, then a rename to a long name and a
// removal. The list lives in fixed fields of one global array, where an overlong copy lands in the
// next entry unseen by the sanitizers, so the list's own rules are checked after each step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/netplay/moderation.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void check_list() {
    if (g_count < 0 || g_count > kModerationCapacity) std::abort();
    for (int i = 0; i < g_count; ++i) {
        const ModerationEntry& e = g_entries[i];
        if (strnlen(e.account_id, sizeof e.account_id) == sizeof e.account_id || !e.account_id[0]) std::abort();
        if (strnlen(e.name, sizeof e.name) == sizeof e.name) std::abort();
        if (e.level != 1 && e.level != 2) std::abort();
        for (int j = 0; j < i; ++j)
            if (!std::strcmp(g_entries[j].account_id, e.account_id)) std::abort();  // one entry per account
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("moderation.ini", data, size);
    vantor_moderation_load(path.c_str());
    check_list();
    if (g_count > 0) {
        const std::string id = g_entries[0].account_id;
        vantor_moderation_set(id.c_str(), std::string(200, 'n').c_str(), 2);
        check_list();
        vantor_moderation_set(id.c_str(), "", 0);
        check_list();
        if (vantor_moderation_level(id.c_str()) != 0) std::abort();  // removed from both lists
    }
    return 0;
}
