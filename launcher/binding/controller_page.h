// The controller page (view 2): one player's controller section, mod device options and bindings.
#pragma once
#include <vector>

#include "mods/mod_provider.h"

struct LauncherModel;
struct LauncherTheme;

// The page's panel entry ("controller_config"); it only draws the view.
void panel_controller_config_draw(LauncherModel* m, const LauncherTheme* theme);
void draw_controller_config_view(LauncherModel* m, const LauncherTheme* theme);
// The mod options that configure a device of player index p, one framed region per group.
void draw_controller_device_options(LauncherModel* m, int p);
struct ControllerDeviceOption {
    VantorLauncherCModFeature feature;
    VantorLauncherCModOption option;
};
// The device options that fit player index p, in provider order.
std::vector<ControllerDeviceOption> controller_device_options(const LauncherModel* m, int p);
// Automatic mapping of the page: the next row (-1 none) and the player being mapped (-1 none).
int controller_automap_row();
int controller_automap_player();
