// The netplay lobby's cartridge library: the host's Game Boy cartridges with their ROM picks, the
// match's "My game" and its battery save. Everything goes through the host's table.
#include "launcher/ui/game/cartridge_library.h"

#include <imgui.h>

#include <cstdio>

#include "launcher/launcher_model.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/pickers/pickers.h"

namespace {

// Draws the host's cartridge table and passes the player's picks back through its callbacks.
// draw_cartridge_library draws the slots first, then either the host's own summary text or the "My
// game" combo with its save picker, and last the notes and status. Entries are read again through
// get on each draw and held only in a local Cartridge, so nothing is cached here. Most callbacks
// are optional and tested before use.
struct Cartridge {
    char name[96];
    char path[4096];
    int verified;
};

// Fills c with slot i and returns false when the host has no getter or the getter fails. The
// fields are cleared first, so a getter that leaves some of them alone does not expose old stack
// contents.
bool get(const LauncherCartridgeLibrary* lib, int i, Cartridge* c) {
    c->name[0] = c->path[0] = '\0';
    c->verified = 0;
    if (!lib->cartridge_get ||
        !lib->cartridge_get(lib->user_data, i, c->name, int(sizeof c->name), c->path, int(sizeof c->path), &c->verified))
        return false;
    // Ends both strings by force, so a host that fills a buffer to its last byte cannot make later
    // reads run past it.
    c->name[sizeof c->name - 1] = c->path[sizeof c->path - 1] = '\0';
    return true;
}

void draw_slots(LauncherModel* m, const LauncherCartridgeLibrary* lib) {
    for (int i = 0; i < lib->cartridge_count; ++i) {
        Cartridge c;
        // A slot that cannot be read is left out, but the others keep their index, which is also
        // the number given to the host.
        if (!get(lib, i, &c)) continue;
        // Each row has a button labelled "Browse", so the index is needed to keep their ImGui ids
        // apart.
        ImGui::PushID(i);
        ImGui::AlignTextToFramePadding();
        ImGui::Text("%s: %s", c.name, c.verified ? "Verified" : "Select cartridge");
        char row[32];
        std::snprintf(row, sizeof row, "##cartridge_%d", i);
        shim_publish(row);
        ImGui::SameLine();
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0));
        if (ImGui::SmallButton("Browse")) {
            // The callback captures the table pointer and the index by value and not c, which is
            // gone after this pass of the loop. The table must therefore outlive the picker. A
            // null path changes nothing.
            ui_pick_file(m, c.name, {"*.gb", "*.gbc"}, "Game Boy cartridge", [lib, i](const char* path) {
                if (path && lib->cartridge_set_path) lib->cartridge_set_path(lib->user_data, i, path);
            });
        }
        ImGui::PopStyleVar();
        std::snprintf(row, sizeof row, "##cartridge_browse_%d", i);
        shim_publish(row);
        ImGui::PopID();
    }
}

void draw_choice(LauncherModel* m, const LauncherCartridgeLibrary* lib) {
    // The host counts choices from 1 and keeps 0 for no cartridge, while get counts from 0. A
    // choice of 3 therefore reads slot 2, and picking slot 2 below sends 3.
    const int chosen = lib->chosen ? lib->chosen(lib->user_data) : 0;
    Cartridge current;
    // A chosen slot that cannot be read is treated like no choice: the combo shows "No cartridge"
    // and the save part is skipped.
    const bool have = chosen > 0 && get(lib, chosen - 1, &current);
    if (ImGui::BeginCombo("My game", have ? current.name : "No cartridge")) {
        if (ImGui::Selectable("No cartridge", !have) && lib->choose) lib->choose(lib->user_data, 0);
        for (int i = 0; i < lib->cartridge_count; ++i) {
            Cartridge c;
            if (!get(lib, i, &c)) continue;
            ImGui::PushID(i);
            if (ImGui::Selectable(c.name, chosen == i + 1) && lib->choose) lib->choose(lib->user_data, i + 1);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    shim_publish("My game");
    if (!have) return;
    const char* save = lib->save_path ? lib->save_path(lib->user_data) : nullptr;
    // Changes only the wording and layout. Both kinds of save go through the same save_path and
    // set_save_path callbacks.
    const bool tpak = lib->transfer_pak != 0;
    if (tpak) {
        ImGui::TextUnformatted("My Transfer Pak cartridge save");
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(save ? save : "Select your Game Boy cartridge's battery save");
        ImGui::PopTextWrapPos();
    } else {
        ImGui::Text("My save: %s", save ? save : "Select a battery save");
    }
    shim_publish("##cartridge_save");
    const char* label = tpak ? "Select Transfer Pak save" : "Select my save";
    if (ImGui::Button(label)) {
        ui_pick_file(m, tpak ? "Select your Transfer Pak cartridge save" : "Select your battery save", {"*.sav", "*.srm"},
                     "Game Boy battery save", [lib](const char* path) {
                         if (path && lib->set_save_path) lib->set_save_path(lib->user_data, path);
                     });
    }
    shim_publish(label);
}

}  // namespace

// Does nothing for a null model or a host without a library. With expanded set, the contents are
// drawn without the collapsing header.
void draw_cartridge_library(LauncherModel* m, bool expanded) {
    const LauncherCartridgeLibrary* lib = m ? m->host.cartridge_library : nullptr;
    if (!lib) return;
    ImGui::PushID("room_cartridges");
    if (!expanded) {
        const bool open = ImGui::CollapsingHeader("Cartridges", ImGuiTreeNodeFlags_DefaultOpen);
        shim_publish("Cartridges");
        if (!open) {
            // The early return has to pop the id pushed above, or ImGui's id stack would be left
            // unbalanced.
            ImGui::PopID();
            return;
        }
    }
    // Locks the slots, the choice and the save button while the host reports it is busy. The
    // status text comes after EndDisabled, so it is not dimmed with them.
    ImGui::BeginDisabled(lib->busy && lib->busy(lib->user_data));
    draw_slots(m, lib);
    // A host that supplies this text replaces the combo and the save picker with it, so
    // draw_choice is not called at all.
    if (lib->game_and_save_text) {
        ImGui::Dummy(ImVec2(0, 4));
        ImGui::TextUnformatted("My game and save");
        const char* text = lib->game_and_save_text(lib->user_data);
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(text ? text : "");
        ImGui::PopTextWrapPos();
        shim_publish("##cartridge_game_and_save");
    } else {
        draw_choice(m, lib);
    }
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted("Cartridge saves are updated only when you disconnect.");
    if (lib->note) ImGui::TextUnformatted(lib->note);
    ImGui::PopTextWrapPos();
    ImGui::EndDisabled();
    if (lib->status_text) {
        const char* status = lib->status_text(lib->user_data);
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(status ? status : "");
        ImGui::PopTextWrapPos();
        shim_publish("##cartridge_status");
    }
    ImGui::PopID();
}
