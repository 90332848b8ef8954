// Pick requests for the game image, ROM-source slots, the BIOS, DLC packs, system data and native
// saves, and the DLC pick's folder scan.
#include "launcher/ui/pickers/launcher_picks.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"

namespace fs = std::filesystem;

namespace {

// Null and empty paths answer false, so an unset environment variable can be passed in directly.
// Errors also count as no file, and links are followed.
bool regular_file(const char* path) {
    std::error_code ec;
    return path && path[0] && fs::is_regular_file(fs::status(path, ec)) && !ec;
}

// Copies the host's strings, so the request does not depend on the array. A null array gives an
// empty list, which a request takes as any file; null elements are skipped.
std::vector<std::string> pattern_list(const char* const* patterns, int count) {
    std::vector<std::string> out;
    for (int i = 0; patterns && i < count; ++i)
        if (patterns[i]) out.emplace_back(patterns[i]);
    return out;
}

// Either job counts, and each pointer is tested before its busy flag is read. The save pick asks
// this twice, when it opens and when its answer arrives.
bool save_job_running() {
    return (s_launch_commit && s_launch_commit->job.busy) || (s_save_import && s_save_import->job.busy);
}

// The flag forces the built-in browser; without it ui_pick decides how the request is served.
void send(LauncherModel* m, PickRequest r, bool builtin) {
    if (builtin)
        open_builtin_picker(m, std::move(r));
    else
        ui_pick(m, std::move(r));
}

}  // namespace

PickRequest rom_pick_request(const LauncherModel* m, const char* title, const char* const* patterns, int count,
                             const char* filter_label, bool in_wizard) {
    PickRequest r;
    r.kind = kPickOpen;
    r.title = title && title[0] ? title : "Select game file";
    r.patterns = pattern_list(patterns, count);
    if (filter_label) r.filter_label = filter_label;
    // A null model is allowed and goes straight to the environment hint. When neither path is a
    // regular file, start_path stays empty.
    if (m && regular_file(m->rom_path))
        r.start_path = m->rom_path;
    else if (const char* hint = std::getenv("VANTOR_DISC_HINT"); regular_file(hint))
        r.start_path = hint;
    r.in_wizard = in_wizard;
    return r;
}

void request_rom_picker(LauncherModel* m, const char* title, const char* const* patterns, int count,
                        const char* filter_label, bool in_wizard) {
    PickRequest r = rom_pick_request(m, title, patterns, count, filter_label, in_wizard);
    // The built-in browser answers in a later frame, so the captured model must outlive the pick.
    // A null path is a cancel and leaves the current image alone.
    r.on_pick = [m](const char* path) {
        if (path) launcher_model_set_rom(m, path);
    };
    ui_pick(m, std::move(r));
}

void request_rom_source_picker(LauncherModel* m, int slot, bool builtin) {
    RomSourceSlot s{};
    // The slot record is a copy taken now; the callbacks below keep the model and the slot number,
    // not this local.
    if (!m || !launcher_model_rom_source_get(m, slot, &s)) return;
    PickRequest r;
    if (s.is_primary) {
        std::string title = std::string("Select ") + (m->host.media_noun && m->host.media_noun[0] ? m->host.media_noun : "ROM") +
                            (m->host.sbi_matcher ? " / SBI" : "");
        // The host's own patterns win over the profile's, and they are used with the host's label
        // so that filter and text agree. Without a profile the list is empty and the title alone
        // guides the user.
        const bool own = m->host.rom_patterns && m->host.rom_pattern_count > 0;
        r = own ? rom_pick_request(m, title.c_str(), m->host.rom_patterns, m->host.rom_pattern_count, m->host.picker_filter_text,
                                   false)
                : rom_pick_request(m, title.c_str(), m->profile ? m->profile->patterns : nullptr,
                                   m->profile ? m->profile->pattern_count : 0,
                                   m->profile ? m->profile->filter_label : nullptr, false);
        // The primary slot is answered as the model's main image, not through the slot setter used
        // below.
        r.on_pick = [m](const char* path) {
            if (path) launcher_model_set_rom(m, path);
        };
    } else {
        // The host's slot record carries an id, no list of its own.
        std::string title = std::string("Select ") + (s.id[0] ? s.id : "game image");
        r = rom_pick_request(m, title.c_str(), nullptr, 0, nullptr, false);
        // Replaces the start path that rom_pick_request chose; an empty slot keeps that one, so
        // browsing begins at the main image or the hint.
        if (s.path[0]) r.start_path = s.path;
        r.on_pick = [m, slot](const char* path) {
            if (path) launcher_model_set_rom_source(m, slot, path);
        };
    }
    send(m, std::move(r), builtin);
}

