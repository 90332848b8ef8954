#include "mods/video_mods.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "mods/mod_provider.h"
#include "mods/preloaded_catalog.h"
#include "settings/app_config.h"

const VantorLauncherCModProvider* (*g_video_mods_layer)(const VantorLauncherCModProvider* base) =
    genesis_preloaded_mod_provider;

namespace {

constexpr size_t kSettingsPathMax = 599;
constexpr size_t kErrorMax = 127;
constexpr int kShortcutChoices = 17;         // "original", "none", then buttons 0..14
constexpr int kLeftShoulder = 9;             // what "original" means for save
constexpr int kRightShoulder = 10;           // and for load
constexpr int kNoButton = -100;
constexpr int32_t kDefaultRate = 120;
constexpr const char* kVersion = "1";
constexpr const char* kAuthor = "ZodezuvUvoduz";
constexpr const char* kConflict = "That button already has a state shortcut. Unbind it there first.";

enum class Pkg { Widescreen, Replay, HighRefresh, Audio, Shortcuts, Online };

struct PackageText {
    Pkg pkg;
    const char* id;
    const char* feature;
    const char* name;           // the package's, repeated by its feature unless feature_name is set
    const char* feature_name;
    const char* description;    // the package's; null: the feature's
    const char* category;
    const char* feature_description;
    int options;
    bool credited;              // version and author repeated on the feature
    bool presentation;          // the package's flag: an enabled feature forces vsync off
};

constexpr const char kOnlineDescription[] =
    "Off by default. If online play does not work (for example a black screen after Play): turn this on, try "
    "again, close the game, then send the online diagnostics file in logs from the game folder. It records what "
    "the game reports while hosting, joining and playing online, including network addresses and lobby names, "
    "but no passwords. It does not change gameplay or who you can play with.";

const PackageText kPackages[] = {
    {Pkg::Widescreen, "custom-widescreen", "widescreen", "Widescreen", nullptr, nullptr, "Presentation",
     "Use the custom scene renderer. Adaptive follows the entire window without a 32:9 cap. Disabled restores "
     "native rendering.",
     1, true, true},
    {Pkg::Replay, "playtest-diagnostics", "replay", "Replayable feedback", nullptr, nullptr, "Diagnostics",
     "Default on. Records controller inputs, settings, mods and state checks for offline reproduction. Zip the "
     "game's feedback replay and all sidecars from logs after a problem.",
     0, true, false},
    {Pkg::HighRefresh, "high-refresh", "interpolation", "High refresh rate", nullptr,
     "Interpolate camera and actors between original game ticks. Adds one tick of visual latency; game and audio "
     "speed stay unchanged.",
     "Presentation",
     "Smooth camera and actors at 120 Hz, 144 Hz or the display refresh. Original simulation and audio rate; one "
     "tick of visual latency. Unsupported scenes repeat their completed image.",
     1, false, true},
    {Pkg::Audio, "audio-output", "unfiltered", "Audio", "Unfiltered audio", "Native sound output options.", "Audio",
     "Bypass native hardware low-pass filters. A separate enhanced FM path retains its own sound.", 0, false, false},
    {Pkg::Shortcuts, "controller-shortcuts", "state-actions", "Controller Shortcuts", "Controller State Shortcuts",
     "Choose, unbind or disable Player 1's controller state shortcuts. Keyboard state controls remain available.",
     "Input",
     "Use Player 1's assigned gamepad. Original retains LB save, hold RB load and Back + right stick rewind; "
     "three-button gameplay keeps its original shoulder rules. Choose a button or Unbound for each action. Custom "
     "shortcut buttons are reserved for that action. Keyboard F7/F8 remain available when disabled.",
     4, false, false},
    {Pkg::Online, "online-diagnostics", "online-log", "Online diagnostics", nullptr, nullptr, "Diagnostics",
     kOnlineDescription, 0, true, false},
};
constexpr int kPackageKinds = sizeof kPackages / sizeof kPackages[0];

const char* const kShortcutLabels[kShortcutChoices] = {
    "Original shortcut", "Unbound", "South button (A / Cross)", "East button (B / Circle)",
    "West button (X / Square)", "North button (Y / Triangle)", "Back / View / Select", "Guide / Home",
    "Start / Menu", "Left stick press", "Right stick press", "Left shoulder (LB / L1)", "Right shoulder (RB / R1)",
    "D-pad Up", "D-pad Down", "D-pad Left", "D-pad Right"};
const char* const kRateValues[] = {"off", "120", "144", "display"};
const char* const kRateLabels[] = {"Off (original rate)", "120 Hz", "144 Hz", "Display refresh rate"};
const int32_t kRates[] = {0, 120, 144, -1};
const char* const kAspectValues[] = {"fit", "16:9", "21:9", "32:9"};

struct Catalog {
    bool available[kPackageKinds];
    char settings_path[kSettingsPathMax + 1];
    char error[kErrorMax + 1];
    const PackageText* changed;  // the feature last changed, named when its change cannot be saved
    VantorLauncherCModProvider base;
};
Catalog s_catalog;

bool has(Pkg p) { return s_catalog.available[static_cast<int>(p)]; }

template <size_t N>
void copy(char (&dst)[N], const char* src) {
    std::snprintf(dst, N, "%s", src ? src : "");
}

void set_error(const char* text) { copy(s_catalog.error, text); }

// The index-th available package, or null.
const PackageText* package_at(int index) {
    if (index < 0) return nullptr;
    for (const PackageText& p : kPackages)
        if (has(p.pkg) && index-- == 0) return &p;
    return nullptr;
}

int available_count() {
    int n = 0;
    for (const PackageText& p : kPackages) n += has(p.pkg);
    return n;
}

// The package named by the two ids, only while it is available.
const PackageText* find(const char* package_id, const char* feature_id) {
    if (!package_id || !feature_id) return nullptr;
    for (const PackageText& p : kPackages)
        if (!std::strcmp(p.id, package_id) && !std::strcmp(p.feature, feature_id)) return has(p.pkg) ? &p : nullptr;
    return nullptr;
}

bool is_aspect_feature(const char* package_id, const char* feature_id) {
    return package_id && feature_id && !std::strcmp(package_id, "custom-widescreen") &&
           !std::strcmp(feature_id, "widescreen");
}

bool enabled(Pkg p) {
    const AppConfig& c = g_app_config;
    switch (p) {
    case Pkg::Widescreen: return c.custom_widescreen != 0;
    case Pkg::Replay: return c.replay_diagnostics != 0;
    case Pkg::HighRefresh: return c.presentation_rate != 0;
    case Pkg::Audio: return c.bypass_filter != 0;
    case Pkg::Shortcuts: return g_input_map.states.enabled != 0;
    case Pkg::Online: return c.online_diagnostics != 0;
    }
    return false;
}

const char* status_text(const PackageText& p) {
    switch (p.pkg) {
    case Pkg::Widescreen: return enabled(p.pkg) ? "Enabled" : "Disabled (native renderer)";
    case Pkg::Replay: return enabled(p.pkg) ? "Recording on next launch" : "Disabled";
    case Pkg::Online: return "Off";
    default: return "";
    }
}

const char* rate_name(int32_t rate) {
    for (int i = 1; i < 4; ++i)
        if (kRates[i] == rate) return kRateValues[i];
    return "off";
}

const char* aspect_name(int32_t aspect) { return aspect >= 0 && aspect <= 3 ? kAspectValues[aspect] : "fit"; }

// The shortcut options, by index: id, label and the shortcut field they edit.
struct ShortcutOption {
    const char* key;
    const char* label;
};
const ShortcutOption kShortcutOptions[4] = {
    {"save-button", "Save state shortcut"},
    {"load-button", "Load state shortcut"},
    {"rewind-button", "Rewind shortcut"},
    {"activation", "Save / load action"},
};
int32_t* shortcut_field(int i) {
    StateShortcuts& s = g_input_map.states;
    return i == 0 ? &s.save : i == 1 ? &s.load : &s.rewind;
}
int shortcut_option(const char* key) {
    for (int i = 0; i < 4; ++i)
        if (!std::strcmp(kShortcutOptions[i].key, key)) return i;
    return -1;
}

// The button an action occupies: "original" stands for the left shoulder on save and the right
// shoulder on load and for none on rewind; "none" occupies nothing.
int occupied(int action, int32_t id) {
    if (id == kShortcutOriginal) return action == 0 ? kLeftShoulder : action == 1 ? kRightShoulder : kNoButton;
    return id >= 0 ? id : kNoButton;
}

int set_shortcut(int action, const char* value) {
    s_catalog.error[0] = '\0';
    int32_t& field = *shortcut_field(action);
    if (!std::strcmp(value, "none")) {
        field = kShortcutNone;
        return 1;
    }
    const int id = app_config_shortcut_id(value);
    if (id == kShortcutOriginal && action == 2) {
        field = kShortcutOriginal;
        return 1;
    }
    if (id < kShortcutOriginal) return 0;
    // One button never triggers two state actions.
    const int wanted = occupied(action, id);
    for (int other = 0; other < 3; ++other) {
        if (other == action || occupied(other, *shortcut_field(other)) != wanted) continue;
        set_error(kConflict);
        return 0;
    }
    field = id;
    return 1;
}

int video_mod_count(void*) { return available_count(); }

int video_mod_package(void*, int index, VantorLauncherCModPackage* out) {
    const PackageText* p = out ? package_at(index) : nullptr;
    if (!p) return 0;
    *out = VantorLauncherCModPackage{};
    copy(out->id, p->id);
    copy(out->version, kVersion);
    copy(out->name, p->name);
    if (p->credited) copy(out->author, kAuthor);
    copy(out->description, p->description ? p->description : p->feature_description);
    out->enabled = enabled(p->pkg);
    out->forces_vsync_off = p->presentation;
    return 1;
}

int video_mod_feature(void*, int index, VantorLauncherCModFeature* out) {
    const PackageText* p = out ? package_at(index) : nullptr;
    if (!p) return 0;
    *out = VantorLauncherCModFeature{};
    copy(out->id, p->feature);
    copy(out->package_id, p->id);
    copy(out->package_name, p->name);
    copy(out->name, p->feature_name ? p->feature_name : p->name);
    if (p->credited) {
        copy(out->package_version, kVersion);
        copy(out->author, kAuthor);
    }
    copy(out->description, p->feature_description);
    copy(out->group, p->category);
    copy(out->status, status_text(*p));
    out->enabled = enabled(p->pkg);
    out->option_count = p->options;
    return 1;
}

void fill_option(VantorLauncherCModOption* out, const char* key, const char* label, const char* description,
                 const char* value, const char* dflt, int choices, int step) {
    *out = VantorLauncherCModOption{};
    copy(out->key, key);
    copy(out->label, label);
    copy(out->description, description);
    copy(out->value, value);
    copy(out->default_value, dflt);
    out->kind = 1;
    out->min = 0;
    out->max = choices - 1;
    out->step = step;
    out->choice_count = choices;
}

int video_mod_option(void*, const char* package_id, const char* feature_id, int index, VantorLauncherCModOption* out) {
    if (!out || index < 0) return 0;
    if (is_aspect_feature(package_id, feature_id)) {
        if (index != 0) return 0;
        fill_option(out, "aspect", "Aspect ratio",
                    "Fixed 16:9, 21:9, 32:9, or Adaptive to fit the window. Pixels are not stretched.",
                    aspect_name(g_app_config.custom_aspect), "fit", 4, 1);
        return 1;
    }
    const PackageText* p = find(package_id, feature_id);
    if (!p) return 0;
    if (p->pkg == Pkg::HighRefresh && index == 0) {
        fill_option(out, "rate", "Presentation rate", "", rate_name(g_app_config.presentation_rate), "off", 4, 1);
        return 1;
    }
    if (p->pkg != Pkg::Shortcuts || index > 3) return 0;
    if (index == 3) {
        fill_option(out, "activation", "Save / load action",
                    "Open the full state selector, or save directly and hold to load.",
                    g_input_map.states.activation == 1 ? "selector" : "direct", "direct", 2, 0);
        return 1;
    }
    fill_option(out, kShortcutOptions[index].key, kShortcutOptions[index].label,
                "Original keeps the existing shortcut. Unbound removes it.",
                app_config_shortcut_name(*shortcut_field(index)), "original", kShortcutChoices, 0);
    return 1;
}

int video_mod_choice(void*, const char* package_id, const char* feature_id, const char* key, int index,
                     VantorLauncherCModChoice* out) {
    if (!out || !key || index < 0) return 0;
    auto fill = [out](const char* value, const char* label) {
        *out = VantorLauncherCModChoice{};
        copy(out->value, value);
        copy(out->label, label);
        return 1;
    };
    if (is_aspect_feature(package_id, feature_id)) {
        if (std::strcmp(key, "aspect") != 0 || index > 3) return 0;
        return fill(kAspectValues[index], index == 0 ? "Adaptive (fit window)" : kAspectValues[index]);
    }
    const PackageText* p = find(package_id, feature_id);
    if (!p) return 0;
    if (p->pkg == Pkg::HighRefresh && !std::strcmp(key, "rate") && index < 4)
        return fill(kRateValues[index], kRateLabels[index]);
    if (p->pkg != Pkg::Shortcuts) return 0;
    const int option = shortcut_option(key);
    if (option == 3 && index < 2)
        return fill(index == 0 ? "direct" : "selector", index == 0 ? "Save / hold to load" : "Open state menu");
    if (option >= 0 && option < 3 && index < kShortcutChoices)
        return fill(app_config_shortcut_name(index - 2), kShortcutLabels[index]);
    return 0;
}

int video_mod_enable(void*, const char* package_id, const char* feature_id, int on) {
    const PackageText* p = find(package_id, feature_id);
    if (!p) return 0;
    const int32_t v = on != 0;
    AppConfig& c = g_app_config;
    s_catalog.changed = p;
    switch (p->pkg) {
    case Pkg::Shortcuts: g_input_map.states.enabled = v; break;
    case Pkg::Audio: c.bypass_filter = v; break;
    case Pkg::HighRefresh: c.presentation_rate = on ? (c.presentation_rate ? c.presentation_rate : kDefaultRate) : 0; break;
    case Pkg::Replay: c.replay_diagnostics = v; break;
    case Pkg::Online: c.online_diagnostics = v; break;
    case Pkg::Widescreen: c.custom_widescreen = v; break;
    }
    return 1;
}

// Any value the catalog does not know gives 0 and changes nothing.
int video_mod_set(void*, const char* package_id, const char* feature_id, const char* key, const char* value) {
    if (!key || !value) return 0;
    if (is_aspect_feature(package_id, feature_id)) {
        const int a = std::strcmp(key, "aspect") ? -1 : app_config_aspect_index(value);
        if (a < 0) return 0;
        g_app_config.custom_aspect = a;
        s_catalog.changed = &kPackages[0];  // the widescreen feature
        return 1;
    }
    const PackageText* p = find(package_id, feature_id);
    if (!p) return 0;
    if (p->pkg == Pkg::HighRefresh && !std::strcmp(key, "rate")) {
        for (int i = 0; i < 4; ++i)
            if (!std::strcmp(value, kRateValues[i])) {
                g_app_config.presentation_rate = kRates[i];
                s_catalog.changed = p;
                return 1;
            }
        return 0;
    }
    if (p->pkg != Pkg::Shortcuts) return 0;
    const int option = shortcut_option(key);
    int ok = 0;
    if (option == 3) {
        const int a = !std::strcmp(value, "direct") ? 0 : !std::strcmp(value, "selector") ? 1 : -1;
        if (a < 0) return 0;
        g_input_map.states.activation = a;
        ok = 1;
    } else if (option >= 0) {
        ok = set_shortcut(option, value);
    }
    if (ok) s_catalog.changed = p;
    return ok;
}

// A refused save names the feature whose change it was ("Unable to save unfiltered audio settings.ini").
void note_commit_failed() {
    const PackageText* p = s_catalog.changed;
    if (!p) {
        set_error("Unable to save settings.ini");
        return;
    }
    std::string name = p->feature_name ? p->feature_name : p->name;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    char text[kErrorMax + 1];
    std::snprintf(text, sizeof text, "Unable to save %s settings.ini", name.c_str());
    set_error(text);
}

// The catalog's changes go into the file as it is now, and nothing else of this run. Refused, the
// page shows again what the file holds. A file unusable since the start takes nothing: the changes
// stay in memory for the run, as the launcher said at the start; and with no change of the page's,
// nothing of the page's was refused.
int video_mod_commit(void*, const char*) {
    s_catalog.error[0] = '\0';
    const char* path = s_catalog.settings_path;
    if (*app_config_unusable()) {
        s_catalog.changed = nullptr;
        return 1;
    }
    if (path[0]) {
        app_config_reload(path);
        if (app_config_save(path)) {
            s_catalog.changed = nullptr;
            return 1;
        }
    }
    app_config_revert_run_only();
    if (!s_catalog.changed && path[0]) {
        std::fprintf(stderr, "[mods] %s could not be written\n", path);
        return 1;
    }
    note_commit_failed();
    s_catalog.changed = nullptr;
    return 0;
}

const char* video_mod_error(void*) { return s_catalog.error; }

bool all_set(void (*a)(), void (*b)(), bool c) { return a && b && c; }

} // namespace

