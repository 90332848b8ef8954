// Host system files and ROM sources, and whether a custom-content import holds the launch.
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"

namespace {

template <size_t N>
void terminate(char (&text)[N]) {
    text[N - 1] = '\0';
}

bool provider_whole(const SystemFileProvider* p) { return p && p->count && p->get && p->set; }

bool sources_whole(const RomSourceProvider* p) { return p && p->count && p->get && p->set; }

}  // namespace

bool launcher_model_system_file_get(const LauncherModel* m, int index, SystemFileSlot* out) {
    if (!m || index < 0 || !provider_whole(m->host.system_files)) return false;
    const SystemFileProvider* p = m->host.system_files;
    int n = p->count(p->user_data);
    if (n > 16 || index >= n) return false;
    std::memset(out, 0, sizeof *out);
    bool ok = p->get(p->user_data, index, out, 0) != 0;
    terminate(out->id);
    terminate(out->name);
    terminate(out->path);
    terminate(out->reason);
    terminate(out->note);
    return ok && out->id[0];
}

bool launcher_model_system_files_ready(const LauncherModel* m) {
    if (!m || !m->host.system_files) return true;
    if (!provider_whole(m->host.system_files)) return false;
    int n = m->host.system_files->count(m->host.system_files->user_data);
    if (n > 16) return false;
    SystemFileSlot slots[16];
    for (int i = 0; i < n; ++i) {
        if (!launcher_model_system_file_get(m, i, &slots[i])) return false;
        if (slots[i].required && (!slots[i].path[0] || !slots[i].present)) return false;
        for (int j = 0; j < i; ++j)
            if (std::strcmp(slots[i].id, slots[j].id) == 0) return false;
    }
    return true;
}

bool launcher_model_set_system_file(LauncherModel* m, const char* id, const char* path) {
    if (!m || !id || !path || m->host.in_game || m->prep_busy || m->launch_state) return false;
    if (!provider_whole(m->host.system_files)) return false;
    const SystemFileProvider* p = m->host.system_files;
    int n = p->count(p->user_data);
    if (n < 1 || n > 16) return false;
    int found = -1;
    SystemFileSlot slot{};
    for (int i = 0; i < n; ++i) {
        SystemFileSlot s;
        if (!launcher_model_system_file_get(m, i, &s) || std::strcmp(s.id, id) != 0) continue;
        if (found >= 0) return false;
        found = i;
        slot = s;
    }
    if (found < 0) return false;
    m->system_file_message[0] = '\0';
    bool ok = p->set(p->user_data, id, path) != 0;
    if (!ok)
        lm_copy_text(m->system_file_message, sizeof m->system_file_message,
                  slot.reason[0] ? slot.reason : "This system file was not accepted.");
    if (m->profile && m->profile->disc_based) run_verify(m);
    if (m->host.bios_required) launcher_model_refresh_bios_status(m);
    return ok;
}

void launcher_model_set_rom_source(LauncherModel* m, int slot, const char* path) {
    if (!m || !path || slot < 0 || !sources_whole(m->host.rom_sources)) return;
    const RomSourceProvider* p = m->host.rom_sources;
    int n = p->count(p->user_data);
    if (n < 1 || n > 8 || slot >= n) return;
    RomSourceSlot s{};
    if (!p->get(p->user_data, slot, &s, 0) || s.status < 0 || s.status > 2) return;
    if (s.is_primary) {
        launcher_model_set_rom(m, path);
        return;
    }
    m->prep_error[0] = '\0';
    if (!p->set(p->user_data, slot, path, 0)) {
        const char* e = p->last_error ? p->last_error(p->user_data) : nullptr;
        lm_copy_text(m->prep_error, sizeof m->prep_error, e && e[0] ? e : "The game image was not accepted.");
    }
}

bool launcher_model_rom_sources_ready(LauncherModel* m) {
    if (!m || !sources_whole(m->host.rom_sources)) return false;
    int n = m->host.rom_sources->count(m->host.rom_sources->user_data);
    if (n < 1 || n > 8) return false;
    int primaries = 0;
    for (int i = 0; i < n; ++i) {
        RomSourceSlot s;
        if (!launcher_model_rom_source_get(m, i, &s)) return false;
        if (s.is_primary) ++primaries;
        if ((s.is_primary || s.required) && (!s.path[0] || s.status != 1)) return false;
    }
    return primaries == 1;
}

bool launcher_model_custom_content_busy(const LauncherModel* m) {
    return m && m->host.custom_content && (m->import_status == 1 || m->import_status == 4);
}

void launcher_model_set_system_media_key_path(LauncherModel* m, const char* path) {
    if (!m || !path || m->prep_busy || !m->host.system_key_path || m->host.system_key_path_size <= 0) return;
    m->system_key_error[0] = '\0';
    const LauncherSystemMedia* media = m->host.system_media;
    if (media && media->key_op) {
        if (!media->key_op(path, m->system_key_error, int(sizeof m->system_key_error))) {
            m->system_key_error[sizeof m->system_key_error - 1] = '\0';
            if (!m->system_key_error[0]) std::snprintf(m->system_key_error, sizeof m->system_key_error, "%s",
                                                       "The key file was not accepted.");
            return;
        }
    } else {
        const size_t n = std::strlen(path);
        if (n >= size_t(m->host.system_key_path_size)) return;  // does not fit: refused, never cut
        std::memcpy(m->host.system_key_path, path, n + 1);
    }
    launcher_model_set_system_media_key_path(m);
}

void launcher_model_set_system_media_key_path(LauncherModel* m) {
    if (!m) return;
    m->system_key_ready = m->host.system_key_path && m->host.system_key_path[0];
    if (!m->system_key_ready || !m->pending_system_media_path[0]) return;
    char path[512];
    std::snprintf(path, sizeof path, "%s", m->pending_system_media_path);
    launcher_model_start_prepare_disc(m, path);
}
