// Atomic file store: the order of its steps, the failures that must leave the old file whole, and
// the begin-time rules (paths, temporaries, modes, symlinks).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/atomic_file.h"
#include "persist/native_writer.h"
#include "tests/files/fake_file_ops.h"
#include "tests/support/test_support.h"

namespace {

// Checks that the atomic file store leaves either the old file or the new one, whole, whatever
// step fails. Most cases put a FakeFileOps in place, which records the steps, makes a chosen one
// fail and lets the others reach a real temporary folder, where contents, modes and leftovers are
// then examined. A handle goes from begin through writes and flushes to commit or abort, and the
// store functions do all this in one call. The last tests use real child processes, first for the
// ids of dead owners and then as writers killed in the middle of their work.
std::string pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    // The shift by i >> 8 makes each 256-byte block differ from the others, so a lost, repeated or
    // misplaced block shows. Another seed, such as 11 for 10, changes every byte.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return s;
}

// lstat looks at a link itself and not at its target. Any failure gives 0, which no existing file
// has because its type bits are set.
mode_t mode_of(const std::string& path) {
    struct stat st{};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

bool exists(const std::string& path) { return mode_of(path) != 0; }

}  // namespace

TEST(AtomicFile, EachModeRunsItsStepsInOrder) {
    // The data is synced before the new name appears, so that name cannot point at unwritten data
    // after a crash; the folder is synced last to make the name itself durable. Create uses link
    // because it fails on an existing name, where rename would replace it. Exclusive writes
    // straight to the final name and needs no temporary.
    struct Case {
        const char* name;
        int (*store)(const char*, const void*, size_t);
        std::vector<std::string> steps;
    } cases[] = {
        {"replace", vantor_atomic_file_store,
         {"open temp", "write temp", "fsync temp", "close temp", "rename temp final", "open dir", "fsync dir",
          "close dir"}},
        {"create", vantor_atomic_file_create,
         {"open temp", "write temp", "fsync temp", "close temp", "link temp final", "unlink temp", "open dir",
          "fsync dir", "close dir"}},
        {"exclusive", vantor_file_create_exclusive,
         {"open final", "write final", "fsync final", "close final", "open dir", "fsync dir", "close dir"}},
    };
    const std::string image = pattern(16384, 1);
    for (const Case& c : cases) {
        const std::string dir = test_make_temp_dir(c.name);
        const std::string path = dir + "/save.srm";
        // A new fake for each case starts with an empty call list.
        FakeFileOps fake;
        EXPECT_EQ(c.store(path.c_str(), image.data(), image.size()), 1) << c.name;
        EXPECT_EQ(fake.calls(), c.steps) << c.name;
        EXPECT_EQ(test_read_file(path), image) << c.name;
        EXPECT_TRUE(temporaries_in(dir).empty()) << c.name;
    }
}

