// The online name other players see (the console nickname), edited in place.
#include <imgui.h>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/imgui_shim.h"
#include "launcher/ui/panels.h"
#include "launcher/ui/widgets.h"

// Edits the online name directly in the settings, so there is no separate apply step; the panel is
// offered only when the host supports an identity.
bool avail_identity(const LauncherModel* m) { return m && m->host_identity; }

void panel_identity_draw(LauncherModel* m, const LauncherTheme* t) {
    shim_begin_auto_child("identity", 0, 0, true);
    eyebrow_tracked("ONLINE");
    ImGui::TextUnformatted("Player name");
    ImGui::SetNextItemWidth(-1);
    char* name = m->settings.online_name;
    // The buffer's full size bounds what can be typed. An empty name is valid and shows the hint
    // instead.
    ImGui::InputTextWithHint("##identity_name", "console default", name, sizeof m->settings.online_name);
    shim_publish("##identity_name");
    shim_tooltip("The name other players see online (the console nickname). Leave empty for the default.");
    // A null or empty note takes no space.
    if (m->identity_note && *m->identity_note) {
        ImGui::Dummy(ImVec2(0, 4));
        ImGui::PushTextWrapPos(0);
        ImGui::TextColored(ui_vec(t->text_muted), "%s", m->identity_note);
        ImGui::PopTextWrapPos();
    }
    shim_end_auto_child();
}
