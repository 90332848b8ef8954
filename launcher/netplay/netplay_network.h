// What the netplay screens share of the network: the network settings file, the lobby server
// connection, the local addresses a host can advertise and the search for free UDP ports.
#pragma once
#include <cstddef>
#include <string>

struct LauncherModel;
struct LauncherTheme;

// "saves/netplay/network settings" under the data folder (GENESIS_USER_DIR, else beside the program).
std::string np_network_settings_path();
// Reads the file when it exists: non-empty values of the three keys only; false when missing.
bool np_load_network_settings(LauncherModel* m);
// Writes the file; false when it could not be stored.
bool np_save_network_settings(const LauncherModel* m);
// A port number as the network dialogs take it: digits only, 1..65535, leading zeros allowed.
bool np_valid_port(const char* text);

// Connects to the lobby server when needed and asks for its lobby list.
void np_connect_and_list(LauncherModel* m);
// Lists the local addresses (at most 8, no repeats) and picks the advertised one.
void np_refresh_host_ip(LauncherModel* m);
// The first UDP port 7778..7809 that binds: 0 with "0.0.0.0:%d" in out (64 bytes), else -1.
int launcher_udp_prepare_guest_bind(char out[64]);
// Binds a UDP socket to port on all local addresses and closes it: true when the port was free.
// A socket that cannot be made sets *no_socket.
bool np_udp_port_free(int port, bool* no_socket = nullptr);
// A dimmed read-only text box whose text can be selected and copied.
void np_copyable_readonly_input(const char* label, char* text, size_t size, const LauncherTheme* theme);
