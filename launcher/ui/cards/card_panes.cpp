// One card draft of the manager: heading, file, toolbar, block map, the saves table with drag
// and drop and the per-save actions. Panes keep no state: everything is drawn from the drafts.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "launcher/ui/cards/card_manager.h"
#include "launcher/ui/imgui_shim.h"

namespace card_manager_ui {

namespace {

// Packed in ImGui's default order of alpha, blue, green, red: an opaque green with red 3c, green
// a0 and blue 82.
constexpr ImU32 kUsedBlock = 0xff82a03cu;

// Both panes use the same labels, so the card index keeps the published names apart, as in "Open
// Card@0" and "Open Card@1".
std::string named(const char* label, int card) { return std::string(label) + "@" + std::to_string(card); }

// Pane actions end in the notice: an exception must not leave the GUI's window stack open.
template <class F>
void act(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        notice = e.what();
    }
}

// The width ImGui gives a button by itself: the visible text, without anything after "##", plus
// the padding on both sides. Knowing it beforehand lets flow and action_rows decide on line
// breaks.
float label_w(const char* label) {
    return std::ceil(ImGui::CalcTextSize(label, nullptr, true).x) + 2 * ImGui::GetStyle().FramePadding.x;
}

// Places the next button on the row or, when it does not fit, on a new line.
void flow(bool first, float w, float right) {
    if (first) return;
    // SameLine moves the cursor to where the button would start, so the test sees its real
    // position. With the cursor at 150, a width of 60 and a right edge of 200, 210 is too far and
    // NewLine starts the next row.
    ImGui::SameLine();
    if (ImGui::GetCursorPosX() + w > right) ImGui::NewLine();
}

bool button(const char* label, int card, bool enabled, float w, const char* tip = nullptr) {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(label, ImVec2(w, 0));
    ImGui::EndDisabled();
    shim_publish(named(label, card).c_str());
    if (tip) shim_tooltip(tip, kHoverDelayShort);
    return pressed && enabled;
}

const char* copy_label(int card) { return card == 0 ? "Copy to Card 2" : "Copy to Card 1"; }

bool has_selection(const cardview::View& v) { return v.selected >= 0 && v.selected < int(v.saves.size()); }

// Counts the rows the action buttons will take, before they are drawn, so that pane can reserve
// their height. The labels, their order, the gap and the wrap rule must match the loop at the end
// of pane, or the buttons get too little or too much room. With a width of 200, a gap of 8 and
// buttons of 60, 60, 110, 60 and 60, the third would end at 246 and the fifth at 246 again, which
// makes three rows.
int action_rows(int card, float width) {
    const char* labels[5] = {"Export", "Import", copy_label(card), "Delete", "Details"};
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    int rows = 1;
    float x = 0;
    for (int i = 0; i < 5; ++i) {
        const float w = std::min(label_w(labels[i]), width);
        if (i > 0 && x + gap + w > width) {
            ++rows;
            x = w;
        } else {
            x += (i > 0 ? gap : 0) + w;
        }
    }
    return rows;
}

// Stores the row, the draft's token and the names as they are now, so the prompt describes the
// save chosen at this moment and not a later selection. It only marks the prompt as pending;
// nothing is deleted here.
void open_delete_prompt(int card) {
    const cardview::View& v = cards[card];
    if (!has_selection(v)) return;
    const cardview::Save& s = v.saves[size_t(v.selected)];
    delete_prompt = DeletePrompt{true, false, card, uint64_t(v.selected), v.token, s.file_name, s.title};
}

void draw_icon(const cardview::Save& s) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    dl->AddRectFilled(p, ImVec2(p.x + 32, p.y + 32), ImGui::GetColorU32(ImGuiCol_FrameBg), 4.0f);
    if (!s.icon_frames.empty()) {
        const auto& px = s.icon_frames[size_t(icon_frame_at(ImGui::GetTime(), s.icon_frames.size()))];
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Four bytes per pixel, row by row: x = 3, y = 2 starts at byte (2 * 16 + 3) * 4 =
                // 140. A pixel with zero alpha is skipped and leaves the background visible; the
                // others become 2 x 2 squares, filling the 32 x 32 area.
                const uint8_t* c = &px[size_t(y * 16 + x) * 4];
                if (!c[3]) continue;
                const ImVec2 a(p.x + float(x) * 2, p.y + float(y) * 2);
                dl->AddRectFilled(a, ImVec2(a.x + 2, a.y + 2), IM_COL32(c[0], c[1], c[2], c[3]));
            }
    }
    // Drawing through the draw list does not move the layout cursor, so this reserves the space
    // the icon covers.
    ImGui::Dummy(ImVec2(32, 32));
}

