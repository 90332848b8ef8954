// The preparation worker with fake host jobs (a real detached thread, polled as the frame loop
// polls it), the BIOS choice and its sidecar files, and the view and disc operations.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "launcher/prep_worker.h"
#include "launcher/ui/mod_pages.h"
#include "tests/launcher/image_fixture.h"

namespace {

// Polls until the job is collected (or a few seconds pass).
bool finish(LauncherModel* m) {
    for (int i = 0; i < 500 && m->prep_busy; ++i) {
        launcher_model_poll_prepare_disc(m);
        if (m->prep_busy) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !m->prep_busy;
}

std::unique_ptr<LauncherModel> model_with(const LauncherHostJobs* jobs, const char* start = "") {
    LauncherHostDesc d = identity_desc();
    d.jobs = jobs;
    return make_model(d, start);
}

// ---- Worker ----

int dlc_ok(void*, const char* path, char* name, int size) {
    std::snprintf(name, size_t(size), "%s", path);
    return 1;
}

std::atomic<int> s_reports{0};
int report_until_refused(const char* in, char* out, int out_size, char*, int, PrepReportFn report, PrepJob* job) {
    while (report(job, "Working", 0.5f)) {
        ++s_reports;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::snprintf(out, size_t(out_size), "%s", in);
    return 0;
}

int build_ok(const char* in, char* out, int out_size, char*, int, PrepProgressFn progress, PrepJob* job) {
    progress(job, "Linking", 0.9f);
    std::snprintf(out, size_t(out_size), "%s.built", in);
    return 1;
}

TEST(PrepWorker, AbsentCallbacksStartNothingOrSayWhichIsMissing) {
    auto m = model_with(nullptr);
    launcher_model_start_prepare_disc(m.get(), "/roms/disc.cue");
    EXPECT_EQ(m->prep_busy, 0);

    LauncherHostJobs none{};
    auto n = model_with(&none, image_file(make_image_with_crc(kGameImageCrc32)).c_str());
    launcher_model_start_prepare_disc(n.get(), "/roms/disc.cue");
    EXPECT_EQ(n->prep_busy, 0) << "no prepare callback";
    launcher_model_start_build(n.get(), 1, "", "Building game…");
    EXPECT_EQ(n->prep_busy, 1);
    ASSERT_TRUE(finish(n.get()));
    EXPECT_STREQ(n->prep_error, "No rebuild callback.");
    EXPECT_EQ(n->action, kActionNone);
}

TEST(PrepWorker, ReportsAreBoundedAndRefusedAfterCancel) {
    PrepJob job{};
    job.progress = 0.0f;
    struct Case {
        float given, stored;
    } cases[] = {{1.5f, -1.0f}, {-0.1f, -1.0f}, {0.25f, 0.25f}, {std::nanf(""), -1.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(prep_report_cb(&job, "x", c.given), 1);
        EXPECT_EQ(job.progress, c.stored) << c.given;
    }
    EXPECT_EQ(prep_report_cb(nullptr, "x", 0.5f), 0);

    // A cancellable preparation: the host reports until refused, then gives up.
    LauncherHostJobs jobs{};
    jobs.prepare_media_report = report_until_refused;
    jobs.prepare_cancellable = 1;
    auto m = model_with(&jobs);
    s_reports = 0;
    launcher_model_start_prepare_disc(m.get(), "/roms/disc.cue");
    ASSERT_EQ(m->prep_busy, 1);
    EXPECT_STREQ(m->prep_title, "Preparing game image");
    while (s_reports < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    launcher_model_poll_prepare_disc(m.get());
    EXPECT_FLOAT_EQ(m->prep_progress, 0.5f);
    launcher_model_cancel_prepare(m.get());
    ASSERT_TRUE(finish(m.get()));
    EXPECT_STREQ(m->prep_status, "Game image preparation canceled.");
    EXPECT_STREQ(m->prep_error, "");
    EXPECT_STREQ(m->rom_path, "") << "a cancelled preparation adopts nothing";
    PrepJob after{};
    after.cancel_requested = 1;
    EXPECT_EQ(prep_report_cb(&after, "late", 0.5f), 0);
}

TEST(PrepWorker, DlcImportReportsEveryFile) {
    struct Case {
        const char* name;
        std::vector<const char*> paths;
        int restart;
        const char* message;
    } cases[] = {
        {"second path empty", {"/dlc/a.pak", "", "/dlc/c.pak"}, 0, "2 installed, 1 failed"},
        {"all installed, restart", {"/dlc/a.pak", "/dlc/b.pak", "/dlc/c.pak"}, 1, "3 installed; restart to use"},
    };
    for (const Case& c : cases) {
        LauncherHostJobs jobs{};
        jobs.dlc_import = dlc_ok;
        jobs.dlc_restart_required = c.restart;
        auto m = model_with(&jobs);
        launcher_model_import_dlcs(m.get(), c.paths.data(), c.paths.size());
        EXPECT_EQ(m->dlc_importing, 1) << c.name;
        ASSERT_TRUE(finish(m.get())) << c.name;
        EXPECT_STREQ(m->dlc_message, c.message) << c.name;
        EXPECT_EQ(m->dlc_importing, 0);
        ASSERT_NE(m->dlc_report, nullptr);
        std::string report = m->dlc_report;
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(report.substr(at, end - at));
        ASSERT_EQ(lines.size(), 3u) << report;
        EXPECT_EQ(lines[0], "a.pak: Installed");
        if (!c.restart) {
            EXPECT_EQ(lines[1], ": Invalid or overlong DLC path") << report;
            EXPECT_EQ(m->dlc_failed, 1);
        }
        EXPECT_STREQ(m->dlc_last_path, "/dlc/c.pak");
        std::free(m->dlc_report);
    }
}

TEST(PrepWorker, FinishedRebuildAsksForARelaunch) {
    LauncherHostJobs jobs{};
    jobs.rebuild = build_ok;
    jobs.relaunch_after_build = 1;
    jobs.no_sidecar_files = 1;
    const std::string image = image_file(make_image_with_crc(kGameImageCrc32));
    auto m = model_with(&jobs, image.c_str());
    launcher_model_start_build(m.get(), 1, "", "Building game…");
    ASSERT_TRUE(finish(m.get()));
    EXPECT_EQ(m->action, kActionRelaunch);
    EXPECT_STREQ(m->prep_status, "Build complete — restarting…");
    EXPECT_EQ(std::string(m->built_image_path), image + ".built");
    EXPECT_EQ(m->media_ready, 1);
}

// A job of another model is left alone by this model's poll.
TEST(PrepWorker, PollOfAnotherModelLeavesTheJob) {
    LauncherHostJobs jobs{};
    jobs.rebuild = build_ok;
    jobs.no_sidecar_files = 1;
    auto a = model_with(&jobs, image_file(make_image_with_crc(kGameImageCrc32)).c_str());
    auto b = model_with(&jobs);
    launcher_model_start_build(a.get(), 1, "", "");
    b->prep_busy = 1;
    for (int i = 0; i < 50; ++i) launcher_model_poll_prepare_disc(b.get());
    EXPECT_EQ(b->prep_busy, 1);
    b->prep_busy = 0;
    ASSERT_TRUE(finish(a.get()));
    EXPECT_STREQ(a->prep_status, "Build complete.");
}

// ---- BIOS and sidecars, each in a working folder of its own ----

int bios_check(const char* bios, BiosCheckResult* r) {
    if (!*bios) {
        r->valid = 1;
        return 1;
    }
    if (std::strstr(bios, "retail")) {
        r->valid = 1;
        r->needs_generate = 1;
        return 1;
    }
    r->valid = 1;
    return 1;
}

int bios_prepare_fails(const char*, char* error, int size, PrepProgressFn, PrepJob*) {
    std::snprintf(error, size_t(size), "The toolchain is missing.");
    return 0;
}

class Sidecars : public testing::Test {
protected:
    void SetUp() override { dir_ = test_make_temp_dir("sidecars"); }
    std::string dir_;
};

TEST_F(Sidecars, NoBiosNeedRemovesOnlyTheLaunchersOwnBiosFile) {
    const std::string image = image_file(make_image_with_crc(kGameImageCrc32));
    auto m = model_with(nullptr, image.c_str());
    EXPECT_EQ(m->bios_ok, 1);
    EXPECT_EQ(launcher_model_bios_blocks_play(m.get()), 0);

    // A file in the launcher's form (a path that exists) is removed; anything else stays.
    ASSERT_TRUE(test_write_file(dir_ + "/bios.cfg", image + "\n"));
    lm_write_sidecar_in_dir(dir_.c_str(), "bios.cfg", "");
    EXPECT_NE(access((dir_ + "/bios.cfg").c_str(), F_OK), 0) << "the launcher's own file goes";
    ASSERT_TRUE(test_write_file(dir_ + "/bios.cfg", "region = us\n"));
    lm_write_sidecar_in_dir(dir_.c_str(), "bios.cfg", nullptr);
    EXPECT_EQ(test_read_file(dir_ + "/bios.cfg"), "region = us\n") << "someone else's file stays";

    lm_write_sidecar_in_dir(dir_.c_str(), "rom.cfg", m->rom_path);
    EXPECT_EQ(test_read_file(dir_ + "/rom.cfg"), image + "\n");
    // A total path over 1099 characters is skipped, never cut.
    const std::string deep = dir_ + "/" + std::string(1100 - dir_.size() - 1 - 8, 'd');
    ASSERT_EQ((deep + "/rom.cfg").size(), 1100u);
    lm_write_sidecar_in_dir(deep.c_str(), "rom.cfg", "x");
    EXPECT_NE(access((deep + "/rom.cfg").c_str(), F_OK), 0);
}

TEST_F(Sidecars, ThreeDiscSetWithOnlyTheSecondLocated) {
    const std::string disc2 = image_file("disc two", "disc2.cue");
    static const DiscSlot discs[] = {{1, 0, "Disc 1", nullptr}, {2, 0, "Disc 2", nullptr}, {3, 0, "Disc 3", nullptr}, {}};
    LauncherHostDesc d = identity_desc();
    d.console_name = "SEGA SATURN";
    d.discs = discs;
    auto m = make_model(d, "");
    ASSERT_EQ(m->disc_count, 3);
    std::snprintf(m->disc_paths[1], sizeof m->disc_paths[1], "%s", disc2.c_str());
    std::snprintf(m->rom_path, sizeof m->rom_path, "%s", disc2.c_str());
    EXPECT_EQ(lm_sidecar_disc_text(m.get()), "\n" + disc2 + "\n");
    lm_write_sidecar_in_dir(dir_.c_str(), "disc.cfg", lm_sidecar_disc_text(m.get()).c_str());
    EXPECT_EQ(test_read_file(dir_ + "/disc.cfg"), "\n" + disc2 + "\n\n");

    // No disc located: the media path alone.
    m->disc_paths[1][0] = '\0';
    EXPECT_EQ(lm_sidecar_disc_text(m.get()), disc2);
}

TEST_F(Sidecars, BiosChoiceSymlinkRetailAndRollback) {
    ScopedCwd cwd(dir_);
    const std::string bios = image_file("bios", "scph.bin");
    const std::string link = dir_ + "/link.bin";
    ASSERT_EQ(symlink(bios.c_str(), link.c_str()), 0);
    const std::string retail = image_file("retail", "retail.bin");
    LauncherHostJobs jobs{};
    jobs.bios_generate_supported = 1;
    jobs.bios_prepare = bios_prepare_fails;
    jobs.no_sidecar_files = 1;
    LauncherHostDesc d = identity_desc();
    d.bios_required = 1;
    d.bios_check_simple = bios_check;
    d.jobs = &jobs;
    auto m = make_model(d, image_file(make_image_with_crc(kGameImageCrc32)).c_str());

    launcher_model_request_bios_path(m.get(), bios.c_str());
    EXPECT_STREQ(m->bios_path, bios.c_str());
    EXPECT_EQ(m->bios_ok, 1);
    std::strcpy(m->bios_status, "unchanged");
    launcher_model_request_bios_path(m.get(), link.c_str());
    EXPECT_STREQ(m->bios_status, "unchanged") << "the same file through a link changes nothing";

    // Outside the wizard a BIOS that needs a build is only offered for confirmation.
    launcher_model_request_bios_path(m.get(), retail.c_str());
    EXPECT_STREQ(m->bios_path, bios.c_str());
    EXPECT_EQ(m->bios_confirm_switch, 1);
    EXPECT_STREQ(m->bios_pending_generate_path, retail.c_str());

    // Inside it the BIOS is swapped at once; a failed build puts the old one back.
    m->bios_confirm_switch = 0;
    m->setup_wizard_open = 1;
    launcher_model_request_bios_path(m.get(), retail.c_str());
    EXPECT_STREQ(m->bios_path, retail.c_str());
    EXPECT_EQ(m->bios_rollback_pending, 1);
    lm_bios_kick_generate(m.get());
    ASSERT_EQ(m->prep_busy, 1);
    ASSERT_TRUE(finish(m.get()));
    EXPECT_STREQ(m->prep_error, "The toolchain is missing.");
    EXPECT_STREQ(m->bios_path, bios.c_str());
    EXPECT_EQ(m->bios_rollback_pending, 0);
}

// ---- Views and discs ----

std::vector<int> s_netplay_calls;
void note_netplay_view(int open) { s_netplay_calls.push_back(open); }

TEST(LauncherViews, NetplayViewsAndTheLobbyBrowser) {
    static const VantorLauncherCNetplayCallbacks np{};
    LauncherHostDesc d = identity_desc();
    d.netplay = &np;
    d.netplay_enabled = 1;
    d.on_netplay_view = note_netplay_view;
    auto m = make_model(d, "");
    s_netplay_calls.clear();
    launcher_model_set_view(m.get(), kViewLobbyBrowser);
    m->lobby_browser_opened = 1;
    launcher_model_set_view(m.get(), kViewSettings);
    EXPECT_EQ(m->lobby_browser_opened, 0);
    launcher_model_set_view(m.get(), kViewNetplayMode);
    launcher_model_set_view(m.get(), kViewLobbyRoom);
    launcher_model_set_view(m.get(), kViewDashboard);
    EXPECT_EQ(s_netplay_calls, (std::vector<int>{1, 0}));
    launcher_model_set_view(m.get(), kViewCustomContent);
    EXPECT_EQ(m->view, kViewDashboard) << "no importer, no custom-content page";

    // A linked session whose back end is not connected drops the server lobby it pointed at.
    static int connected = 1;
    static VantorLauncherCNetplayCallbacks linked{};
    linked.connected = [](void*) { return connected; };
    static const LinkProvider link{nullptr, [](void*) { return 1; }, nullptr};
    LauncherHostDesc ld = d;
    ld.netplay = &linked;
    ld.link_provider = &link;
    auto l = make_model(ld, "");
    std::snprintf(l->join_code, sizeof l->join_code, "ABCD");
    l->lobby_selected = 2;
    launcher_model_set_view(l.get(), kViewLobbyBrowser);
    EXPECT_STREQ(l->join_code, "ABCD");
    EXPECT_EQ(l->lobby_selected, 2);
    connected = 0;
    launcher_model_set_view(l.get(), kViewLobbyBrowser);
    EXPECT_STREQ(l->join_code, "");
    EXPECT_EQ(l->lobby_selected, -1);

    // The Genesis host: no netplay, nothing is told.
    auto g = make_model(identity_desc(), "");
    s_netplay_calls.clear();
    launcher_model_set_view(g.get(), kViewNetplayMode);
    EXPECT_EQ(g->view, kViewNetplayMode);
    EXPECT_TRUE(s_netplay_calls.empty());
}

int sbi_pair(const char* image, const char*, char* out, int size, char*, int) {
    std::snprintf(out, size_t(size), "%s+sbi", image);
    return 1;
}

TEST(LauncherViews, DiscsOfASet) {
    const std::string one = image_file("one", "d1.cue"), two = image_file("two", "d2.cue");
    static DiscSlot discs[3];
    discs[0] = {0, 0, "Disc 1", nullptr};
    discs[1] = {0, 0, "Disc 2", nullptr};
    discs[2] = {};
    discs[0].default_path = one.c_str();
    discs[1].default_path = two.c_str();
    LauncherHostDesc d = identity_desc();
    d.console_name = "SEGA SATURN";
    d.discs = discs;
    auto m = make_model(d, one.c_str());
    EXPECT_EQ(launcher_model_discs_ready_count(m.get()), 2);
    launcher_model_select_disc(m.get(), 1);
    EXPECT_EQ(m->active_disc, 1);
    EXPECT_STREQ(m->rom_path, two.c_str());
    EXPECT_EQ(m->settings.last_disc, 2) << "numbers of 0 count by position";

    // An SBI file pairs with the disc through the host's matcher; without one it is explained.
    launcher_model_set_disc_path(m.get(), 1, "/x/disc.SBI");
    EXPECT_STREQ(m->prep_error, "Select a supported disc first, then select its matching SBI file.");
    m->host.sbi_matcher = sbi_pair;
    launcher_model_set_disc_path(m.get(), 1, "/x/disc.sbi");
    EXPECT_EQ(std::string(m->disc_paths[1]), two + "+sbi");
    EXPECT_EQ(std::string(m->rom_path), two + "+sbi") << "the active disc is adopted again";
    EXPECT_EQ(launcher_model_discs_ready_count(m.get()), 1);

    // A path that does not fit is refused, never cut.
    launcher_model_set_disc_path(m.get(), 0, std::string(1100, 'p').c_str());
    EXPECT_STREQ(m->prep_error, "The game image path is too long.");
    EXPECT_STREQ(m->disc_paths[0], "");

    // A start entry tied to another disc is deselected; one of the new disc, or a plain one, stays.
    struct Case {
        int kind, disc, to;
        bool enabled;
        int selected;
    } cases[] = {
        {1, 2, 0, true, -1}, {1, 1, 0, true, 0}, {2, 2, 0, true, 0}, {1, 0, 0, true, 0}, {1, 2, 0, false, 0},
    };
    for (const Case& c : cases) {
        m->active_disc = 1;
        m->start_entries_enabled = c.enabled;
        m->start_entry_count = 1;
        m->start_entries[0].kind = c.kind;
        m->start_entries[0].disc = c.disc;
        m->start_entry_selected = 0;
        launcher_model_select_disc(m.get(), c.to);
        EXPECT_EQ(m->start_entry_selected, c.selected) << "kind " << c.kind << " disc " << c.disc;
    }

    // Without discs selecting does nothing.
    auto g = make_model(identity_desc(), "");
    launcher_model_select_disc(g.get(), 0);
    EXPECT_EQ(g->active_disc, -1);
}

// The disc selector's form adopts the disc even when it is already the active one; under
// rom_fixed only the fixed image is taken, and with deferred adoption the path waits for the
// preparation job (refused when too long, untouched while a job runs).
TEST(LauncherViews, TheDiscSelectorsFormAdoptsDirectly) {
    const std::string one = image_file("one", "s1.cue"), two = image_file("two", "s2.cue");
    const std::string long_path = "/" + std::string(1100, 'p');
    static DiscSlot discs[4];
    discs[0] = {1, 0, "Disc 1", nullptr};
    discs[1] = {2, 0, "Disc 2", nullptr};
    discs[2] = {3, 0, "Disc 3", nullptr};
    discs[3] = {};
    discs[0].default_path = one.c_str();
    discs[1].default_path = two.c_str();
    discs[2].default_path = long_path.c_str();
    LauncherHostDesc d = identity_desc();
    d.console_name = "SEGA SATURN";
    d.discs = discs;
    auto m = make_model(d, one.c_str());
    ASSERT_EQ(m->active_disc, 0);

    launcher_model_set_rom(m.get(), "");
    launcher_model_select_disc(m.get(), 0);
    EXPECT_STREQ(m->rom_path, "") << "the first form ignores the active disc";
    launcher_model_select_disc(m.get(), 0, true);
    EXPECT_STREQ(m->rom_path, one.c_str()) << "the selector's form adopts it again";

    m->host.rom_fixed = 1;
    launcher_model_select_disc(m.get(), 1, true);
    EXPECT_EQ(m->active_disc, 1) << "the disc is made active before the image check";
    EXPECT_STREQ(m->rom_path, one.c_str()) << "another image is refused under rom_fixed";
    launcher_model_select_disc(m.get(), 0, true);
    EXPECT_STREQ(m->rom_path, one.c_str());
    m->host.rom_fixed = 0;

    struct Case {
        const char* what;
        int disc;
        uint8_t busy;
        uint8_t pending;
        std::string pending_path, error;
    } cases[] = {
        {"queued for the preparation", 1, 0, 1, two, ""},
        {"untouched while a job runs", 0, 1, 0, "", ""},
        {"too long to queue", 2, 0, 0, "", "The game image path is too long."},
    };
    m->defer_rom_adoption = 1;
    for (const Case& c : cases) {
        m->pending_rom = 0;
        m->pending_rom_path[0] = m->prep_error[0] = '\0';
        m->prep_busy = c.busy;
        launcher_model_select_disc(m.get(), c.disc, true);
        EXPECT_EQ(m->active_disc, c.disc) << c.what;
        EXPECT_EQ(m->pending_rom, c.pending) << c.what;
        EXPECT_EQ(m->pending_rom_path, c.pending_path) << c.what;
        EXPECT_EQ(m->prep_error, c.error) << c.what;
        EXPECT_STREQ(m->rom_path, one.c_str()) << c.what << ": nothing adopted yet";
    }
    m->prep_busy = 0;
}

}  // namespace

namespace {

int prepare_copy(const char* in, char* out, int out_size, char*, int) {
    std::snprintf(out, size_t(out_size), "%s", in);
    return 1;
}

TEST(LauncherMedia, DiscWaitingForTheKeyIsPreparedOnceTheKeyIsSet) {
    static char key_path[256] = "";
    LauncherHostJobs jobs{};
    jobs.prepare_media = prepare_copy;
    jobs.no_sidecar_files = 1;
    LauncherHostDesc d = identity_desc();
    d.needs_system_key = 1;
    d.system_key_path = key_path;
    d.jobs = &jobs;
    auto m = make_model(d, "");
    const std::string disc = image_file(make_image_with_crc(kGameImageCrc32), "disc.iso");
    launcher_model_start_prepare_disc(m.get(), disc.c_str());
    EXPECT_EQ(m->prep_busy, 0);
    EXPECT_STREQ(m->pending_system_media_path, disc.c_str()) << "it waits for the key";
    launcher_model_set_system_media_key_path(m.get());
    EXPECT_EQ(m->system_key_ready, 0);
    EXPECT_EQ(m->prep_busy, 0);
    std::snprintf(key_path, sizeof key_path, "/keys/common.key");
    launcher_model_set_system_media_key_path(m.get());
    EXPECT_EQ(m->system_key_ready, 1);
    ASSERT_TRUE(finish(m.get()));
    EXPECT_STREQ(m->pending_system_media_path, "");
    EXPECT_STREQ(m->rom_path, disc.c_str());
    EXPECT_STREQ(m->prep_status, "Disc ready.");
}

}  // namespace

namespace {

int import_resource_fake(void*, const char*, const char*, const char* resource, const char*, const char* game,
                         VantorModReport report, void* context, char* error, int size) {
    report(context, 0.5f, "Copying");
    if (std::strcmp(resource, "bad") == 0) {
        std::snprintf(error, size_t(size), "The file is not a texture pack.");
        return 0;
    }
    return game && *game;
}

TEST(PrepWorker, ModResourceImportIsAQueuedStart) {
    static VantorLauncherCModProvider mods{};
    mods.import_resource = import_resource_fake;
    LauncherHostDesc d = identity_desc();
    d.mod_provider = &mods;
    auto none = make_model(d, "");
    launcher_model_start_resource_import(none.get(), "pkg", "feat", "tex", "/x/a.zip", "");
    EXPECT_EQ(none->prep_busy, 0);
    EXPECT_STREQ(none->mod_status, "Select your game image before importing content.");

    const std::string image = image_file(make_image_with_crc(kGameImageCrc32));
    auto m = make_model(d, image.c_str());
    launcher_model_start_resource_import(m.get(), "pkg", std::string(96, 'f').c_str(), "tex", "/x/a.zip", image.c_str());
    EXPECT_STREQ(m->mod_status, "The selected resource path is too long or invalid.");
    EXPECT_EQ(m->prep_busy, 0);
    struct Case {
        const char* resource;
        const char* message;
    } cases[] = {{"tex", "Content imported. Changes apply on PLAY."}, {"bad", "The file is not a texture pack."}};
    for (const Case& c : cases) {
        launcher_model_start_resource_import(m.get(), "pkg", "feat", c.resource, "/x/a.zip", image.c_str());
        ASSERT_EQ(m->prep_busy, 1);
        EXPECT_STREQ(m->prep_title, "Importing game content");
        launcher_model_start_queued_prepare(m.get());
        ASSERT_TRUE(finish(m.get()));
        EXPECT_STREQ(m->notice, c.message) << c.resource;
        EXPECT_STREQ(m->prep_title, "");
    }
}

}  // namespace
