// The option row layout and the text and integer option widgets, with the text option's Browse.
#include "launcher/ui/mod_widgets.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "launcher/launcher_model.h"
#include "launcher/mod_listing.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings/settings_panels.h"
#include "launcher/ui/settings_rows.h"

// Lays out option rows and edits text and integer options, whose values are exchanged as text. The
// draw functions run every frame, write a finished value into the caller's 128-byte buffer and
// return true for the caller to store it. Browse differs: it stores through mod_store_option,
// first any pending text and later, from the picker's callback, the path. Unfinished edits live in
// file-level state tied to ImGui ids, so an option's id scope must stay the same from frame to
// frame. File picks go through this replaceable pointer.
void (*g_mod_pick_file)(LauncherModel* m, const char* title, std::vector<std::string> patterns, const char* filter_label,
                        std::function<void(const char*)> on_pick) = ui_pick_file;

namespace {

// With the terminator this fills the 128-byte edit buffers exactly.
constexpr size_t kValueMax = 127;
constexpr int64_t kSliderLimit = 4611686018427387903LL;  // this ImGui's 64-bit slider spans half the range
constexpr int64_t kExactDouble = 9007199254740991LL;     // 2^53 - 1

// One text box owns the edit buffer while it is active, so typing is not overwritten.
char s_edit[128];
// Zero means no text box is being edited.
ImGuiID s_owner = 0;

// A number being typed or dragged survives across frames, per integer widget.
struct ModIntegerEditState {
    int64_t value = 0;
    std::string source;  // the option value text that value was last taken from
};
// The key depends on the caller's id scope, so each option needs its own pushed id; two options in
// one scope would share a value.
std::unordered_map<ImGuiID, ModIntegerEditState> s_edits;

// The pending Browse: what its pick callback stores into.
struct TextBrowse {
    LauncherModel* m = nullptr;
    const VantorLauncherCModProvider* p = nullptr;
    std::string package_id, feature_id, key;
} s_browse;

// A cancelled pick leaves the option alone. An empty feature id turns back into null, which
// selects the package setter, and a failed store puts its own message in the notice.
void on_text_picked(const char* path) {
    if (!path || !*path) return;
    const TextBrowse& b = s_browse;
    mod_store_option(b.m, b.p, b.package_id.c_str(), b.feature_id.empty() ? nullptr : b.feature_id.c_str(),
                     b.key.c_str(), path);
}

// This ImGui's GetID keeps the id alive, which hides from a group (the input box with its step
// buttons) that its own field is the active one.
ImGuiID id_of(const char* name) { return ImGui::GetCurrentWindow()->GetIDNoKeepAlive(name); }

float button_width(const char* label) {
    return std::ceil(ImGui::CalcTextSize(label).x);
}

}  // namespace

// Draws the label and sets the width of the next item, so the control must be drawn right after
// this call. The width is also returned for callers that divide it further.
float mod_option_control(const char* label) {
    if (g_psx_compact_settings) {
        const float w = settings_fit_w(label, g_th, false, 0.0f);
        row_label_right(label, g_th, w);
        ImGui::SetNextItemWidth(w);
        return w;
    }
    const float avail = ImGui::GetContentRegionAvail().x;
    const float start = ImGui::GetCursorPosX();
    // Rounds up to a whole pixel: 120.2 becomes 121, and 120 stays 120.
    const float label_w = float(int(ImGui::CalcTextSize(label).x + 0.99999f));
    // With 500 pixels available and a label of 200, the control sits beside the label at start +
    // 260. With 480 available, or a label of 300, it goes below.
    if (avail >= 490 && label_w <= 240) {
        ImGui::PushTextWrapPos(start + 250);
        ImGui::TextUnformatted(label);
        ImGui::PopTextWrapPos();
        ImGui::SameLine(start + 260);
    } else {
        ImGui::PushTextWrapPos(0.0f);
        ImGui::TextUnformatted(label);
        ImGui::PopTextWrapPos();
    }
    // The lower bound keeps the width positive, because ImGui gives zero and negative item widths
    // other meanings.
    const float w = std::clamp(ImGui::GetContentRegionAvail().x, 1.0f, 230.0f);
    ImGui::SetNextItemWidth(w);
    return w;
}

