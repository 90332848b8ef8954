// The card manager's state, the command path to the host's service, the refresh of the drafts,
// the "Memory Card Manager" window with its notice and the save details window.
#include "launcher/ui/cards/card_manager.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "launcher/launcher_model.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"


namespace cardpicker {

// Linux has no card file dialog that can write cards.
Result run(int, const std::filesystem::path&) { return {{}, card_manager_ui::kNoPlatformDialog}; }

}  // namespace cardpicker

namespace card_manager_ui {

// The handle and the function table below belong together: open_manager sets both, and shutdown
// destroys the handle through the table before clearing both. Without a service, command throws
// and sync does nothing. The drafts in cards are copies filled by refresh: an edit goes to the
// service through command and shows up here with the sync that follows it.
void* service = nullptr;
const VantorCardServiceApi* api = nullptr;
cardview::View cards[2];
std::string notice;
bool open = false;
bool details = false;
// Names only the draft; the details window shows whatever save is selected there, so it follows a
// change of selection.
int details_slot = 0;
bool exit_ready = false;
Guard guard;
Picker picker;
SavePrompt save_prompt;
DeletePrompt delete_prompt;

namespace {

std::string text_or_empty(const char* s) { return s ? std::string(s) : std::string(); }

// Rebuilds one draft from the service's answer, copying strings and frames so that the draft keeps
// no pointer into the service. A null answer leaves the draft as it was. Only the selection is
// carried over from the old contents. The caller, sync, has already tested service and api.
void refresh(int slot) {
    const VantorCardInfo* info = api->card(service, slot);
    if (!info) return;
    cardview::View& v = cards[slot];
    v.path = text_or_empty(info->path);
    v.read_only = info->writable == 0;
    v.message = text_or_empty(info->message);
    v.loaded = info->loaded != 0;
    v.dirty = info->dirty != 0;
    v.writable = info->writable != 0;
    v.valid = info->valid != 0;
    v.structure_ok = info->structure_ok != 0;
    v.free_blocks = info->free_blocks;
    v.token = info->token;
    // Bit i belongs to element i: a mask of binary 101 sets elements 0 and 2, which the block map
    // shows as Block 1 and Block 3.
    for (int i = 0; i < 15; ++i) v.block_used[size_t(i)] = (info->block_used >> i) & 1;
    v.saves.clear();
    // A null list counts as empty, whatever save_count says.
    for (uint64_t i = 0; info->saves && i < info->save_count; ++i) {
        const VantorCardSaveInfo& r = info->saves[i];
        cardview::Save s;
        s.file_name = text_or_empty(r.file_name);
        s.title = text_or_empty(r.title);
        s.region = text_or_empty(r.region);
        s.game_id = text_or_empty(r.game_id);
        s.raw_title = text_or_empty(r.raw_title);
        s.size = r.size;
        // Only the length carries information, the number of blocks shown in the table and the
        // details; the zeros are not block numbers.
        s.blocks.assign(r.block_count, 0);
        // Takes at most three frames even if the count is higher. A frame is 1024 bytes, which
        // draw_icon reads as 16 x 16 pixels of four bytes.
        for (uint32_t f = 0; f < std::min<uint32_t>(r.icon_frame_count, 3); ++f) {
            std::array<uint8_t, 1024> frame;
            std::memcpy(frame.data(), r.icon_frames[f], frame.size());
            s.icon_frames.push_back(frame);
        }
        v.saves.push_back(std::move(s));
    }
    v.notes.clear();
    v.hints.clear();
    if (info->note && info->note[0]) v.notes.push_back(info->note);
    // The selection is a row index, so it is dropped once it points past the new list: with two
    // saves left, index 2 becomes -1 and index 1 stays.
    if (v.selected >= int(v.saves.size())) v.selected = -1;
}

// A failed open of an empty slot shows the slot as unavailable with the file it tried.
void mark_failed_open(int slot, const Path& file, const char* error) {
    notice = error;
    // A slot that still holds a loaded card keeps its own path and message; the failure then
    // appears in the notice alone.
    if (!cards[slot].loaded) {
        cards[slot].message = error;
        cards[slot].path = file;
    }
}

// Called by the folder picker; a null path leaves the setting alone. Errors from command end in
// the notice here instead of passing into the picker.
void backup_chosen(int row, const char* path) {
    if (!path) return;
    try {
        command(row == 1 ? kCardBackupSecondary : kCardBackupPrimary, 0, 0, 0, path, false);
    } catch (const std::exception& e) {
        notice = e.what();
    }
}

void draw_backups(LauncherModel* m) {
    if (!ImGui::CollapsingHeader("Backup locations (required before Save)")) return;
    ImGui::TextWrapped("%s", "Choose two folders on distinct local NTFS volumes. Opening cards creates no backups. "
                             "Existing backup versions are verified and reused.");
    for (int i = 0; i < 2; ++i) {
        // A table without backup_folder is accepted: the row then reads "Not configured", as it
        // does for a null or empty folder.
        const char* folder = service && api && api->backup_folder ? api->backup_folder(service, i) : nullptr;
        ImGui::TextWrapped("%s: %s", i == 0 ? "Primary" : "Secondary", folder && folder[0] ? folder : "Not configured");
        // Both rows use the same button label, so the pushed index is what gives them distinct
        // ImGui IDs. The callback takes the index by value and does not depend on the loop
        // variable.
        ImGui::PushID(i);
        if (ImGui::Button("Choose backup folder"))
            ui_pick_folder(m, "Memory card backup folder", [i](const char* p) { backup_chosen(i, p); });
        ImGui::PopID();
        shim_publish(i == 0 ? "Choose backup folder@0" : "Choose backup folder@1");
    }
}

void draw_details() {
    const ImGuiIO& io = ImGui::GetIO();
    // Requested again in every frame while details is set. The title bar's close button clears
    // details through the pointer given to BeginPopupModal, which ends the requests.
    ImGui::OpenPopup("Save details");
    ImGui::SetNextWindowSize(ImVec2(std::min(io.DisplaySize.x - 40, 700.0f), std::min(io.DisplaySize.y - 40, 570.0f)),
                             ImGuiCond_Appearing);
    if (!ImGui::BeginPopupModal("Save details", &details)) return;
    const cardview::View& v = cards[details_slot & 1];
    // A refresh can drop the selection while this window is up; then only the Close button is
    // drawn.
    if (v.selected >= 0 && v.selected < int(v.saves.size())) {
        const cardview::Save& s = v.saves[size_t(v.selected)];
        ImGui::TextWrapped("%s", s.title.c_str());
        ImGui::Separator();
        ImGui::Text("Memory Card: %d", (details_slot & 1) + 1);
        ImGui::TextWrapped("Path: %s", v.path.string().c_str());
        ImGui::Text("PS1 file: %s", s.file_name.c_str());
        ImGui::Text("Game ID: %s", s.game_id.c_str());
        ImGui::Text("Region: %s", s.region.c_str());
        ImGui::Text("Size: %zu bytes | %zu blocks | %zu icon frames", size_t(s.size), s.blocks.size(),
                    s.icon_frames.size());
        shim_publish("##details_size");
        ImGui::Text("Structure: %s", v.structure_ok ? "Valid chain and directory" : "Card has errors / unsupported features");
        ImGui::TextDisabled("%s", "PS1 cards do not store per-save modification dates.");
        if (ImGui::CollapsingHeader("Raw Shift-JIS title (unchanged)")) ImGui::TextWrapped("%s", s.raw_title.c_str());
    }
    if (ImGui::Button("Close")) {
        details = false;
        ImGui::CloseCurrentPopup();
    }
    shim_publish("Close@details");
    ImGui::EndPopup();
}

void draw_window(LauncherModel* m) {
    const ImGuiIO& io = ImGui::GetIO();
    const ImGuiStyle& st = ImGui::GetStyle();
    // The sizes below are for a 16 pixel font and scale with it. At that font on a 1920 x 1080
    // display W is 1896 and the window appears at 1280 x 840. Taking the minimum with W and H
    // keeps the lower size limit from passing the upper one on a small display.
    const float s = ImGui::GetFontSize() / 16.0f;
    const float W = io.DisplaySize.x - 24, H = io.DisplaySize.y - 24;
    ImGui::OpenPopup("Memory Card Manager");
    ImGui::SetNextWindowSize(ImVec2(std::min(W, 1280 * s), std::min(H, 840 * s)), ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(W, 620 * s), std::min(H, 330 * s)), ImVec2(W, H));
    bool keep = true;
    if (!ImGui::BeginPopupModal("Memory Card Manager", &keep,
                                ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings)) {
        // The title bar's close button clears keep, but this only asks for a close: as long as
        // open stays true, the next frame opens the popup again.
        if (!keep) request_close(false);
        return;
    }
    ImGui::TextWrapped("%s", "Drag or copy saves between card drafts. Disk files change only when you choose Save Card.");
    draw_backups(m);
    const float line = ImGui::GetTextLineHeight() + st.ItemSpacing.y;
    // Keeps one text line free below the panes for the notice.
    const float canvas_h = std::max(70.0f, ImGui::GetContentRegionAvail().y - line - st.ItemSpacing.y);
    if (ImGui::BeginChild("cards_canvas", ImVec2(0, canvas_h), false, ImGuiWindowFlags_HorizontalScrollbar)) {
        const float avail = ImGui::GetContentRegionAvail().x;
        // Gives a pane at least 280 * s of width. With s = 1 and a spacing of 8, 1000 available
        // pixels make two panes of 496; 400 make g = 568, two panes of 280 and a horizontal
        // scrollbar, whose height then comes off pane_h.
        const float g = std::max(560 * s + st.ItemSpacing.x, avail);
        const float pane_h = std::max(60.0f, ImGui::GetContentRegionAvail().y - (g > avail ? st.ScrollbarSize : 0.0f));
        const ImVec2 size((g - st.ItemSpacing.x) / 2, pane_h);
        pane(m, 0, size);
        ImGui::SameLine();
        pane(m, 1, size);
    }
    // Needed whether or not BeginChild returned true, unlike EndPopup, which is called only after
    // a successful begin.
    ImGui::EndChild();
    if (!notice.empty()) {
        const std::string shown = fit(notice, ImGui::GetContentRegionAvail().x);
        ImGui::TextUnformatted(shown.c_str());
        shim_publish("##card_notice");
        if (ImGui::IsItemHovered()) shim_set_tooltip("%s", notice.c_str());
    }
    // Drawn before the manager's EndPopup, so that these popups stack on top of it instead of
    // replacing it.
    if (details) draw_details();
    dialogs();
    // Tested after the panes and dialogs, so a close decided in this frame takes effect in it.
    if (!open) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

}  // namespace

// The low bit of card picks the draft whose token stands in for kSlotToken, while the request
// carries card as given. A failure throws before sync, so the drafts stay as last read; a success
// reads both again, since one operation can touch the other card.
void command(VantorCardOp op, int card, uint64_t entry, int value, const Path& path, bool flag, uint64_t token) {
    if (!service || !api || !api->execute) throw std::runtime_error("No card service");
    const int slot = card & 1;
    // Must outlive the execute call, because r.path points into it.
    const std::string text = path.string();
    VantorCardRequest r{};
    r.op = op;
    r.card = card;
    r.value = value;
    r.flag = flag ? 1 : 0;
    r.entry = entry;
    r.token = token == kSlotToken ? cards[slot].token : token;
    r.path = text.c_str();
    char error[1024] = {};
    if (!api->execute(service, &r, error, sizeof error)) {
        // Ends the text even if the service filled the whole buffer.
        error[sizeof error - 1] = '\0';
        throw std::runtime_error(error);
    }
    sync();
}

void sync() {
    if (!service || !api || !api->card) return;
    refresh(0);
    refresh(1);
}

bool open_manager(LauncherModel* m) {
    if (open || !m || !m->host.card_service || m->host.card_service->version != 1) return false;
    notice.clear();
    details = false;
    exit_ready = false;
    // Ends a service left from before. It has to run ahead of the assignments below, because it
    // clears api and service.
    shutdown();
    api = m->host.card_service;
    service = api->create ? api->create() : nullptr;
    if (!service) {
        notice = "Cannot create card service";
        return false;
    }
    std::string failed[2];
    // The slots are tried independently, and the window opens even if both fail; the notice then
    // holds the second slot's error.
    for (int slot = 0; slot < 2; ++slot) {
        try {
            command(kCardOpen, slot, 0, 0, m->card_path[slot], false);
        } catch (const std::exception& e) {
            failed[slot] = e.what();
        }
    }
    // The refresh first, so that it does not wipe what a failed open marks.
    sync();
    for (int slot = 0; slot < 2; ++slot)
        if (!failed[slot].empty()) mark_failed_open(slot, m->card_path[slot], failed[slot].c_str());
    open = true;
    return true;
}

void draw(LauncherModel* m) {
    if (!open) return;
    try {
        draw_window(m);
    } catch (const std::exception& e) {
        notice = e.what();
    }
}

void shutdown() {
    // The handle is destroyed while the table is still known. A second call finds null and only
    // resets the state again.
    if (service && api && api->destroy) api->destroy(service);
    service = nullptr;
    api = nullptr;
    cards[0] = cardview::View{};
    cards[1] = cardview::View{};
    picker = Picker{};
    guard = Guard{};
    save_prompt = SavePrompt{};
    delete_prompt = DeletePrompt{};
    open = details = exit_ready = false;
    notice.clear();
}

std::string fit(const std::string& text, float width) {
    auto px = [](const std::string& s) { return std::ceil(ImGui::CalcTextSize(s.c_str()).x); };
    if (px(text) <= width) return text;
    std::string rest = text;
    while (!rest.empty()) {
        // Steps back over UTF-8 continuation bytes to the start of the character. For the bytes 61
        // C3 A9, cut moves from 2 to 1, so both bytes of the last character go together.
        size_t cut = rest.size() - 1;
        while (cut > 0 && (static_cast<unsigned char>(rest[cut]) & 0xC0) == 0x80) --cut;
        rest.erase(cut);
        if (px(rest + "...") <= width) return rest + "...";
    }
    // Returned even when the dots alone are wider than width.
    return "...";
}

bool any_dirty() { return cards[0].dirty || cards[1].dirty; }

void serve_pick() {
    if (!picker.pending) return;
    // Emptied before the dialog runs, so that on_done can queue another pick without it being
    // wiped afterwards.
    Picker taken = std::move(picker);
    picker = Picker{};
    const cardpicker::Result r = cardpicker::run(taken.mode, taken.start_path);
    // The run defined above always answers with an error, so with it a pick ends as a notice and
    // on_done is not called.
    if (!r.error.empty()) {
        notice = r.error;
        return;
    }
    try {
        if (taken.on_done) taken.on_done(r.path);
    } catch (const std::exception& e) {
        notice = e.what();
    }
}

}  // namespace card_manager_ui
