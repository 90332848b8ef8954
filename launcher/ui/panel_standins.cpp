// What the panels need of modules that have not landed: each says that it is not available. The
// weak ones give way to their module's own definition; each goes from here when its module lands.
#include <imgui.h>

#include "launcher/launcher_model.h"
#include "launcher/theme.h"
#include "launcher/ui/game/game_panel.h"
#include "launcher/ui/widgets.h"

namespace {

void not_available(const LauncherTheme* t, const char* what) {
    ImGui::TextColored(ui_vec(t->text_muted), "%s not available in this build.", what);
}

}  // namespace

// The game panel's system media view.
__attribute__((weak)) void draw_system_media(LauncherModel*, const LauncherTheme* t, float) {
    not_available(t, "The system media view is");
}

// The game panel's DLC import section.
__attribute__((weak)) void draw_dlc_import(LauncherModel*, const LauncherTheme* t, float) {
    not_available(t, "DLC import is");
}
