/*
 * Finds the directory that holds the program's files and builds paths in it. host_paths_init must
 * run first; after it, host_base_dir gives the user directory if one was set, else the program's
 * own. Both end in a separator, so names are appended directly.
 */
#include "settings/host_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "settings/game_identity.h"

std::string g_exe_dir;
std::string g_data_dir;
std::string g_settings_path;
std::string g_rom_cfg_path;

namespace {
constexpr size_t kProgramPathMax = 511;
constexpr size_t kUserDirMax = 510;

std::string program_path(const char* argv0) {
    const char* appimage = std::getenv("APPIMAGE");
    // Inside an AppImage /proc/self/exe points into the temporary mount, so the image's own path
    // comes first.
    if (appimage && *appimage) return std::string(appimage).substr(0, kProgramPathMax);
    char buf[kProgramPathMax + 1];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink adds no terminator, so the length is passed on.
    if (n > 0) return std::string(buf, static_cast<size_t>(n));
    return std::string(argv0 ? argv0 : "").substr(0, kProgramPathMax);
}
}  // namespace

int path_is_absolute(const char* path) {
    if (!path || !*path) return 0;
    if (path[0] == '/' || path[0] == '\\') return 1;
    bool letter = (path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z');
    return letter && path[1] == ':';
}

bool host_paths_init(const char* argv0) {
    std::string prog = program_path(argv0);
    size_t sep = prog.find_last_of("/\\");
    // Keeps the separator: "/opt/game/run" gives "/opt/game/".
    g_exe_dir = sep == std::string::npos ? std::string("./") : prog.substr(0, sep + 1);

    g_data_dir.clear();
    const char* user = std::getenv("GENESIS_USER_DIR");
    if (user && *user) {
        if (!path_is_absolute(user) || std::strlen(user) > kUserDirMax) {
            std::fputs("GENESIS_USER_DIR must be an absolute directory path\n", stderr);
            return false;
        }
        // A folder that is missing is made; one that cannot be used stops the run here.
        std::error_code ec;
        std::filesystem::create_directories(user, ec);
        struct stat st{};
        // This check decides, not ec, which only supplies the message. A path that exists but is
        // no directory may leave errno at 0, hence ENOTDIR.
        if (stat(user, &st) != 0 || !S_ISDIR(st.st_mode) || access(user, W_OK | X_OK) != 0) {
            std::fprintf(stderr, "GENESIS_USER_DIR %s is not a usable directory: %s\n", user,
                         ec ? ec.message().c_str() : std::strerror(errno ? errno : ENOTDIR));
            return false;
        }
        g_data_dir = std::string(user) + "/";
    }
    // Must follow the choice of g_data_dir, which host_base_file reads.
    g_settings_path = host_base_file("settings.ini");
    g_rom_cfg_path = host_base_file((std::string("rom-") + kGameShortId + ".cfg").c_str());
    return true;
}

const std::string& host_base_dir() { return g_data_dir.empty() ? g_exe_dir : g_data_dir; }

std::string host_base_file(const char* name) { return host_base_dir() + name; }
