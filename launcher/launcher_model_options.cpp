// One-step cyclers and labels of the video and audio settings rows.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"

namespace {

const char* const kLabels[3] = {"4:3 (Native)", "16:9 (Widescreen)", "21:9 (Ultrawide)"};
const char* const kScreenKindNames[4] = {"Raw", "CRT", "Composite", "Trinitron"};
const int kInterpFpsTable[7] = {0, 90, 120, 144, 165, 240, 360};
// Ascending, with the game's own defaults (60 snapshots, interval 6) among them.
const int kRewindDepths[5] = {50, 60, 100, 150, 200};
const int kRewindIntervals[7] = {1, 4, 6, 8, 12, 15, 30};
const int kFreqs[4] = {32000, 44100, 48000, 32040};
const int kWindowWidths[4] = {960, 1280, 1600, 1920};

// The value after v in a wrapping table; `outside` when v is not in it.
template <int N>
int next_in(const int (&table)[N], int v, int outside) {
    for (int i = 0; i < N; ++i)
        if (table[i] == v) return table[(i + 1) % N];
    return outside;
}

// The first listed value above v, wrapping to the first: a stored value the list lacks moves on to
// the listed ones.
template <int N>
int next_above(const int (&table)[N], int v) {
    for (int x : table)
        if (x > v) return x;
    return table[0];
}

template <int N>
bool in_table(const int (&table)[N], int v) {
    return std::find(table, table + N, v) != table + N;
}

// A list index stepped modulo its count: a negative index goes to 1, a large one counts as the last.
int step_index(int v, int count) {
    if (v < 0) return 1 % count;
    v = std::min(v, count - 1);
    return (v + 1) % count;
}

const char* name_at(const char* const* names, int count, int index) {
    return names[std::clamp(index, 0, count - 1)];
}

int screen_kind_count(const LauncherModel* m) {
    const LauncherSystemProfile* p = m->profile;
    return (p && p->screen_kind_names && p->screen_kind_count > 0) ? p->screen_kind_count : 4;
}

}  // namespace

void launcher_model_cycle_scaling_filter(LauncherModel* m) {
    if (!m || !m->host.scaling_filter_supported) return;
    LauncherSettingsRecord& s = m->settings;
    if (s.sharp_fractional) {
        s.sharp_fractional = 0;
        s.linear_filtering = 0;
    } else if (s.linear_filtering) {
        s.sharp_fractional = 1;
        s.linear_filtering = 0;
    } else {
        s.linear_filtering = 1;
    }
}

const char* launcher_model_scaling_filter_label(const LauncherModel* m) {
    if (!m) return "Nearest";
    if (m->settings.sharp_fractional) return "Sharp fractional";
    return m->settings.linear_filtering ? "Linear" : "Nearest";
}

void launcher_model_cycle_display_layout(LauncherModel* m) {
    if (!m || !m->host.layout_names || m->host.layout_count <= 0) return;
    m->settings.display_layout = step_index(m->settings.display_layout, m->host.layout_count);
}

const char* launcher_model_display_layout_label(const LauncherModel* m) {
    if (!m || !m->host.layout_names || m->host.layout_count <= 0) return "Default";
    const char* n = name_at(m->host.layout_names, m->host.layout_count, m->settings.display_layout);
    return n ? n : "";
}

void launcher_model_cycle_aspect(LauncherModel* m) {
    if (!m) return;
    LauncherSettingsRecord& s = m->settings;
    if (m->host.aspect_locked && s.aspect_lock && s.fullscreen) return;
    if (m->host.aspect_names && m->host.aspect_name_count > 0) {
        s.display_aspect = step_index(s.display_aspect, m->host.aspect_name_count);
        return;
    }
    if (!m->host.aspect_mask) return;
    int v = std::min(std::max(s.display_aspect, 0) + 1, 3) % 3;
    if (v == 1 && (m->host.aspect_mask & 2)) {
        s.display_aspect = 1;
        return;
    }
    if (v == 1 || v == 2) v = (m->host.aspect_mask & 4) ? 2 : 0;
    s.display_aspect = v;
}

const char* launcher_model_aspect_label(const LauncherModel* m) {
    if (!m) return kLabels[0];
    if (m->host.aspect_names && m->host.aspect_name_count > 0) {
        const char* n = name_at(m->host.aspect_names, m->host.aspect_name_count, m->settings.display_aspect);
        return n ? n : "";
    }
    return kLabels[std::clamp(m->settings.display_aspect, 0, 2)];
}

void launcher_model_cycle_freq(LauncherModel* m) {
    if (!m) return;
    m->settings.audio_freq = next_in(kFreqs, m->settings.audio_freq, 32000);
}

const char* launcher_model_freq_label(const LauncherModel* m) {
    static char s_buf[32];
    std::snprintf(s_buf, sizeof s_buf, "%d Hz", m ? m->settings.audio_freq : 0);
    return s_buf;
}

void launcher_model_cycle_window_size(LauncherModel* m) {
    if (!m) return;
    m->settings.window_width = next_in(kWindowWidths, m->settings.window_width, 1280);
}

