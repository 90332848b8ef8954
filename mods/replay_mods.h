// The effective mod choices a replay records and restores through the mod provider.
#pragma once

struct VantorLauncherCModProvider;

// Without a replay path: captures the effective mod choices for the recording (0 on failure). With one:
// restores the choices recorded in path + ".mods.txt" through the provider (0 on failure).
int genesis_replay_mods(const VantorLauncherCModProvider* provider, const char* replay_path);
