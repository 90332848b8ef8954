// moderation.ini: the lobby's ignored and blocked accounts, then a rename and a removal over them.
#include <cstddef>
#include <cstdint>

#include "launcher/netplay/moderation.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_write("moderation.ini", data, size);
    vantor_moderation_load(path.c_str());
    if (g_count > 0) {
        const std::string id = g_entries[0].account_id;
        vantor_moderation_set(id.c_str(), "a renamed account whose new name is longer than any name field holds today", 1);
        vantor_moderation_level(id.c_str());
        vantor_moderation_set(id.c_str(), "", 0);
    }
    return 0;
}
