// Keyboard profiles: a profile file read through the keyboard adapter of a console (the first
// byte picks it: the Genesis host's own, and consoles with other row sets and two key slots).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "launcher/binding/kb_adapter.h"
#include "launcher/binding/kb_profiles.h"
#include "launcher/launcher_model.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/launcher/model_fixture.h"

namespace {

const LauncherSystemProfile* const kProfiles[] = {&kSystemProfileGenesis, &kSystemProfileSnes, &kSystemProfilePsx,
                                                  &kSystemProfileGb, &kSystemProfileNes};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static std::unique_ptr<LauncherModel> m = [] {
        auto model = std::make_unique<LauncherModel>();
        LauncherHostDesc d = genesis_desc();
        LauncherSettingsRecord s = genesis_settings();
        launcher_model_init(model.get(), &s, &d, "");
        return model;
    }();
    m->profile = kProfiles[data[0] % (sizeof kProfiles / sizeof kProfiles[0])];
    const std::string path = fuzz_write("profile.ini", data + 1, size - 1);
    char bind_path[1024];
    const KbAdapter* a = kb_adapter(m.get(), bind_path);
    if (!a) return 0;
    int32_t keys[8 * 64];
    for (int player = 0; player < a->players && player < 8; ++player) kbp_generic_read(a, player, path.c_str(), keys);
    return 0;
}
