#include "host/overlay_menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kDefaultPage = "Settings";
constexpr size_t kPrefixMax = 255;
constexpr int32_t kDefaultScaleMax = 8;
constexpr int32_t kDefaultSlotMax = 10;

const char* const kFullscreenChoices[] = {"Windowed", "Borderless", "Exclusive"};
const char* const kTextureFilterChoices[] = {"Nearest", "Linear"};
const char* const kFmvFilterChoices[] = {"Nearest", "Bilinear", "Sharp", "Bicubic"};

// Range maxima that the creation record may change.
enum class Max { Fixed, WindowScale, ResolutionScale, StateSlot };

struct StandardItem {
    int bit;
    const char* key;
    const char* folder;
    const char* label;
    int32_t kind;
    int32_t min, max, step;
    Max max_from;
    const char* const* labels;
    size_t label_count;
    const char* description;
    const char* confirm;
};

#define CHOICES(a) a, sizeof a / sizeof a[0]
// Fixed order of the standard items; bit 19 selects two of them.
const StandardItem kStandardItems[] = {
    {kUiBitFullscreen, "display.fullscreen", "Display", "Fullscreen", kUiChoice, 0, 2, 1, Max::Fixed,
     CHOICES(kFullscreenChoices), "Choose windowed or fullscreen output.", nullptr},
    {kUiBitWindowScale, "display.window_scale", "Display", "Window scale", kUiRange, 1, 0, 1, Max::WindowScale,
     nullptr, 0, "Resize the window in native-size steps.", nullptr},
    {kUiBitViewMode, "display.view_mode", "Display", "View mode", kUiChoice, 0, 2, 1, Max::Fixed, nullptr, 0,
     "Native, fixed widescreen, or live window aspect.", nullptr},
    {kUiBitWidescreenHud, "display.widescreen_hud", "Display", "Edge HUD", kUiToggle, 0, 1, 1, Max::Fixed, nullptr,
     0, "Anchor status groups to widescreen edges.", nullptr},
    {kUiBitMenuLook, "display.menu_dim", "Display", "Game dimming", kUiRange, 0, 100, 10, Max::Fixed, nullptr, 0,
     "How dark the game gets behind a menu.", nullptr},
    {kUiBitMenuLook, "display.menu_opacity", "Display", "Menu opacity", kUiRange, 0, 100, 10, Max::Fixed, nullptr,
     0, "How solid the menus' backgrounds are.", nullptr},
    {kUiBitIntegerScale, "graphics.integer_scale", "Graphics", "Integer scaling", kUiToggle, 0, 1, 1, Max::Fixed,
     nullptr, 0, "Snap output to whole native-pixel multiples.", nullptr},
    {kUiBitLinearFilter, "graphics.linear_filter", "Graphics", "Linear filter", kUiToggle, 0, 1, 1, Max::Fixed,
     nullptr, 0, "Smooth the final game image.", nullptr},
    {kUiBitTextureFilter, "graphics.texture_filter", "Graphics", "Texture filtering", kUiChoice, 0, 1, 1,
     Max::Fixed, CHOICES(kTextureFilterChoices), "Choose nearest or linear sampling.", nullptr},
    {kUiBitFmvFilter, "graphics.fmv_filter", "Graphics", "FMV filtering", kUiChoice, 0, 3, 1, Max::Fixed,
     CHOICES(kFmvFilterChoices), "Choose how full-motion video is scaled up.", nullptr},
    {kUiBitResolutionScale, "graphics.resolution_scale", "Graphics", "Resolution scale", kUiRange, 1, 0, 1,
     Max::ResolutionScale, nullptr, 0, "Set the internal rendering resolution.", nullptr},
    {kUiBitColorCorrection, "graphics.color_correction", "Graphics", "Color correction", kUiToggle, 0, 1, 1,
     Max::Fixed, nullptr, 0, "Use display-aware handheld color correction.", nullptr},
    {kUiBitLcdGhosting, "graphics.lcd_ghosting", "Graphics", "LCD ghosting", kUiToggle, 0, 1, 1, Max::Fixed,
     nullptr, 0, "Simulate the original LCD response.", nullptr},
    {kUiBitAudioEnabled, "audio.enabled", "Audio", "Audio", kUiToggle, 0, 1, 1, Max::Fixed, nullptr, 0,
     "Enable or mute game audio output.", nullptr},
    {kUiBitVolume, "audio.volume", "Audio", "Volume", kUiRange, 0, 100, 5, Max::Fixed, nullptr, 0,
     "Set the in-game mixer volume.", nullptr},
    {kUiBitResume, "system.resume", "System", "Resume game", kUiAction, 0, 0, 1, Max::Fixed, nullptr, 0,
     "Close settings and return to the game.", nullptr},
    {kUiBitStateSlot, "system.state_slot", "System", "State slot", kUiRange, 1, 0, 1, Max::StateSlot, nullptr, 0,
     "The slot Save state and Load state use.", nullptr},
    {kUiBitSaveState, "system.save_state", "System", "Save state", kUiAction, 0, 0, 1, Max::Fixed, nullptr, 0,
     "Save the current state.", nullptr},
    {kUiBitLoadState, "system.load_state", "System", "Load state", kUiAction, 0, 0, 1, Max::Fixed, nullptr, 0,
     "Load the current state slot.", nullptr},
    {kUiBitPauseInMenu, "system.pause_in_menu", "System", "Pause in menu", kUiToggle, 0, 1, 1, Max::Fixed, nullptr,
     0, "Hold the game while a menu is open.", nullptr},
    {kUiBitReset, "system.reset", "System", "Reset game", kUiAction, 0, 0, 1, Max::Fixed, nullptr, 0,
     "Reset the emulated machine.", nullptr},
    {kUiBitReturnToLauncher, "system.return_to_launcher", "System", "Return to launcher", kUiAction, 0, 0, 1,
     Max::Fixed, nullptr, 0, "Close the game, open the launcher. Press twice.", "Press again for the launcher"},
    {kUiBitQuit, "system.quit", "System", "Quit game", kUiAction, 0, 0, 1, Max::Fixed, nullptr, 0,
     "Close the game. Press twice.", "Press again to quit"},
};
#undef CHOICES

