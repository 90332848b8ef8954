// WYX_SCRIPT commands over the host's features, each through the model operation its screen uses.
#include "launcher/script_host_commands.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/game/save_records.h"

namespace {

// A whole decimal number within lo..hi; anything else (text after it, out of range) is refused.
bool parse_int(const char* text, long lo, long hi, int* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    *out = int(v);
    return true;
}

// The text before the first `sep` of *rest, which then points after it; false without one.
bool take_field(const char** rest, char sep, std::string* field) {
    const char* at = std::strchr(*rest, sep);
    if (!at) return false;
    field->assign(*rest, size_t(at - *rest));
    *rest = at + 1;
    return true;
}

// "padplug:" NAME: a virtual game controller of that name plugged in (vendor 1209, product 7717, so
// one name gives one GUID); "padunplug:" N: the N-th connected controller (from 1) pulled out.
// Each returns why it could not, or an empty text.
std::string cmd_pad_plug(const char* name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1209;
    desc.product_id = 0x7717;
    desc.name = name;
    if (SDL_JoystickAttachVirtualEx(&desc) < 0) return std::string("padplug refused: ") + SDL_GetError();
    return {};
}

std::string cmd_pad_unplug(const char* arg) {
    int n = 0;
    if (!parse_int(arg, 1, SDL_NumJoysticks(), &n))
        return "padunplug takes a connected controller from 1 to " + std::to_string(SDL_NumJoysticks()) + ", not '" +
               arg + "'";
    if (SDL_JoystickDetachVirtual(n - 1) != 0) return std::string("padunplug refused: ") + SDL_GetError();
    return {};
}

// "media-key:" path: the system media's key file, through the host's check when it has one.
void cmd_media_key(LauncherModel* m, const char* path) {
    if (m->prep_busy) return;
    launcher_model_set_system_media_key_path(m, path);
}

// "media-options:" N: the host's original-system-options switch, as its checkbox sets it.
void cmd_media_options(LauncherModel* m, const char* arg) {
    int n = 0;
    if (!parse_int(arg, -2147483647L - 1, 2147483647L, &n)) return;
    if (m->set_show_original_options) m->show_original_failed = m->set_show_original_options(n != 0) == 0;
    else if (m->show_original_options) *m->show_original_options = n != 0;
}

// "peripheral:" slot "," device "," mode "," path.
void cmd_peripheral(LauncherModel* m, const char* arg) {
    const char* rest = arg;
    std::string slot_text, device_text, mode_text;
    int slot = -1, device = -1, mode = -1;
    const bool parsed = take_field(&rest, ',', &slot_text) && take_field(&rest, ',', &device_text) &&
                        take_field(&rest, ',', &mode_text) && parse_int(slot_text.c_str(), 0, 2147483647L, &slot) &&
                        parse_int(device_text.c_str(), 0, 2147483647L, &device) && parse_int(mode_text.c_str(), 0, 1, &mode);
    if (!parsed || !m->host.peripherals || slot >= m->host.peripheral_count) {
        std::fprintf(stderr, "[dbg] peripheral: %s\n", "Invalid peripheral selection.");
        return;
    }
    PeripheralSlot& s = m->host.peripherals[slot];
    PeripheralChoice choice{};
    choice.device = device;
    choice.read_only = mode;
    if (std::strlen(rest) >= sizeof choice.image_path) {
        std::snprintf(s.message, sizeof s.message, "%s", "The image path is too long.");
        std::fprintf(stderr, "[dbg] peripheral: %s\n", s.message);
        return;
    }
    std::snprintf(choice.image_path, sizeof choice.image_path, "%s", rest);
    if (!launcher_model_set_peripheral(m, slot, choice)) std::fprintf(stderr, "[dbg] peripheral: %s\n", s.message);
}

// "system-file:" id "|" path.
void cmd_system_file(LauncherModel* m, const char* arg) {
    const char* path = arg;
    std::string id;
    if (!take_field(&path, '|', &id) || id.empty() || id.size() > 63) {
        std::fputs("[dbg] Invalid system-file selection\n", stderr);
        return;
    }
    // A refusal before the host is asked leaves the last message: it is not this command's.
    m->system_file_message[0] = '\0';
    if (!launcher_model_set_system_file(m, id.c_str(), path))
        std::fprintf(stderr, "[dbg] System file refused: %s\n", m->system_file_message[0] ? m->system_file_message : id.c_str());
}

// "content-import:" type "|" source "|" destination: the custom-content page, and the import.
void cmd_content_import(LauncherModel* m, const char* arg) {
    const char* rest = arg;
    std::string type, source;
    if (!take_field(&rest, '|', &type) || !take_field(&rest, '|', &source)) {
        std::fputs("[dbg] content-import: expected type|source|destination\n", stderr);
        return;
    }
    launcher_model_set_view(m, kViewCustomContent);
    launcher_model_custom_content_import(m, type.c_str(), source.c_str(), rest);
}

bool save_provider_present(const LauncherModel* m) {
    const SaveImportProvider* p = m->host.save_imports;
    return p && p->get && p->inspect && p->import;
}

// The save-import source the ROM-sources view shows.
int save_source(const LauncherModel* m) { return m->rom_source_tab; }

// "import-save:" path: a preview through the host's service, else the game's native save.
void cmd_import_save(LauncherModel* m, const char* path) {
    if (save_provider_present(m)) {
        if (!launcher_model_save_import_preview(m, save_source(m), path)) std::fputs("[dbg] Save preview refused\n", stderr);
        return;
    }
    save_row_import(m, path);
}

void cmd_import_save_source(LauncherModel* m, const char* arg) {
    const RomSourceProvider* sources = m->host.rom_sources;
    const int count = sources && sources->count ? sources->count(sources->user_data) : 0;
    int n = -1;
    if (!save_provider_present(m) || !parse_int(arg, 0, 7, &n) || n >= count || m->save_import_confirm_pending) {
        std::fputs("[dbg] Save source selection refused\n", stderr);
        return;
    }
    m->rom_source_tab = n;
}

void cmd_import_save_file(LauncherModel* m, const char* arg) {
    int id = 0;
    if (!parse_int(arg, 1, 2147483647L, &id) || !launcher_model_save_import_select_file(m, save_source(m), id))
        std::fputs("[dbg] Save file selection refused\n", stderr);
}

// "start:" N: a start option of kind 1 (its disc made active) or 2; anything else clears the choice.
void cmd_start(LauncherModel* m, const char* arg) {
    int n = -1;
    const int count = std::min(m->start_entry_count, kLauncherStartEntries);
    if (!parse_int(arg, 0, count - 1L, &n) || (m->start_entries[n].kind != 1 && m->start_entries[n].kind != 2)) {
        m->start_entry_selected = -1;
        return;
    }
    const StartEntry& e = m->start_entries[n];
    if (e.kind == 1) {
        for (int i = 0; i < m->disc_count; ++i) {
            const int number = m->host.discs && m->host.discs[i].number > 0 ? m->host.discs[i].number : i + 1;
            if (number == e.disc) launcher_model_select_disc(m, i);
        }
    }
    m->start_entry_selected = n;
}

// "capassist:" N "," M: assist key N captured from a pad (M != 0) or the keyboard (M = 0); the
// keyboard cell does not exist for a row the host locks or for a host with pad-only shortcuts.
bool cmd_capture_assist(LauncherModel* m, const char* arg) {
    const char* rest = arg;
    std::string row_text;
    int row = -1, pad = 0;
    if (!take_field(&rest, ',', &row_text) || !parse_int(row_text.c_str(), 0, m->host.shortcut_count - 1L, &row) ||
        !parse_int(rest, 0, 1, &pad))
        return false;
    if (pad == 0 && (((uint32_t(m->host.shortcut_row_locks) >> row) & 1) || m->assist_pad_only)) return true;
    m->capture_active = 1;
    m->capture_armed = 1;
    m->capture_shortcut = 1;
    m->capture_hotkey = 0;
    m->capture_pad = pad != 0;
    m->capture_row = row;
    m->capture_slot = 0;
    m->capture_map_all = 0;
    m->capture_wait_release = 0;
    return true;
}

}  // namespace