// Each action adds up the results of its steps, so the expected 0 means that every step which
// should fail did. A buffered write that should succeed adds 10 if it does not.
TEST(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
    const std::string big = pattern(16384, 2);
    using Action = std::function<int(const std::string&)>;
    const Action store_big = [&](const std::string& p) { return vantor_atomic_file_store(p.c_str(), big.data(), big.size()); };
    struct Case {
        const char* name;
        FileOp op;
        int err;
        Action action;
    } cases[] = {
        {"no space at write", FileOp::Write, ENOSPC,
         [&](const std::string& p) {
             vantor_atomic_file* f = vantor_atomic_file_begin(p.c_str(), big.size());
             // The image is large enough to reach the file within this call, so the error appears
             // here. Commit must still refuse and clear away the temporary.
             const int w = vantor_atomic_file_write(f, big.data(), big.size());
             return vantor_atomic_file_commit(f) + w;
         }},
        {"no space at flush", FileOp::Write, ENOSPC,
         [&](const std::string& p) {
             vantor_atomic_file* f = vantor_atomic_file_begin(p.c_str(), 100);
             // These 100 bytes stay in the buffer, so the full disk is only noticed by the flush.
             int r = vantor_atomic_file_write(f, big.data(), 100) ? 0 : 10;  // buffered: must succeed
             r += vantor_atomic_file_flush(f);
             r += vantor_atomic_file_write(f, big.data(), 1);  // a failed handle stays failed
             return r + vantor_atomic_file_commit(f);
         }},
        {"no space at close", FileOp::Close, ENOSPC, store_big},
        {"EIO at fsync", FileOp::FsyncFile, EIO, store_big},
        {"failing rename", FileOp::Rename, EXDEV, store_big},
        {"capacity + 1", FileOp::None, 0,
         [&](const std::string& p) {
             // 10 + 7 = 17 bytes pass the announced capacity of 16. The second write is refused
             // and commit must then fail too, or a file cut to 10 bytes would replace the old one.
             vantor_atomic_file* f = vantor_atomic_file_begin(p.c_str(), 16);
             int r = vantor_atomic_file_write(f, big.data(), 10) ? 0 : 10;
             r += vantor_atomic_file_write(f, big.data(), 7);
             return r + vantor_atomic_file_commit(f);
         }},
        {"create onto an existing file", FileOp::None, 0,
         [&](const std::string& p) { return vantor_atomic_file_create(p.c_str(), big.data(), big.size()); }},
        {"exclusive onto an existing file", FileOp::None, 0,
         [&](const std::string& p) { return vantor_file_create_exclusive(p.c_str(), big.data(), big.size()); }},
        {"null data with a length", FileOp::None, 0,
         [&](const std::string& p) { return vantor_atomic_file_store(p.c_str(), nullptr, 4); }},
    };
    for (const Case& c : cases) {
        const std::string dir = test_make_temp_dir("fail");
        const std::string path = dir + "/save.srm";
        // The old image has the same length as the new one but another seed, so only its contents
        // can tell them apart.
        const std::string old = pattern(16384, 9);
        ASSERT_TRUE(test_write_file(path, old));
        // chmod ignores the umask, so the mode is exactly 0640, and a replaced file with a default
        // mode would show.
        chmod(path.c_str(), 0640);
        FakeFileOps fake;
        fake.fail(c.op, c.err);
        EXPECT_EQ(c.action(path), 0) << c.name;
        EXPECT_EQ(test_read_file(path), old) << c.name;
        EXPECT_EQ(mode_of(path) & 07777, 0640u) << c.name;
        EXPECT_TRUE(temporaries_in(dir).empty()) << c.name;
    }
}

TEST(AtomicFile, FailedFolderSyncFailsTheStore) {
    const std::string dir = test_make_temp_dir("dirsync");
    const std::string path = dir + "/save.srm";
    const std::string image = pattern(64, 3);
    FakeFileOps fake;
    // The folder is synced after the rename, so the new contents may already be in place. The
    // store still reports failure because the name might not survive a crash.
    fake.fail(FileOp::FsyncDir, EIO);
    EXPECT_EQ(vantor_atomic_file_store(path.c_str(), image.data(), image.size()), 0);
    // Create refuses an existing name, and the store above may have left a file at path, so it
    // gets a name of its own.
    EXPECT_EQ(vantor_atomic_file_create((path + "2").c_str(), image.data(), image.size()), 0);
    EXPECT_TRUE(temporaries_in(dir).empty());
    fake.fail(FileOp::FsyncDir, EINVAL);  // a file system that cannot sync folders at all
    EXPECT_EQ(vantor_atomic_file_store(path.c_str(), image.data(), image.size()), 1);
}

TEST(AtomicFile, ExclusiveModeRemovesTheFileItMadeWhenAStepFails) {
    const std::string dir = test_make_temp_dir("excl");
    const std::string image = pattern(16384, 4);
    // Without a temporary, a failed step leaves a partial or unconfirmed file under the final
    // name, and the store must remove it. It may do so because it made the file itself; one that
    // was there before is left alone, as the failure cases above require.
    struct Case {
        FileOp op;
        int err;
    } cases[] = {{FileOp::Write, ENOSPC}, {FileOp::FsyncFile, EIO}, {FileOp::Close, EIO}, {FileOp::FsyncDir, EIO}};
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case keeps a leftover from one from making the next fail for another
        // reason.
        const std::string path = dir + "/new" + std::to_string(n++);
        FakeFileOps fake;
        fake.fail(c.op, c.err);
        EXPECT_EQ(vantor_file_create_exclusive(path.c_str(), image.data(), image.size()), 0);
        EXPECT_FALSE(exists(path)) << path;
    }
    // The last fake ended with the loop, so this store runs on the real file operations.
    const std::string made = dir + "/made";
    EXPECT_EQ(vantor_file_create_exclusive(made.c_str(), image.data(), image.size()), 1);
    EXPECT_EQ(test_read_file(made), image);
    EXPECT_EQ(mode_of(made) & 07777, 0600u);
}

