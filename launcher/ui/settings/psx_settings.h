// The PlayStation settings pages: the runtime's settings are options of features of the package
// "psx.runtime.settings" (and enhancements are further packages) that these pages lay out in cards,
// with the two picture presets on the Display page.
#pragma once
#include <string>
#include <vector>

#include "mods/mod_provider.h"

struct LauncherModel;
struct LauncherTheme;

constexpr const char* kPsxSettingsPackage = "psx.runtime.settings";

struct PsxPresetValue {
    const char* package_id;
    const char* feature_id;  // null: any feature of the package
    const char* key;
    const char* faithful;
    const char* best;
};
extern const PsxPresetValue kPsxPreset[16];
extern const PsxPresetValue kPsxPresetRuntimeResolution;
extern const char* const kPages[3];      // the feature of each page
extern const char* const kCards[3][3];   // three cards per page; a missing third is null

enum PsxPreset { kPsxPresetCustom = 0, kPsxPresetFaithful = 1, kPsxPresetBest = 2 };

// Mod options and presets may change: no job, and for disc consoles a chosen, verified image.
bool psx_changes_allowed(const LauncherModel* m);
// The feature of "psx.runtime.settings" with this id (out may be null).
bool psx_feature(const LauncherModel* m, const char* id, VantorLauncherCModFeature* out);
// The row's option, when it can take both preset values.
bool psx_preset_entry(const LauncherModel* m, const PsxPresetValue& row, VantorLauncherCModFeature* feature,
                      VantorLauncherCModOption* option);
// The host's internal-resolution list holds 1 and 1080: the presets set the resolution there.
bool psx_native_resolution_preset(const LauncherModel* m);
bool psx_preset_available(const LauncherModel* m);
// Sets every available preset option or, on a refusal, none (those set are put back).
void psx_apply_preset(LauncherModel* m, bool best);
PsxPreset psx_current_preset(const LauncherModel* m);

// The options of the feature in a section (or under a heading); draws them when draw is set.
int psx_runtime_rows(LauncherModel* m, const char* feature_id, const char* section, const char* heading, bool draw);
// The option groups of the feature that get a card of their own, in order of first appearance.
std::vector<std::string> psx_page_headings(const LauncherModel* m, const char* feature_id);
// One collapsing group per feature of the package: its switch and its options.
void psx_package_group(LauncherModel* m, const LauncherTheme* t, const char* package_id);
void psx_settings_card(LauncherModel* m, const LauncherTheme* t, const char* card);

// The bodies of the system and input panels, which the General page's cards reuse.
void draw_system_controls(LauncherModel* m, const LauncherTheme* t);
void draw_input_controls(LauncherModel* m, const LauncherTheme* t);
