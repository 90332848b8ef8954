// Texts and searches of the setup screens: the progress status cut to two lines, and the other
// discs of a set guessed from the one the user picked.
#pragma once
#include <cstddef>
#include <string>

struct LauncherModel;

// The status as the progress modal shows it at wrap width w: "Working…" when empty, else the
// longest prefix that fits two lines followed by "…" (never inside a UTF-8 sequence).
std::string setup_status_two_lines(const char* status, float wrap_width);

// The source path with every "<word><sep><from>" (word without regard to case, not followed by a
// digit) numbered to; empty when nothing was replaced or the result exceeds 511 characters.
std::string setup_disc_candidate(const std::string& source, const char* word, const char* sep, int from, int to);

// "Find other discs": adopts the sibling images that exist for the discs not located yet and
// writes the result into the model's status text; returns how many were found.
int setup_find_other_discs(LauncherModel* m);
// A disc's path (chosen, else the host's) names a file that opens for reading.
bool setup_disc_located(const LauncherModel* m, int disc);

enum SetupFamily : int { kFamilyOther = 0, kFamilyPlayStation = 1, kFamilyGba = 2, kFamilySnes = 3 };
// The console family by case-insensitive substring; a PlayStation 2 is no PlayStation.
int setup_console_family(const char* console_name);
// The image step's help line for the families without a long note of their own.
const char* setup_image_help(int family);
