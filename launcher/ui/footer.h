// The footer's Play gate texts.
#pragma once
#include <cstddef>

struct LauncherModel;

// Why PLAY is disabled: the first rule that applies (two lines for an image's verdict and detail).
void footer_play_refusal(LauncherModel* m, char* out, size_t size);