// Only the defined bits make items; other bits of the mask are ignored.
constexpr uint64_t kDefinedBits = (uint64_t{1} << kUiBitCount) - 1;

bool bit_set(uint64_t mask, int bit) { return (mask >> bit) & 1u; }

// Not beginning with '/', no empty component, not ending with '/'.
bool folder_valid(const char* f) {
    const size_t n = std::strlen(f);
    return f[0] != '/' && f[n - 1] != '/' && !std::strstr(f, "//");
}

// The item's folder, "Settings" for none, or null when it is invalid.
const char* item_folder(const vantor_runtime_ui_item& it) {
    const char* f = it.folder && *it.folder ? it.folder : kDefaultPage;
    return folder_valid(f) ? f : nullptr;
}

size_t first_component(const char* s) {
    const char* slash = std::strchr(s, '/');
    return slash ? static_cast<size_t>(slash - s) : std::strlen(s);
}

bool page_in_range(const vantor_runtime_ui* ui) { return ui->page < ui->page_count; }

// The current page's name, with "/" and the sub-path when there is one; cut at 255 characters.
size_t page_prefix(const vantor_runtime_ui* ui, char out[kPrefixMax + 1]) {
    if (ui->sub_path[0]) std::snprintf(out, kPrefixMax + 1, "%s/%s", ui->page_names[ui->page], ui->sub_path);
    else std::snprintf(out, kPrefixMax + 1, "%s", ui->page_names[ui->page]);
    return std::strlen(out);
}

// The sub-folder name an item's folder gives below the prefix, or null.
const char* sub_folder_of(const char* folder, const char* prefix, size_t plen, size_t* len) {
    if (std::strncmp(folder, prefix, plen) != 0 || folder[plen] != '/' || !folder[plen + 1]) return nullptr;
    const char* rest = folder + plen + 1;
    *len = first_component(rest);
    return rest;
}

bool keys_equal(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

void free_menu_parts(vantor_runtime_ui_item* items, const char** labels, int32_t* values, const char** confirms) {
    std::free(items);
    std::free(labels);
    std::free(values);
    std::free(confirms);
}

void add_page(vantor_runtime_ui* ui, const char* name, size_t len) {
    for (size_t p = 0; p < ui->page_count; ++p)
        if (std::strlen(ui->page_names[p]) == len && std::memcmp(ui->page_names[p], name, len) == 0) return;
    char* copy = static_cast<char*>(std::malloc(len + 1));
    if (!copy) return;
    std::memcpy(copy, name, len);
    copy[len] = '\0';
    ui->page_names[ui->page_count++] = copy;
}

int32_t range_max(const StandardItem& s, const vantor_runtime_ui_desc& d) {
    auto or_default = [](int32_t v, int32_t dflt) { return v > 0 ? v : dflt; };
    switch (s.max_from) {
    case Max::WindowScale: return or_default(d.window_scale_max, kDefaultScaleMax);
    case Max::ResolutionScale: return or_default(d.resolution_scale_max, kDefaultScaleMax);
    case Max::StateSlot: return or_default(d.state_slot_max, kDefaultSlotMax);
    case Max::Fixed: break;
    }
    return s.max;
}

void set_status(vantor_runtime_ui* ui, const char* text, int frames) {
    std::snprintf(ui->status, sizeof ui->status, "%s", text);
    ui->status_timer = frames;
}

// Floored remainder: wraps values far below the range too.
int64_t floor_mod(int64_t a, int64_t n) {
    const int64_t r = a % n;
    return r < 0 ? r + n : r;
}

} // namespace

