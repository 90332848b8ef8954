// Save-state files over the booted cartridge: the layout, a save that is byte-identical after a
// load, every refusal leaving the machine as it was, what a load resets, and saves that survive
// kills and full disks.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "diagnostics/build_identity.h"
#include "persist/rb_state.h"
#include "persist/runner_state.h"
#include "persist/runner_state_file.h"
#include "sound/audio_events.h"
#include "z80/z80.h"
#include "tests/cartridge/cartridge_boot.h"
#include "tests/files/fake_file_ops.h"
#include "tests/support/test_support.h"

namespace {

using Bytes = std::string;

// Copies with memcpy because the offsets in the file need not be aligned for T. T sets how many
// bytes are written, which is why callers spell it out, and at + sizeof(T) must lie within the
// buffer.
template <typename T> void poke(Bytes& b, size_t at, T v) { std::memcpy(&b[at], &v, sizeof v); }
// The counterpart of poke: the same width and bounds rules, in the host's byte order.
template <typename T> T peek(const Bytes& b, size_t at) {
    T v;
    std::memcpy(&v, &b[at], sizeof v);
    return v;
}

// Tests take this before and after a refused load; equal vectors mean that the digested machine
// state did not change. Word 4 covers work RAM.
std::vector<uint64_t> digest_now() {
    std::vector<uint64_t> d(kRbDigestWords);
    genesis_rb_digest(d.data());
    return d;
}

// Each test starts from a freshly booted cartridge. Most save once, edit a copy of the bytes,
// write it back to path and load that.
class StateFile : public cart::CartridgeScenario {
protected:
    std::string path;

    void SetUp() override {
        CartridgeScenario::SetUp();
        // Stops here if the boot fails, so no test runs on a machine that never started. The 50
        // frames after it give the state some history.
        ASSERT_NO_FATAL_FAILURE(boot());
        frames(50);
        path = test_user_dir() + "/state.bin";
    }

    // Runs f with stderr captured; returns what it printed.
    template <typename F> std::string err_of(F f) {
        testing::internal::CaptureStderr();
        f();
        return testing::internal::GetCapturedStderr();
    }

    // Saves the live machine to path and returns the file's bytes. A save must print exactly one
    // line, so extra output fails as well.
    Bytes save() {
        EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_save_state_file(path.c_str()), 1); }), "[SAVE] saved " + path + "\n");
        return test_read_file(path);
    }

    // The FM part is a four-byte length n, n bytes, then 40 fixed bytes. With n read from the
    // file, this is the offset of the 64-byte block that precedes the trailer.
    size_t fm_end(const Bytes& b) { return kStateOffFm + 4 + peek<uint32_t>(b, kStateOffFm) + 40; }

    // Works on a copy and renews its checksum. Without this an edited file would be refused as
    // damaged before the check under test is reached.
    static Bytes sealed(Bytes b) {
        runner_state_seal(reinterpret_cast<uint8_t*>(b.data()), b.size());
        return b;
    }
};

TEST_F(StateFile, LayoutAndByteIdenticalResave) {
    const uint32_t a7 = g_cpu.a[7];
    const uint64_t frames_run = g_frame_count;
    const Bytes b = save();
    // Eight bytes are compared, so the NUL after "GVOWNS4" is part of the mark.
    EXPECT_EQ(std::memcmp(b.data(), "GVOWNS4\0", 8), 0);
    EXPECT_EQ(peek<uint32_t>(b, 8), genesis_build_exe_fingerprint());
    // The checksum at 12 covers everything from 16 to the end. The mark, the fingerprint and the
    // checksum itself lie outside it.
    EXPECT_EQ(peek<uint32_t>(b, 12), crc32(0, reinterpret_cast<const Bytef*>(b.data() + 16), b.size() - 16));
    // 60 bytes in is the sixteenth four-byte word of the register block that begins at 16.
    EXPECT_EQ(peek<uint32_t>(b, 16 + 60), a7);
    EXPECT_EQ(peek<uint64_t>(b, 92), frames_run);
    EXPECT_EQ(std::memcmp(&b[kStateOffRam], g_ram, kRamSize), 0);
    EXPECT_EQ(std::memcmp(&b[kStateOffMachine], g_machine.vdp.vram, sizeof g_machine.vdp.vram), 0);
    EXPECT_EQ(peek<uint64_t>(b, kStateOffSndFrame), g_snd_frame);
    const size_t trailer = fm_end(b) + 64;
    EXPECT_EQ(b.compare(trailer, 8, "GVTRAIL3"), 0);
    const size_t picture = trailer + kTrailerBytes;
    EXPECT_EQ(peek<uint32_t>(b, picture), static_cast<uint32_t>(s_screen_width));
    EXPECT_EQ(peek<uint32_t>(b, picture + 4), static_cast<uint32_t>(s_screen_height));
    // The file ends exactly where the picture's compressed bytes end.
    EXPECT_EQ(b.size(), picture + kPictureHeadBytes + peek<uint32_t>(b, picture + 8));

    const auto before = digest_now();
    // Moves the machine away from the saved state, so a load that did nothing would show in the
    // second save.
    frames(30);
    EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 1); }), "[LOAD] loaded " + path + "\n");
    const Bytes again = save();
    EXPECT_TRUE(again == b) << "save, load, save differ";
    EXPECT_EQ(digest_now()[4], before[4]) << "work RAM back as saved";
    // The same from the pause screen's chain, where the load resumes on the floor.
    input.pads[0] = 0x80;
    frames(1);
    input.pads[0] = 0;
    frames(5);
    err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 1); });
    EXPECT_TRUE(save() == b) << "save, load into another chain, save differ";
}

