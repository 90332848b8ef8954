// Controller-port paks: the pak kind combo, the pak card of a port with its Transfer Pak body (a
// Game Boy cartridge and its battery save), and the "tpak" panel with the cards of every port.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/launcher_images.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/pak_panels.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

// Lets the user choose what sits in each controller port and, for a Transfer Pak, which cartridge
// and battery save it holds. draw_pak_card finds the body for the port's kind in a small table,
// and pak_body_transfer then uses the host's cartridge list if there is one, or plain file
// browsing if not. The choices end in the tpak_*_chosen functions, which check a path before
// storing it. Paths, kinds and messages live in the model per port, and a changed path needs a
// fresh lm_inspect_tpak so that the shown title and problems match it.
struct PakKind {
    int kind;
    const char* label;
    void (*body)(LauncherModel* m, const LauncherTheme* t, int port);
};
// The position in the table has to equal the kind, because kind_row uses the kind as an index. A
// null body means that the kind has no card.
const PakKind kPakKinds[3] = {{0, "None", nullptr}, {1, "Transfer Pak", pak_body_transfer}, {2, "Rumble Pak", nullptr}};

// A kind outside 0 to 2 is treated as None.
const PakKind& kind_row(int kind) { return kind >= 0 && kind <= 2 ? kPakKinds[kind] : kPakKinds[0]; }

// A port of kind 0 still counts when it has a cartridge path, while a negative kind does not count
// even with one.
bool has_pak(const LauncherModel* m, int p) {
    return m->pak_kind[p] > 0 || (m->pak_kind[p] == 0 && m->tpak_rom_path[p][0]);
}

// Without tpak_check_files a stored path is enough; with it, the file must also have been found
// good.
bool rom_available(const LauncherModel* m, int p) {
    return m->tpak_rom_path[p][0] && (!m->host.tpak_check_files || m->tpak_rom_ok[p]);
}

float column_gap(const LauncherTheme* t) { return ui_column_gap(t); }

void cart_picture(const LauncherModel* m, int p, float W) {
    // The picture number is used only after an inspection and is clamped to the five cartridge
    // images, with 0 as the plain one.
    int idx = m->tpak_inspected[p] ? std::clamp(m->tpak_info[p].picture, 0, 4) : 0;
    image_fit_centered(g_cart[idx], 120, 78, W);
}

void title_line(const LauncherModel* m, const LauncherTheme* t, int p, float W) {
    if (!m->tpak_inspected[p]) return;
    const TpakInfo& info = m->tpak_info[p];
    char title[33], id[17];
    // The precision limits the read to 32 bytes, and to 16 for the id, so a field that fills its
    // space without a terminator is still cut correctly.
    std::snprintf(title, sizeof title, "%.32s", info.title);
    std::snprintf(id, sizeof id, "%.16s", info.id);
    if (!title[0]) return;
    char line[96], shown[160];
    if (id[0]) std::snprintf(line, sizeof line, "%s  \xc2\xb7  ID %s", title, id);
    else std::snprintf(line, sizeof line, "%s", title);
    elide_left(line, W, shown, sizeof shown);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", shown);
    shim_publish("##tpak_title");
}

void unavailable_line(const LauncherModel* m, const LauncherTheme* t, int p) {
    if (m->tpak_rom_path[p][0] && !rom_available(m, p)) {
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "Cartridge file unavailable");
        shim_publish("##tpak_unavailable");
    }
}

void pick_cartridge(LauncherModel* m, int p) {
    ui_pick_file(m, "Select Game Boy cartridge", {"*.gb", "*.gbc"}, "Game Boy cartridge (.gb .gbc)",
                 [m, p](const char* c) { tpak_cartridge_chosen(m, p, c); });
}

