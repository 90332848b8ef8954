// The card manager's confirmations and its one pending file request: a draft reaches its card
// file only after "Save Card confirmation", and no draft with unsaved changes is dropped without
// the "Unsaved card changes" prompt.
#include <imgui.h>

#include <algorithm>
#include <stdexcept>

#include "launcher/ui/cards/card_manager.h"
#include "launcher/ui/imgui_shim.h"

namespace card_manager_ui {

namespace {

// The press is read before shim_publish runs, and the name is published whether or not the button
// was pressed. The separate name lets two buttons share a label: both prompts show "Cancel",
// published as "Cancel@save" and "Cancel@delete".
bool named_button(const char* label, const char* name) {
    const bool pressed = ImGui::Button(label);
    shim_publish(name);
    return pressed;
}

// Mode is 0 to open a card, 1 to save as, 2 to import and 3 to export. A second request throws
// before the picker is touched, so the first one keeps its callback. The prompt's Save As button
// turns that throw into a notice; the request_ functions let it reach their caller.
void raise_pick(int mode, const Path& start, std::function<void(const Path&)> done) {
    if (picker.pending) throw std::runtime_error(kPickPending);
    picker = Picker{true, mode, start, std::move(done)};
}

Path folder_of(const Path& file) { return file.parent_path(); }

// Runs each frame a prompt is due but acts on the first one alone: popup_open remembers that
// OpenPopup was called. Each dialog must reset the flag when it closes, or its next prompt would
// never open.
void begin_prompt(const char* id, bool* popup_open, float width) {
    if (*popup_open) return;
    ImGui::OpenPopup(id);
    *popup_open = true;
    const ImGuiIO& io = ImGui::GetIO();
    // The requested width stays 32 below the display width: on a display 500 wide, a prompt of 600
    // asks for 468. The zero height leaves that axis to fit the content.
    ImGui::SetNextWindowSize(ImVec2(std::min(io.DisplaySize.x - 32, width), 0), ImGuiCond_Appearing);
}

void save_prompt_dialog() {
    if (!save_prompt.pending && !save_prompt.popup_open) return;
    const char* id = "Save Card confirmation";
    begin_prompt(id, &save_prompt.popup_open, 600);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const int card = save_prompt.card & 1;
    ImGui::Text("Save Memory Card %d?", card + 1);
    // An empty path stands for the card's own file, here and in save_now.
    const Path target = save_prompt.path.empty() ? cards[card].path : save_prompt.path;
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 34);
    ImGui::TextWrapped("%s", target.string().c_str());
    ImGui::TextWrapped("%s", "Write this complete card draft after validation and verified backups? Existing Save As "
                             "targets are never overwritten.");
    ImGui::PopTextWrapPos();
    if (named_button("Cancel", "Cancel@save")) save_prompt.pending = false;
    ImGui::SameLine();
    if (named_button("Save", "Save@save")) {
        // The token was taken when the prompt was set up. If the draft has changed since, the user
        // would be confirming contents they did not see, so nothing is written and they are asked
        // to save again.
        if (save_prompt.token == cards[card].token) save_now(card, save_prompt.path);
        else notice = "Draft changed after confirmation was opened; review and save again.";
        save_prompt.pending = false;
    }
    // Reached on either button, even when save_now failed; its error is then in notice and the
    // user has to ask for the save again.
    if (!save_prompt.pending) {
        save_prompt.popup_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void delete_prompt_dialog() {
    if (!delete_prompt.pending && !delete_prompt.popup_open) return;
    const char* id = "Delete save from draft";
    begin_prompt(id, &delete_prompt.popup_open, 560);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    const int card = delete_prompt.card & 1;
    ImGui::Text("Delete from Memory Card %d draft?", card + 1);
    ImGui::Text("%s\n%s", delete_prompt.title.c_str(), delete_prompt.file_name.c_str());
    ImGui::TextUnformatted("The disk file stays unchanged until Save Card.");
    if (named_button("Cancel", "Cancel@delete")) delete_prompt.pending = false;
    ImGui::SameLine();
    if (named_button("Delete", "Delete@delete")) {
        try {
            // Entry is an index into the save list, so a changed draft could put another save at
            // that position. Throwing here sends the stale case through the same notice as a
            // failed command.
            if (delete_prompt.token != cards[card].token) throw std::runtime_error("Save selection changed; select it again");
            command(kCardDelete, card, delete_prompt.entry, 0, Path(), true, delete_prompt.token);
            notice = "Save removed from the draft. Use Save Card to write changes.";
        } catch (const std::exception& e) {
            notice = e.what();
        }
        delete_prompt.pending = false;
    }
    if (!delete_prompt.pending) {
        delete_prompt.popup_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void unsaved_prompt_dialog() {
    if (guard.kind == 0 && !guard.popup_open) return;
    const char* id = "Unsaved card changes";
    if (guard.kind != 0) begin_prompt(id, &guard.popup_open, 650);
    if (!ImGui::BeginPopupModal(id, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    // The guard can be settled outside this dialog, as when the Save As pick below resolves it.
    // The popup is then still open, and CloseCurrentPopup works only between its Begin and End, so
    // one more pass is spent closing it.
    if (guard.kind == 0) {
        guard.popup_open = false;
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const int card = guard.card & 1;
    const cardview::View& v = cards[card];
    ImGui::Text("Memory Card %d has unsaved changes.", card + 1);
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 36);
    ImGui::TextWrapped("%s", v.path.string().c_str());
    ImGui::PopTextWrapPos();
    ImGui::TextUnformatted("Save the draft before closing or opening another card?");
    if (named_button("Keep Editing", "Keep Editing")) {
        guard.kind = 0;
        guard.popup_open = false;
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    ImGui::SameLine();
    if (named_button("Discard Changes", "Discard Changes")) {
        try {
            // The draft is replaced, so the old selection index is dropped before the guard goes
            // on. If the discard throws, neither step runs and the prompt stays up with the
            // changes kept.
            command(kCardDiscard, card, 0, 0, Path(), true);
            cards[card].selected = -1;
            resolve_guard();
        } catch (const std::exception& e) {
            notice = e.what();
        }
    }
    ImGui::SameLine();
    const bool can_save = v.loaded && v.structure_ok && v.writable;
    ImGui::BeginDisabled(!can_save);
    const bool save = named_button("Save and Continue", "Save and Continue");
    ImGui::EndDisabled();
    if (save && can_save && save_now(card, Path())) resolve_guard();
    ImGui::SameLine();
    if (named_button("Save As and Continue", "Save As and Continue")) {
        try {
            // The guard stays pending while the file is being chosen. The callback continues the
            // waiting action only if the save succeeds; otherwise the prompt remains.
            raise_pick(1, cards[card].path, [card](const Path& chosen) {
                if (save_now(card, chosen)) resolve_guard();
            });
        } catch (const std::exception& e) {
            notice = e.what();
        }
    }
    // The guard may still be pending here: when both cards are dirty on closing, settling card 0
    // moves it to card 1, and the same popup then asks about that one.
    if (guard.kind == 0) {
        guard.popup_open = false;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

}  // namespace

// Carries out the action the guard holds back. Kinds 1 and 2 open guard.path in a slot, 3 closes
// the manager, 4 closes it and sets exit_ready; with kind 0 nothing happens.
void resolve_guard() {
    if (guard.kind == 3 || guard.kind == 4) {
        if (cards[0].dirty) {
            guard.card = 0;
        } else if (cards[1].dirty) {
            guard.card = 1;
        } else {
            exit_ready = guard.kind == 4;
            open = details = false;
            guard.kind = 0;
        }
        return;
    }
    if (guard.kind != 1 && guard.kind != 2) return;
    const int slot = guard.card & 1;
    try {
        command(kCardOpen, slot, 0, 0, guard.path, false);
    } catch (const std::exception& e) {
        notice = e.what();
        // With no card loaded in the slot, the failed path and its error are shown there. A loaded
        // card keeps its own path and message.
        if (!cards[slot].loaded) {
            cards[slot].message = e.what();
            cards[slot].path = guard.path;
        }
        return;  // the guard stays pending: the prompt comes up next
    }
    guard.kind = 0;
    cards[slot].selected = -1;
    // The continuation is moved out and the guard cleared before the call, so it can raise a new
    // guard without that being wiped afterwards.
    std::function<void()> next = std::move(guard.continuation);
    guard.continuation = nullptr;
    if (next) next();
}

void dialogs() {
    save_prompt_dialog();
    delete_prompt_dialog();
    unsaved_prompt_dialog();
}

// Replaces whatever the guard held. With no dirty card the manager closes at once; otherwise it is
// kept open so that the prompt can be drawn, starting with the first dirty card.
void request_close(bool quit) {
    guard = Guard{quit ? 4 : 3, 0, Path(), nullptr, false};
    open = true;
    if (!any_dirty()) {
        open = details = false;
        guard.kind = 0;
        exit_ready = quit;
        return;
    }
    guard.card = cards[0].dirty ? 0 : 1;
}

// Returns false with the error in notice, so that callers continue a guarded action only after a
// successful write.
bool save_now(int card, const Path& path) {
    try {
        command(path.empty() ? kCardSave : kCardSaveAs, card, 0, 0, path, true);
    } catch (const std::exception& e) {
        notice = e.what();
        return false;
    }
    notice = "Memory Card " + std::to_string(card + 1) + " saved. Backups verified.";
    return true;
}

void copy_entry(const cardview::Drag& drag, int target) {
    try {
        command(kCardCopy, drag.card, drag.entry, target, Path(), false, drag.token);
        notice = "Save copied to the other card draft. Use Save Card to write it.";
    } catch (const std::exception& e) {
        notice = e.what();
    }
}

void request_export(int card) {
    const int slot = card & 1;
    const int index = cards[slot].selected;
    if (index < 0 || index >= int(cards[slot].saves.size())) return;
    const cardview::View draft = cards[slot];
    const Path file = folder_of(draft.path) / (draft.saves[size_t(index)].file_name + ".mcs");
    // Index and token are captured together at the time of the request, so the command can tell
    // whether the index still belongs to the draft it was taken from.
    raise_pick(3, file, [slot, index, token = draft.token](const Path& chosen) {
        command(kCardExport, slot, uint64_t(index), 0, chosen, false, token);
        notice = "MCS exported. No card changed and no backup created.";
    });
}

void request_open(int slot, std::function<void()> continuation) {
    slot &= 1;
    raise_pick(0, cards[slot].path, [slot, continuation = std::move(continuation)](const Path& chosen) {
        guard = Guard{1, slot, chosen, continuation, false};
        // A clean card is opened right away. A dirty one leaves the guard pending, and the unsaved
        // prompt decides.
        if (!cards[slot].dirty) resolve_guard();
    });
}

void request_save(int slot, bool as_new) {
    slot &= 1;
    if (!as_new) {
        save_prompt = SavePrompt{true, false, slot, cards[slot].token, Path()};
        return;
    }
    raise_pick(1, cards[slot].path, [slot](const Path& chosen) {
        // The token is read when the file is picked, not when the pick was requested, so the
        // confirmation covers the draft as it stands at that moment.
        save_prompt = SavePrompt{true, false, slot, cards[slot].token, chosen};
    });
}

void request_import(int slot) {
    slot &= 1;
    raise_pick(2, folder_of(cards[slot].path), [slot](const Path& chosen) {
        command(kCardImport, slot, 0, 0, chosen, false);
        notice = "Save imported into the draft. Use Save Card to write changes.";
    });
}

}  // namespace card_manager_ui
