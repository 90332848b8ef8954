// The mod manager's pages (view 4) and the actions every mod screen shares: switching features,
// disabling them all, option rows, the author line, installs and feature resources.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mods/mod_provider.h"

struct LauncherModel;
struct LauncherTheme;

// One row of a feature list: the provider's index and the feature as it filled it.
struct ModFeatureListItem {
    int32_t index;
    VantorLauncherCModFeature feature;
};

// ---- mod_actions.cpp ----

// notice = the provider's last error, or "The mod operation failed.".
void mod_note_error(LauncherModel* m);
void change_mod_feature(LauncherModel* m, const VantorLauncherCModFeature& f, bool on);
// Switches every listed, enabled feature off, or none (earlier ones are switched back on).
void disable_all_mod_features(LauncherModel* m);
// True when the provider lists a feature of f's package with the id sibling (copied into out).
bool diagnostic_sibling(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f, const char* sibling,
                        VantorLauncherCModFeature* out);
// "by: " and the author text, with the names that have links drawn as links.
void draw_linkified_mod_author(const char* author, const VantorLauncherCModAuthorLink* links, int count,
                               const LauncherTheme* t);
// A link opened through the desktop's URL opener; only http and https URLs are links, others plain.
void mod_link(const char* label, const char* url, const LauncherTheme* t);
bool mod_url_openable(const char* url);
// The install pick of the two mod pages, and what its callback does with the picked archive.
void mod_install_pick(LauncherModel* m);
void mod_install_picked(LauncherModel* m, const char* path);
// The install button's label and the picker's pattern and filter label.
std::string mod_package_extension(const VantorLauncherCModProvider* p);
std::string mod_package_filter_label(const VantorLauncherCModProvider* p);
// Whether a value text of a boolean option is on (exactly "true").
inline bool mod_bool_on(const char* value) { return value[0] == 't' && value[1] == 'r' && value[2] == 'u' && value[3] == 'e' && !value[4]; }
// The preview of a choice option: the label of the choice whose value matches, else the raw value.
std::string mod_choice_preview(const VantorLauncherCModProvider* p, const char* package_id, const char* feature_id,
                               const VantorLauncherCModOption& o);

// ---- mod_resources.cpp ----

// How a resource's folder is picked: the launcher's folder picker unless a test replaces it.
extern void (*g_mod_pick_folder)(LauncherModel* m, const char* title, std::function<void(const char*)> on_pick);
// pick_mod_feature_resource and prompt_missing_mod_resources are declared in services.h.
// Queues a resource import (kind 6) on the launcher's preparation worker.
void launcher_model_start_resource_import(LauncherModel* m, const char* package_id, const char* feature_id,
                                          const char* resource_id, const char* picked_path, const char* game_path);
// The picker patterns of a resource: split at ",", empty pieces dropped, pieces not trimmed.
std::vector<std::string> mod_resource_patterns(const char* patterns);
// "File types: ..." text of a resource's patterns ("Any file" when none).
std::string mod_resource_types(const char* patterns);

// ---- mod_features_page.cpp ----

bool mod_feature_less(const ModFeatureListItem& a, const ModFeatureListItem& b);
bool mod_feature_text_matches(const char* query, const VantorLauncherCModFeature& f);
// Whether the features page lists f (the listing rule, the built-in packages, an "osd" driven
// from its "inputs" sibling).
bool mod_feature_page_listed(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f);
// The features page's list for this frame, sorted, with the selection repaired.
struct ModFeatureList {
    std::vector<ModFeatureListItem> items;  // the listed features matching the search, sorted
    int listed = 0;                         // every listed feature, search or not
};
ModFeatureList mod_feature_list_build(LauncherModel* m);
void draw_mod_features(LauncherModel* m, const LauncherTheme* t);

// ---- mod_packages_page.cpp ----

void draw_mod_packages(LauncherModel* m, const LauncherTheme* t);
bool mod_text_matches(const char* query, const VantorLauncherCModPackage& k);
// A package record carrying an option's label and description, for the option search.
VantorLauncherCModPackage mod_option_probe(const VantorLauncherCModPackage& k, const VantorLauncherCModOption& o);
// The packages page's list for this frame, with the selection repaired: provider indices.
std::vector<int> mod_package_list_build(LauncherModel* m);
// Selection after removing the package at index (the one before, or 0).
int mod_package_after_remove(int index);

// ---- mod_blocks.cpp ----

void draw_mod_presets(LauncherModel* m, const LauncherTheme* t);
void draw_rom_patch(LauncherModel* m, const LauncherTheme* t);
// The ROM patch pick: a path that does not fit is refused with a message, the rest switches on.
void mod_rom_patch_picked(LauncherModel* m, const char* path);
void draw_quick_mods(LauncherModel* m, const LauncherTheme* t);
// The Quick Mods list: quick-access features, listed by the listing rule, sorted.
std::vector<ModFeatureListItem> mod_quick_list(const VantorLauncherCModProvider* p);

// ---- mods_view.cpp ----

// View 4: the catalog header and the Features / Packages choice.
void draw_mods_page(LauncherModel* m, const LauncherTheme* t);