// Host list entry i by name; false when the list does not have it.
bool list_entry(const TpakCartridgeList* l, int i, char name[96], char path[4096], int* has_path) {
    name[0] = path[0] = '\0';
    *has_path = 0;
    // The host gets the buffer sizes, and the last byte of each is set to zero afterwards in case
    // it filled them completely.
    if (!l->list(l->user_data, i, name, 96, path, 4096, has_path)) return false;
    name[95] = path[4095] = '\0';
    return true;
}

// The listed cartridge the port's path is, or -1.
int matched_entry(LauncherModel* m, int p) {
    // Needs the host's cartridge list to be present; pak_body_transfer checks that before calling.
    const TpakCartridgeList* l = m->host.tpak_cartridges;
    if (!m->tpak_rom_path[p][0] || !m->tpak_inspected[p] || m->tpak_info[p].rom_problem || !rom_available(m, p))
        return -1;
    char key[97];
    std::snprintf(key, sizeof key, "%.96s", m->tpak_info[p].key);
    if (!key[0]) return -1;
    for (int i = 0; i < l->count; ++i) {
        char name[96], path[4096];
        int has = 0;
        // The key only has to be the start of the name, so key "ABC" matches an entry "ABC (1)".
        // The first match in the list wins.
        if (list_entry(l, i, name, path, &has) && std::strncmp(name, key, std::strlen(key)) == 0) return i;
    }
    return -1;
}

// Empties the port completely, its message and pak kind included. Callers that want to keep the
// Transfer Pak set kind 1 again afterwards, and a new message has to be written after this call.
void clear_port(LauncherModel* m, int p) {
    if (p >= launcher_model_pak_ports(m)) return;
    m->tpak_message[p][0] = '\0';
    m->tpak_rom_path[p][0] = '\0';
    m->tpak_save_path[p][0] = '\0';
    m->pak_kind[p] = 0;
    lm_inspect_tpak(m, p);
}

