// Small text and button helpers shared by the netplay pages, modals and lobby screens.
#pragma once

#include <imgui.h>

#include "launcher/theme.h"

void np_muted(const LauncherTheme& t, const char* text);
// Wraps at width from the cursor, or at the window's edge when width is 0.
void np_wrapped(const LauncherColor& c, const char* text, float width = 0.0f);
// A button the automation driver can find by its label.
bool np_named_button(const char* label, ImVec2 size = ImVec2(0, 0));
