// The pages of the body until their own modules land: the mods page says that it is not
// available. It goes when its page lands.
#include <imgui.h>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/root_window.h"
#include "launcher/ui/widgets.h"

void draw_mods_page(LauncherModel* m, const LauncherTheme* t) {
    if (m->mod_status[0]) ImGui::TextColored(ui_vec(t->warn), "%s", m->mod_status);
    ImGui::TextColored(ui_vec(t->text_muted), "%s", "Mod settings are not available in this build.");
}
