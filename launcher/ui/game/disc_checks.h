// What was verified on a chosen disc image (headline, check list, note) and the disc-to-boot
// selector of multi-disc sets.
#pragma once
#include <cstddef>

struct LauncherModel;
struct LauncherTheme;

void draw_verdict_block(LauncherModel* m, const LauncherTheme* theme, float w, bool compact_selector,
                        bool reveal_note);
// A request of the disc selector to scroll a note's band (screen y) into view in the body; the
// root window answers it.
extern bool g_disc_note_reveal;
extern float g_disc_note_top, g_disc_note_bottom;

void draw_disc_selector(LauncherModel* m, const LauncherTheme* theme, bool card_style, float w);

// The headline text of a disc verdict.
const char* disc_headline(const LauncherModel* m);
// The label of disc i of the set ("Disc %d" without a name).
const char* disc_selector_label(const LauncherModel* m, int i);
