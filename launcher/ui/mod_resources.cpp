// Files and folders a mod feature needs: the pick that records or imports one, and the prompt that
// asks in turn for each required one still missing.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/netplay/netplay_text.h"
#include "launcher/ui/mod_pages.h"
#include "launcher/ui/mod_widgets.h"
#include "launcher/ui/pickers/pickers.h"

namespace {

// The pending pick: the picker's callback carries only the model, so the rest waits here. A newer
// pick replaces it; the picker then calls the dropped callback with null.
struct ResourcePick {
    // The callback uses this provider, the one the pick was started with, rather than reading the
    // model's again.
    const VantorLauncherCModProvider* p = nullptr;
    std::string package_id, feature_id, resource_id, label;
    // True hands the picked path to the import worker; false records it through resource_set.
    bool import = false;
    ModResourcePickDone done = nullptr;
} s_pick;

// The prompt chain's place, for the done function of its pick.
struct Prompt {
    LauncherModel* m = nullptr;
    std::string package_id, feature_id, label;
    // The resource being asked for; after a success the chain goes on at index + 1.
    int index = 0;
} s_prompt;

// Both spellings open the folder picker; any other kind gets the file picker.
bool is_folder(const char* kind) { return !std::strcmp(kind, "directory") || !std::strcmp(kind, "folder"); }

// What done receives: true means the path was recorded. False with a path means it was refused or
// only handed to an import, and false with null means nothing was picked.
void finish(LauncherModel*, ModResourcePickDone done, const char* path, bool ok) {
    if (done) done(path, ok);
}

void picked(LauncherModel* m, const char* path) {
    const ResourcePick pick = s_pick;  // the done function may start the next pick
    if (!path) return finish(m, pick.done, nullptr, false);
    const VantorLauncherCModProvider* p = pick.p;
    if (!pick.import) {
        if (p && p->resource_set &&
            p->resource_set(p->user_data, pick.package_id.c_str(), pick.feature_id.c_str(), pick.resource_id.c_str(), path)) {
            np_format(m->notice, sizeof m->notice, "%s verified. Changes apply on PLAY.", pick.label.c_str());
            return finish(m, pick.done, path, true);
        }
        // The provider's own message is preferred; a missing or empty one falls back to the
        // general text.
        const char* e = p && p->last_error ? p->last_error(p->user_data) : nullptr;
        np_copy_text(m->notice, sizeof m->notice, e && *e ? e : "The mod operation failed.");
        return finish(m, pick.done, path, false);
    }
    if (!p || !p->import_resource) return finish(m, pick.done, path, false);
    // Tested when the pick returns, because work may have started while the picker was open.
    if (m->prep_busy) {
        np_copy_text(m->notice, sizeof m->notice, "Another import is running; try again when it finishes.");
        return finish(m, pick.done, path, false);
    }
    // An import needs the game image as well as the picked path, so it cannot start without one.
    const char* game = launcher_model_effective_rom_path(m);
    if (!game || !*game) {
        np_copy_text(m->notice, sizeof m->notice, "Select your game image before importing content.");
    } else if (!*path || pick.package_id.size() >= 96 || pick.feature_id.size() >= 96 || pick.resource_id.size() >= 96 ||
               std::strlen(path) >= 1024 || std::strlen(game) >= 1024) {
        // Reached by an empty path, an id of 96 bytes or more, or a path of 1024 or more. An id of
        // 95 bytes and a path of 1023 still pass.
        np_copy_text(m->notice, sizeof m->notice, "The selected resource path is too long or invalid.");
    } else {
        launcher_model_start_resource_import(m, pick.package_id.c_str(), pick.feature_id.c_str(),
                                             pick.resource_id.c_str(), path, game);
    }
    // Reports false even if the import has started, since its result is not known yet. The prompt
    // chain therefore stops here instead of opening another picker.
    finish(m, pick.done, path, false);
}

// Continues the chain after a recorded path and ends it otherwise. A refused path keeps the notice
// that picked wrote; only a null path gets the "not selected" text.
void prompt_done(const char* path, bool ok) {
    // A copy is needed because the next prompt overwrites s_prompt while still reading the ids
    // passed to it.
    const Prompt at = s_prompt;
    LauncherModel* m = at.m;
    if (ok) return prompt_missing_mod_resources(m, at.package_id.c_str(), at.feature_id.c_str(), at.index + 1);
    if (!path) np_format(m->notice, sizeof m->notice, "%s not selected. Select it under Files before PLAY.", at.label.c_str());
}

}  // namespace

void (*g_mod_pick_folder)(LauncherModel* m, const char* title, std::function<void(const char*)> on_pick) = ui_pick_folder;