TEST(AtomicFile, BeginResolvesRelativePathsUnderTheWorkingDirectory) {
    // The working directory belongs to the whole process, so it is saved here and put back for the
    // tests that follow.
    char old_cwd[4096];
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    const std::string dir = test_make_temp_dir("rel");
    struct Case {
        std::string cwd;
        // The root case checks the joining: "/" and "rel.bin" must give "/rel.bin", with a single
        // slash.
        std::string expected_prefix;
    } cases[] = {{dir, dir + "/rel.bin.tmp-"}, {"/", "/rel.bin.tmp-"}};
    for (const Case& c : cases) {
        ASSERT_EQ(chdir(c.cwd.c_str()), 0);
        FakeFileOps fake;
        fake.fail(FileOp::OpenTemp, EACCES);  // nothing is made, not even at "/"
        EXPECT_EQ(vantor_atomic_file_begin("rel.bin", 4), nullptr);
        const std::vector<std::string> paths = fake.opened_paths();
        ASSERT_EQ(paths.size(), 1u) << "an error other than an existing name stops at the first attempt";
        EXPECT_EQ(paths[0].rfind(c.expected_prefix, 0), 0u) << paths[0];
    }
    ASSERT_EQ(chdir(old_cwd), 0);
}

TEST(AtomicFile, SixteenTakenTemporaryNamesFailBegin) {
    const std::string path = test_make_temp_dir("taken") + "/save.srm";
    FakeFileOps fake;
    // A taken name is the one error that leads to another attempt, and after sixteen of them begin
    // gives up.
    fake.fail(FileOp::OpenTemp, EEXIST);
    EXPECT_EQ(vantor_atomic_file_begin(path.c_str(), 4), nullptr);
    const std::vector<std::string> paths = fake.opened_paths();
    ASSERT_EQ(paths.size(), 16u);
    for (unsigned i = 0; i < 16; ++i) {
        const std::string& p = paths[i];
        // The name is made of the path, ".tmp-", the process id, a hexadecimal number and the
        // attempt, which runs from 0 to 15. The stale-file tests below rely on this form.
        EXPECT_EQ(p.rfind(path + ".tmp-" + std::to_string(getpid()) + "-0x", 0), 0u) << p;
        EXPECT_EQ(p.substr(p.rfind('-') + 1), std::to_string(i)) << p;
    }
    // Only the first 15 opens fail, so the attempt numbered 15 succeeds.
    fake.fail(FileOp::OpenTemp, EEXIST, 15);  // the sixteenth name is free
    vantor_atomic_file* f = vantor_atomic_file_begin(path.c_str(), 4);
    ASSERT_NE(f, nullptr);
    // Nothing was written, yet commit succeeds and ends the handle, so no temporary is left open.
    EXPECT_EQ(vantor_atomic_file_commit(f), 1);
}