vantor_runtime_ui* vantor_runtime_ui_create_standard(const vantor_runtime_ui_desc* d) {
    if (!d) return nullptr;
    const uint64_t mask = d->standard_items & kDefinedBits;
    const size_t count = static_cast<size_t>(__builtin_popcountll(mask)) + (bit_set(mask, kUiBitMenuLook) ? 1 : 0) +
                         (d->extra_items ? d->extra_item_count : 0);
    if (count == 0) return nullptr;

    auto* items = static_cast<vantor_runtime_ui_item*>(std::calloc(count, sizeof(vantor_runtime_ui_item)));
    const char** confirms = nullptr;
    const char** vm_labels = nullptr;
    int32_t* vm_values = nullptr;
    bool ok = items != nullptr;
    if (ok && (bit_set(mask, kUiBitReturnToLauncher) || bit_set(mask, kUiBitQuit)))
        ok = (confirms = static_cast<const char**>(std::calloc(count, sizeof(const char*)))) != nullptr;
    size_t vm_count = 0;
    if (ok && bit_set(mask, kUiBitViewMode)) {
        vm_labels = static_cast<const char**>(std::calloc(3, sizeof(const char*)));
        vm_values = static_cast<int32_t*>(std::calloc(3, sizeof(int32_t)));
        ok = vm_labels && vm_values;
        const char* const defaults[3] = {"Native", "16:9 fixed", "Adaptive"};
        for (int i = 0; ok && i < 3; ++i) {
            if (i > 0 && !((d->view_mode_choices >> i) & 1u)) continue;
            const char* repl = d->view_mode_labels ? d->view_mode_labels[i] : nullptr;
            vm_labels[vm_count] = repl ? repl : defaults[i];
            vm_values[vm_count++] = i;
        }
    }
    auto* ui = ok ? static_cast<vantor_runtime_ui*>(std::calloc(1, sizeof(vantor_runtime_ui))) : nullptr;
    if (ui) ui->page_names = static_cast<char**>(std::calloc(count, sizeof(char*)));
    if (!ui || !ui->page_names) {
        if (ui) std::free(ui);
        free_menu_parts(items, vm_labels, vm_values, confirms);
        return nullptr;
    }

    size_t n = 0;
    for (const StandardItem& s : kStandardItems) {
        if (!bit_set(mask, s.bit)) continue;
        vantor_runtime_ui_item& it = items[n];
        it = vantor_runtime_ui_item{s.key, s.folder, s.label, s.description, s.kind, s.min, range_max(s, *d),
                                    s.step, s.labels, s.label_count, nullptr};
        if (s.bit == kUiBitViewMode) {
            it.choice_labels = vm_labels;
            it.choice_count = vm_count;
            it.choice_values = vm_values;
        }
        if (s.confirm && confirms) confirms[n] = s.confirm;
        ++n;
    }
    for (size_t i = 0; d->extra_items && i < d->extra_item_count; ++i) items[n++] = d->extra_items[i];

    ui->title = d->title;
    ui->subtitle = d->subtitle;
    ui->items = items;
    ui->item_count = n;
    ui->user = d->user;
    ui->get = d->get;
    ui->set = d->set;
    ui->action = d->action;
    ui->enabled = d->enabled;
    ui->save = d->save;
    ui->open_changed = d->open_changed;
    ui->text = d->text;
    ui->theme_name = d->theme_name;
    ui->option_flags = d->option_flags;
    ui->navigation_flags = d->navigation_flags;
    ui->view_mode_labels = vm_labels;
    ui->view_mode_values = vm_values;
    ui->confirm_texts = confirms;
    ui->dim_strength = 150.0f / 255.0f;
    ui->opacity = 1.0f;
    for (size_t i = 0; i < n; ++i)
        if (const char* f = item_folder(items[i])) add_page(ui, f, first_component(f));
    return ui;
}