TEST_F(StateFile, BadFilesChangeNothing) {
    const Bytes good = save();
    // Offsets follow from the file itself: tail is the start of the 40 fixed bytes after the FM
    // blob, psg the block after them, and the trailer starts 64 bytes past psg.
    const size_t fm = kStateOffFm, tail = fm + 4 + peek<uint32_t>(good, fm), psg = fm_end(good);
    const size_t picture = psg + 64 + kTrailerBytes;
    // Each file is sealed again after its edit: the layout checks are what is tried here.
    auto with = [&](auto edit) {
        Bytes b = good;
        edit(b);
        return b;
    };
    const char* kPast = "has bytes past its picture";
    const char* kCut = "is cut short";
    const char* kSound = "has a sound chip block cut short or out of range";
    const char* kMachine = "has a machine block out of range";
    const char* kSched = "has a scheduler block out of range";
    const char* kTrailer = "has no trailer where its blocks end";
    const char* kPictureSize = "has a picture size out of range";
    const char* kPicture = "has a damaged picture";
    struct Case {
        const char* what;
        Bytes file;
        const char* why;      // the line's reason after the file's name
    };
    // Turns an offset within GenesisMachine into one in the file; this works because the struct is
    // stored with its in-memory layout.
    auto field = [](size_t machine_offset) { return kStateOffMachine + machine_offset; };
    // Each case breaks one field and expects that block's reason. The divisor lies 8 bytes of
    // trailer mark and twenty four-byte words into the trailer, at psg + 152. Lowering the height
    // by one keeps the size in range, but the stream no longer matches it; raising the length by
    // one points past the end of the file.
    const std::vector<Case> cases = {
        {"trailing byte", good + '\0', kPast},
        {"cut in RAM", good.substr(0, kStateOffRam + 1000), kCut},
        {"cut in the FM blob", good.substr(0, fm + 4 + 10), kSound},
        {"FM n = 0x00100001", with([&](Bytes& b) { poke<uint32_t>(b, fm, 0x00100001); }), kSound},
        {"FM accumulator 1,008", with([&](Bytes& b) { poke<uint32_t>(b, tail, 1008); }), kSound},
        {"FM mask 128", with([&](Bytes& b) { poke<uint32_t>(b, tail + 20, 128); }), kSound},
        {"PSG u32 240", with([&](Bytes& b) { poke<uint32_t>(b, psg + 48, 240); }), kSound},
        {"V counter 262", with([&](Bytes& b) { poke<int16_t>(b, field(offsetof(GenesisMachine, vdp.v_counter)), 262); }), kMachine},
        {"HINT counter -2", with([&](Bytes& b) { poke<int16_t>(b, field(offsetof(GenesisMachine, vdp.hint_counter)), -2); }), kMachine},
        {"bank $200", with([&](Bytes& b) { poke<uint32_t>(b, field(offsetof(GenesisMachine, bus.bank)), 0x200); }), kMachine},
        {"timer B period 5", with([&](Bytes& b) { poke<uint64_t>(b, field(offsetof(GenesisMachine, bus.timer_b_period)), 5); }), kMachine},
        {"Z80 line position 1,000", with([&](Bytes& b) { poke<int32_t>(b, field(offsetof(GenesisMachine, z80_line_pos)), 1000); }), kMachine},
        {"Z80 mode 3", with([&](Bytes& b) { b[field(offsetof(GenesisMachine, z80.im))] = 3; }), kMachine},
        {"compiled Z80 mode 3", with([&](Bytes& b) { b[kStateOffZ80 + offsetof(Z80State, im)] = 3; }), kMachine},
        {"budget divisor 0", with([&](Bytes& b) { poke<uint32_t>(b, psg + 64 + 8 + 4 * 20, 0); }), kSched},
        {"trailer magic", with([&](Bytes& b) { b[psg + 64] = 'X'; }), kTrailer},
        {"picture 513 wide", with([&](Bytes& b) { poke<uint32_t>(b, picture, 513); }), kPictureSize},
        {"picture 481 high", with([&](Bytes& b) { poke<uint32_t>(b, picture + 4, 481); }), kPictureSize},
        {"picture 0 high", with([&](Bytes& b) { poke<uint32_t>(b, picture + 4, 0); }), kPictureSize},
        {"picture one row short", with([&](Bytes& b) { poke<uint32_t>(b, picture + 4, peek<uint32_t>(b, picture + 4) - 1); }), kPicture},
        {"picture length past the end", with([&](Bytes& b) { poke<uint32_t>(b, picture + 8, peek<uint32_t>(b, picture + 8) + 1); }), kCut},
        {"picture stream damaged", with([&](Bytes& b) { b[picture + kPictureHeadBytes + 2] ^= 0xFF; }), kPicture},
    };
    frames(7);  // the live machine differs from the file, so any partial load would show
    for (const Case& c : cases) {
        test_write_file(path, sealed(c.file));
        // Taken after the file is written and just before the load, so a difference can come from
        // the load alone.
        const auto before = digest_now();
        const std::string err = err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 0) << c.what; });
        EXPECT_EQ(err, "[LOAD] " + path + " " + c.why + "\n") << c.what;
        EXPECT_EQ(digest_now(), before) << c.what;
    }
}