const char* launcher_model_window_size_label(const LauncherModel* m) {
    static char s_buf[48];
    int w = (m && m->settings.window_width > 0) ? m->settings.window_width : 960;
    int a = m ? m->settings.display_aspect : 0;
    int h = a <= 0 ? w * 3 / 4 : a == 1 ? w * 9 / 16 : w * 9 / 21;
    std::snprintf(s_buf, sizeof s_buf, "%d \u00d7 %d", w, h);
    return s_buf;
}

void launcher_model_cycle_supersampling(LauncherModel* m) {
    if (!m) return;
    int& v = m->settings.supersampling;
    v = v <= 0 ? 2 : v >= 4 ? 1 : v + 1;
}

const char* launcher_model_supersampling_label(const LauncherModel* m) {
    static char s_buf[16];
    int v = m ? m->settings.supersampling : 1;
    if (v <= 1) return "1x";
    std::snprintf(s_buf, sizeof s_buf, "%dx", std::min(v, 4));
    return s_buf;
}

void launcher_model_cycle_aa(LauncherModel* m) {
    if (!m) return;
    static const int kAa[4] = {0, 2, 4, 8};
    m->settings.antialiasing = next_in(kAa, m->settings.antialiasing, 0);
}

const char* launcher_model_aa_label(const LauncherModel* m) {
    switch (m ? m->settings.antialiasing : 0) {
        case 0: return "Off";
        case 2: return "2x";
        case 4: return "4x";
        case 8: return "8x";
        default: return "On";
    }
}

void launcher_model_toggle_texture_filter(LauncherModel* m) {
    if (!m) return;
    int& v = m->settings.texture_filter;
    if (m->host.texture_filter_values && m->host.texture_filter_count > 0) {
        int n = m->host.texture_filter_count;
        for (int i = 0; i < n; ++i)
            if (m->host.texture_filter_values[i] == v) {
                v = m->host.texture_filter_values[(i + 1) % n];
                return;
            }
        v = m->host.texture_filter_values[0];
        return;
    }
    v = v ? 0 : 1;
}

const char* launcher_model_texture_filter_label(const LauncherModel* m) {
    if (!m) return "Nearest";
    if (m->host.texture_filter_values && m->host.texture_filter_labels && m->host.texture_filter_count > 0) {
        for (int i = 0; i < m->host.texture_filter_count; ++i)
            if (m->host.texture_filter_values[i] == m->settings.texture_filter)
                return m->host.texture_filter_labels[i] ? m->host.texture_filter_labels[i] : "";
        return m->host.texture_filter_labels[0] ? m->host.texture_filter_labels[0] : "";
    }
    return m->settings.texture_filter ? "Bilinear" : "Nearest";
}

void launcher_model_cycle_fmv_filter(LauncherModel* m) {
    if (!m || !m->host.fmv_filter_supported) return;
    int& v = m->settings.fmv_filter;
    v = (v < 1 || v > 4) ? 1 : v % 4 + 1;
}

const char* launcher_model_fmv_filter_label(const LauncherModel* m) {
    switch (m ? m->settings.fmv_filter : 0) {
        case 1: return "Nearest";
        case 2: return "Bilinear";
        case 3: return "Sharp";
        default: return "Bicubic";
    }
}

void launcher_model_cycle_screen_kind(LauncherModel* m) {
    if (!m) return;
    m->settings.screen_kind = step_index(m->settings.screen_kind, screen_kind_count(m));
}

const char* launcher_model_screen_kind_label(const LauncherModel* m) {
    if (!m) return kScreenKindNames[0];
    int n = screen_kind_count(m);
    int i = std::clamp(m->settings.screen_kind, 0, n - 1);
    const LauncherSystemProfile* p = m->profile;
    if (p && p->screen_kind_names && p->screen_kind_count > 0) return p->screen_kind_names[i] ? p->screen_kind_names[i] : "";
    return kScreenKindNames[i];
}

void launcher_model_cycle_interp_fps(LauncherModel* m) {
    if (!m || m->interp_rate_class < 2) return;
    int k = std::min(m->interp_rate_class, 7);
    int& v = m->settings.interp_target;
    for (int i = 0; i < k; ++i)
        if (kInterpFpsTable[i] == v) {
            v = kInterpFpsTable[(i + 1) % k];
            return;
        }
    v = 90;
}

const char* launcher_model_interp_fps_label(const LauncherModel* m) {
    static char s_buf[24];
    int v = m ? m->settings.interp_target : 0;
    if (v == 0) return "Display refresh";
    std::snprintf(s_buf, sizeof s_buf, "%d fps", v);
    return s_buf;
}

void launcher_model_cycle_rewind_depth(LauncherModel* m) {
    if (!m || !m->host.rewind_available) return;
    m->settings.rewind_depth = next_above(kRewindDepths, m->settings.rewind_depth);
}

// The value as stored, listed or not: the page shows what the game will use.
const char* launcher_model_rewind_depth_label(const LauncherModel* m) {
    static char s_buf[16];
    std::snprintf(s_buf, sizeof s_buf, "%d", m ? m->settings.rewind_depth : 60);
    return s_buf;
}

