// The custom content page (view 10) over the host's importer: import buttons, the running import,
// the review questions and the installed content; and content_pick, which starts one type's import.
#pragma once
#include <string>
#include <vector>

#include "mods/custom_content_importer.h"

struct LauncherModel;
struct LauncherTheme;

// Draws nothing unless the importer lists installed content (item_count and item_get).
void draw_custom_content(LauncherModel* m, const LauncherTheme& t);
// The review questions of an import awaiting review, with Import and Cancel.
void draw_content_review(LauncherModel* m, const LauncherTheme& t);
// Starts the import of one type: at once for a type without a file, else through a file or folder
// pick; a music type imports as soon as it is picked, the others wait for the naming dialog.
void content_pick(LauncherModel* m, const VantorLauncherCCustomContentType& type);

// The picker patterns of a type: split at ",", trimmed of blanks and tabs, empty pieces dropped.
std::vector<std::string> content_type_patterns(const char* patterns);
// The name a picked path suggests: its last component (the parent's when the path ends in "/"),
// without the last extension for file types; "Custom content" when that is empty.
std::string content_pending_name(const char* path, bool folder);