PickRequest bios_pick_request(const LauncherModel* m, const char* title, bool in_wizard) {
    PickRequest r;
    r.kind = kPickOpen;
    r.title = title && title[0] ? title : "Select BIOS file";
    // Patterns and label are chosen together: a host label without host patterns is not used,
    // since it would describe a filter that is not applied.
    if (m && m->host.bios_patterns && m->host.bios_pattern_count > 0) {
        r.patterns = pattern_list(m->host.bios_patterns, m->host.bios_pattern_count);
        r.filter_label = m->host.bios_picker_text ? m->host.bios_picker_text : "BIOS image";
    } else {
        r.patterns = {"*.bin", "*.rom"};
        r.filter_label = "BIOS image (.bin .rom)";
    }
    // Passed on without the regular-file test that the game image gets.
    if (m && m->bios_path[0]) r.start_path = m->bios_path;
    r.in_wizard = in_wizard;
    return r;
}

void request_bios_picker(LauncherModel* m, const char* title, bool in_wizard) {
    if (!m) return;
    PickRequest r = bios_pick_request(m, title, in_wizard);
    // The path is handed over as a request to the model; cancelling leaves the BIOS setting
    // untouched.
    r.on_pick = [m](const char* path) {
        if (path) launcher_model_request_bios_path(m, path);
    };
    ui_pick(m, std::move(r));
}

void request_dlc_picker(LauncherModel* m) {
    // The import hook is checked before the browser opens, so the user is not asked for files that
    // nothing could import.
    if (!m || !m->host.jobs || !m->host.jobs->dlc_import || m->prep_busy) return;
    PickRequest r;
    r.kind = kPickMany;
    r.title = "DLC";
    r.patterns = pattern_list(m->host.dlc_patterns, m->host.dlc_pattern_count);
    r.filter_label = m->host.dlc_picker_text ? m->host.dlc_picker_text : "DLC pack";
    r.start_path = m->dlc_folder;
    r.allow_folder = true;
    // The callback takes its own copy of the patterns, because r is moved away below and the scan
    // needs them when the answer comes. The answer may hold files, or the shown folder alone since
    // allow_folder is set.
    r.on_pick_many = [m, patterns = r.patterns](std::vector<std::string> chosen) {
        launcher_dlc_picked(m, chosen, patterns);
    };
    ui_pick(m, std::move(r));
}

void launcher_dlc_picked(LauncherModel* m, const std::vector<std::string>& chosen,
                         const std::vector<std::string>& patterns) {
    if (chosen.empty()) return;  // the browser's Cancel
    std::vector<std::string> found;
    std::string error;
    if (!launcher_dlc_scan(chosen, patterns, &found, &error)) {
        // The report is heap memory owned by the model. It is freed and nulled so that an earlier
        // import's report does not stand beside the new error, and no later free meets the old
        // pointer.
        std::free(m->dlc_report);
        m->dlc_report = nullptr;
        m->dlc_failed = 1;
        lm_copy_text(m->dlc_message, sizeof m->dlc_message, error.c_str());
        return;
    }
    std::vector<const char*> paths;
    // These pointers borrow from the strings in found, so found must not change or go away before
    // the import call has returned.
    for (const std::string& p : found) paths.push_back(p.c_str());
    launcher_model_import_dlcs(m, paths.data(), paths.size());
}

