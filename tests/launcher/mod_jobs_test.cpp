// The mod jobs: the Play steps over a programmable provider, the job's cancel, progress and thread
// start, the idle preparation, the save-import adaptor, and Play over this build's own table.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "mods/video_mods.h"
#include "launcher/launcher_model.h"
#include "launcher/mod_jobs.h"
#include "launcher/theme.h"
#include "tests/launcher/imgui_headless.h"
#include "tests/mods/fake_provider.h"
#include "tests/support/test_support.h"

namespace {

std::atomic<int> s_threads{0};
void counting_start(LauncherModCommitJob* job) {
    ++s_threads;
    job->worker = std::thread(launcher_mod_job_work, job);
}
void failing_start(LauncherModCommitJob*) { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "no threads left"); }

void wait_done(LauncherModCommitJob& job) {
    for (int i = 0; i < 5000 && !job.finished(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(job.finished());
}

class ModJobs : public ::testing::Test {
protected:
    void SetUp() override {
        s_threads = 0;
        g_mod_job_start_thread = counting_start;
        m_ = std::make_unique<LauncherModel>();
        std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/games/gridholt.bin");
        m_->rom_loaded = 1;
        prep_ = std::make_unique<LauncherModPreparation>();
        s_launch_commit = prep_.get();
    }
    void TearDown() override {
        prep_.reset();
        s_launch_commit = nullptr;
        g_mod_job_start_thread = counting_start;
    }
    void use(FakeProvider& f) {
        table_ = f.table();
        m_->host.mod_provider = &table_;
    }
    // Play as the loop carries it out, then the job (if any) run to its collection.
    bool play_and_collect() {
        bool goes_on = launcher_mod_play(m_.get());
        if (prep_->job.busy) {
            wait_done(prep_->job);
            goes_on = launcher_mod_collect_launch(m_.get(), prep_.get());
        }
        return goes_on;
    }
    std::unique_ptr<LauncherModel> m_;
    std::unique_ptr<LauncherModPreparation> prep_;
    VantorLauncherCModProvider table_{};
};

// ---- Play ----

TEST_F(ModJobs, PlayCases) {
    struct Case {
        const char* name;
        int first_check, second_check;  // check_prepared before and after the job
        bool two_phase, background, throw_odd;
        const char* last_error;
        int threads, commits, prepares;
        bool launched;
        const char* notice;
    };
    const Case cases[] = {
        {"prepared already: commit on the UI thread", 1, 1, true, false, false, nullptr, 0, 1, 0, true, ""},
        {"needs preparation, then media changed", 0, 0, true, false, false, nullptr, 1, 0, 1, false,
         "Selected media changed. Choose Play to prepare it again."},
        {"needs preparation, then prepared", 0, 1, true, false, false, nullptr, 1, 1, 1, true, ""},
        {"check fails with the provider's text", 2, 2, true, false, false, "disk full", 0, 0, 0, false, "disk full"},
        {"check fails without a text", 2, 2, true, false, false, nullptr, 0, 0, 0, false, "The mod operation failed."},
        {"background preparation launches without a commit", 0, 0, false, true, false, nullptr, 1, 0, 1, true, ""},
        {"odd exception in the check", 0, 0, true, false, true, nullptr, 0, 0, 0, false,
         "The mod commit callback raised an exception."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        FakeProvider f;
        int checks = 0, commits = 0, prepares = 0;
        std::thread::id ui = std::this_thread::get_id(), commit_thread;
        f.check_prepared = [&](const char*) {
            if (c.throw_odd) throw 7;
            return checks++ == 0 ? c.first_check : c.second_check;
        };
        f.selection_revision = [] { return uint64_t(5); };
        f.commit = [&](const char* path) {
            EXPECT_STREQ(path, "/games/gridholt.bin");
            commit_thread = std::this_thread::get_id();
            ++commits;
            return 1;
        };
        if (c.last_error) f.last_error = [&] { return c.last_error; };
        auto work = [&](const char*, VantorModReport, void*) {
            ++prepares;
            return 1;
        };
        if (c.two_phase) f.prepare_for_commit = work;
        else f.prepare = work;
        f.prepare_in_background = c.background;
        use(f);
        play_and_collect();
        EXPECT_EQ(s_threads.load(), c.threads);
        EXPECT_EQ(commits, c.commits);
        EXPECT_EQ(prepares, c.prepares);
        if (commits) {
            EXPECT_EQ(commit_thread, ui);
        }
        EXPECT_EQ(m_->action, c.launched ? kActionPlay : kActionNone);
        EXPECT_STREQ(m_->notice, c.notice);
        EXPECT_FALSE(prep_->job.busy);
        TearDown();
    }
}

TEST_F(ModJobs, SynchronousPlayFailureDropsTheLaunchAndOpensMods) {
    FakeProvider f;
    f.commit = [](const char*) { return 0; };
    f.last_error = [] { return "no room"; };
    use(f);
    m_->launch_state = 3;
    EXPECT_FALSE(launcher_mod_play(m_.get()));
    EXPECT_EQ(m_->launch_state, 0);
    EXPECT_EQ(m_->view, kViewMods);
    EXPECT_STREQ(m_->notice, "no room");
    EXPECT_EQ(s_threads.load(), 0);
    // Without a launch job the same failure comes from the synchronous commit.
    s_launch_commit = nullptr;
    m_->notice[0] = '\0';
    EXPECT_FALSE(launcher_mod_play(m_.get()));
    EXPECT_STREQ(m_->notice, "no room");
}

// ---- The job ----

TEST_F(ModJobs, CancelStopsReportsAndIsCollectedAsCanceled) {
    FakeProvider f;
    std::atomic<int> refused{0};
    f.check_prepared = [](const char*) { return 0; };
    f.commit = [](const char*) { return 1; };
    f.prepare_for_commit = [&](const char*, VantorModReport report, void* ctx) {
        while (report(ctx, 0.5f, "working")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < 3; ++i) refused += report(ctx, 0.5f, "after") == 0;
        return 1;
    };
    use(f);
    ASSERT_TRUE(launcher_mod_play(m_.get()));
    ASSERT_TRUE(prep_->job.busy);
    prep_->job.cancel_requested.store(true);
    wait_done(prep_->job);
    EXPECT_EQ(refused.load(), 3);
    EXPECT_FALSE(launcher_mod_collect_launch(m_.get(), prep_.get()));
    EXPECT_STREQ(m_->notice, "Preparation canceled.");
    EXPECT_EQ(m_->action, kActionNone);
}

TEST_F(ModJobs, ReportKeepsProgressInRangeAndCutsTheMessage) {
    LauncherModCommitJob job;
    const struct {
        float in, out;
    } rows[] = {{0.25f, 0.25f}, {1.5f, -1.0f}, {NAN, -1.0f}, {-0.1f, -1.0f}, {1.0f, 1.0f}};
    for (const auto& r : rows) {
        EXPECT_EQ(LauncherModCommitJob::report(&job, r.in, nullptr), 1);
        float p;
        char msg[1024];
        job.snapshot(&p, msg, sizeof msg);
        EXPECT_EQ(p, r.out) << r.in;
        EXPECT_STREQ(msg, "");
    }
    // 1022 bytes then a two-byte character: the character is dropped whole.
    std::string text(1022, 'a');
    text += "\xC3\xA9";
    LauncherModCommitJob::report(&job, 0.5f, text.c_str());
    EXPECT_EQ(std::strlen(job.message), 1022u);
}

TEST(ModJobProgress, UnknownProgressIsASegmentThatMoves) {
    HeadlessGui gui;
    LauncherModCommitJob job;
    job.run_fn = [](void*, const char*, VantorModReport, void*) { return 1; };
    LauncherTheme theme{};
    auto segment_at = [&](double t) {
        float left = 0;
        gui.frame([&] {
            ImGui::Begin("bar");
            draw_job_progress_bar(-1.0f, 300, 12, t);
            ImDrawList* dl = ImGui::GetWindowDrawList();
            left = dl->VtxBuffer.back().pos.x;  // a corner of the last filled rectangle
            ImGui::End();
        });
        return left;
    };
    EXPECT_NE(segment_at(0.2), segment_at(0.9)) << "the segment moves with the clock";
    // The window: Cancel while it may be asked, then the canceling line instead.
    auto draw = [&] { draw_provider_job_progress(&theme, "Preparing game##launch_commit", "Preparing your game...", &job, false); };
    gui.frame(draw);
    gui.frame(draw);  // the first frame only measures the auto-height window
    ASSERT_TRUE(gui.click("Cancel", draw));
    EXPECT_TRUE(job.cancel_requested.load());
    gui.frame(draw);
    ShimRect r;
    EXPECT_FALSE(shim_item_rect("Cancel", &r));
    job.run_fn = nullptr;
}

TEST_F(ModJobs, AFailedThreadStartIsCollectedAsAFailure) {
    g_mod_job_start_thread = failing_start;
    FakeProvider f;
    f.check_prepared = [](const char*) { return 0; };
    f.commit = [](const char*) { return 1; };
    f.prepare_for_commit = [](const char*, VantorModReport, void*) { return 1; };
    use(f);
    EXPECT_TRUE(launcher_mod_play(m_.get()));
    ASSERT_TRUE(prep_->job.finished());
    EXPECT_FALSE(launcher_mod_collect_launch(m_.get(), prep_.get()));
    EXPECT_NE(std::string(m_->notice).find("no threads left"), std::string::npos) << m_->notice;
    EXPECT_EQ(m_->view, kViewMods);
    EXPECT_FALSE(prep_->job.busy);
}

TEST(ModJob, DestroyingARunningJobAsksItToStopAndWaits) {
    static std::atomic<bool> saw_cancel;
    saw_cancel = false;
    {
        LauncherModCommitJob job;
        ASSERT_TRUE(job.queue([](void*, const char*) { return 1; }, nullptr, nullptr, "t",
                              [](void*, const char*, VantorModReport report, void* ctx) {
                                  while (report(ctx, -1, "")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                  saw_cancel = true;
                                  return 1;
                              }));
        job.start();
        EXPECT_FALSE(job.queue([](void*, const char*) { return 1; }, nullptr, nullptr, "t", nullptr))
            << "a busy job takes no second work";
    }
    EXPECT_TRUE(saw_cancel.load()) << "the destructor joined the worker after asking it to cancel";
}

TEST(ModJob, WorkerFailuresBecomeTexts) {
    struct Row {
        LauncherModCommitJob::CommitFn commit;
        LauncherModCommitJob::ErrorFn error;
        const char* text;
    } rows[] = {
        {[](void*, const char*) { return 0; }, [](void*) -> const char* { return "bad mod"; }, "bad mod"},
        {[](void*, const char*) { return 0; }, [](void*) -> const char* { return ""; }, "The mod operation failed."},
        {[](void*, const char*) -> int { throw std::runtime_error("boom"); }, nullptr, "boom"},
        {[](void*, const char*) -> int { throw 1; }, nullptr, "The mod operation raised an exception."},
        {[](void*, const char*) { return 1; }, nullptr, ""},
    };
    for (const Row& r : rows) {
        LauncherModCommitJob job;
        ASSERT_TRUE(job.queue(r.commit, r.error, nullptr, nullptr, nullptr));
        job.start();
        wait_done(job);
        job.collect();
        EXPECT_EQ(job.succeeded, !*r.text);
        EXPECT_STREQ(job.error_text, r.text);
    }
}

// ---- Idle preparation ----

TEST_F(ModJobs, IdlePreparationAsksOnceForAnUnchangedSelection) {
    FakeProvider f;
    int checks = 0, revisions = 0;
    uint64_t revision = 1;
    f.check_prepared = [&](const char*) {
        ++checks;
        return 1;
    };
    f.selection_revision = [&] {
        ++revisions;
        return revision;
    };
    f.commit = [](const char*) { return 1; };
    f.prepare_for_commit = [](const char*, VantorModReport, void*) { return 1; };
    use(f);
    for (int i = 0; i < 5; ++i) launcher_mod_idle_prepare(m_.get(), prep_.get());
    EXPECT_EQ(revisions, 5);
    EXPECT_EQ(checks, 1);
    revision = 2;
    launcher_mod_idle_prepare(m_.get(), prep_.get());
    EXPECT_EQ(checks, 2) << "a new revision is prepared again";
    m_->view = kViewLobbyRoom;
    launcher_mod_idle_prepare(m_.get(), prep_.get());
    EXPECT_EQ(revisions, 6) << "nothing is asked on a netplay view";
}

TEST_F(ModJobs, IdlePreparationThatThrewWaitsForPlayOrANewTarget) {
    FakeProvider f;
    int checks = 0, revisions = 0;
    bool fail = true;
    f.check_prepared = [&](const char*) -> int {
        ++checks;
        if (fail) throw std::runtime_error("scan failed");
        return 1;
    };
    f.selection_revision = [&] {
        ++revisions;
        return uint64_t(revisions);  // changes every time: only the block keeps it quiet
    };
    f.commit = [](const char*) { return 1; };
    f.prepare_for_commit = [](const char*, VantorModReport, void*) { return 1; };
    use(f);
    launcher_mod_idle_prepare(m_.get(), prep_.get());
    EXPECT_STREQ(m_->notice, "scan failed");
    EXPECT_EQ(m_->view, kViewMods);
    for (int i = 0; i < 3; ++i) launcher_mod_idle_prepare(m_.get(), prep_.get());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(revisions, 1);
    std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/games/other.bin");
    launcher_mod_idle_prepare(m_.get(), prep_.get());
    EXPECT_EQ(checks, 2) << "a new target is tried";
    std::snprintf(m_->rom_path, sizeof m_->rom_path, "%s", "/games/gridholt.bin");
    launcher_mod_idle_prepare(m_.get(), prep_.get());
    launcher_mod_idle_prepare(m_.get(), prep_.get());
    EXPECT_EQ(checks, 3);
    fail = false;
    EXPECT_TRUE(launcher_mod_play(m_.get())) << "Play asks afresh";
    EXPECT_EQ(checks, 4);
    EXPECT_EQ(m_->action, kActionPlay);
}

TEST_F(ModJobs, AFailedIdleJobIsNotRetriedWhileIdle) {
    FakeProvider f;
    int checks = 0, prepares = 0;
    f.check_prepared = [&](const char*) {
        ++checks;
        return 0;
    };
    f.selection_revision = [] { return uint64_t(9); };
    f.commit = [](const char*) { return 1; };
    f.last_error = [] { return "missing files"; };
    f.prepare_for_commit = [&](const char*, VantorModReport, void*) {
        ++prepares;
        return 0;
    };
    use(f);
    launcher_mod_idle_prepare(m_.get(), prep_.get());
    ASSERT_TRUE(prep_->job.busy);
    wait_done(prep_->job);
    EXPECT_FALSE(launcher_mod_collect_launch(m_.get(), prep_.get()));
    EXPECT_STREQ(m_->notice, "missing files");
    for (int i = 0; i < 3; ++i) launcher_mod_idle_prepare(m_.get(), prep_.get());
    EXPECT_EQ(prepares, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(m_->action, kActionNone) << "an idle job never launches";
}

// ---- Save import ----

struct FakeSaves {
    int inspects = 0, imports = 0, result = 1;
    const char* error = nullptr;
    std::string path;
    int slot = -1, candidate = -1;
};

TEST(SaveImport, TheServiceRunsAsAJob) {
    static FakeSaves fake;
    fake = FakeSaves{};
    SaveImportProvider service{};
    service.user_data = &fake;
    service.inspect = [](void* ud, int slot, const char* path) {
        auto* f = static_cast<FakeSaves*>(ud);
        ++f->inspects;
        f->slot = slot;
        f->path = path;
        return f->result;
    };
    service.import = [](void* ud, int slot, int candidate) {
        auto* f = static_cast<FakeSaves*>(ud);
        ++f->imports;
        f->slot = slot;
        f->candidate = candidate;
        return f->result;
    };
    service.last_error = [](void* ud) { return static_cast<FakeSaves*>(ud)->error; };
    SaveImportState st;
    char message[256] = "old";
    ASSERT_TRUE(launcher_save_import_begin(&st, &service, 2, 0, false, "/saves/a.srm", message, sizeof message));
    wait_done(st.job);
    EXPECT_TRUE(launcher_save_import_collect(&st, message, sizeof message));
    EXPECT_EQ(fake.inspects, 1);
    EXPECT_EQ(fake.path, "/saves/a.srm");
    EXPECT_EQ(fake.slot, 2);
    EXPECT_STREQ(message, "");

    fake.result = 0;
    fake.error = "not a save";
    ASSERT_TRUE(launcher_save_import_begin(&st, &service, 1, 7, true, "/saves/b.srm", message, sizeof message));
    wait_done(st.job);
    launcher_save_import_collect(&st, message, sizeof message);
    EXPECT_EQ(fake.imports, 1);
    EXPECT_EQ(fake.candidate, 7);
    EXPECT_STREQ(message, "not a save");
    fake.error = nullptr;
    ASSERT_TRUE(launcher_save_import_begin(&st, &service, 1, 7, true, "", message, sizeof message));
    wait_done(st.job);
    launcher_save_import_collect(&st, message, sizeof message);
    EXPECT_STREQ(message, "The save operation failed.");

    SaveImportProvider half = service;
    half.import = nullptr;
    EXPECT_FALSE(launcher_save_import_begin(&st, &half, 0, 0, false, "/x", message, sizeof message));
    EXPECT_STREQ(message, "The save operation could not start.");
    EXPECT_FALSE(st.job.busy);
}

// ---- This build's own table ----

struct CountingTable {
    const VantorLauncherCModProvider* base;
    VantorLauncherCModProvider table;
    int commits = 0;
    std::string path;
    std::thread::id thread;
};
CountingTable s_counting;

TEST_F(ModJobs, ThisBuildCommitsOnceOnTheUiThread) {
    for (bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable" : "unwritable folder");
        SetUp();
        const std::string dir = test_make_temp_dir("modjobs");
        const std::string settings = writable ? dir + "/settings.ini" : dir + "/missing/settings.ini";
        s_counting = CountingTable{};
        s_counting.base = app_config_video_mods(nullptr, settings.c_str());
        s_counting.table = *s_counting.base;
        s_counting.table.user_data = &s_counting;
        s_counting.table.commit = [](void* ud, const char* path) {
            auto* c = static_cast<CountingTable*>(ud);
            ++c->commits;
            c->path = path;
            c->thread = std::this_thread::get_id();
            return c->base->commit(c->base->user_data, path);
        };
        s_counting.table.last_error = [](void* ud) {
            auto* c = static_cast<CountingTable*>(ud);
            return c->base->last_error(c->base->user_data);
        };
        m_->host.mod_provider = &s_counting.table;
        std::snprintf(m_->effective_rom_path, sizeof m_->effective_rom_path, "%s", "/cache/patched.bin");
        m_->launch_state = 3;
        // A change of the page's, which the unwritable folder refuses.
        ASSERT_EQ(s_counting.base->enable(s_counting.base->user_data, "audio-output", "unfiltered", 1), 1);
        const bool goes_on = launcher_mod_play(m_.get());
        EXPECT_EQ(s_counting.commits, 1);
        EXPECT_EQ(s_counting.path, "/cache/patched.bin") << "the effective game path";
        EXPECT_EQ(s_counting.thread, std::this_thread::get_id());
        EXPECT_EQ(s_threads.load(), 0);
        EXPECT_FALSE(prep_->job.busy) << "no progress window";
        if (writable) {
            EXPECT_TRUE(goes_on);
            EXPECT_EQ(m_->action, kActionPlay);
        } else {
            EXPECT_FALSE(goes_on);
            EXPECT_STREQ(m_->notice, "Unable to save unfiltered audio settings.ini");
            EXPECT_EQ(m_->launch_state, 0);
            EXPECT_EQ(m_->view, kViewMods);
            EXPECT_EQ(m_->action, kActionNone);
        }
        TearDown();
    }
}

}  // namespace