bool launcher_script_host_command(LauncherModel* m, const std::string& name, const char* arg, std::string* refusal) {
    int n = 0;
    if (name == "media-key") cmd_media_key(m, arg);
    else if (name == "media-options") cmd_media_options(m, arg);
    else if (name == "peripheral") cmd_peripheral(m, arg);
    else if (name == "system-file") cmd_system_file(m, arg);
    else if (name == "content-import") cmd_content_import(m, arg);
    else if (name == "content-submit") launcher_model_custom_content_review_submit(m);
    else if (name == "content-cancel") launcher_model_custom_content_review_cancel(m);
    else if (name == "import-save") cmd_import_save(m, arg);
    else if (name == "import-save-source") cmd_import_save_source(m, arg);
    else if (name == "import-save-file") cmd_import_save_file(m, arg);
    else if (name == "import-save-review") {
        if (!launcher_model_save_import_request_confirm(m, save_source(m)))
            std::fputs("[dbg] Save import review refused\n", stderr);
    } else if (name == "import-save-confirm") {
        if (!launcher_model_save_import_request_confirm(m, save_source(m)) ||
            !launcher_model_save_import_confirm(m, save_source(m)))
            std::fputs("[dbg] Save import confirmation refused\n", stderr);
    } else if (name == "import-save-cancel") m->save_import_confirm_pending = 0;
    else if (name == "cardtab") {
        if (parse_int(arg, 0, 1, &n)) m->card_tab = n;
        else *refusal = std::string("cardtab takes 0 or 1, not '") + arg + "'";
    }
    else if (name == "start") cmd_start(m, arg);
    else if (name == "capassist") {
        if (m->host.shortcut_count <= 0) *refusal = "capassist: this host has no shortcut rows";
        else if (!cmd_capture_assist(m, arg))
            *refusal = "capassist takes ROW,PAD (row 0 to " + std::to_string(m->host.shortcut_count - 1) + ", pad 0 or 1), not '" +
                       arg + "'";
    }
    else if (name == "padplug") *refusal = cmd_pad_plug(arg);
    else if (name == "padunplug") *refusal = cmd_pad_unplug(arg);
    else return false;
    return true;
}