// True only when the provider accepted the value. Every failure leaves a message in the notice,
// except a null model, which has none to write to. Missing arguments and missing setters count as
// failures.
bool mod_store_option(LauncherModel* m, const VantorLauncherCModProvider* p, const char* package_id,
                      const char* feature_id, const char* key, const char* value) {
    if (!m) return false;
    // Too long a value is refused rather than cut, since a shortened path would name something
    // else. 127 bytes pass and 128 do not; the scan stops there.
    if (value && strnlen(value, kValueMax + 1) > kValueMax) {
        np_copy_text(m->notice, sizeof m->notice, "This value is too long for this option (127 bytes at most).");
        return false;
    }
    int ok = 0;
    if (p && package_id && *package_id && key && *key && value) {
        // A non-empty feature id selects the feature's setter; null or empty selects the
        // package's.
        if (feature_id && *feature_id) ok = p->set_option ? p->set_option(p->user_data, package_id, feature_id, key, value) : 0;
        else ok = p->set_package_option ? p->set_package_option(p->user_data, package_id, key, value) : 0;
    }
    if (!ok) {
        const char* e = p && p->last_error ? p->last_error(p->user_data) : nullptr;
        np_copy_text(m->notice, sizeof m->notice, e && *e ? e : "The mod operation failed.");
        return false;
    }
    // Only feature options are recorded here, as "package/feature"; package options leave the
    // field unchanged.
    if (feature_id && *feature_id) std::snprintf(m->mod_changed, sizeof m->mod_changed, "%s/%s", package_id, feature_id);
    if (m->host.bios_required && (m->host.bios_check || m->host.bios_check_simple)) launcher_model_refresh_bios_status(m);
    return true;
}

// True means the picker was asked for, not that a path was chosen. False means the option takes no
// path, and then nothing has been stored or opened.
bool vui_mod_text_browse(LauncherModel* m, const VantorLauncherCModProvider* p, const char* package_id,
                         const char* feature_id, const char* key, const char* title, const char* pending) {
    VantorLauncherCModTextPath path{};
    if (!vantor_launcher_get_mod_text_path_v1(p, package_id, feature_id, key, &path)) return false;
    std::vector<std::string> patterns;
    const int n = std::clamp(int(path.pattern_count), 0, 8);
    for (int i = 0; i < n; ++i) patterns.emplace_back(path.patterns[i], strnlen(path.patterns[i], sizeof path.patterns[i]));
    // Stored before the picker opens, so text typed just before pressing Browse survives a
    // cancelled pick.
    if (pending) mod_store_option(m, p, package_id, feature_id, key, pending);
    // Filled before the picker is called, as its callback gets only the path.
    s_browse.m = m;
    s_browse.p = p;
    s_browse.package_id = package_id;
    s_browse.feature_id = feature_id ? feature_id : "";
    s_browse.key = key;
    g_mod_pick_file(m, title, patterns, path.title[0] ? path.title : nullptr, on_text_picked);
    return true;
}

// Returns true when buffer holds a value for the caller to store: after an edit ends or on Clear.
// On Browse it returns false.
bool draw_mod_text_option(LauncherModel* m, const char* package_id, const char* feature_id,
                          const VantorLauncherCModOption& option, char* buffer) {
    const float control_w = mod_option_control(option.label);
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    // The null output only asks whether this option takes a path, which decides if the buttons
    // appear.
    const bool browse = vantor_launcher_get_mod_text_path_v1(p, package_id, feature_id, option.key, nullptr) != 0;
    const ImGuiID id = id_of("##text");
    // A box that is not being edited reloads the stored value each frame; the owner keeps what is
    // being typed.
    if (id != s_owner) np_copy_text(s_edit, sizeof s_edit, option.value);

    const ImGuiStyle& st = ImGui::GetStyle();
    // Two labels, two paddings for each button and the gap between them. Labels of 50 and 40 with
    // padding 4 and spacing 8 need 90 + 16 + 8 = 114.
    const float buttons_w = button_width("Browse") + button_width("Clear") + 4 * st.FramePadding.x + st.ItemSpacing.x;
    const float avail = ImGui::GetContentRegionAvail().x;
    float box_w = control_w;
    bool buttons_beside = false;
    if (browse) {
        // The buttons stay beside the box only if it keeps at least 96 pixels. With buttons of 114
        // and spacing 8 that takes 218; below that the box gets its own line.
        buttons_beside = avail >= 96 + buttons_w + st.ItemSpacing.x;
        box_w = std::max(std::min(buttons_beside ? avail - (st.ItemSpacing.x + buttons_w) : avail, control_w), 1.0f);
    }
    ImGui::SetNextItemWidth(box_w);
    ImGui::InputText("##text", s_edit, sizeof s_edit);
    shim_publish("##text");
    bool changed = false;
    if (ImGui::IsItemActivated()) s_owner = id;
    // The value is handed over when the box is left after an edit, not at each key.
    if (ImGui::IsItemDeactivatedAfterEdit()) {
        np_copy_text(buffer, 128, s_edit);
        changed = true;
    }
    // The owner test matters when focus moves directly to another box, which may already have
    // claimed ownership in this frame.
    if (ImGui::IsItemDeactivated() && s_owner == id) s_owner = 0;
    if (!browse) return changed;

    if (buttons_beside) ImGui::SameLine();
    const bool pressed = ImGui::Button("Browse");
    shim_publish("Browse");
    if (avail >= buttons_w) ImGui::SameLine();
    if (ImGui::Button("Clear")) {
        buffer[0] = '\0';
        changed = true;
    }
    shim_publish("Clear");
    if (!pressed) return changed;
    // If the same frame also ended an edit or pressed Clear, that text goes along as the pending
    // value.
    vui_mod_text_browse(m, p, package_id, feature_id, option.key, option.label, changed ? buffer : nullptr);
    return false;  // the browse has stored the pending value itself
}

