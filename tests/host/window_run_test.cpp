// The built runner in a real X window on a private X server (no window manager): stop signals
// while a state screen waits, the state screens read back from the window, keys that hotkeys take,
// leaving fullscreen, and the server dying.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "persist/bitmap_font.h"
#include "tests/host/host_child.h"
#include "tests/host/x11_close.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string cartridge() {
    std::string cart = test_binary_path("cartridge/gridholt.bin");
    return test_read_file(cart).empty() ? std::string() : cart;
}

size_t line_count(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

// An Xvfb of our own, so killing it ends only this test's display.
struct PrivateServer {
    pid_t pid = -1;
    std::string display;
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, fds[0]);
        const int rc = posix_spawnp(&pid, "Xvfb", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            pid = -1;
            return false;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        display = ":" + number;
        return !number.empty();
    }
    void kill_now() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~PrivateServer() { kill_now(); }
};

// The runner's window on a display, keys pressed into it through XTest, its size and its pixels.
struct GameWindow {
    Display* d = nullptr;
    Window w = 0;
    using FakeKey = int (*)(Display*, unsigned, Bool, unsigned long);
    FakeKey fake_key = nullptr;

    bool open(const std::string& display, int pid) {
        // A request the window cannot answer yet (being resized) fails that read, not the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        d = XOpenDisplay(display.c_str());
        if (!d) return false;
        void* xtst = dlopen("libXtst.so.6", RTLD_LAZY);
        fake_key = xtst ? reinterpret_cast<FakeKey>(dlsym(xtst, "XTestFakeKeyEvent")) : nullptr;
        for (const auto until = Clock::now() + std::chrono::seconds(30); !w && Clock::now() < until;) {
            w = x11_window_of(d, pid);
            if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return w != 0 && fake_key != nullptr;
    }
    ~GameWindow() {
        if (d) XCloseDisplay(d);
    }
    // Presses the keys in order, then lets them go in reverse.
    void chord(std::vector<KeySym> keys) {
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
        for (KeySym k : keys) {
            fake_key(d, XKeysymToKeycode(d, k), True, 0);
            XSync(d, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
            fake_key(d, XKeysymToKeycode(d, *k), False, 0);
            XSync(d, False);
        }
    }
    void size(int* width, int* height) {
        XWindowAttributes a{};
        XGetWindowAttributes(d, w, &a);
        *width = a.width;
        *height = a.height;
    }
    // The window's top-left corner on the screen.
    void place(int* x, int* y) {
        Window child;
        XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, x, y, &child);
    }
    // The box of pixels that are not black.
    void picture_box(int* x0, int* y0, int* x1, int* y1) {
        int width = 0, height = 0;
        size(&width, &height);
        *x0 = width, *y0 = height, *x1 = -1, *y1 = -1;
        XImage* img = XGetImage(d, w, 0, 0, width, height, AllPlanes, ZPixmap);
        XSync(d, False);
        if (!img) return;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (XGetPixel(img, x, y) & 0xFFFFFF) {
                    *x0 = std::min(*x0, x), *y0 = std::min(*y0, y);
                    *x1 = std::max(*x1, x), *y1 = std::max(*y1, y);
                }
        XDestroyImage(img);
    }
    // n characters of the 8x8 font at (x, y) in window pixels, scale pixels a font pixel, each
    // sampled at its middle; '~' for a cell that is no glyph.
    std::string text(int x, int y, int scale, unsigned long rgb, int n) {
        int width = 0, height = 0;
        size(&width, &height);
        XImage* img = XGetImage(d, w, 0, 0, width, height, AllPlanes, ZPixmap);
        XSync(d, False);
        std::string out;
        for (int k = 0; k < n && img; ++k) {
            uint8_t rows[8] = {};
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c) {
                    const int X = x + (8 * k + c) * scale + scale / 2, Y = y + r * scale + scale / 2;
                    if (X < width && Y < height && (XGetPixel(img, X, Y) & 0xFFFFFF) == rgb) rows[r] |= uint8_t(1u << c);
                }
            char found = '~';
            for (int code = ' '; code < ' ' + 96 && found == '~'; ++code)
                if (!std::memcmp(k_bitmap_font[code - ' '], rows, 8)) found = char(code);
            out += found;
        }
        if (img) XDestroyImage(img);
        return out;
    }
};

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        cart = cartridge();
        if (cart.empty()) GTEST_SKIP() << "bundled cartridge not built";
        ASSERT_TRUE(server.start()) << "Xvfb did not start";
        dir = test_make_temp_dir("window");
        log = dir + "/frames.log";
    }
    ChildEnv env() const {
        ChildEnv e;
        e.set = {{"GENESIS_USER_DIR", dir}, {"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", server.display}};
        return e;
    }
    ChildProcess start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--no-launcher", "--framelog", log};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(cart);
        return start_gridholt(args, env());
    }
    bool frames_reach(size_t n) {
        for (const auto until = Clock::now() + std::chrono::seconds(60); Clock::now() < until;) {
            if (line_count(test_read_file(log)) >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The game stands still: no frame for half a second.
    bool frames_stop() {
        size_t last = line_count(test_read_file(log));
        for (const auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const size_t now = line_count(test_read_file(log));
            if (now == last) return true;
            last = now;
        }
        return false;
    }
    std::string cart, dir, log;
    PrivateServer server;
};

// A stop signal while SAVE STATES or REWIND waits for keys ends the run through the teardown.
TEST_F(WindowRun, StopSignalsEndTheRunWhileAStateScreenIsOpen) {
    struct Case {
        KeySym key;
        int signal;
    } cases[] = {{XK_F7, SIGTERM}, {XK_F8, SIGTERM}, {XK_F7, SIGINT}, {XK_F8, SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.key == XK_F7 ? "SAVE STATES" : "REWIND") << " / signal " << c.signal);
        std::remove(log.c_str());
        const ChildProcess p = start();
        ASSERT_TRUE(frames_reach(120));
        GameWindow win;
        ASSERT_TRUE(win.open(server.display, p.pid));
        win.chord({c.key});
        EXPECT_TRUE(frames_stop()) << "the screen did not open";
        const auto sent = Clock::now();
        kill(p.pid, c.signal);
        const ChildRun r = finish_gridholt(p);
        EXPECT_LT(Clock::now() - sent, std::chrono::seconds(20)) << "ended at all";
        EXPECT_EQ(r.exit_code, 128 + c.signal) << r.err;
        EXPECT_NE(r.out.find("[rewind] shutdown: "), std::string::npos) << "through the teardown\n" << r.out;
    }
}

// SAVE STATES (F7) and REWIND (F8) in the running game's window at window scales 1 and 2: the
// compact layout in the 320x224 window and the full one in the 640x448 window fill it one panel
// pixel to one window pixel, and their headings and last lines read back whole from the window.
TEST_F(WindowRun, TheStateScreensReadBackFromTheWindow) {
    constexpr unsigned long kGold = 0xF6C66B, kWhite = 0xF2F1EA;
    struct Text {
        int x, y, scale;
        unsigned long rgb;
        const char* text;
    };
    struct Case {
        KeySym key;
        int scale;
        Text heading, last;
    } cases[] = {
        {XK_F7, 1, {8, 8, 2, kGold, "SAVE STATES"}, {8, 27, 1, kWhite, "ENTER LOADS / S SAVES / ESC BACK"}},
        {XK_F8, 1, {8, 122, 2, kGold, "REWIND"}, {8, 212, 1, kWhite, "ENTER RESTORE / ESC CANCEL"}},
        {XK_F7, 2, {22, 20, 2, kGold, "SAVE STATES"},
         {23, 44, 1, kWhite, "SELECT A SLOT  /  ENTER LOADS  /  S SAVES  /  ESC BACK"}},
        {XK_F8, 2, {20, 288, 2, kGold, "REWIND"}, {20, 436, 1, kWhite, "ENTER RESTORE  /  ESC CANCEL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.key == XK_F7 ? "SAVE STATES" : "REWIND") << " at scale " << c.scale);
        ASSERT_TRUE(test_write_file(dir + "/settings.ini", "[video]\nwindow_scale = " + std::to_string(c.scale) + "\n"));
        std::remove(log.c_str());
        const ChildProcess p = start();
        ASSERT_TRUE(frames_reach(120));
        GameWindow win;
        ASSERT_TRUE(win.open(server.display, p.pid));
        int w = 0, h = 0;
        win.size(&w, &h);
        EXPECT_EQ(w, 320 * c.scale);
        EXPECT_EQ(h, 224 * c.scale);
        win.chord({c.key});
        EXPECT_TRUE(frames_stop()) << "the screen did not open";
        for (const Text& t : {c.heading, c.last}) {
            std::string read;
            for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until && read != t.text;) {
                read = win.text(t.x, t.y, t.scale, t.rgb, int(std::strlen(t.text)));
                if (read != t.text) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            EXPECT_EQ(read, t.text);
        }
        kill(p.pid, SIGTERM);
        const ChildRun r = finish_gridholt(p);
        EXPECT_EQ(r.exit_code, 128 + SIGTERM) << r.err;
    }
}

// Killing the X server under a running game ends it with exit 2, a line and its files.
TEST_F(WindowRun, TheDisplayGoingAwayEndsTheRun) {
    const ChildProcess p = start();
    ASSERT_TRUE(frames_reach(60));
    const auto killed = Clock::now();
    server.kill_now();
    const ChildRun r = finish_gridholt(p);
    EXPECT_LT(Clock::now() - killed, std::chrono::seconds(20)) << "ended at all";
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("[display] the X display went away; the run ends\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("[rewind] shutdown: "), std::string::npos) << r.out;
    const std::string evidence = test_read_file(dir + "/floor_coverage.toml");
    EXPECT_NE(evidence.find("# sessions:       1\n"), std::string::npos) << evidence;
}

// A window scale bigger than the display comes down to the biggest that fits, said on stdout; F11
// twice gives the window back at that size with the whole picture in it.
TEST_F(WindowRun, TheWindowFitsTheDisplayAndComesBackFromFullscreen) {
    ASSERT_TRUE(test_write_file(dir + "/settings.ini", "[video]\nwindow_scale = 8\n"));
    const ChildProcess p = start();
    ASSERT_TRUE(frames_reach(200));
    GameWindow win;
    ASSERT_TRUE(win.open(server.display, p.pid));
    int w = 0, h = 0;
    win.size(&w, &h);
    EXPECT_EQ(w, 320 * 4);
    EXPECT_EQ(h, 224 * 4);
    int x = -1, y = -1;
    win.place(&x, &y);
    EXPECT_EQ(x, 0) << "centred on the 1280x1024 screen";
    EXPECT_EQ(y, (1024 - 896) / 2);
    // The box read once the window shows a picture (the first frames may be black, a read while
    // the window changes fails).
    auto box_until = [&](auto done) {
        std::array<int, 4> b{};
        for (const auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            win.picture_box(&b[0], &b[1], &b[2], &b[3]);
            if (done(b)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return b;
    };
    const std::array<int, 4> before = box_until([](const std::array<int, 4>& b) { return b[0] < b[2]; });
    ASSERT_LT(before[0], before[2]) << "a picture in the window";
    for (int i = 0; i < 2; ++i) {
        win.chord({XK_F11});
        const size_t at = line_count(test_read_file(log));
        ASSERT_TRUE(frames_reach(at + 30));
    }
    win.size(&w, &h);
    EXPECT_EQ(w, 320 * 4) << "the window's size after F11 twice";
    EXPECT_EQ(h, 224 * 4);
    const std::array<int, 4> after = box_until([&](const std::array<int, 4>& b) { return b == before; });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << "the picture's rectangle, edge " << i;
    kill(p.pid, SIGTERM);
    const ChildRun r = finish_gridholt(p);
    EXPECT_NE(r.out.find("[VIDEO] window scale 8 does not fit the display's 1280x1024; using 4\n"), std::string::npos)
        << r.out;
}

// Alt+Return toggles fullscreen and never reaches the game as Start: the game's frames are those of
// a run without a key, while a plain Return (Start) at the same point changes them.
TEST_F(WindowRun, AltReturnNeverReachesTheGameAsStart) {
    constexpr size_t kFrames = 500, kPressAt = 240;
    auto frames_with = [&](std::vector<std::vector<KeySym>> chords) {
        std::remove(log.c_str());
        const ChildProcess p = start({"--max-frames", std::to_string(kFrames)});
        EXPECT_TRUE(frames_reach(kPressAt));
        GameWindow win;
        EXPECT_TRUE(win.open(server.display, p.pid));
        for (const auto& c : chords) {
            win.chord(c);
            frames_reach(line_count(test_read_file(log)) + 20);
        }
        const ChildRun r = finish_gridholt(p);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return test_read_file(log);
    };
    const std::string plain = frames_with({});
    ASSERT_EQ(line_count(plain), kFrames);
    EXPECT_EQ(frames_with({{XK_Alt_L, XK_Return}, {XK_Alt_L, XK_Return}}), plain) << "Alt+Return twice";
    EXPECT_NE(frames_with({{XK_Return}}), plain) << "Return alone is Start, which the game sees";
}

}  // namespace