void vantor_runtime_ui_destroy(vantor_runtime_ui* ui) {
    if (!ui) return;
    for (size_t p = 0; p < ui->page_count; ++p) std::free(ui->page_names[p]);
    std::free(ui->page_names);
    free_menu_parts(ui->items, ui->view_mode_labels, ui->view_mode_values, ui->confirm_texts);
    std::free(ui);
}

int vantor_runtime_ui_is_open(const vantor_runtime_ui* ui) { return ui && ui->open; }

size_t page_walk(const vantor_runtime_ui* ui, size_t index, const vantor_runtime_ui_item** item_out,
                 const char** name_out, size_t* len_out) {
    if (!ui || !page_in_range(ui)) return 0;
    char prefix[kPrefixMax + 1];
    const size_t plen = page_prefix(ui, prefix);
    size_t entry = 0;
    for (size_t i = 0; i < ui->item_count; ++i) {
        const char* f = item_folder(ui->items[i]);
        if (!f) continue;
        const bool is_item = std::strcmp(f, prefix) == 0;
        size_t len = 0;
        const char* sub = is_item ? nullptr : sub_folder_of(f, prefix, plen, &len);
        if (!is_item && !sub) continue;
        if (sub) {
            // A sub-folder counts once, at the first item that names it.
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j) {
                const char* g = item_folder(ui->items[j]);
                size_t glen = 0;
                const char* gsub = g ? sub_folder_of(g, prefix, plen, &glen) : nullptr;
                seen = gsub && glen == len && std::memcmp(gsub, sub, len) == 0;
            }
            if (seen) continue;
        }
        if (entry == index) {
            if (item_out) *item_out = is_item ? &ui->items[i] : nullptr;
            if (name_out) *name_out = sub;
            if (len_out) *len_out = len;
            return 1;
        }
        ++entry;
    }
    return index == SIZE_MAX ? entry : 0;
}

void select_first_row(vantor_runtime_ui* ui) {
    if (!ui) return;
    ui->row = 0;
    if (!(ui->navigation_flags & kUiNavSkipDisabled)) return;
    const size_t n = page_walk(ui, SIZE_MAX, nullptr, nullptr, nullptr);
    for (size_t r = 0; r < n; ++r) {
        const vantor_runtime_ui_item* item = nullptr;
        page_walk(ui, r, &item, nullptr, nullptr);
        if (!item || vantor_runtime_ui_item_enabled(ui, item)) {
            ui->row = r;
            return;
        }
    }
}

const vantor_runtime_ui_item* vantor_runtime_ui_page_entry(const vantor_runtime_ui* ui, size_t index, char* name,
                                                           size_t size) {
    if (name && size) name[0] = '\0';
    const vantor_runtime_ui_item* item = nullptr;
    const char* sub = nullptr;
    size_t len = 0;
    if (!page_walk(ui, index, &item, &sub, &len) || item) return item;
    if (name && size) {
        const size_t n = len < size - 1 ? len : size - 1;
        std::memcpy(name, sub, n);
        name[n] = '\0';
    }
    return nullptr;
}

void vantor_runtime_ui_page_title(const vantor_runtime_ui* ui, char title[kUiTitleSize]) {
    title[0] = '\0';
    if (!ui || !page_in_range(ui)) return;
    char path[kPrefixMax + 1];
    page_prefix(ui, path);
    size_t n = 0;
    for (const char* p = path; *p; ++p) {
        const char* piece = *p == '/' ? " > " : nullptr;
        const size_t plen = piece ? 3 : 1;
        if (n + plen > kUiTitleSize - 1) break;
        if (piece) std::memcpy(title + n, piece, 3);
        else title[n] = *p;
        n += plen;
    }
    title[n] = '\0';
}

int vantor_runtime_ui_item_enabled(const vantor_runtime_ui* ui, const vantor_runtime_ui_item* item) {
    if (!ui || !item) return 0;
    if (item->key && std::strcmp(item->key, "display.window_scale") == 0 && ui->get) {
        for (size_t i = 0; i < ui->item_count; ++i) {
            if (!ui->items[i].key || std::strcmp(ui->items[i].key, "display.fullscreen") != 0) continue;
            int32_t v = 0;
            if (ui->get(ui->user, &ui->items[i], &v) && v != 0) return 0;
            break;
        }
    }
    return !ui->enabled || ui->enabled(ui->user, item) != 0;
}

