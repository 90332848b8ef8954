// Models over the Genesis description with the bundled cartridge's identity, image files in a
// folder of the test's own, and a recorder of the host's rom_changed calls.
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "settings/game_identity.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "tests/host/host_child.h"
#include "tests/launcher/model_fixture.h"
#include "tests/support/test_support.h"

inline std::vector<std::string>& rom_changed_calls() {
    static std::vector<std::string> calls;
    return calls;
}
inline int g_rom_changed_answer = 1;
inline int record_rom_changed(const char* path) {
    rom_changed_calls().push_back(path ? path : "(null)");
    return g_rom_changed_answer;
}

inline LauncherHostDesc identity_desc() {
    LauncherHostDesc d = genesis_desc();
    d.expected_crc32 = kGameImageCrc32;
    d.expected_crc32_set = 1;
    d.rom_changed = record_rom_changed;
    return d;
}

inline std::unique_ptr<LauncherModel> make_model(const LauncherHostDesc& d, const char* start = "") {
    auto m = std::make_unique<LauncherModel>();
    LauncherSettingsRecord s = genesis_settings();
    launcher_model_init(m.get(), &s, &d, start);
    rom_changed_calls().clear();
    g_rom_changed_answer = 1;
    return m;
}

inline std::string crc_hex(uint32_t crc) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", crc);
    return buf;
}

// Writes bytes to a new file in a fresh folder and returns its path.
inline std::string image_file(const std::string& bytes, const char* name = "game.bin") {
    std::string path = test_make_temp_dir("image") + "/" + name;
    test_write_file(path, bytes);
    return path;
}