// Text that is not a whole number or overflows gives the minimum, and other values are clamped.
// With a range of 0 to 100, "250" gives 100, "-5" gives 0 and "12x" gives 0.
int64_t mod_integer_value(const VantorLauncherCModOption& o, const char* text) {
    // strtoll sets errno on overflow but does not clear it on success, so an old error would look
    // like a new one.
    errno = 0;
    char* end = nullptr;
    long long n = std::strtoll(text, &end, 10);
    if (errno != 0 || (end && *end)) n = o.min;
    n = std::min<long long>(n, o.max);
    return std::max<long long>(n, o.min);
}

// Rounds down to a step counted from the minimum, not from zero. With minimum 5 and step 10, 27 is
// 22 above the minimum, so 2 is taken off and the result is 25.
int64_t mod_integer_snap(const VantorLauncherCModOption& o, int64_t v) {
    v = std::max(std::min(v, o.max), o.min);
    const uint64_t s = uint64_t(std::max<int64_t>(o.step, 1));
    // Unsigned arithmetic keeps the distance correct even when the range is too wide for a signed
    // difference. The clamp has to come first so that v is not below the minimum.
    const uint64_t off = (uint64_t(v) - uint64_t(o.min)) % s;
    return int64_t(uint64_t(v) - off);
}

// Counts decimals by dividing down: 10 gives 1, 100 gives 2 and 1000 gives 3.
int mod_fixed_decimals(int64_t d) {
    int k = 1;
    while (d > 19) {
        d /= 10;
        ++k;
    }
    return k;
}

// A slider is used only where it can represent the whole range: the integer one within ImGui's
// limit, the fixed-point one where doubles are exact. Anything else gets the input box, which
// shows raw units even if the option has a divisor.
ModIntegerControl mod_integer_control(const VantorLauncherCModOption& o) {
    if (o.slider && o.display_divisor < 2 && o.min >= -kSliderLimit - 1 && o.max <= kSliderLimit)
        return kModIntegerSlider;
    if (o.slider && o.display_divisor >= 2 && o.min >= -kExactDouble && o.max <= kExactDouble) return kModIntegerFixed;
    return kModIntegerBox;
}

// Keeps the moving value in s_edits and returns true only when the edit is finished, so a drag
// does not store every value on its way.
bool draw_mod_integer_option(const VantorLauncherCModOption& o, char* buffer, bool audio_buffer_allowed) {
    mod_option_control(o.label);
    const int64_t n = mod_integer_value(o, o.value);
    // Only this exact range and step gets the audio slider. Its value is returned whenever it
    // reports a move, without the edit state and snapping used below.
    if (audio_buffer_allowed && o.max == 180 && o.min == 20 && o.step == 5) {
        int ms = int(n);
        const bool moved = draw_audio_buffer_slider("##audio_buffer", &ms);
        shim_publish("##audio_buffer");
        if (!moved) return false;
        std::snprintf(buffer, 128, "%d", ms);
        return true;
    }
    ModIntegerEditState& e = s_edits[id_of("##integer")];
    // Reloads only when the option's text has changed, so a drag is not overwritten while a change
    // made elsewhere still shows.
    if (e.source != o.value) {
        e.value = n;
        e.source = o.value;
    }
    const int64_t step = std::max<int64_t>(o.step, 1);
    bool changed = false;
    switch (mod_integer_control(o)) {
        case kModIntegerSlider:
            changed = ImGui::SliderScalar("##integer", ImGuiDataType_S64, &e.value, &o.min, &o.max, "%lld");
            break;
        case kModIntegerFixed: {
            const double d = double(o.display_divisor), lo = double(o.min) / d, hi = double(o.max) / d;
            double x = double(e.value) / d;
            char format[16];
            std::snprintf(format, sizeof format, "%%.%df", mod_fixed_decimals(o.display_divisor));
            changed = ImGui::SliderScalar("##integer", ImGuiDataType_Double, &x, &lo, &hi, format,
                                          ImGuiSliderFlags_AlwaysClamp);
            // Rounding is needed because the product may fall just short: 0.29 * 100 is slightly
            // below 29 as a double and would be cut to 28.
            if (changed) e.value = int64_t(std::llround(x * d));
            break;
        }
        case kModIntegerBox:
            changed = ImGui::InputScalar("##integer", ImGuiDataType_S64, &e.value, &step, nullptr);
            break;
    }
    shim_publish("##integer");
    // The first test covers the end of typing or dragging, the second a change made while the item
    // is not active.
    const bool commit = ImGui::IsItemDeactivatedAfterEdit() || (changed && !ImGui::IsItemActive());
    if (!commit) return false;
    // Snapping waits until now, so values between steps can show during a drag.
    e.value = mod_integer_snap(o, e.value);
    std::snprintf(buffer, 128, "%lld", static_cast<long long>(e.value));
    // If the store succeeds with this text, the next frame sees no difference. If it is refused,
    // the option's old text differs and brings the old value back.
    e.source = buffer;
    return true;
}