const VantorLauncherCModProvider* app_config_video_mods(const HostVideoHooks* hooks, const char* settings_path) {
    Catalog& k = s_catalog;
    k = Catalog{};
    k.available[static_cast<int>(Pkg::Widescreen)] =
        hooks && all_set(hooks->widescreen_slot1, hooks->widescreen_slot2, hooks->set_aspect != nullptr);
    k.available[static_cast<int>(Pkg::HighRefresh)] =
        hooks && all_set(hooks->interpolation_slot10, hooks->interpolation_slot11, hooks->set_interpolation != nullptr);
    k.available[static_cast<int>(Pkg::Replay)] = true;
    k.available[static_cast<int>(Pkg::Audio)] = true;
    k.available[static_cast<int>(Pkg::Shortcuts)] = true;
    k.available[static_cast<int>(Pkg::Online)] = false;
    // A path that does not fit is refused, not cut: commits then fail.
    if (settings_path && std::strlen(settings_path) <= kSettingsPathMax) copy(k.settings_path, settings_path);
    VantorLauncherCModProvider& b = k.base;
    b.package_count = video_mod_count;
    b.package_get = video_mod_package;
    b.commit = video_mod_commit;
    b.last_error = video_mod_error;
    b.features = video_mod_count;
    b.feature_get = video_mod_feature;
    b.option_get = video_mod_option;
    b.choice_get = video_mod_choice;
    b.enable = video_mod_enable;
    b.set_option = video_mod_set;
    b.package_extension = ".genmod";
    b.package_filter_label = "ZodezuvUvoduz mod package";
    const VantorLauncherCModProvider* layered = g_video_mods_layer ? g_video_mods_layer(&b) : nullptr;
    return layered ? layered : &b;
}

void app_config_apply_video(const HostVideoHooks* hooks) {
    if (!hooks) return;
    if (hooks->set_interpolation) hooks->set_interpolation(g_app_config.presentation_rate != 0);
    if (hooks->set_aspect)
        hooks->set_aspect(g_app_config.custom_widescreen ? aspect_name(g_app_config.custom_aspect) : "off");
}

void app_config_video_mods_unbind_shortcuts() {
    StateShortcuts& s = g_input_map.states;
    s.save = s.load = s.rewind = kShortcutNone;
}