void launcher_model_cycle_rewind_interval(LauncherModel* m) {
    if (!m || !m->host.rewind_available) return;
    m->settings.rewind_interval = next_above(kRewindIntervals, m->settings.rewind_interval);
}

const char* launcher_model_rewind_interval_label(const LauncherModel* m) {
    static char s_buf[16];
    std::snprintf(s_buf, sizeof s_buf, "%d", m ? m->settings.rewind_interval : 6);
    return s_buf;
}

void launcher_model_cycle_language(LauncherModel* m) {
    if (!m || !m->host.language_names || m->host.language_count <= 0) return;
    // From the name the row shows: an index past the list shows the last, so the next is the first.
    const int shown = std::clamp(m->settings.language_index, 0, m->host.language_count - 1);
    m->settings.language_index = (shown + 1) % m->host.language_count;
}

const char* launcher_model_language_label(const LauncherModel* m) {
    if (!m || !m->host.language_names || m->host.language_count <= 0) return "";
    const char* n = name_at(m->host.language_names, m->host.language_count, m->settings.language_index);
    return n ? n : "";
}

const char* launcher_model_renderer_label_at(const LauncherModel* m, int index) {
    if (!m) return "";
    if (m->host.renderer_ids) {
        if (index < 0 || index >= m->host.renderer_count) return "";
        const char* label = m->host.renderer_labels ? m->host.renderer_labels[index] : nullptr;
        if (label && *label) return label;
        return m->host.renderer_ids[index] ? m->host.renderer_ids[index] : "";
    }
    if (m->host.renderer_labels && m->host.renderer_count > 0) {
        if (index < 0 || index >= m->host.renderer_count) return "";
        return m->host.renderer_labels[index] ? m->host.renderer_labels[index] : "";
    }
    if (m->profile && m->profile->default_renderer_labels)
        return m->profile->default_renderer_labels[index == 0 ? 0 : 1];
    return index == 0 ? "Software" : "OpenGL";
}

const char* launcher_model_renderer_label(const LauncherModel* m) {
    if (!m) return "";
    int i = m->settings.renderer_index;
    if (!m->host.renderer_ids && m->host.renderer_labels && m->host.renderer_count > 0) i = std::clamp(i, 0, m->host.renderer_count - 1);
    return launcher_model_renderer_label_at(m, i);
}

void lm_renderer_sync_id(LauncherModel* m) {
    if (!m) return;
    int i = m->settings.renderer_index;
    const char* id = (m->host.renderer_ids && i >= 0 && i < m->host.renderer_count) ? m->host.renderer_ids[i] : nullptr;
    std::snprintf(m->settings.renderer, sizeof m->settings.renderer, "%s", id ? id : "");
}

int launcher_model_internal_resolution_index(const LauncherModel* m) {
    if (!m || !m->host.supersampling_supported || !m->host.resolution_values) return -1;
    for (int i = 0; i < m->host.resolution_count; ++i)
        if (m->host.resolution_values[i] == m->settings.internal_resolution) return i;
    return -1;
}

void launcher_model_set_shader_path(LauncherModel* m, const char* path) {
    if (!m || !m->host.shader_supported) return;
    LauncherSettingsRecord& s = m->settings;
    std::snprintf(s.shader_path, sizeof s.shader_path, "%s", path ? path : "");
    if (!s.shader_path[0]) return;
    // A shader needs the GPU renderer.
    s.output_method = 2;
    s.renderer_index = 1;
    const char* id = (m->host.renderer_ids && m->host.renderer_count > 1) ? m->host.renderer_ids[1] : nullptr;
    std::snprintf(s.renderer, sizeof s.renderer, "%s", id ? id : "");
}

const char* launcher_model_vsync_forced_off_by(const LauncherModel* m) {
    static char s_buf[128];
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    if (!p || !p->package_count || !p->package_get) return nullptr;
    int n = p->package_count(p->user_data);
    for (int i = 0; i < n; ++i) {
        VantorLauncherCModPackage pkg;
        std::memset(&pkg, 0, sizeof pkg);
        if (!p->package_get(p->user_data, i, &pkg)) continue;
        pkg.name[sizeof pkg.name - 1] = '\0';
        pkg.id[sizeof pkg.id - 1] = '\0';
        if (!pkg.enabled || !pkg.forces_vsync_off) continue;
        std::snprintf(s_buf, sizeof s_buf, "%s", pkg.name[0] ? pkg.name : pkg.id);
        return s_buf;
    }
    return nullptr;
}

void launcher_model_set_msu1_pack(LauncherModel* m, const char* name) {
    if (!m || !name) return;
    if (!*name) {
        m->settings.msu1_pack[0] = '\0';
        return;
    }
    if (std::strlen(name) >= sizeof m->settings.msu1_pack || !m->host.rows.msu1_packs) return;
    for (int i = 0; i < m->host.rows.msu1_pack_count; ++i) {
        const char* n = m->host.rows.msu1_packs[i].name;
        if (n && std::strcmp(n, name) == 0) {
            std::snprintf(m->settings.msu1_pack, sizeof m->settings.msu1_pack, "%s", name);
            return;
        }
    }
}
