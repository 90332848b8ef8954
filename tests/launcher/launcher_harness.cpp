// Runs the launcher window over a fixture description of a host, then prints what it ended with:
//   launcher_harness FIXTURE
// Fixture lines are "key = value": console_name, console_id, title, expected_crc ("bundled" or
// hex), players, port_types, pad_modes, rom ("bundled" or a path), assets (a folder),
// commit_frames (a mod provider whose Play preparation runs that many 16 ms frames on its
// worker), frequency, sources and pad_choice (per player, comma-separated: the input source and
// the chosen controller's place + 1), host_jobs (1: a job table whose poll is counted),
// background_style and scanline_alpha (theme overrides), emoji_text (a text the root window draws
// through the emoji display), emoji_font (the colour emoji font of the atlas), motion (the host reads a gyroscope), custom_content (1: a host
// importer with an import running), lobby (plain or tpak: a netplay back end sitting in a two-player
// lobby with a chat line from the other player, and a host cartridge library, a Transfer Pak one
// for tpak).
// With "entry = 1" the run goes through the launcher's entry instead, as a host would call it, with
// settings (the settings.ini it writes back), cache (the ROM-path cache), config (a config.ini
// host's file), verify_stop (1: the media check asks to stop) and netplay (accept: a back end
// that takes every launch record), rebuild (1: host jobs that prepare an image, build it and ask for
// a restart; relaunch_exe names the program that restart runs), lobby_mods (ok or refuse: a mod
// provider whose lobby entry answers so, printed as "lobby_mods=[image]"), window_icon (an image
// file), no_sidecars (1: a host that keeps its sidecar files itself) and close_in_commit (1: the
// window is closed while the commit_frames preparation runs); it prints
// "result=%d path=[%s] relaunch=[%s]".
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "settings/game_identity.h"
#include "launcher/emoji.h"
#include "launcher/font_atlas.h"
#include "launcher/frame_loop.h"
#include "launcher/launcher.h"
#include "launcher/launcher_model.h"
#include "launcher/netplay/netplay_callbacks.h"
#include "launcher/platform.h"
#include "launcher/textures.h"
#include "launcher/theme.h"
#include "launcher/ui/settings/psx_settings.h"
#include "settings/app_config.h"
#include "tests/launcher/psx_fake_provider.h"

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::map<std::string, std::string> read_fixture(const char* path) {
    std::map<std::string, std::string> kv;
    FILE* f = std::fopen(path, "r");
    if (!f) return kv;
    char line[2048];
    while (std::fgets(line, sizeof line, f)) {
        std::string l = line;
        size_t eq = l.find('=');
        if (l.empty() || l[0] == '#' || eq == std::string::npos) continue;
        kv[trim(l.substr(0, eq))] = trim(l.substr(eq + 1));
    }
    std::fclose(f);
    return kv;
}