void draw_block_map(const cardview::View& v) {
    // The 42 pixels are the 14 gaps of 3 between 15 cells. An available width of 342 gives cells
    // of 20, while 500 would give about 30 and is held to 22.
    const float cell = std::clamp((ImGui::GetContentRegionAvail().x - 42) / 15, 2.0f, 22.0f);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int n = 0; n < 15; ++n) {
        if (n) ImGui::SameLine(0, 3);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        const bool used = v.block_used[size_t(n)];
        dl->AddRectFilled(p, ImVec2(p.x + cell, p.y + cell), used ? kUsedBlock : ImGui::GetColorU32(ImGuiCol_FrameBg),
                          3.0f);
        ImGui::Dummy(ImVec2(cell, cell));
        if (ImGui::IsItemHovered()) shim_set_tooltip("Block %d: %s", n + 1, used ? "Used" : "Free / deleted");
    }
}

void draw_saves(LauncherModel* m, int card) {
    cardview::View& v = cards[card];
    const ImGuiStyle& st = ImGui::GetStyle();
    // Leaves one text line below the table for the message about an empty card, unless the minimum
    // height of 90 takes over.
    const float h = std::max(90.0f, ImGui::GetContentRegionAvail().y - (ImGui::GetFontSize() + st.ItemSpacing.y));
    const int flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerH | ImGuiTableFlags_ScrollY;
    if (ImGui::BeginTable("saves", 3, flags, ImVec2(0, h))) {
        // Keeps the header row in place while the saves scroll.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("Icon", ImGuiTableColumnFlags_WidthFixed, 38);
        ImGui::TableSetupColumn("Save / PS1 file", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableSetupColumn("Blocks", ImGuiTableColumnFlags_WidthFixed, ImGui::CalcTextSize("Blocks").x);
        ImGui::TableHeadersRow();
        // Room for two text lines, and never less than 36 so that the 32 pixel icon fits. A font
        // of 16 with a spacing of 4 gives 40.
        const float row_h = std::max(36.0f, 2 * (ImGui::GetFontSize() + st.ItemSpacing.y));
        for (size_t i = 0; i < v.saves.size(); ++i) {
            const cardview::Save& s = v.saves[i];
            ImGui::PushID(int(i));
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            draw_icon(s);
            ImGui::TableSetColumnIndex(1);
            // Taken before the Selectable moves the cursor; the title and file name are drawn at
            // this position later.
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const float col_w = ImGui::GetContentRegionAvail().x;
            // The label shows no text: the item only provides the clickable, highlighted row
            // across all columns. The pushed row index keeps the equal labels apart.
            if (ImGui::Selectable("##save", v.selected == int(i),
                                  ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowItemOverlap,
                                  ImVec2(0, row_h)))
                v.selected = int(i);
            shim_publish(named(("save" + std::to_string(i)).c_str(), card).c_str());
            // Attaches to the item drawn last, the row's Selectable, so no other widget may come
            // between them. A draft that is not editable offers no drag.
            if (v.editable() && ImGui::BeginDragDropSource()) {
                // Names the save by its row and adds the draft's token, the same three values that
                // copy_selected hands to copy_entry. ImGui keeps its own copy of the bytes, so a
                // local variable is enough.
                const cardview::Drag drag{card, uint64_t(i), v.token};
                ImGui::SetDragDropPayload("PS1_CARD_SAVE", &drag, sizeof drag);
                ImGui::PushTextWrapPos(ImGui::GetFontSize() * 18);
                ImGui::TextWrapped("%s", s.title.c_str());
                ImGui::PopTextWrapPos();
                ImGui::Text("Copy %zu block(s)", s.blocks.size());
                ImGui::EndDragDropSource();
            }
            if (ImGui::BeginPopupContextItem("save_actions")) {
                // copy_selected and open_delete_prompt work on the selection, so the row under the
                // menu has to become the selected one first.
                v.selected = int(i);
                if (ImGui::MenuItem(copy_label(card), nullptr, false, v.editable())) act([&] { copy_selected(m, card); });
                if (ImGui::MenuItem("Export", nullptr, false, v.editable())) act([&] { request_export(card); });
                if (ImGui::MenuItem("Delete from draft", nullptr, false, v.editable())) open_delete_prompt(card);
                if (ImGui::MenuItem("Details")) {
                    details_slot = card;
                    details = true;
                }
                ImGui::EndPopup();
            }
            ImDrawList* dl = ImGui::GetWindowDrawList();
            // Limits both text lines to the column and the row height, in screen coordinates.
            const ImVec4 clip(at.x, at.y, at.x + col_w, at.y + row_h);
            const std::string title = fit(s.title, col_w), file = fit(s.file_name, col_w);
            dl->AddText(nullptr, 0.0f, at, ImGui::GetColorU32(ImGuiCol_Text), title.c_str(), nullptr, 0.0f, &clip);
            dl->AddText(nullptr, 0.0f, ImVec2(at.x, at.y + ImGui::GetFontSize() + st.ItemSpacing.y),
                        ImGui::GetColorU32(ImGuiCol_TextDisabled), file.c_str(), nullptr, 0.0f, &clip);
            ImGui::TableSetColumnIndex(2);
            ImGui::Text("%d", int(s.blocks.size()));
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (v.saves.empty() && v.valid) {
        ImGui::TextDisabled("%s", "No saves. Drop a save from the other card here.");
        shim_publish(named("##no_saves", card).c_str());
    }
}

// A message replaces the whole state display, and a slot without a loaded card shows nothing at
// all. A damaged card still gets its block map and saves, so its contents can be looked at even
// when editing is off.
void draw_state(LauncherModel* m, int card) {
    const cardview::View& v = cards[card];
    if (!v.message.empty()) {
        ImGui::TextWrapped("Unavailable: %s", v.message.c_str());
        shim_publish(named("##unavailable", card).c_str());
        return;
    }
    if (!v.loaded) return;
    ImGui::TextColored(v.valid ? ImVec4(0.35f, 0.85f, 0.55f, 1.0f) : ImVec4(1.0f, 0.4f, 0.35f, 1.0f),
                       "%s | %d / 15 blocks free", v.valid ? "Valid card" : "Damaged card", v.free_blocks);
    shim_publish(named("##summary", card).c_str());
    if (v.read_only) ImGui::TextDisabled("%s", "Disk file is read-only: use Save Card As.");
    for (const std::string& h : v.hints) ImGui::TextWrapped("%s", h.c_str());
    for (const std::string& n : v.notes) ImGui::TextWrapped("%s", n.c_str());
    draw_block_map(v);
    draw_saves(m, card);
}

// Draws over the item submitted last, so it must directly follow the Refresh button. The three
// leading spaces in that label leave the room for it.
void draw_refresh_icon() {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const float r = 0.27f * ImGui::GetFontSize();
    const ImVec2 c(a.x + ImGui::GetStyle().FramePadding.x + r, (a.y + b.y) * 0.5f);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImU32 col = ImGui::GetColorU32(ImGuiCol_Text);
    // A radius below half a pixel, from a font under about 2 pixels, gets a single dot instead of
    // the arc.
    if (r < 0.5f) {
        dl->AddRectFilled(c, ImVec2(c.x + 1, c.y + 1), col);
    } else {
        dl->PathArcTo(c, r, -2.1f, 2.5f, 16);
        dl->PathStroke(col, 0, 1.5f);
    }
    dl->AddTriangleFilled(ImVec2(c.x + r, c.y - r), ImVec2(c.x + r + 2, c.y + 1), ImVec2(c.x - 1, c.y - r), col);
}

}  // namespace

int icon_frame_at(double time, size_t frames) {
    // Avoids a division by zero in the modulo below.
    if (frames == 0) return 0;
    const double period = frames == 2 ? 0.32 : 0.22;
    // Negative times count as zero before the conversion to unsigned. At 1.0 seconds, three frames
    // give floor(1.0 / 0.22) = 4 and 4 % 3 = frame 1; two frames give floor(1.0 / 0.32) = 3 and 3
    // % 2 = frame 1.
    return int(uint64_t(std::floor(std::max(0.0, time) / period)) % frames);
}

void toolbar(LauncherModel*, int card) {
    cardview::View& v = cards[card];
    const float start = ImGui::GetContentRegionAvail().x;
    // The right edge in the same window coordinates as GetCursorPosX, which flow compares it with.
    const float right = ImGui::GetCursorPosX() + start;
    const float open_w = std::min(label_w("Open Card"), start);
    if (button("Open Card", card, true, open_w)) act([&] { request_open(card, nullptr); });
    const float refresh_w = label_w("   Refresh");
    flow(false, refresh_w, right);
    const bool refresh = button("   Refresh", card, true, refresh_w);
    draw_refresh_icon();
    // Still refers to the Refresh button, since the icon added only draw list shapes and no new
    // item.
    shim_tooltip("Read the card again. No backup is created.", kHoverDelayShort);
    if (refresh) {
        // Reading again replaces the draft, so it goes through the guard. A draft without changes
        // is resolved at once; a dirty one leaves the guard set for the dialogs to ask first.
        guard = Guard{2, card, v.path, nullptr, false};
        if (!v.dirty) resolve_guard();
    }
    const float save_w = std::min(label_w("Save Card"), start);
    flow(false, save_w, right);
    // Saving in place needs changes, an intact structure and a writable file. Save Card As below
    // needs only an editable draft, which is how a read-only card can still be saved elsewhere.
    const bool can_save = v.loaded && v.dirty && v.editable() && v.writable;
    if (button("Save Card", card, can_save, save_w, v.loaded && v.read_only ? "Disk file is read-only: use Save Card As."
                                                                            : nullptr))
        request_save(card, false);
    const float as_w = std::min(label_w("Save Card As"), start);
    flow(false, as_w, right);
    if (button("Save Card As", card, v.editable(), as_w)) act([&] { request_save(card, true); });
}

void copy_selected(LauncherModel*, int card) {
    const cardview::View& v = cards[card];
    if (!has_selection(v)) return;
    const int other = 1 - card;
    // The lambda takes these by value, because with an unloaded target it is handed to
    // request_open as a continuation and must not depend on what is selected when it runs.
    const uint64_t index = uint64_t(v.selected), token = v.token;
    auto copy = [card, other, index, token] { copy_entry(cardview::Drag{card, index, token}, other); };
    if (cards[other].loaded) copy();
    else request_open(other, copy);
}

void pane(LauncherModel* m, int card, ImVec2 size) {
    card &= 1;
    cardview::View& v = cards[card];
    const ImGuiStyle& st = ImGui::GetStyle();
    // Gives the two panes separate ImGui IDs, although their child windows, tables and buttons
    // have the same names.
    ImGui::PushID(card);
    ImGui::BeginChild("card_pane", size, true, ImGuiWindowFlags_NoScrollbar);
    const float width = ImGui::GetContentRegionAvail().x;
    const int rows = action_rows(card, width);
    // The body takes what the action rows leave over. Two rows with a frame height of 22, a
    // spacing of 4 and a window padding of 8 reserve 2 * 26 + 16 = 68 pixels.
    const float body_h = std::max(1.0f, ImGui::GetContentRegionAvail().y -
                                            float(rows) * (ImGui::GetFrameHeight() + st.ItemSpacing.y) -
                                            2 * st.WindowPadding.y);
    ImGui::BeginChild("card_body", ImVec2(0, body_h));
    ImGui::Text("Memory Card %d%s", card + 1, v.dirty ? "  * Unsaved changes" : "");
    shim_publish(named("##heading", card).c_str());
    const std::string name = v.path.empty() ? std::string("No card selected") : v.path.filename().string();
    ImGui::TextUnformatted(fit(name, ImGui::GetContentRegionAvail().x).c_str());
    shim_publish(named("##card_file", card).c_str());
    if (!v.path.empty() && ImGui::IsItemHovered()) shim_set_tooltip("%s", v.path.string().c_str());
    toolbar(m, card);
    draw_state(m, card);
    ImGui::EndChild();
    shim_publish(named("##card_body", card).c_str());
    // The body's child window is the last item after its EndChild, so a save can be dropped
    // anywhere on it, even when the table is empty.
    if (v.editable() && ImGui::BeginDragDropTarget()) {
        if (const ImGuiPayload* p = ImGui::AcceptDragDropPayload("PS1_CARD_SAVE")) drop(p->Data, p->DataSize, card);
        ImGui::EndDragDropTarget();
    }

    // Read after the body was drawn, so a row clicked in this frame already counts for the
    // buttons.
    const bool sel = has_selection(v), edit = v.editable();
    const float right = ImGui::GetCursorPosX() + width;
    const char* labels[5] = {"Export", "Import", copy_label(card), "Delete", "Details"};
    // Same order as the labels and the switch cases below; the three must change together. Import
    // needs no selection, and Details needs no editable draft, so a save on a damaged card can
    // still be inspected.
    const bool enabled[5] = {sel && edit, edit, sel && edit, sel && edit, sel};
    for (int i = 0; i < 5; ++i) {
        const float w = std::min(label_w(labels[i]), width);
        flow(i == 0, w, right);
        if (!button(labels[i], card, enabled[i], w)) continue;
        switch (i) {
            case 0: act([&] { request_export(card); }); break;
            case 1: act([&] { request_import(card); }); break;
            case 2: act([&] { copy_selected(m, card); }); break;
            case 3: open_delete_prompt(card); break;
            default:
                details_slot = card;
                details = true;
                break;
        }
    }
    ImGui::EndChild();
    ImGui::PopID();
}

// A delivered payload is a Drag of exactly its size; anything else is ignored.
void drop(const void* data, int size, int target) {
    if (!data || size != int(sizeof(cardview::Drag))) return;
    cardview::Drag d;
    // The payload is untyped memory, so the bytes are copied into a real Drag instead of being
    // read through a cast pointer, which would depend on alignment.
    std::memcpy(&d, data, sizeof d);
    copy_entry(d, target);
}

}  // namespace card_manager_ui
