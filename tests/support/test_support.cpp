#include "tests/support/test_support.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string s_user_dir;
std::string s_work_dir;          // the working folder of the process and of the children it starts
std::string s_runner;            // the runner linked into a folder of this process
int s_temp_serial = 0;
void* s_x11 = nullptr;           // libX11, the library SDL's x11 driver loads too
void* s_display_hold = nullptr;  // an Xlib Display held open while the tests run

std::string make_temp_folder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + "-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    if (!made) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return made;
}
}  // namespace

void test_support_init() {
    s_user_dir = make_temp_folder("gridholt-test");
    setenv("GENESIS_USER_DIR", s_user_dir.c_str(), 1);
    // Files a test or its children write by relative name land here, never in the build folder.
    s_work_dir = make_temp_folder("gridholt-work");
    if (chdir(s_work_dir.c_str()) != 0) {
        std::perror("chdir");
        std::exit(1);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    // Libraries' own caches and settings (Mesa's shader cache, fontconfig) stay inside the fresh folder too.
    setenv("XDG_CACHE_HOME", (s_user_dir + "/.xdg-cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (s_user_dir + "/.xdg-config").c_str(), 1);
    // A bare X server resets when its last client leaves and refuses who connects meanwhile, e.g. a
    // child's game reopening the display the launcher just closed. Every test process stays a client
    // while it runs, whatever driver it draws with itself, since its children may use the display.
    if (!std::getenv("DISPLAY")) return;
    s_x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!s_x11) return;
    if (auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(s_x11, "XOpenDisplay"))) s_display_hold = open(nullptr);
}

void test_support_finish(bool passed) {
    // The display is let go once the tests are done, so a leak checker finds nothing of it.
    if (s_display_hold)
        if (auto close = reinterpret_cast<int (*)(void*)>(dlsym(s_x11, "XCloseDisplay"))) close(s_display_hold);
    s_display_hold = nullptr;
    // A failed run keeps its folder for a look; a passed one leaves nothing behind.
    if (!passed || s_user_dir.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(s_user_dir, ignored);
    std::filesystem::remove_all(s_work_dir, ignored);
}

const std::string& test_user_dir() { return s_user_dir; }

std::string test_make_temp_dir(const char* tag) {
    std::string dir = s_user_dir + "/" + tag + "-" + std::to_string(++s_temp_serial);
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string test_data_dir() {
    std::string dir = std::string(GRIDHOLT_SOURCE_DIR) + "/../shared/testdata";
    struct stat st{};
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? dir : std::string();
}

std::string test_source_path(const std::string& rel) { return std::string(GRIDHOLT_SOURCE_DIR) + "/" + rel; }
std::string test_binary_path(const std::string& rel) { return std::string(GRIDHOLT_BINARY_DIR) + "/" + rel; }

const std::string& test_runner_path() {
    if (!s_runner.empty()) return s_runner;
    // The runner and the launcher write files beside the program ("rom.cfg"): each test process runs
    // a link of its own, with the assets the program finds beside it.
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(s_work_dir) / "bin";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path built = test_binary_path("gridholt");
    fs::create_hard_link(built, dir / "gridholt", ec);
    if (ec) fs::copy_file(built, dir / "gridholt", fs::copy_options::overwrite_existing, ec);
    fs::create_directory_symlink(test_binary_path("assets"), dir / "assets", ec);
    s_runner = (dir / "gridholt").string();
    return s_runner;
}

bool test_write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::string test_read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}
