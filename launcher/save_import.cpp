// Saves taken from another game file through the host's save-import service: one slot per ROM
// source, a picked file previewed, a save of a multi-save file chosen and confirmed. The frame loop
// runs the preview or the import as a job.
#include <cstring>

#include "launcher/mod_jobs.h"
#include "launcher/model_ops.h"
#include "launcher/prep_worker.h"

namespace {

// Guards and drives the save-import state in the model; the import itself is done elsewhere, once
// save_import_state is 1 for a preview or 2 for an import. Each entry point fetches the slot
// afresh from the host's provider and refuses one that breaks the rules. For a file with several
// saves the order is select, request confirmation, confirm, and the last step repeats the checks
// of the one before.
bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

// State 0 of the import itself is not part of this; callers test it separately.
bool busy(const LauncherModel* m) { return m->host.in_game || m->prep_busy || m->launch_state != 0; }

// The slot as a kind-2 file with saves to choose from.
bool multi_save_slot(LauncherModel* m, int slot, SaveImportSlot* out) {
    return launcher_model_save_import_get(m, slot, out) && out->kind == 2 && out->candidate_count > 0;
}

const SaveCandidate* candidate(const SaveImportSlot& s, int id) {
    for (int i = 0; i < s.candidate_count; ++i)
        if (s.candidates[i].id == id) return &s.candidates[i];
    return nullptr;
}

}  // namespace

// Fills out only as far as the provider's answer passes, so its contents count only when this
// returns true. The candidate list is not copied: out keeps the pointer the provider gave.
bool launcher_model_save_import_get(LauncherModel* m, int slot, SaveImportSlot* out) {
    const SaveImportProvider* p = m ? m->host.save_imports : nullptr;
    if (!p || !p->get || !p->inspect || !p->import || slot < 0 || !m->host.rom_sources || !m->host.rom_sources->count) return false;
    const int slots = m->host.rom_sources->count(m->host.rom_sources->user_data);
    // Callers use slot as an index into save_import_choice after this check, so the bound of 8
    // also protects that array.
    if (slots < 1 || slots > 8 || slot >= slots) return false;
    std::memset(out, 0, sizeof *out);
    if (!p->get(p->user_data, slot, out, 0) || !out->present || out->candidate_count < 0) return false;
    if (out->kind < 0 || out->kind > 3) return false;
    out->file_path[sizeof out->file_path - 1] = out->message[sizeof out->message - 1] = '\0';
    if (out->kind == 2 && !out->file_path[0]) return false;
    if (out->candidate_count > 0 && !out->candidates) return false;
    for (int i = 0; i < out->candidate_count; ++i) {
        const SaveCandidate& c = out->candidates[i];
        // Ids must be positive because 0 stands for no choice in save_import_choice.
        if (c.id <= 0 || !terminated(c.name, sizeof c.name) || !terminated(c.detail, sizeof c.detail)) return false;
        // Lookups go by id and stop at the first match, so a list with ids 3, 5, 3 is refused
        // whole.
        for (int k = 0; k < i; ++k)
            if (out->candidates[k].id == c.id) return false;
    }
    return true;
}

// An empty path is accepted and clears save_import_file_set. A new preview drops the slot's
// earlier choice and any open confirmation, since both belonged to the previous file.
bool launcher_model_save_import_preview(LauncherModel* m, int slot, const char* path) {
    SaveImportSlot s;
    if (!m || busy(m) || m->save_import_state != 0 || !path || !launcher_model_save_import_get(m, slot, &s)) return false;
    // Refused rather than cut, as a shortened path would name another file.
    if (std::strlen(path) >= sizeof m->save_import_path) {
        m->save_import_slot = slot;
        copy_str(m->save_import_message, sizeof m->save_import_message, "The save path is too long.");
        return false;
    }
    copy_str(m->save_import_path, sizeof m->save_import_path, path);
    m->save_import_slot = slot;
    m->save_import_choice[slot] = 0;
    m->save_import_confirm_pending = 0;
    m->save_import_message[0] = '\0';
    m->save_import_state = 1;
    m->save_import_file_set = path[0] != '\0';
    return true;
}

bool launcher_model_save_import_select_file(LauncherModel* m, int slot, int save_id) {
    SaveImportSlot s;
    if (!m || m->save_import_state != 0 || !multi_save_slot(m, slot, &s)) return false;
    const SaveCandidate* c = candidate(s, save_id);
    if (!c || !c->selectable) return false;
    m->save_import_choice[slot] = save_id;
    // With a confirmation open, the selection follows the choice; confirm demands that the two are
    // equal.
    if (m->save_import_confirm_pending) m->save_import_selected = save_id;
    return true;
}

bool launcher_model_save_import_request_confirm(LauncherModel* m, int slot) {
    SaveImportSlot s;
    if (!m || busy(m) || m->save_import_state != 0 || !multi_save_slot(m, slot, &s)) return false;
    const int choice = m->save_import_choice[slot];
    const SaveCandidate* c = candidate(s, choice);
    bool any_selectable = false;
    // When nothing in the file can be selected, the confirmation still opens with selection 0,
    // which confirm then refuses.
    for (int i = 0; i < s.candidate_count; ++i) any_selectable |= s.candidates[i].selectable != 0;
    if (c && c->selectable) {
        m->save_import_selected = choice;
    } else if (choice == 0 && !any_selectable) {
        m->save_import_selected = 0;
    } else {
        return false;
    }
    m->save_import_slot = slot;
    // Remembered so that confirm can tell whether the slot has come to hold another file.
    copy_str(m->save_import_path, sizeof m->save_import_path, s.file_path);
    m->save_import_confirm_pending = 1;
    m->save_import_message[0] = '\0';
    return true;
}

// Accepts only the slot, file and save that the confirmation was opened for.
bool launcher_model_save_import_confirm(LauncherModel* m, int slot) {
    if (!m || !m->save_import_confirm_pending || m->save_import_selected == 0 || slot < 0 || slot > 7 ||
        slot != m->save_import_slot || m->save_import_choice[slot] != m->save_import_selected)
        return false;
    SaveImportSlot s;
    if (!multi_save_slot(m, slot, &s) || std::strcmp(s.file_path, m->save_import_path) != 0) return false;
    const int selected = m->save_import_selected;
    // Runs the request again because the provider's list may have changed; this also brings in the
    // busy and state checks. It sets the pending flag once more, so that flag is cleared
    // afterwards.
    if (!launcher_model_save_import_request_confirm(m, slot) || m->save_import_selected != selected) return false;
    m->save_import_state = 2;
    m->save_import_confirm_pending = 0;
    m->save_import_file_set = 1;
    return true;
}
