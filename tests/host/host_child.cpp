#include "tests/host/host_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "settings/game_identity.h"
#include "tests/support/test_support.h"

namespace {
constexpr const char* kAutomationVars[] = {"GENESIS_NO_LAUNCHER", "GENESIS_NONINTERACTIVE", "WYX_SCRIPT",
                                           "WYX_TEST_HIDDEN"};
constexpr int kChildTimeoutSeconds = 60;
int s_serial = 0;

constexpr uint32_t kPoly = 0xEDB88320u;

uint32_t table_entry(uint32_t i) {
    for (int k = 0; k < 8; ++k) i = (i & 1) ? kPoly ^ (i >> 1) : i >> 1;
    return i;
}
}  // namespace

ChildProcess start_gridholt(const std::vector<std::string>& args, const ChildEnv& env) {
    std::string dir = test_make_temp_dir("child");
    ChildProcess c;
    c.out_path = dir + "/stdout";
    c.err_path = dir + "/stderr";
    std::vector<std::string> argv_store;
    argv_store.push_back(test_runner_path());
    argv_store.insert(argv_store.end(), args.begin(), args.end());
    ++s_serial;
    pid_t pid = fork();
    if (pid == 0) {
        for (const char* v : kAutomationVars) unsetenv(v);
        for (const auto& v : env.unset) unsetenv(v.c_str());
        for (const auto& [k, v] : env.set) setenv(k.c_str(), v.c_str(), 1);
        int o = open(c.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(c.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv;
        for (auto& a : argv_store) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    c.pid = pid;
    return c;
}

ChildRun finish_gridholt(const ChildProcess& child, int* term_signal) {
    ChildRun r;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kChildTimeoutSeconds);
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    if (term_signal) *term_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    r.out = test_read_file(child.out_path);
    r.err = test_read_file(child.err_path);
    return r;
}

ChildRun run_gridholt(const std::vector<std::string>& args, const ChildEnv& env) {
    return finish_gridholt(start_gridholt(args, env));
}

uint32_t test_crc32(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? kPoly ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

std::string expected_image() {
    std::string cart = test_read_file(test_binary_path("cartridge/gridholt.bin"));
    return test_crc32(cart) == kGameImageCrc32 && cart.size() == (1u << 20) ? cart : make_image_with_crc(kGameImageCrc32);
}

// The CRC register after four more bytes depends only on the four table indices they select, and
// each index is fixed by the top byte of the register it produces: solve backwards, then pick the bytes.
std::string make_image_with_crc(uint32_t crc, size_t size) {
    std::string img(size, '\0');
    uint32_t reg = ~test_crc32(img.substr(0, size - 4));
    uint32_t want = ~crc;
    uint32_t idx[4];
    for (int k = 3; k >= 0; --k) {
        uint32_t i = 0;
        while ((table_entry(i) >> 24) != (want >> 24)) ++i;
        idx[k] = i;
        want = (want ^ table_entry(i)) << 8;
    }
    for (int k = 0; k < 4; ++k) {
        uint8_t b = static_cast<uint8_t>((reg ^ idx[k]) & 0xFF);
        img[size - 4 + k] = static_cast<char>(b);
        reg = table_entry((reg ^ b) & 0xFF) ^ (reg >> 8);
    }
    return img;
}