void vantor_runtime_ui_enter_folder(vantor_runtime_ui* ui, size_t row) {
    if (!ui || ui->folder_depth >= kUiFolderDepth || !page_in_range(ui)) return;
    const vantor_runtime_ui_item* item = nullptr;
    const char* name = nullptr;
    size_t len = 0;
    if (!page_walk(ui, row, &item, &name, &len) || item || len == 0) return;
    const size_t old = std::strlen(ui->sub_path);
    const size_t total = old ? old + 1 + len : len;
    if (total > kUiSubPathSize - 1) return;
    ui->folder_rows[ui->folder_depth++] = row;
    if (old) ui->sub_path[old] = '/';
    std::memcpy(ui->sub_path + (old ? old + 1 : 0), name, len);
    ui->sub_path[total] = '\0';
    select_first_row(ui);
}

void vantor_runtime_ui_adjust_current(vantor_runtime_ui* ui, int direction, int accept, int repeat) {
    if (!ui || !page_in_range(ui)) return;
    const vantor_runtime_ui_item* item = nullptr;
    if (!page_walk(ui, ui->row, &item, nullptr, nullptr)) return;
    if (!item) {
        if (accept && !repeat) vantor_runtime_ui_enter_folder(ui, ui->row);
        return;
    }
    if (!vantor_runtime_ui_item_enabled(ui, item)) return;
    const int64_t dir = direction == -1 ? -1 : 1;

    if (item->kind == kUiAction) {
        if (!accept || repeat || !ui->action) return;
        const char* confirm = ui->confirm_texts ? ui->confirm_texts[item - ui->items] : nullptr;
        if (confirm) {
            if (!ui->pending || ui->status_timer == 0 || !keys_equal(ui->pending->key, item->key)) {
                set_status(ui, confirm, confirm[0] ? kUiConfirmFrames : 0);
                ui->pending = item;
                return;
            }
            ui->pending = nullptr;
        }
        if (ui->action(ui->user, item)) {
            set_status(ui, "Done", kUiStatusFrames);
            ui->pending = nullptr;
        }
        return;
    }
    if (item->kind == kUiText) {
        if (!accept || repeat) return;
        ui->detail_text[0] = '\0';
        if (ui->text && !ui->text(ui->user, item, ui->detail_text, kUiDetailSize)) ui->detail_text[0] = '\0';
        ui->detail_text[kUiDetailSize - 1] = '\0';
        ui->detail = 1;
        return;
    }
    if (!ui->set || !ui->get) return;
    int32_t v = 0;
    if (!ui->get(ui->user, item, &v)) return;
    int64_t next = v;
    switch (item->kind) {
    case kUiToggle:
        if (repeat) return;
        next = v == 0 ? 1 : 0;
        break;
    case kUiChoice: {
        const int64_t n = item->choice_labels ? static_cast<int64_t>(item->choice_count)
                                              : static_cast<int64_t>(item->max) - item->min + 1;
        if (n < 1) return;
        if (item->choice_values) {
            int64_t i = 0;
            for (int64_t k = 0; k < n; ++k)
                if (item->choice_values[k] == v) {
                    i = k;
                    break;
                }
            next = item->choice_values[floor_mod(i + dir, n)];
        } else {
            next = item->min + floor_mod(static_cast<int64_t>(v) - item->min + dir, n);
        }
        break;
    }
    case kUiRange: {
        const int64_t s = item->step < 1 ? 1 : item->step;
        next = v + dir * s;
        if (next > item->max) next = item->max;
        if (next < item->min) next = item->min;
        break;
    }
    default: return;
    }
    if (next == v) return;
    if (!ui->set(ui->user, item, static_cast<int32_t>(next))) return;
    ui->pending = nullptr;
    // "Saved" only once the file holds the change.
    set_status(ui, !ui->save || ui->save(ui->user) ? "Saved" : "Not saved", kUiStatusFrames);
}

void vantor_runtime_ui_open(vantor_runtime_ui* ui) {
    if (!ui) return;
    ui->press_held = 0;
    ui->row = 0;
    ui->sub_path[0] = '\0';
    ui->open = 1;
    ui->in_page = 0;
    ui->folder_depth = 0;
    if (ui->open_changed) ui->open_changed(ui->user, 1);
}

void vantor_runtime_ui_close(vantor_runtime_ui* ui) {
    if (!ui) return;
    ui->detail = 0;
    if (ui->pending) {
        ui->pending = nullptr;
        ui->status[0] = '\0';
        ui->status_timer = 0;
    }
    if (!ui->open) return;
    ui->sub_path[0] = '\0';
    ui->press_held = 0;
    ui->open = 0;
    ui->in_page = 0;
    ui->folder_depth = 0;
    if (ui->open_changed) ui->open_changed(ui->user, 0);
}

void vantor_runtime_ui_set_status(vantor_runtime_ui* ui, const char* text, int frames) {
    if (ui && text) set_status(ui, text, frames);
}