void cartridge_combo(LauncherModel* m, const LauncherTheme* t, int p, float W) {
    const TpakCartridgeList* l = m->host.tpak_cartridges;
    const int match = matched_entry(m, p);
    // A path is dropped only when it was inspected and names no listed cartridge; a path not yet
    // inspected or whose file is momentarily missing is kept.
    if (match < 0 && m->tpak_rom_path[p][0] && m->tpak_inspected[p] && rom_available(m, p)) {
        clear_port(m, p);
        // clear_port also removed the pak, so it is put back; otherwise dropping the cartridge
        // would close the card the user is working in.
        launcher_model_set_n64_pak_kind(m, p, 1);
    }
    char preview[97];
    std::snprintf(preview, sizeof preview, "%.96s", match >= 0 ? m->tpak_info[p].key : "No Cartridge");
    ImGui::SetNextItemWidth(W);
    if (ImGui::BeginCombo("##cartridge", preview)) {
        if (ImGui::Selectable("No Cartridge", match < 0)) {
            clear_port(m, p);
            launcher_model_set_n64_pak_kind(m, p, 1);
        }
        for (int i = 0; i < l->count; ++i) {
            char name[96], path[4096];
            int has = 0;
            // An entry the host cannot supply is skipped, while i stays the host's own index for
            // the later verify call.
            if (!list_entry(l, i, name, path, &has)) continue;
            ImGui::PushID(i);
            if (ImGui::Selectable(name, i == match)) {
                // An entry with a known path is used at once. One without asks the user for the
                // file, and tpak_locate_chosen checks it against entry i.
                if (has) {
                    launcher_model_set_tpak_rom(m, p, path);
                } else {
                    char title[128];
                    std::snprintf(title, sizeof title, "Locate %s", name);
                    ui_pick_file(m, title, {"*.gb", "*.gbc"}, "Game Boy cartridge (.gb .gbc)",
                                 [m, p, i](const char* c) { tpak_locate_chosen(m, p, i, c); });
                }
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_publish("##cartridge");
    // The path is read again here because a choice in the combo may have just changed it, while
    // match still describes the state before the combo.
    if (match < 0 && m->tpak_rom_path[p][0] == '\0') {
        cart_picture(m, p, W);
        if (m->tpak_message[p][0]) {
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + W);
            ImGui::TextColored(ui_vec(t->warn), "%s", m->tpak_message[p]);
            ImGui::PopTextWrapPos();
        }
        return;
    }
    if (match < 0) {  // kept while its file is missing or not yet inspected
        cart_picture(m, p, W);
        unavailable_line(m, t, p);
        return;
    }
    cart_picture(m, p, W);
    title_line(m, t, p, W);
    unavailable_line(m, t, p);
}

void cartridge_files(LauncherModel* m, const LauncherTheme* t, int p, float W, float half) {
    cart_picture(m, p, W);
    char name[160];
    const char* path = m->tpak_rom_path[p];
    char key[97];
    std::snprintf(key, sizeof key, "%.96s", m->tpak_inspected[p] ? m->tpak_info[p].key : "");
    // Shows the best name at hand: the inspected key, else the file name, else "No cartridge".
    elide_left(!path[0] ? "No cartridge" : key[0] ? key : lm_base_name(path), W, name, sizeof name);
    ImGui::TextColored(ui_vec(rom_available(m, p) ? t->text : t->text_muted), "%s", name);
    shim_publish("##tpak_name");
    title_line(m, t, p, W);
    unavailable_line(m, t, p);
    // This Browse and Clear pair has the same labels as the battery save's, so each pair gets its
    // own ID scope to keep the buttons apart.
    ImGui::PushID("cartridge");
    if (ImGui::Button("Browse", ImVec2(half, 32))) pick_cartridge(m, p);
    shim_publish("Browse##cartridge");
    ImGui::SameLine(0, ui_gap(t));
    // Clear stays usable when only a save path is left, since it removes both paths.
    ImGui::BeginDisabled(!path[0] && !m->tpak_save_path[p][0]);
    if (ImGui::Button("Clear", ImVec2(half, 32))) {
        clear_port(m, p);
        launcher_model_set_n64_pak_kind(m, p, 1);
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

void battery_save(LauncherModel* m, const LauncherTheme* t, int p, float W, float half) {
    ImGui::Dummy(ImVec2(0, 6));
    ImGui::TextUnformatted("Battery save");
    char shown[160];
    const char* save = m->tpak_save_path[p];
    elide_left(save[0] ? lm_base_name(save) : "No save selected", W, shown, sizeof shown);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", shown);
    if (m->host.tpak_check_files && save[0] && !m->tpak_save_ok[p])
        ImGui::TextColored(ui_vec(t->text_muted), "%s", "Battery save file unavailable");
    const TpakInfo& info = m->tpak_info[p];
    char reason[193];
    std::snprintf(reason, sizeof reason, "%.192s", info.text);
    // The port's own message comes first. The inspection text follows only if it reports a ROM or
    // save problem and is not empty.
    const char* msg = m->tpak_message[p][0] ? m->tpak_message[p]
                      : m->tpak_inspected[p] && (info.rom_problem || info.save_problem) && reason[0] ? reason
                                                                                                    : nullptr;
    if (msg) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + W);
        ImGui::TextColored(ui_vec(t->warn), "%s", msg);
        ImGui::PopTextWrapPos();
        shim_publish("##tpak_message");
    }
    ImGui::PushID("battery-save");
    // A save can be chosen only for a cartridge that is available, though an existing one can
    // still be cleared.
    ImGui::BeginDisabled(!rom_available(m, p));
    if (ImGui::Button("Browse", ImVec2(half, 32)))
        ui_pick_file(m, "Select battery save", {"*.sav", "*.srm"}, "Game Boy battery save (.sav .srm)",
                     [m, p](const char* c) { tpak_save_chosen(m, p, c); });
    ImGui::EndDisabled();
    shim_publish("Browse##battery-save");
    ImGui::SameLine(0, ui_gap(t));
    ImGui::BeginDisabled(!save[0]);
    if (ImGui::Button("Clear", ImVec2(half, 32))) {
        m->tpak_message[p][0] = '\0';
        m->tpak_save_path[p][0] = '\0';
        // The cartridge stays in place, so the port is inspected again without its save.
        lm_inspect_tpak(m, p);
    }
    ImGui::EndDisabled();
    ImGui::PopID();
}

}  // namespace

void tpak_cartridge_chosen(LauncherModel* m, int p, const char* path) {
    // A null path or a port out of range changes nothing. An empty path is accepted and clears the
    // cartridge, but leaves the pak kind as it was.
    if (!path || p < 0 || p >= launcher_model_pak_ports(m)) return;
    if (path[0] && lm_tpak_refused(m, p, path, nullptr)) return;
    if (std::strlen(path) >= sizeof m->tpak_rom_path[p]) return;  // refused, never cut
    // A save belongs to its cartridge, so with file checks on a different path drops it. The
    // comparison has to come before the new path overwrites the old one.
    if (m->host.tpak_check_files && std::strcmp(path, m->tpak_rom_path[p]) != 0) m->tpak_save_path[p][0] = '\0';
    std::snprintf(m->tpak_rom_path[p], sizeof m->tpak_rom_path[p], "%s", path);
    if (path[0]) m->pak_kind[p] = 1;
    lm_inspect_tpak(m, p);
}

void tpak_save_chosen(LauncherModel* m, int p, const char* path) {
    if (!path || p < 0 || p >= launcher_model_pak_ports(m)) return;
    // The save is checked together with the port's current cartridge, so the cartridge has to be
    // stored first. A refusal keeps the earlier save path.
    if (path[0] && lm_tpak_refused(m, p, m->tpak_rom_path[p], path)) return;
    if (std::strlen(path) >= sizeof m->tpak_save_path[p]) return;
    if (!path[0]) m->tpak_message[p][0] = '\0';
    std::snprintf(m->tpak_save_path[p], sizeof m->tpak_save_path[p], "%s", path);
    lm_inspect_tpak(m, p);
}

void tpak_locate_chosen(LauncherModel* m, int p, int entry, const char* path) {
    if (!path) return;  // a cancel changes nothing
    const TpakCartridgeList* l = m->host.tpak_cartridges;
    // Without a list or a verify function the file cannot be confirmed and is handled like a
    // mismatch.
    if (l && l->verify && l->verify(l->user_data, entry, path)) {
        launcher_model_set_tpak_rom(m, p, path);
        return;
    }
    clear_port(m, p);
    // clear_port set the kind to 0, so the Transfer Pak is put back to keep the card, and with it
    // the message below, on screen.
    if (launcher_model_n64_pak_kind(m, p) != 1) {
        m->pak_kind[p] = 1;
        if (m->host.tpak_check_files) lm_refresh_tpak_files(m, p);
    }
    // Stored last because clear_port empties the message. An absent or empty reason from the host
    // gives the general text.
    const char* why = l && l->reason ? l->reason(l->user_data) : nullptr;
    std::snprintf(m->tpak_message[p], sizeof m->tpak_message[p], "%s",
                  why && *why ? why : "That file is not this cartridge.");
}

bool avail_tpak(const LauncherModel* m) {
    if (!m || !m->pak_port_view) return false;
    const int ports = launcher_model_pak_ports(m);
    for (int p = 0; p < ports; ++p)
        if (has_pak(m, p)) return true;
    return false;
}

void pak_kind_picker(LauncherModel* m, int p, float w) {
    ImGui::PushID("pak");
    // Read once, so the preview and the marked row agree even when a row is picked in this frame.
    const int kind = launcher_model_n64_pak_kind(m, p);
    ImGui::SetNextItemWidth(w);
    if (ImGui::BeginCombo("##pakkind", kind_row(kind).label)) {
        for (const PakKind& k : kPakKinds) {
            if (k.kind != 0 && k.kind % 2 == 0) continue;  // the Rumble Pak is not offered
            if (ImGui::Selectable(k.label, k.kind == kind)) launcher_model_set_n64_pak_kind(m, p, k.kind);
            shim_publish_label(k.label);
        }
        ImGui::EndCombo();
    }
    shim_publish("##pakkind");
    ImGui::PopID();
}

void pak_body_transfer(LauncherModel* m, const LauncherTheme* t, int p) {
    // The controls stop growing at 340, and half is the width of each button in a pair: with a gap
    // of 10 that is 165.
    const float W = std::min(ImGui::GetContentRegionAvail().x, 340.0f);
    const float half = (W - ui_gap(t)) * 0.5f;
    if (m->host.tpak_cartridges && m->host.tpak_cartridges->list) {
        cartridge_combo(m, t, p, W);
        // Matched again because the combo may have changed the cartridge; the battery save is
        // shown only for a listed one.
        if (matched_entry(m, p) < 0) return;
    } else {
        cartridge_files(m, t, p, W, half);
    }
    battery_save(m, t, p, W, half);
}

void pak_card_heading(const LauncherModel* m, int p, char* out, size_t size) {
    std::snprintf(out, size, "%s %d - %s", "PLAYER", p + 1, kind_row(launcher_model_n64_pak_kind(m, p)).label);
    // Only ASCII letters are raised, which is enough for the fixed labels: port 0 with kind 1
    // reads "PLAYER 1 - TRANSFER PAK".
    for (char* c = out; *c; ++c)
        if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
}

void draw_pak_card(LauncherModel* m, const LauncherTheme* t, int p, float w) {
    const PakKind& kind = kind_row(launcher_model_n64_pak_kind(m, p));
    // Returns before any container is opened, so a port whose kind has no body takes no space.
    if (!kind.body) return;
    char outer[16], inner[16];
    std::snprintf(outer, sizeof outer, "pk%d", p);
    std::snprintf(inner, sizeof inner, "pak%d", p);
    begin_container(outer, ImVec2(w, 0));
    shim_begin_auto_child(inner, w, ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PushID(p);
    char heading[64];
    pak_card_heading(m, p, heading, sizeof heading);
    eyebrow_tracked(heading);
    kind.body(m, t, p);
    ImGui::PopID();
    shim_end_auto_child();
    // The border uses the rectangle of the last item, which is the child just closed, so nothing
    // may be drawn between the two calls.
    ImGui::GetWindowDrawList()->AddRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(),
                                        ImGui::GetColorU32(ImGuiCol_Border), ImGui::GetStyle().ChildRounding);
    end_container(true);
    shim_publish(outer);
}

void panel_tpak_draw(LauncherModel* m, const LauncherTheme* t) {
    int ports[4], n = 0;
    const int count = launcher_model_pak_ports(m);
    for (int p = 0; p < count && n < 4; ++p)
        if (has_pak(m, p)) ports[n++] = p;
    // Besides skipping an empty panel, this keeps the clamp below valid, as its upper bound is n.
    if (n == 0) return;
    const float W = ImGui::GetContentRegionAvail().x, gap = column_gap(t);
    // Fits as many columns of at least 300 as the width allows, but no more than there are cards.
    // A width of 940 with a gap of 20 gives 960 / 320 = 3 columns, each (940 - 40) / 3 = 300 wide;
    // with two cards they are 460 each.
    const int cols = std::clamp(int((W + gap) / (300 + gap)), 1, n);
    float w = (W - float(cols - 1) * gap) / float(cols);
    // In a very narrow window the gaps could use up the whole width, so the card falls back to all
    // of it.
    if (w < 1) w = W;
    for (int k = 0; k < n; ++k) {
        // Cards fill the rows from left to right; the first card of each later row gets a vertical
        // gap above it instead.
        if (k % cols) ImGui::SameLine(0, gap);
        else if (k) ImGui::Dummy(ImVec2(0, gap));
        draw_pak_card(m, t, ports[k], w);
    }
}