// Registers no running 68000 can have (a checksum sealed again over them) are refused before
// anything is applied, and the game goes on; the edges a game does reach still load.
TEST_F(StateFile, CpuRegistersARunningGameCannotHaveAreRefused) {
    const Bytes good = save();
    // a[7] is the stack pointer, 7 * 4 = 28 bytes into the address registers.
    const size_t pc = kStateOffCpuPc, sp = kStateOffCpu + offsetof(M68kState, a) + 7 * 4;
    // Values sit on both sides of each edge. 0x0FFFFE is accepted and 0x100000 is not. The 68000
    // puts out 24 address bits, so 0xFFFF8000 means 0xFF8000 in work RAM, and a stack pointer of 0
    // pushes its first long at 0xFFFFFC, also in RAM.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool loads;
    } cases[] = {
        {"PC odd", pc, 0x000201, false},
        {"PC past the game image", pc, 0x100000, false},
        {"PC below work RAM", pc, 0xFEFFFE, false},
        {"PC in the I/O area", pc, 0xA10000, false},
        {"PC nonsense", pc, 0x12345678, false},
        {"SP odd", sp, 0xFFFDF3, false},
        {"SP in the game image", sp, 0x000400, false},
        {"SP below work RAM", sp, 0xFEFFFE, false},
        {"PC last word of the image", pc, 0x0FFFFE, true},
        {"PC in RAM by a short address", pc, 0xFFFF8000, true},
        {"SP at the top of RAM, wrapping", sp, 0x00000000, true},
        {"SP first byte of RAM", sp, 0x00FF0000, true},
    };
    frames(7);
    for (const Case& c : cases) {
        Bytes b = good;
        poke<uint32_t>(b, c.at, c.value);
        b = sealed(b);
        // Parsing judges the bytes without touching the machine, so accepted values can be checked
        // too.
        const StateFileView v = runner_state_parse(reinterpret_cast<const uint8_t*>(b.data()), b.size());
        EXPECT_EQ(v.status == kStateOk, c.loads) << c.what;
        // Accepted edits are not loaded, since the game would then run on from an invented PC or
        // stack.
        if (c.loads) continue;
        test_write_file(path, b);
        const auto before = digest_now();
        EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 0) << c.what; }),
                  "[LOAD] " + path +
                      " holds 68000 registers no running game has (PC or stack pointer odd or outside the game and "
                      "RAM)\n")
            << c.what;
        EXPECT_EQ(digest_now(), before) << c.what;
    }
    const uint64_t frame = g_frame_count;
    frames(5);
    EXPECT_EQ(g_frame_count, frame + 5) << "the game goes on";
}

