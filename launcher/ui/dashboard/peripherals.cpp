// The host's peripheral slots under the controller panel: device kind, storage image, read-only
// and eject, each change sent through the host's attach operation and its answer shown.
#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "launcher/launcher_model.h"
#include "launcher/ui/pickers/pickers.h"
#include "launcher/theme.h"
#include "launcher/ui/dashboard/player_inputs.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/settings_rows.h"
#include "launcher/ui/widgets.h"

namespace {

bool slot_drawn(const PeripheralSlot& s) { return s.devices && s.device_count > 0; }

// An index outside the device list counts as needing no image, so a stored choice can be tested
// here without a range check first.
bool needs_image(const PeripheralSlot& s, int kind) {
    return kind >= 0 && kind < s.device_count && s.devices[kind].needs_image;
}

// The result points into the path itself and lives only as long as it does. "/roms/sd.img" gives
// "sd.img", and a path without a slash comes back whole.
const char* file_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

// The checks run first, then the host's attach, and the slot takes the choice only after the host
// has accepted it. A refusal at either stage leaves the old choice and the attached flag as they
// were and puts the reason in the slot's message.
bool launcher_model_set_peripheral(LauncherModel* m, int slot, const PeripheralChoice& choice) {
    if (!m || !m->host.peripherals || !m->host.attach_peripheral || slot < 0 || slot >= m->host.peripheral_count) return false;
    PeripheralSlot& s = m->host.peripherals[slot];
    // A path that fills its array without a NUL is refused here, before anything reads it as a
    // string.
    const bool terminated = std::memchr(choice.image_path, '\0', sizeof choice.image_path) != nullptr;
    if (!s.devices || choice.device < 0 || choice.device >= s.device_count || !terminated ||
        (needs_image(s, choice.device) && !choice.image_path[0])) {
        std::snprintf(s.message, sizeof s.message, "%s", "Select a valid device and image first.");
        return false;
    }
    // Cleared before the call, so that an empty message afterwards means the host gave no reason
    // of its own and the general one is needed.
    s.message[0] = '\0';
    if (!m->host.attach_peripheral(m->host.peripheral_user_data, slot, &choice, s.message)) {
        // The host writes into the slot's buffer directly, so the last byte is set to NUL before
        // the text is read.
        s.message[sizeof s.message - 1] = '\0';
        if (!s.message[0]) std::snprintf(s.message, sizeof s.message, "%s", "The device could not be attached.");
        return false;
    }
    s.choice = choice;
    s.attached = 1;
    return true;
}

void request_peripheral_image(LauncherModel* m, int slot, const PeripheralChoice& choice) {
    PickRequest r;
    r.kind = kPickOpen;
    r.title = "Mount storage image";
    r.patterns = {"*.img", "*.raw", "*.bin", "*.sd"};
    r.filter_label = "Raw storage image (.img, .raw, .bin, .sd)";
    r.start_path = choice.image_path;
    // The slot number and the choice are captured by value, since the caller's choice may be a
    // local that is gone when the answer comes. The model is held by pointer and must outlive the
    // pick.
    r.on_pick = [m, slot, choice](const char* path) { peripheral_image_picked(m, slot, choice, path); };
    ui_pick(m, std::move(r));
}

void peripheral_image_picked(LauncherModel* m, int slot, PeripheralChoice choice, const char* path) {
    if (!path || !m->host.peripherals || slot < 0 || slot >= m->host.peripheral_count) return;
    // A path as long as the array leaves no room for its NUL. It is refused rather than cut,
    // because a shortened path would name a different file.
    if (std::strlen(path) >= sizeof choice.image_path) {
        std::snprintf(m->host.peripherals[slot].message, sizeof m->host.peripherals[slot].message, "%s",
                      "The image path is too long.");
        return;
    }
    std::snprintf(choice.image_path, sizeof choice.image_path, "%s", path);
    launcher_model_set_peripheral(m, slot, choice);
}

void draw_peripherals(LauncherModel* m, const LauncherTheme* t) {
    if (!m->host.peripherals || !m->host.attach_peripheral || m->host.peripheral_count < 1) return;
    ImGui::Dummy(ImVec2(0, ui_column_gap(t)));
    shim_begin_auto_child("peripherals", 0, 0, true);
    ImGui::TextColored(ui_vec(t->accent), "%s", m->peripherals_title ? m->peripherals_title : "Peripherals");
    for (int i = 0; i < m->host.peripheral_count; ++i) {
        PeripheralSlot& s = m->host.peripherals[i];
        if (!slot_drawn(s)) continue;
        // Each slot uses the same widget labels, so its index keeps their ImGui ids apart.
        ImGui::PushID(i);
        ImGui::Separator();
        const float x0 = ImGui::GetCursorPosX();
        if (m->system_media_title) ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(s.name ? s.name : "Device");
        if (m->system_media_title) ImGui::SameLine(x0 + 64);
        // A stored device outside the list is shown as device 0, which exists because slot_drawn
        // has required at least one device.
        const int kind = s.choice.device >= 0 && s.choice.device < s.device_count ? s.choice.device : 0;
        ImGui::SetNextItemWidth(-1);
        if (ImGui::BeginCombo("##kind", s.devices[kind].name ? s.devices[kind].name : "")) {
            for (int j = 0; j < s.device_count; ++j) {
                const char* label = s.devices[j].name ? s.devices[j].name : "";
                ImGui::PushID(j);
                const bool chosen = ImGui::Selectable(label, j == kind);
                shim_publish_label(label);
                ImGui::PopID();
                if (!chosen) continue;
                // Changes are made on a copy. The slot's own choice moves only when
                // launcher_model_set_peripheral succeeds, so a refused device is not shown as
                // chosen.
                PeripheralChoice c = s.choice;
                c.device = j;
                if (!needs_image(s, j)) {
                    c.image_path[0] = '\0';
                    launcher_model_set_peripheral(m, i, c);
                } else if (c.image_path[0]) {
                    launcher_model_set_peripheral(m, i, c);
                } else {
                    // With no image yet, nothing is attached until a file is picked, and a
                    // cancelled pick leaves the slot unchanged. A first image chosen this way
                    // starts out read only.
                    c.read_only = 1;
                    request_peripheral_image(m, i, c);
                }
            }
            ImGui::EndCombo();
        }
        shim_publish("##kind");
        if (needs_image(s, kind)) {
            ImGui::TextWrapped("%s", file_name(s.choice.image_path));
            bool ro = s.choice.read_only != 0;
            if (ImGui::Checkbox("Read only", &ro)) {
                PeripheralChoice c = s.choice;
                c.read_only = ro ? 1 : 0;
                launcher_model_set_peripheral(m, i, c);
            }
            shim_publish("Read only");
            if (ImGui::Button("Change image...")) request_peripheral_image(m, i, s.choice);
            shim_publish("Change image...");
            ImGui::SameLine();
            if (ImGui::Button("Eject")) {
                PeripheralChoice c = s.choice;
                // Ejecting means switching to device 0 with no path. It relies on device 0 needing
                // no image, since an empty path is refused for a device that does.
                c.device = 0;
                c.image_path[0] = '\0';
                launcher_model_set_peripheral(m, i, c);
            }
            shim_publish("Eject");
        }
        ImGui::PushTextWrapPos(0);
        // Under a system media title the note is left out for device 0 and for notes containing
        // "connects at launch". The slot's message below is still shown.
        const bool hide_note = m->system_media_title && (kind == 0 || std::strstr(s.note, "connects at launch"));
        if (s.note[0] && !hide_note) ImGui::TextColored(ui_vec(t->text_muted), "%s", s.note);
        if (s.message[0]) {
            ImGui::TextColored(ui_vec(t->warn), "%s", s.message);
            shim_publish("##peripheral_error");
        }
        ImGui::PopTextWrapPos();
        ImGui::PopID();
    }
    shim_end_auto_child();
}
