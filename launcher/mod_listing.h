// Rules the mod screens share: which features and packages are listed, the registered file
// patterns of text options, and a folder as a file URL for the desktop's URL opener.
#pragma once
#include <string>

#include "mods/mod_provider.h"

struct VantorLauncherCModTextPath {
    char title[128];
    int32_t pattern_count;  // 0..8
    char patterns[8][64];
};

bool launcher_mod_feature_listed(const VantorLauncherCModProvider* p, const VantorLauncherCModFeature& f);
bool launcher_mod_package_listed(const VantorLauncherCModProvider* p, const char* package_id);
// 1 with out filled when owner registered a text path for the option; 0 (out zeroed) otherwise.
int vantor_launcher_get_mod_text_path_v1(const VantorLauncherCModProvider* owner, const char* package_id,
                                         const char* feature_id, const char* option_key,
                                         VantorLauncherCModTextPath* out);
// Registers the file pick of a text option (a null feature id names a package option); false for
// ids of 96 bytes or more. This build's host registers none.
bool vantor_launcher_register_mod_text_path_v1(const VantorLauncherCModProvider* owner, const char* package_id,
                                               const char* feature_id, const char* option_key,
                                               const VantorLauncherCModTextPath& path);
// The percent-encoded file URL of a path: "file:" before "//", "file://" before "/", else "file:///".
std::string launcher_file_url(const std::string& path);
// file:// URL of an existing folder, made canonical first; false with the reason in error.
bool launcher_directory_url(const char* folder, std::string& url, std::string& error);