TEST(AtomicFile, EmptyStoresAndAbort) {
    const std::string dir = test_make_temp_dir("empty");
    // A null pointer is accepted when the length is 0 and makes an empty file; with a length of 4
    // it is refused above.
    EXPECT_EQ(vantor_atomic_file_store((dir + "/a").c_str(), nullptr, 0), 1);
    EXPECT_TRUE(exists(dir + "/a"));
    EXPECT_EQ(test_read_file(dir + "/a"), "");
    EXPECT_EQ(vantor_atomic_file_store(nullptr, "x", 1), 0);
    EXPECT_EQ(vantor_atomic_file_store("", "x", 1), 0);
    // A caller can hand the result of a failed begin straight to commit and get a plain failure.
    EXPECT_EQ(vantor_atomic_file_commit(nullptr), 0);

    ASSERT_TRUE(test_write_file(dir + "/b", "old"));
    vantor_atomic_file* f = vantor_atomic_file_begin((dir + "/b").c_str(), 3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(vantor_atomic_file_write(f, "new", 3), 1);
    // After the flush the new bytes are in the temporary, so abort has a real file to remove while
    // "old" stays untouched.
    EXPECT_EQ(vantor_atomic_file_flush(f), 1);
    vantor_atomic_file_abort(f);
    EXPECT_EQ(test_read_file(dir + "/b"), "old");
    EXPECT_TRUE(temporaries_in(dir).empty());
}

TEST(AtomicFile, ManySmallWritesAddUpAcrossTheBuffer) {
    const std::string path = test_make_temp_dir("small") + "/f";
    const std::string image = pattern(50000, 5);
    vantor_atomic_file* f = vantor_atomic_file_begin(path.c_str(), image.size());
    ASSERT_NE(f, nullptr);
    // The sizes mix tiny writes with large ones, so that data meets the buffer at many different
    // fill levels.
    const size_t steps[] = {1, 700, 8191, 3, 9000, 64};
    size_t at = 0;
    for (size_t i = 0; at < image.size(); ++i) {
        // The cut keeps the total at the announced capacity. Two full rounds of 17,959 bytes leave
        // 14,082; after 1, 700, 8191 and 3 more, the write of 9000 shrinks to 5187.
        const size_t n = std::min(steps[i % 6], image.size() - at);
        ASSERT_EQ(vantor_atomic_file_write(f, image.data() + at, n), 1);
        at += n;
    }
    EXPECT_EQ(vantor_atomic_file_commit(f), 1);
    EXPECT_EQ(test_read_file(path), image);
}

TEST(AtomicFile, SymlinkedFileIsReplacedAtItsTargetKeepingItsMode) {
    const std::string dir = test_make_temp_dir("link");
    mkdir((dir + "/real").c_str(), 0755);
    const std::string target = dir + "/real/game.srm";
    const std::string link = dir + "/game.srm";
    ASSERT_TRUE(test_write_file(target, "old"));
    // 0604 differs from the 0600 of a newly made file, so it can only come from the file being
    // replaced.
    chmod(target.c_str(), 0604);
    // The link text is relative, so it has to be resolved from the folder of the link and not from
    // the working directory.
    ASSERT_EQ(symlink("real/game.srm", link.c_str()), 0);
    EXPECT_EQ(vantor_atomic_file_store(link.c_str(), "fresh", 5), 1);
    // Renaming onto the link itself would have turned it into a plain file and left the target
    // old.
    EXPECT_TRUE(S_ISLNK(mode_of(link)));
    EXPECT_EQ(test_read_file(target), "fresh");
    EXPECT_EQ(mode_of(target) & 07777, 0604u);
    // The temporary could have been made beside the link or beside the target, so both folders are
    // checked.
    EXPECT_TRUE(temporaries_in(dir).empty() && temporaries_in(dir + "/real").empty());
}

TEST(AtomicFile, StaleTemporariesOfDeadProcessesGoWhenAPersistObjectIsMade) {
    const std::string dir = test_make_temp_dir("stale");
    const std::string path = dir + "/game.srm";
    const pid_t dead = fork();
    // _exit leaves at once, without running the exit handlers or flushing the output buffers
    // copied from the parent.
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an ended child still holds its process id and could pass for a live
    // one.
    waitpid(dead, nullptr, 0);
    const std::string d = std::to_string(dead), self = std::to_string(getpid());
    // Both names carry the dead id and an attempt between 0 and 15, the range begin uses.
    const std::vector<std::string> removed = {"game.srm.tmp-" + d + "-0x55d0c0ffee-0",
                                              "game.srm.tmp-" + d + "-0x1-15"};
    const std::vector<std::string> kept = {
        "game.srm.tmp-" + self + "-0x1-0",  // this process: may be a live handle
        "game.srm.tmp-1-0x1-0",             // a live process
        "game.srm.tmp-" + d + "-0x1-16",    // not a name the store makes
        "game.srm.tmp-" + d + "-1-0",
        "game.srm.tmp-x",
        "other.srm.tmp-" + d + "-0x1-0",    // another file's
    };
    for (const auto& n : removed) ASSERT_TRUE(test_write_file(dir + "/" + n, "t"));
    for (const auto& n : kept) ASSERT_TRUE(test_write_file(dir + "/" + n, "t"));
    const char image[4] = {1, 2, 3, 4};
    // Making the object is what triggers the sweep, and it touches only temporaries of this one
    // path.
    vantor_persist* p = vantor_persist_create(path.c_str(), image, sizeof image, genesis_atomic_file_store);
    ASSERT_NE(p, nullptr);
    for (const auto& n : removed) EXPECT_FALSE(exists(dir + "/" + n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(exists(dir + "/" + n)) << n;
    EXPECT_EQ(vantor_persist_destroy(p), 1);
}

TEST(AtomicFile, FolderSweepGoesDownRealFoldersOnly) {
    const std::string dir = test_make_temp_dir("sweep"), elsewhere = test_make_temp_dir("elsewhere");
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string t = ".tmp-" + std::to_string(dead) + "-0x1-0";
    for (const char* sub : {"/x/y/z"}) ASSERT_EQ(system(("mkdir -p " + dir + sub).c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), (dir + "/link").c_str()), 0);
    // A depth of 2 covers the folder itself, /x and /x/y; the file in /x/y/z is one level too deep
    // and stays.
    const std::vector<std::string> removed = {"/a.ini" + t, "/x/b.bin" + t, "/x/y/c.thumb" + t,
                                              "/x/ev.toml.tmp-" + std::to_string(dead) + "-7"};  // the evidence form
    // The file behind /link lies in the other folder, where a sweep that followed links would
    // delete it. The last name has nothing before ".tmp-", so it belongs to no file.
    const std::vector<std::string> kept = {"/x/y/z/deep.bin" + t, "/link/far.bin" + t, "/.tmp-" + std::to_string(dead) + "-0x1-0"};
    for (const auto& n : removed) ASSERT_TRUE(test_write_file(dir + n, "t")) << n;
    for (const auto& n : kept) ASSERT_TRUE(test_write_file(dir + n, "t")) << n;
    // The result is the number of files removed, four here.
    EXPECT_EQ(vantor_atomic_file_remove_stale_in(dir.c_str(), 2), static_cast<int>(removed.size()));
    for (const auto& n : removed) EXPECT_FALSE(exists(dir + n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(exists(dir + n)) << n;
}

// A writer killed at any moment leaves the complete old image or the complete new one.
TEST(AtomicFile, KilledWriterLeavesOneWholeImage) {
    const std::string dir = test_make_temp_dir("kill");
    const std::string path = dir + "/game.srm";
    const std::string a = pattern(16384, 10), b = pattern(16384, 11);
    // A whole image must be in place before the first kill, which may come before the child has
    // finished any store.
    ASSERT_EQ(vantor_atomic_file_store(path.c_str(), a.data(), a.size()), 1);
    unsigned seed = 12345;
    int mid_write = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = fork();
        // Stops on a failed fork, because kill with -1 would signal every process it may reach.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop by itself, so it cannot run on into the parent's
            // checks.
            for (unsigned i = 0;; ++i) {
                const std::string& img = i & 1 ? b : a;
                vantor_atomic_file_store(path.c_str(), img.data(), img.size());
            }
        }
        // A fixed seed repeats the same delays in each run. The low bits of such a generator have
        // short cycles, so they are shifted out before the delay of 0 to 2999 microseconds is
        // taken.
        seed = seed * 1103515245u + 12345u;
        usleep((seed >> 8) % 3000);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = test_read_file(path);
        // The two images have equal length and differ in every byte, so a mixture or a shortened
        // file matches neither.
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        mid_write += !temporaries_in(dir).empty();
    }
    std::printf("kills that left a temporary: %d of 200\n", mid_write);
    // All the writers are dead and waited for by now, so making the object must sweep away
    // whatever temporaries they left.
    vantor_persist* p = vantor_persist_create(path.c_str(), a.data(), a.size(), genesis_atomic_file_store);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(temporaries_in(dir).empty());
    vantor_persist_destroy(p);
}