TEST_F(StateFile, OtherMagicOtherBuildAndMissingFiles) {
    const Bytes good = save();
    std::string lines;
    // Collects the recorder's lines in a string. It is installed through a global pointer to
    // locals, so the pointer must be cleared before the test returns.
    RbRecorder rec{1, 0, 0, 0, "r", [](void* u, const char* l) { *static_cast<std::string*>(u) += l; }, nullptr,
                   &lines};
    g_rb_recorder = &rec;
    const auto before = digest_now();
    // Same length as the good file, with only the digit of the mark changed.
    test_write_file(path, "GVOWNS3" + good.substr(7));
    EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 0); }),
              "[LOAD] " + path + " is not a save state of this program (no GVOWNS4 header)\n");
    test_write_file(path, "");
    EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 0); }), "[LOAD] " + path + " is empty\n");
    EXPECT_TRUE(lines.empty()) << "no safety snapshot was taken";
    // The build is named before the checksum and the layout are looked at: a file of another build
    // is that, whatever else differs.
    Bytes other = good;
    // One bit of the fingerprint is flipped. The checksum starts at 16 and so still holds for this
    // file, which makes the build the only difference.
    poke<uint32_t>(other, 8, genesis_build_exe_fingerprint() ^ 1);
    Bytes other_damaged = other;
    other_damaged[kStateOffRam + 5] ^= 0x10;
    // In turn: intact otherwise, a damaged byte, cut in RAM, extra bytes under a fresh checksum,
    // and the 16-byte header alone. The answer has to be the same for them all.
    for (const Bytes& b : {other, other_damaged, other.substr(0, kStateOffRam + 999), sealed(other + "xyz"),
                           other.substr(0, 16)}) {
        test_write_file(path, b);
        EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 0); }),
                  "[LOAD] " + path + " was saved by another build\n")
            << b.size() << " bytes";
    }
    // A sealed file of this build with another layout, and one too short for a fingerprint.
    for (const Bytes& b : {sealed(good.substr(0, kStateOffFm + 8)), good.substr(0, 12)}) {
        test_write_file(path, b);
        EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 0); }),
                  "[LOAD] " + path + (b.size() == 12 ? " is cut short\n" : " has a sound chip block cut short or out of range\n"));
    }
    EXPECT_TRUE(lines.empty()) << "no safety snapshot was taken";
    // Detaches the recorder before rec and lines go out of scope.
    g_rb_recorder = nullptr;
    EXPECT_EQ(digest_now(), before);
    const std::string missing = test_user_dir() + "/none.bin";
    // A file that is not there gets another message than one that exists with no bytes.
    EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(missing.c_str()), 0); }), "[LOAD] empty/missing " + missing + "\n");
    const std::string nofolder = test_user_dir() + "/no/such/folder.bin";
    // Saving does not create missing folders; the system's reason is passed on in the line.
    EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_save_state_file(nofolder.c_str()), 0); }),
              "[SAVE] cannot write " + nofolder + ": No such file or directory\n");
}

// A bit flipped anywhere past the fingerprint is a damaged file: refused before anything is applied,
// and the game goes on from where it was.
TEST_F(StateFile, DamagedFilesAreRefusedByTheirChecksumAndTheGameGoesOn) {
    const Bytes good = save();
    // A fixed seed keeps the offsets the same from run to run, so a failure can be repeated.
    std::mt19937 rng(82);
    // Chosen edges: 12 and 15 lie in the stored checksum itself, 16 is the first byte it covers,
    // and the last byte is the end of its range. Another 24 offsets are drawn at random.
    std::vector<size_t> at = {12, 15, 16, kStateOffCpuPc, kStateOffRam, kStateOffMachine + 77, kStateOffFm + 2,
                              good.size() - 1};
    for (int k = 0; k < 24; ++k) at.push_back(std::uniform_int_distribution<size_t>(16, good.size() - 1)(rng));
    frames(7);
    for (size_t where : at) {
        Bytes b = good;
        // Flips one bit, chosen by the offset: at 12 it is bit 4. CRC-32 detects every single-bit
        // change. The file is not sealed again here, so the checksum no longer matches.
        b[where] ^= static_cast<char>(1u << (where % 8));
        test_write_file(path, b);
        const auto before = digest_now();
        EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 0); }),
                  "[LOAD] " + path + " is damaged (checksum)\n")
            << "bit flipped at " << where;
        EXPECT_EQ(digest_now(), before) << "bit flipped at " << where;
    }
    const uint64_t frame = g_frame_count;
    frames(5);
    EXPECT_EQ(g_frame_count, frame + 5) << "the game goes on";
    // The untouched bytes still load, so the refusals came from the flipped bits and left nothing
    // behind that blocks a later load.
    test_write_file(path, good);
    EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 1); }), "[LOAD] loaded " + path + "\n");
}