// A provider whose Play needs a preparation of s_prepare_frames frames; the commit then succeeds.
// With s_close_in_commit the window is closed while it runs; a cancel it is asked for stops it.
int s_prepare_frames = 0;
bool s_prepared = false;
bool s_close_in_commit = false;
bool s_stop_in_commit = false;               // a stop signal arrives while it runs
int s_stop_now = 0;
int stop_now() { return s_stop_now; }
int slow_check(void*, const char*) { return s_prepared ? 1 : 0; }
int slow_commit(void*, const char*) { return 1; }
int slow_prepare(void*, const char*, VantorModReport report, void* ctx) {
    for (int i = 0; i < s_prepare_frames; ++i) {
        if (i == 1 && s_close_in_commit) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (i == 1 && s_stop_in_commit) s_stop_now = 1;
        if (!report(ctx, float(i) / float(s_prepare_frames), "Preparing mods")) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    s_prepared = true;
    return 1;
}

// Up to eight comma-separated integers into out.
void read_list(const std::string& text, int32_t* out) {
    const char* p = text.c_str();
    for (int i = 0; i < kLauncherPlayers && *p; ++i) {
        char* end = nullptr;
        out[i] = int32_t(std::strtol(p, &end, 10));
        p = *end == ',' ? end + 1 : end;
    }
}

int s_job_polls = 0;
void count_job_poll(void*) { ++s_job_polls; }

int prepare_same(const char* in, char* out, int out_size, char*, int) {
    std::snprintf(out, size_t(out_size), "%s", in);
    return 1;
}
int rebuild_ok(const char* in, char* out, int out_size, char*, int, PrepProgressFn, PrepJob*) {
    std::snprintf(out, size_t(out_size), "%s.built", in);
    return 1;
}

// The mod provider's lobby entry, called with the image of a match.
bool s_lobby_mods_answer = false;
std::string s_lobby_mods_image = "(not called)";
int apply_lobby_mods(void*, const char* image) {
    s_lobby_mods_image = image;
    return s_lobby_mods_answer;
}

int verify_and_stop(void*, const char*, DiscVerifyResult* out) {
    out->verdict = 1;
    out->stop = 1;
    return 1;
}

// A netplay back end that takes every launch record as session 77, slot 1.
VantorLauncherCNetplayCallbacks accepting_netplay() {
    VantorLauncherCNetplayCallbacks np{};
    np.apply_launch_record = [](void*, const char*, char*, int) { return 0; };
    np.launch_info = [](void*, NpLaunchRecord* out) {
        out->enabled = 1;
        out->slot = 1;
        const uint32_t session = 77;
        std::memcpy(reinterpret_cast<unsigned char*>(out) + 140, &session, sizeof session);
        return 1;
    };
    return np;
}

// A host importer with a file and a folder type, one installed pack and an import at 42 %.
VantorLauncherCCustomContentImporter running_importer() {
    VantorLauncherCCustomContentImporter c{};
    c.description = "Packs replace the game's sprites and music.";
    c.type_count = [](void*) { return 2; };
    c.type_get = [](void*, int i, VantorLauncherCCustomContentType* out) {
        std::snprintf(out->id, sizeof out->id, "%s", i ? "pack-folder" : "pack");
        out->folder = i;
        return 1;
    };
    c.item_count = [](void*) { return 1; };
    c.item_get = [](void*, int, VantorLauncherCCustomContentItem* out) {
        std::snprintf(out->id, sizeof out->id, "%s", "hd");
        std::snprintf(out->name, sizeof out->name, "%s", "HD Sprites");
        std::snprintf(out->version, sizeof out->version, "%s", "1.2");
        out->removable = 1;
        return 1;
    };
    c.remove = [](void*, const VantorLauncherCCustomContentItem*) { return 0; };
    c.import_start = [](void*, const char*, const char*, const char*, const char*) { return 1; };
    c.import_status = [](void*, VantorLauncherCContentImportStatus* out) {
        out->state = 1;
        out->percent = 42;
        std::snprintf(out->title, sizeof out->title, "%s", "Copying HD Sprites");
        return 1;
    };
    return c;
}

// A back end in a two-player lobby hosted by the local player, whose chat holds one line of the guest.
VantorLauncherCNetplayCallbacks lobby_netplay() {
    VantorLauncherCNetplayCallbacks np{};
    np.in_lobby = [](void*) { return 1; };
    np.local_is_host = [](void*) { return 1; };
    np.lobby_max_players = [](void*) { return 2; };
    np.member_count = [](void*) { return 2; };
    np.member_get = [](void*, int i, NpLobbyMember* out) {
        *out = NpLobbyMember{};
        out->seat = i;
        std::snprintf(out->name, sizeof out->name, "%s", i ? "Guest" : "Host");
        out->is_host = out->is_local = i == 0;
        out->ready = 1;
        out->rtt_ms = -1;
        return 1;
    };
    np.lobby_chat_count = [](void*) { return 1; };
    np.lobby_chat_get = [](void*, int, NpChatLine* out) {
        *out = NpChatLine{};
        std::snprintf(out->sender, sizeof out->sender, "%s", "Guest");
        std::snprintf(out->text, sizeof out->text, "%s", "ready when you are");
        out->serial = 1;
        return 1;
    };
    np.lobby_chat_send = [](void*, const char*) { return 1; };
    return np;
}

LauncherCartridgeLibrary lobby_library(bool transfer_pak) {
    LauncherCartridgeLibrary lib{};
    lib.cartridge_count = 1;
    lib.cartridge_get = [](void*, int, char* name, int name_size, char* path, int path_size, int* verified) {
        std::snprintf(name, size_t(name_size), "%s", "Pocket Cart");
        std::snprintf(path, size_t(path_size), "%s", "/carts/pocket.gb");
        *verified = 1;
        return 1;
    };
    lib.chosen = [](void*) { return 1; };
    lib.game_ready = [](void*) { return 1; };
    lib.transfer_pak = transfer_pak ? 1 : 0;
    return lib;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FIXTURE\n", argv[0]);
        return 64;
    }
    auto kv = read_fixture(argv[1]);
    auto get = [&](const char* k, const char* def) {
        auto it = kv.find(k);
        return it == kv.end() ? std::string(def) : it->second;
    };
    static std::string console = get("console_name", "SEGA GENESIS"), id = get("console_id", "genesis"),
                       title = get("title", kGameTitle);
    LauncherHostDesc d{};
    d.title = title.c_str();
    d.console_name = console.c_str();
    d.console_id = id.c_str();
    d.player_count = std::atoi(get("players", "2").c_str());
    d.port_types = std::atoi(get("port_types", "1").c_str());
    d.pad_modes = std::atoi(get("pad_modes", "1").c_str());
    d.motion_supported = std::atoi(get("motion", "0").c_str());
    d.rewind_available = 1;
    std::string crc = get("expected_crc", "bundled");
    d.expected_crc32 = crc == "bundled" ? kGameImageCrc32 : uint32_t(std::strtoul(crc.c_str(), nullptr, 16));
    d.expected_crc32_set = 1;

    LauncherSettingsRecord s{};
    s.output_method = 2;
    s.enable_audio = 1;
    s.audio_freq = std::atoi(get("frequency", "48000").c_str());
    s.rewind_depth = 50;
    s.rewind_interval = 15;
    read_list(get("sources", ""), s.source);
    read_list(get("pad_choice", ""), s.gamepad_instance);
    static const LauncherHostJobs jobs = [] {
        LauncherHostJobs j{};
        j.poll = count_job_poll;
        return j;
    }();
    if (get("host_jobs", "0") == "1") d.jobs = &jobs;
    static const VantorLauncherCCustomContentImporter importer = running_importer();
    if (get("custom_content", "0") == "1") d.custom_content = &importer;
    static const VantorLauncherCNetplayCallbacks lobby_np = lobby_netplay();
    static const LauncherCartridgeLibrary library = lobby_library(get("lobby", "") == "tpak");
    if (kv.count("lobby")) {
        d.netplay = &lobby_np;
        d.netplay_enabled = 1;
        d.cartridge_library = &library;
    }
    static VantorLauncherCModProvider slow{};
    s_prepare_frames = std::atoi(get("commit_frames", "0").c_str());
    s_close_in_commit = get("close_in_commit", "0") == "1";
    s_stop_in_commit = get("stop_in_commit", "0") == "1";
    if (s_stop_in_commit) launcher_platform_set_stop_check(stop_now);
    if (s_prepare_frames > 0) {
        slow.check_prepared = slow_check;
        slow.commit = slow_commit;
        slow.prepare_for_commit = slow_prepare;
        d.mod_provider = &slow;
    }

    // The PlayStation runtime's settings as mod features.
    static FakeProvider psx;
    if (get("psx_provider", "0") == "1") {
        const char* rows[16][2];
        for (int i = 0; i < 16; ++i) {
            rows[i][0] = kPsxPreset[i].key;
            rows[i][1] = kPsxPreset[i].faithful;
        }
        fake_psx_runtime(psx, rows, 16);
        d.mod_provider = &psx.table;
    }

    // A built-in microphone in place of player 1's controller, its picture named by the key.
    static VantorLauncherCFixedController mic{};
    static const char* const kMics[] = {"Default", "USB Mic", "Headset"};
    static int32_t mic_choice = 99;
    static std::string mic_image = get("fixed_controller", "");
    if (kv.count("fixed_controller")) {
        mic.name = "MICROPHONE";
        mic.image = mic_image.c_str();
        mic.choices = kMics;
        mic.choice_count = 3;
        mic.choice = &mic_choice;
        d.fixed_controller = &mic;
    }

    std::string rom = get("rom", "");
    if (rom == "bundled") rom = std::string(GRIDHOLT_BINARY_DIR) + "/cartridge/gridholt.bin";
    std::snprintf(s_assets_directory, sizeof s_assets_directory, "%s",
                  get("assets", GRIDHOLT_BINARY_DIR "/assets").c_str());

    if (get("entry", "0") == "1") {
        static std::string settings = get("settings", ""), cache = get("cache", ""), config = get("config", "");
        static const VantorLauncherCNetplayCallbacks np = accepting_netplay();
        if (!config.empty()) d.config_path = config.c_str();
        if (get("verify_stop", "0") == "1") d.verify_media = verify_and_stop;
        if (get("netplay", "") == "accept") d.netplay = &np;
        static VantorLauncherCModProvider lobby_mods{};
        s_lobby_mods_answer = get("lobby_mods", "") == "ok";
        if (kv.count("lobby_mods")) {
            lobby_mods.apply_lobby_mods = apply_lobby_mods;
            d.mod_provider = &lobby_mods;
        }
        static std::string icon = get("window_icon", ""), relaunch = get("relaunch_exe", "");
        if (!icon.empty()) d.window_icon_path = icon.c_str();
        static LauncherHostJobs rebuild{};
        rebuild.prepare_media = prepare_same;
        rebuild.rebuild = rebuild_ok;
        rebuild.build_after_prepare = rebuild.relaunch_after_build = rebuild.no_sidecar_files = 1;
        if (!relaunch.empty()) rebuild.relaunch_exe = relaunch.c_str();
        if (get("rebuild", "0") == "1") d.jobs = &rebuild;
        static LauncherHostJobs own_sidecars{};
        own_sidecars.no_sidecar_files = 1;
        if (get("no_sidecars", "0") == "1") d.jobs = &own_sidecars;
        d.keybinds_path = settings.c_str();
        app_config_load(settings.c_str());
        const char* out = nullptr;
        int result = launcher_run_host(d, rom.c_str(), &out, settings.c_str(), cache.c_str());
        std::printf("result=%d path=[%s] relaunch=[%s]\n", result, out ? out : "", g_last_relaunch_exe);
        if (kv.count("lobby_mods")) std::printf("lobby_mods=[%s]\n", s_lobby_mods_image.c_str());
        return 0;
    }

    LauncherPlatform p;
    if (!launcher_platform_open(&p, d.title, 1100, 880)) return 2;
    auto m = std::make_unique<LauncherModel>();
    launcher_model_init(m.get(), &s, &d, rom.c_str());
    LauncherTheme theme;
    launcher_theme_by_name(&theme, d.console_id);
    launcher_theme_apply_overrides(&theme, g_game_overrides);
    if (kv.count("background_style")) theme.background_style = std::atoi(kv["background_style"].c_str());
    if (kv.count("scanline_alpha")) theme.scanline.a = float(std::atof(kv["scanline_alpha"].c_str()));
    g_emoji_fixture_text = get("emoji_text", "");
    if (kv.count("emoji_font")) g_atlas_emoji_font = kv["emoji_font"];
    int action = launcher_backend_run(&p, m.get(), &theme);
    launcher_platform_close(&p);
    std::printf("action=%d path=[%s]\n", action, m->rom_path);
    std::printf("frequency=%d view=%d\n", m->settings.audio_freq, m->view);
    std::string set_log;
    for (const std::string& e : psx.log) set_log += e + ";";
    std::printf("psx_set=[%s]\n", set_log.c_str());
    std::printf("pads=[%s|%s] job_polls=%d\n", m->settings.gamepad_name[0], m->settings.gamepad_name[1], s_job_polls);
    if (d.fixed_controller) std::printf("fixed_choice=%d\n", mic_choice);
    return 0;
}