void request_system_media(LauncherModel* m, bool folder, bool nand_backup) {
    if (!m) return;
    PickRequest r;
    // The folder flag decides first; the file branches keep the request's default kind, one
    // existing file. With nand_backup set, both forms carry the same *.bin filter.
    if (folder) {
        r.kind = kPickFolder;
        r.title = "Select extracted system folder";
        if (nand_backup) {
            r.patterns = {"*.bin"};
            r.filter_label = "Original BootMii NAND backup (nand.bin)";
        }
    } else if (nand_backup) {
        r.title = "Select original system NAND backup";
        r.patterns = {"*.bin"};
        r.filter_label = "Original BootMii NAND backup (nand.bin)";
    } else {
        r.title = m->host.needs_system_key ? "Select original game WAD" : "Select system NAND backup";
        r.patterns = pattern_list(m->host.rom_patterns, m->host.rom_pattern_count);
        r.filter_label = m->host.picker_filter_text ? m->host.picker_filter_text : "System backup";
    }
    // All the variants end in the same prepare call, which receives the path and not which variant
    // was asked for.
    r.on_pick = [m](const char* path) {
        if (path) launcher_model_start_prepare_disc(m, path);
    };
    ui_pick(m, std::move(r));
}

void request_save_import_picker(LauncherModel* m, int slot, bool builtin) {
    SaveImportSlot s;
    // The slot is fetched last, and s is read only after that succeeded.
    if (!m || save_job_running() || !launcher_model_save_import_get(m, slot, &s)) return;
    PickRequest r;
    r.title = "Choose a native save";
    r.start_path = s.file_path;
    r.on_pick = [m, slot](const char* path) {
        // The job is tested again because one may have started while the browser was open; the
        // answer is then dropped.
        if (path && !save_job_running()) launcher_model_save_import_preview(m, slot, path);
    };
    send(m, std::move(r), builtin);
}

// All or nothing: the first path that cannot be read clears what was gathered and fails the scan,
// so the caller never imports a partial list. error is written on failure only, and an empty
// result counts as a failure.
bool launcher_dlc_scan(const std::vector<std::string>& chosen, const std::vector<std::string>& patterns,
                       std::vector<std::string>* found, std::string* error) {
    found->clear();
    const char* unreadable = "Folder could not be read";
    for (const std::string& path : chosen) {
        std::error_code ec;
        const fs::file_status st = fs::status(path, ec);
        if (ec || !fs::exists(st)) {
            *error = unreadable;
            found->clear();
            return false;
        }
        // A file the user named is taken without the pattern test; patterns apply to what a folder
        // contains.
        if (!fs::is_directory(st)) {
            found->push_back(path);
            continue;
        }
        fs::directory_iterator it(path, ec);
        if (ec) {
            *error = unreadable;
            found->clear();
            return false;
        }
        // A failed increment sets ec and turns the iterator into the end, so the loop just stops.
        // The test after the loop is what tells that from a folder read to its end.
        for (fs::directory_iterator end; it != end; it.increment(ec)) {
            std::error_code tec;
            // The status follows links, so a link whose target is gone fails the whole scan and is
            // not merely left out.
            const fs::file_status entry = fs::status(it->path(), tec);
            if (ec || tec) {
                *error = unreadable;
                found->clear();
                return false;
            }
            // Subfolders are not regular files and are passed over, which keeps the scan one level
            // deep.
            if (fs::is_regular_file(entry) && picker_matches(it->path(), patterns)) found->push_back(it->path().string());
        }
        if (ec) {
            *error = unreadable;
            found->clear();
            return false;
        }
    }
    if (found->empty()) {
        *error = "No DLC files found";
        return false;
    }
    std::sort(found->begin(), found->end());
    // unique drops neighbouring repeats, so the sort has to come first. Choosing both "/dlc" and
    // "/dlc/a.bin" finds that file twice and leaves it once. Paths are compared as text.
    found->erase(std::unique(found->begin(), found->end()), found->end());
    return true;
}