std::vector<std::string> mod_resource_patterns(const char* patterns) {
    std::vector<std::string> out;
    std::string piece;
    for (const char* c = patterns;; ++c) {
        // The end of the text is handled like a comma, so the last piece is added before the loop
        // stops. "*.bin,,*.cue" gives "*.bin" and "*.cue".
        if (*c == ',' || !*c) {
            if (!piece.empty()) out.push_back(piece);
            piece.clear();
            if (!*c) break;
        } else {
            piece += *c;
        }
    }
    return out;
}

// Builds display text only. For example, "*.BIN, *.bin,*" gives "File types: .BIN (other filenames
// also shown)".
std::string mod_resource_types(const char* patterns) {
    std::vector<std::string> seen;
    bool others = false, any_piece = false;
    std::string list;
    for (std::string raw : mod_resource_patterns(patterns)) {
        // Shown, not matched: spaces after the commas are not part of a type.
        raw.erase(0, raw.find_first_not_of(" \t"));
        // A piece of blanks is already empty here; the search then returns npos, and npos + 1
        // wraps to 0, which is a valid position to erase from.
        raw.erase(raw.find_last_not_of(" \t") + 1);
        if (raw.empty()) continue;
        any_piece = true;
        if (raw == "*" || raw == "*.*") {
            others = true;
            continue;
        }
        std::string low = raw;
        std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // Duplicates are found ignoring case, and the first spelling is the one shown.
        if (std::find(seen.begin(), seen.end(), low) != seen.end()) continue;
        seen.push_back(low);
        // Only a leading "*." loses its star: "*.iso" becomes ".iso", while "disc*.bin" stays
        // whole.
        const std::string shown = raw.rfind("*.", 0) == 0 ? raw.substr(1) : raw;
        if (!list.empty()) list += ", ";
        list += shown;
    }
    if (list.size() > 511) list.resize(511);
    if (list.empty()) return "File types: Any file";
    return "File types: " + list + (others || !any_piece ? " (other filenames also shown)" : "");
}

// Returns without calling done when there is no provider, the resource is "managed" or the needed
// callback is missing. Otherwise s_pick is filled before the picker opens, because picked reads
// everything but the model and path from it.
void pick_mod_feature_resource(LauncherModel* m, const char* package_id, const char* feature_id,
                               const VantorLauncherCModResource& r, ModResourcePickDone done) {
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    if (!p || !std::strcmp(r.kind, "managed")) return;
    // A resource that wants an import falls back to recording its path when the provider cannot
    // import.
    const bool import = r.needs_import && p->import_resource;
    if (!import && !p->resource_set) return;
    s_pick.p = p;
    s_pick.package_id = package_id;
    s_pick.feature_id = feature_id;
    s_pick.resource_id.assign(r.id, strnlen(r.id, sizeof r.id));
    s_pick.label.assign(r.label, strnlen(r.label, sizeof r.label));
    s_pick.import = import;
    s_pick.done = done;
    if (is_folder(r.kind)) {
        g_mod_pick_folder(m, s_pick.label.c_str(), [m](const char* path) { picked(m, path); });
        return;
    }
    const std::string filter(r.filter_label, strnlen(r.filter_label, sizeof r.filter_label));
    g_mod_pick_file(m, s_pick.label.c_str(), mod_resource_patterns(std::string(r.patterns, strnlen(r.patterns, sizeof r.patterns)).c_str()),
                    filter.empty() ? nullptr : filter.c_str(), [m](const char* path) { picked(m, path); });
}

// Opens at most one picker, for the first missing resource from start on, and returns; prompt_done
// calls it again for the rest. If 0 has a path and 1 and 2 are missing, it asks for 1 and, once
// that is recorded, resumes at 2.
void prompt_missing_mod_resources(LauncherModel* m, const char* package_id, const char* feature_id, int start) {
    const VantorLauncherCModProvider* p = m ? m->host.mod_provider : nullptr;
    if (!p || !p->resource_count || !p->resource_get || (!p->resource_set && !p->import_resource)) return;
    const int n = p->resource_count(p->user_data, package_id, feature_id);
    for (int i = std::max(start, 0); i < n; ++i) {
        VantorLauncherCModResource r{};
        if (!p->resource_get(p->user_data, package_id, feature_id, i, &r)) continue;
        r.path[sizeof r.path - 1] = r.kind[sizeof r.kind - 1] = '\0';
        // Optional resources, those that already have a path and "managed" ones are never asked
        // for.
        if (!r.required || r.path[0] || !std::strcmp(r.kind, "managed")) continue;
        // The chain's place must be stored before the pick, since prompt_done reads it.
        s_prompt.m = m;
        s_prompt.package_id = package_id;
        s_prompt.feature_id = feature_id;
        s_prompt.label.assign(r.label, strnlen(r.label, sizeof r.label));
        s_prompt.index = i;
        pick_mod_feature_resource(m, package_id, feature_id, r, prompt_done);
        return;
    }
}