// A FIFO, a folder or a device named as a state is refused at once, never waited on or read.
TEST_F(StateFile, NonFilesAreRefusedBeforeAnyRead) {
    const std::string fifo = test_user_dir() + "/fifo.state", dir = test_user_dir() + "/folder.state";
    // Nobody has the FIFO open for writing, so a plain blocking open for reading would wait
    // forever. /dev/zero in turn never reaches an end.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    const auto before = digest_now();
    for (const auto& [p, why] : {std::pair<std::string, std::string>{fifo, " is not a regular file"},
                                 {dir, " is a directory"},
                                 {"/dev/zero", " is not a regular file"}}) {
        EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_load_state_file(p.c_str()), 0); }), "[LOAD] " + p + why + "\n");
    }
    EXPECT_EQ(digest_now(), before);
}

TEST_F(StateFile, LoadEmptiesTheQueueAndKeepsTheRunningBatteryWindow) {
    Bytes b = save();
    const GenesisMachine* m = nullptr;
    // Gives the file a battery window and a first battery byte of its own, to tell which of the
    // two a load takes over.
    const size_t start = kStateOffMachine + offsetof(GenesisMachine, bus) + offsetof(GenesisBus, battery_start);
    poke<uint32_t>(b, start, 0x200100);
    b[kStateOffMachine + offsetof(GenesisMachine, bus) + offsetof(GenesisBus, battery)] = 0x5A;
    (void)m;
    test_write_file(path, sealed(b));
    // Read before the load, because the load could overwrite it.
    const uint32_t running = g_machine.bus.battery_start;
    audio_event_push(100, 4, 0x9F);
    // Without a pending event the check for an empty queue after the load would prove nothing.
    ASSERT_GT(audio_events_pending(), 0u);
    err_of([&] { EXPECT_EQ(runner_load_state_file(path.c_str()), 1); });
    EXPECT_EQ(audio_events_pending(), 0u);
    // The window's start belongs to the running cartridge, so the 0x200100 in the file is ignored.
    EXPECT_EQ(g_machine.bus.battery_start, running);
    EXPECT_EQ(g_machine.bus.battery[0], 0x5A) << "the battery bytes come from the file";
}

TEST_F(StateFile, FailedWritesKeepTheOldFile) {
    const Bytes old = save();
    // Lets the state move on, so a new save would differ from the old file and an overwritten slot
    // would show.
    frames(3);
    // Fails the write, the flush to disk and the rename in turn. In each case the old file must
    // keep its bytes and no temporary may remain.
    for (FileOp op : {FileOp::Write, FileOp::FsyncFile, FileOp::Rename}) {
        // Made anew in each round, so one step fails at a time.
        FakeFileOps ops;
        ops.fail(op, ENOSPC);
        EXPECT_EQ(err_of([&] { EXPECT_EQ(runner_save_state_file(path.c_str()), 0); }),
                  "[SAVE] cannot write " + path + ": No space left on device\n");
        EXPECT_TRUE(test_read_file(path) == old);
        EXPECT_TRUE(temporaries_in(test_user_dir()).empty());
    }
}

// A save killed at any moment leaves the slot loadable or absent, never torn.
TEST_F(StateFile, KilledSavesNeverTearTheSlot) {
    std::mt19937 rng(23);
    const std::string slot = test_user_dir() + "/native_save_4.bin";
    int complete = 0, absent = 0;
    // One whole save first: a kill must then leave either it or a later whole one, whatever the
    // disk's sync time against the kill window.
    ASSERT_TRUE(runner_save_state_file(slot.c_str()));
    for (int k = 0; k < 200; ++k) {
        // Empties the stdio buffers before the fork; otherwise the child would hold a copy of
        // pending output and could print it a second time.
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::freopen("/dev/null", "w", stderr);
            // The child saves without end and never returns into the test framework; SIGKILL is
            // its only way out. The changed RAM byte makes each save differ from the last.
            for (;;) {
                ++g_ram[0x100];
                runner_save_state_file(slot.c_str());
            }
        }
        // Up to 3 ms, so the kill falls at varying points of a save.
        usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
        kill(pid, SIGKILL);
        // Reaps the child and makes sure that it is gone before the slot is read.
        waitpid(pid, nullptr, 0);
        const Bytes b = test_read_file(slot);
        if (b.empty()) {
            ++absent;
            continue;
        }
        // Parsing checks the checksum and the layout, so a file mixed from two saves or cut off
        // would not pass.
        const StateFileView v = runner_state_parse(reinterpret_cast<const uint8_t*>(b.data()), b.size());
        ASSERT_EQ(v.status, kStateOk) << "torn after kill " << k << " (" << b.size() << " bytes)";
        ++complete;
    }
    EXPECT_GT(complete, 0);
    (void)absent;
}

}  // namespace
