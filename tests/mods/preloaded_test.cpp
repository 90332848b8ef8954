// The preloaded catalog: its settings.ini sections, its manifests and its table layered in front of
// another provider.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <thread>

#include "mods/package.h"
#include "mods/preloaded_catalog.h"
#include "mods/preloaded_state.h"
#include "mods/vmod_sha256.h"
#include "settings/app_config.h"
#include "tests/mods/fake_provider.h"
#include "tests/support/test_support.h"

namespace {

constexpr char kHash[] = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
constexpr char kOtherHash[] = "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";

std::string manifest(const std::string& id, const std::string& version, const std::string& body = "",
                     const std::string& head = "format_version = 1\n") {
    return head + "id = \"" + id + "\"\nversion = \"" + version + "\"\nname = \"" + id +
           " pack\"\nauthor = \"Ann\"\n\n[[target]]\ngame_id = \"KTB\"\nrom_sha256 = \"" + kHash + "\"\n\n" + body;
}

const std::string kSpeed =
    "[[feature]]\nid = \"fx\"\nname = \"Effects\"\n\n"
    "[[option]]\nfeature = \"fx\"\nid = \"speed\"\nlabel = \"Speed\"\ntype = \"integer\"\nmin = 0\nmax = 10\n"
    "step = 5\ndefault = 5\n";

class PreloadedCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        genesis_preloaded_mod_reset();
        app_config_defaults();
        app_config_input_defaults();
        dir_ = test_make_temp_dir("preloaded");
        g_preloaded_manifest_folder = dir_;
        settings_ = dir_ + "/settings.ini";
    }
    void TearDown() override {
        genesis_preloaded_mod_reset();
        g_preloaded_manifest_folder.clear();
    }
    bool add(const std::string& name, const std::string& text) {
        test_write_file(dir_ + "/" + name, text);
        return genesis_preloaded_mod_manifest(name.c_str(), "KTB");
    }
    std::string section_text() const {
        const std::string all = test_read_file(settings_);
        const size_t at = all.find("[mods.preloaded/");
        return at == std::string::npos ? std::string() : all.substr(at);
    }
    // The catalog over a base of three packages with one feature each.
    const VantorLauncherCModProvider* layered() {
        base_.package_count = [] { return 3; };
        base_.package_get = [](int i, VantorLauncherCModPackage* out) {
            if (i < 0 || i > 2) return 0;
            std::snprintf(out->id, sizeof out->id, "base%d", i);
            return 1;
        };
        base_.features = [] { return 3; };
        base_.feature_get = [](int i, VantorLauncherCModFeature* out) {
            std::snprintf(out->id, sizeof out->id, "bf%d", i);
            return i >= 0 && i < 3 ? 1 : 0;
        };
        base_.enable = [](const char*, const char*, int) { return 1; };
        base_.last_error = [] { return "base error"; };
        base_.catalog_count = [] { return 1; };
        base_.catalog_get = [](int i, VantorLauncherCModDiagnostic* out) {
            std::snprintf(out->message, sizeof out->message, "base failure %d", i);
            return 1;
        };
        base_.package_extension = ".genmod";
        base_table_ = base_.table();
        return genesis_preloaded_mod_provider(&base_table_);
    }
    std::string dir_, settings_;
    FakeProvider base_;
    VantorLauncherCModProvider base_table_{};
};

TEST_F(PreloadedCatalog, DormantWithoutPackagesOrFailure) {
    test_write_file(settings_, "[mods.preloaded/x/y]\nk = v\n");
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    VantorLauncherCModProvider base{};
    EXPECT_EQ(genesis_preloaded_mod_provider(&base), &base);
}

TEST_F(PreloadedCatalog, UnclaimedSectionsRoundTripByteForByte) {
    const std::string kept = "[mods.preloaded/x/y]\nk = \"a\\\"b\"\nlist = a;b # c\n\n";
    test_write_file(settings_, "[video]\nwindow_scale = 3\n" + kept);
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    for (int save = 0; save < 2; ++save) {
        ASSERT_EQ(app_config_save(settings_.c_str()), 1);
        EXPECT_EQ(section_text(), kept) << "save " << save;
    }
    genesis_preloaded_mod_reset();
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    ASSERT_EQ(app_config_save(settings_.c_str()), 1);
    EXPECT_EQ(section_text(), kept) << "after the next start";
}

TEST_F(PreloadedCatalog, KeptSectionAndKeyCapsAreNoted) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "[mods.preloaded/s" + std::to_string(1000 + i) + "]\nk = v\n";
    text += "[mods.preloaded/s1000]\n";
    for (int i = 0; i < 70; ++i) text += "key" + std::to_string(100 + i) + " = " + std::to_string(i) + "\n";
    test_write_file(settings_, text);
    testing::internal::CaptureStderr();
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(genesis_preloaded_mod_kept_section_count(), 256);
    EXPECT_NE(err.find("first 256 unclaimed mod sections"), std::string::npos) << err;
    EXPECT_NE(err.find("[mods.preloaded/s1000] keeps only its first 64 keys"), std::string::npos) << err;
    // In place the file keeps all its lines; what the catalog kept shows in a file written anew.
    ASSERT_EQ(app_config_save(settings_.c_str()), 1);
    EXPECT_EQ(test_read_file(settings_), text);
    ASSERT_EQ(std::remove(settings_.c_str()), 0);
    ASSERT_EQ(app_config_save(settings_.c_str()), 1);
    const std::string out = section_text();
    EXPECT_NE(out.find("[mods.preloaded/s1255]"), std::string::npos);
    EXPECT_EQ(out.find("[mods.preloaded/s1256]"), std::string::npos);
    EXPECT_NE(out.find("key162 = 62\n"), std::string::npos);  // "k" sorts after every "key..."
    EXPECT_EQ(out.find("key163 = 63\n"), std::string::npos);
}

// A settings.ini that exists but cannot be read is never replaced: its sections were not seen.
TEST_F(PreloadedCatalog, UnreadableSettingsAreNotReplaced) {
    ASSERT_EQ(::mkfifo(settings_.c_str(), 0644), 0);
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    EXPECT_EQ(app_config_save(settings_.c_str()), 0);
    struct stat st{};
    ASSERT_EQ(::stat(settings_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(PreloadedCatalog, OwnPackagesInFrontOfTheBase) {
    ASSERT_TRUE(add("a.toml", manifest("alpha", "1.0", kSpeed)));
    ASSERT_TRUE(add("b.toml", manifest("beta", "2.0", "[[feature]]\nid = \"g\"\nname = \"G\"\ndefault_enabled = true\n")));
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    const VantorLauncherCModProvider* p = layered();
    ASSERT_NE(p, &base_table_);
    EXPECT_EQ(p->package_count(p->user_data), 5);
    VantorLauncherCModPackage pkg{};
    ASSERT_EQ(p->package_get(p->user_data, 1, &pkg), 1);
    EXPECT_STREQ(pkg.id, "beta");
    EXPECT_STREQ(pkg.author, "Ann");
    EXPECT_EQ(pkg.enabled, 1);
    pkg = {};
    ASSERT_EQ(p->package_get(p->user_data, 3, &pkg), 1);
    EXPECT_STREQ(pkg.id, "base1");
    EXPECT_EQ(p->package_get(p->user_data, -1, &pkg), 0);
    EXPECT_EQ(p->features(p->user_data), 5);
    VantorLauncherCModFeature f{};
    ASSERT_EQ(p->feature_get(p->user_data, 1, &f), 1);
    EXPECT_STREQ(f.id, "g");
    EXPECT_STREQ(f.status, "Enabled at next game start");
    f = {};
    ASSERT_EQ(p->feature_get(p->user_data, 2, &f), 1);
    EXPECT_STREQ(f.id, "bf0");
    EXPECT_EQ(p->enable(p->user_data, "base2", "bf2", 1), 1);
    EXPECT_EQ(p->enable(p->user_data, "alpha", "nope", 1), 0);
    EXPECT_STREQ(p->last_error(p->user_data), "base error");
    EXPECT_EQ(p->catalog_count(p->user_data), 1) << "no failure of its own";
    EXPECT_STREQ(p->package_extension, ".genmod");
    EXPECT_EQ(base_.calls, (std::vector<std::string>{"package_count()", "package_get(0)", "package_get(1)",
                                                     "package_get(2)", "package_count()", "package_get(1)",
                                                     "features()", "feature_get(0)", "enable(base2,bf2,1)",
                                                     "last_error()", "catalog_count()"}));
}

TEST_F(PreloadedCatalog, AnIdTheBaseListsIsDroppedAndReported) {
    ASSERT_TRUE(add("a.toml", manifest("base1", "1.0", kSpeed)));
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    const VantorLauncherCModProvider* p = layered();
    EXPECT_EQ(p->package_count(p->user_data), 3);
    ASSERT_EQ(p->catalog_count(p->user_data), 2);
    VantorLauncherCModDiagnostic d{};
    ASSERT_EQ(p->catalog_get(p->user_data, 0, &d), 1);
    EXPECT_EQ(d.severity, 2);
    EXPECT_STREQ(d.resource, "Bundled mods");
    EXPECT_STREQ(d.message, "This package id is already used by another mod source.");
    d = {};
    ASSERT_EQ(p->catalog_get(p->user_data, 1, &d), 1);
    EXPECT_STREQ(d.message, "base failure 0");
}

TEST_F(PreloadedCatalog, SavedChoicesAndTheirRefusals) {
    ASSERT_TRUE(add("a.toml", manifest("alpha", "1.0", kSpeed + "[[feature]]\nid = \"gx\"\nname = \"Gx\"\n")));
    test_write_file(settings_, "[mods.preloaded/alpha/fx]\nenabled = yes\n[mods.preloaded/alpha/gx]\nenabled = 1\n");
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    const VantorLauncherCModProvider* p = layered();
    VantorLauncherCModFeature f{};
    ASSERT_EQ(p->feature_get(p->user_data, 0, &f), 1);
    EXPECT_EQ(f.enabled, 0);
    EXPECT_EQ(f.status_is_warning, 1);
    EXPECT_STREQ(f.status, "The saved mod choice is unavailable. Choose an option again.");
    ASSERT_EQ(p->diagnostics(p->user_data, "alpha", "fx"), 1);
    VantorLauncherCModDiagnostic d{};
    ASSERT_EQ(p->diagnostic_get(p->user_data, "alpha", "fx", 0, &d), 1);
    EXPECT_STREQ(d.resource, "Effects");
    EXPECT_STREQ(d.related_feature, "fx");

    // A known image outside the targets marks each enabled feature.
    genesis_preloaded_mod_set_image("KTB", kOtherHash);
    f = {};
    ASSERT_EQ(p->feature_get(p->user_data, 1, &f), 1);
    EXPECT_STREQ(f.status, "This mod does not match the selected cartridge.");
    genesis_preloaded_mod_set_image("KTB", kHash);
    f = {};
    ASSERT_EQ(p->feature_get(p->user_data, 1, &f), 1);
    EXPECT_STREQ(f.status, "Enabled at next game start");

    // A refused edit explains itself; the next good one clears the note and the error.
    EXPECT_EQ(p->set_option(p->user_data, "alpha", "fx", "speed", "3"), 0);
    EXPECT_STREQ(p->last_error(p->user_data), "Choose a value offered by this mod.");
    EXPECT_EQ(p->set_option(p->user_data, "alpha", "fx", "speed", "10"), 1);
    EXPECT_STREQ(p->last_error(p->user_data), "base error");
    ASSERT_EQ(p->enable(p->user_data, "alpha", "fx", 1), 1);
    EXPECT_EQ(p->diagnostics(p->user_data, "alpha", "fx"), 0);
    VantorLauncherCModOption o{};
    ASSERT_EQ(p->option_get(p->user_data, "alpha", "fx", 0, &o), 1);
    EXPECT_STREQ(o.value, "10");
    EXPECT_EQ(o.kind, 2);
    EXPECT_EQ(o.step, 5);
    ASSERT_EQ(app_config_save(settings_.c_str()), 1);
    // The changed feature's lines in place (the refused switch replaced, the option after it); the
    // unchanged feature as it was.
    EXPECT_EQ(section_text(), "[mods.preloaded/alpha/fx]\nenabled = 1\nspeed = \"10\"\n"
                              "[mods.preloaded/alpha/gx]\nenabled = 1\n");
}

// Saved option values go through the file's own string rules: a literal string is a value, anything
// after the closing quote makes the value unreadable (the feature unavailable) and the line is kept
// as written until the user chooses again; then the feature's lines are written whole.
TEST_F(PreloadedCatalog, SavedValuesAreDecodedStrictly) {
    const struct {
        std::string line;
        bool readable;
        const char* value;
    } cases[] = {
        {"speed = \"10\"", true, "10"},
        {"speed = '10'", true, "10"},
        {"speed = \"1\\u0030\" # set by hand", true, "10"},
        {"speed = \"10\"\xC3\xA9", false, "5"},
        {"speed = \"10\" junk", false, "5"},
        {"speed = \"1\xC0\xB0\"", false, "5"},
        {"speed = \"10", false, "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        genesis_preloaded_mod_reset();
        ASSERT_TRUE(add("a.toml", manifest("alpha", "1.0", kSpeed)));
        const std::string file = "[mods.preloaded/alpha/fx]\nenabled = 1\n" + c.line + "\n";
        test_write_file(settings_, file);
        genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
        const VantorLauncherCModProvider* p = layered();
        VantorLauncherCModOption o{};
        ASSERT_EQ(p->option_get(p->user_data, "alpha", "fx", 0, &o), 1);
        EXPECT_STREQ(o.value, c.value);
        VantorLauncherCModFeature f{};
        ASSERT_EQ(p->feature_get(p->user_data, 0, &f), 1);
        EXPECT_EQ(f.enabled, c.readable ? 1 : 0);
        ASSERT_EQ(app_config_save(settings_.c_str()), 1);
        EXPECT_EQ(test_read_file(settings_), file) << "nothing chosen, nothing written";
        if (c.readable) continue;
        ASSERT_EQ(p->set_option(p->user_data, "alpha", "fx", "speed", "0"), 1);
        ASSERT_EQ(p->enable(p->user_data, "alpha", "fx", 1), 1);
        ASSERT_EQ(app_config_save(settings_.c_str()), 1);
        EXPECT_EQ(test_read_file(settings_), "[mods.preloaded/alpha/fx]\nenabled = 1\nspeed = \"0\"\n");
    }
}

// settings.ini is read by the settings module's line rules: a byte order mark before the first
// section, a note after a header and after a value.
TEST_F(PreloadedCatalog, SettingsLineRules) {
    ASSERT_TRUE(add("a.toml", manifest("alpha", "1.0", kSpeed)));
    test_write_file(settings_, "\xEF\xBB\xBF[mods.preloaded/alpha/fx] ; by hand\nenabled = 1\nspeed = '10' # fast\n");
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    const VantorLauncherCModProvider* p = layered();
    VantorLauncherCModFeature f{};
    ASSERT_EQ(p->feature_get(p->user_data, 0, &f), 1);
    EXPECT_EQ(f.enabled, 1);
    VantorLauncherCModOption o{};
    ASSERT_EQ(p->option_get(p->user_data, "alpha", "fx", 0, &o), 1);
    EXPECT_STREQ(o.value, "10");
}

TEST_F(PreloadedCatalog, LegacySettingsMigrateOnce) {
    const std::string migration =
        "[[legacy_settings]]\nfeature = \"fx\"\nfile = \"old.ini\"\nsection = \"fx\"\nenabled_key = \"on\"\n"
        "option_keys = { speed = \"rate\" }\n";
    ASSERT_TRUE(add("a.toml", manifest("alpha", "1.0", kSpeed + migration)));
    test_write_file(dir_ + "/old.ini", "[fx]\non = true\nrate = 10\n");
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    EXPECT_EQ(section_text(), "[mods.preloaded/alpha/fx]\nenabled = 1\nspeed = \"10\"\n\n") << "saved at once";
    EXPECT_EQ(test_read_file(dir_ + "/old.ini"), "[fx]\non = true\nrate = 10\n") << "the legacy file stays";

    // Next start: settings.ini has the choice, the legacy file is not read again.
    test_write_file(dir_ + "/old.ini", "[fx]\non = false\n");
    genesis_preloaded_mod_reset();
    g_preloaded_manifest_folder = dir_;
    ASSERT_TRUE(genesis_preloaded_mod_manifest("a.toml", "KTB"));
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    const VantorLauncherCModProvider* p = layered();
    VantorLauncherCModFeature f{};
    ASSERT_EQ(p->feature_get(p->user_data, 0, &f), 1);
    EXPECT_EQ(f.enabled, 1);
}

TEST_F(PreloadedCatalog, AFailedMigrationSaveIsReported) {
    ASSERT_TRUE(add("a.toml", manifest("alpha", "1.0",
                                       kSpeed + "[[legacy_settings]]\nfeature = \"fx\"\nfile = \"old.ini\"\n"
                                                "section = \"fx\"\n")));
    // The legacy file is read, but a folder stands where settings.ini would be written.
    test_write_file(dir_ + "/old.ini", "[fx]\nenabled = 1\n");
    ASSERT_EQ(::mkdir(settings_.c_str(), 0755), 0);
    genesis_preloaded_mod_initialize(settings_.c_str(), "KTB");
    const VantorLauncherCModProvider* p = layered();
    ASSERT_EQ(p->catalog_count(p->user_data), 2);
    VantorLauncherCModDiagnostic d{};
    ASSERT_EQ(p->catalog_get(p->user_data, 0, &d), 1);
    EXPECT_STREQ(d.message, "Your previous mod choice could not be saved. It will be tried again next time.");
}

TEST(PreloadedRules, ValidValue) {
    Preloaded::Option integer;
    integer.type = "integer";
    integer.min = 0;
    integer.max = 10;
    integer.step = 5;
    Preloaded::Option boolean;
    boolean.type = "boolean";
    Preloaded::Option choice;
    choice.type = "choice";
    choice.choices = {{"fast", "Fast"}, {"", "None"}};
    Preloaded::Option wide;
    wide.type = "integer";
    wide.min = INT64_MIN;
    wide.max = INT64_MAX;
    wide.step = 3;
    const struct {
        const Preloaded::Option* option;
        std::string text;
        bool valid;
    } cases[] = {
        {&integer, "5", true},           {&integer, "0", true},         {&integer, "10", true},
        {&integer, "3", false},          {&integer, "15", false},       {&integer, "", false},
        {&integer, "-5", false},         {&integer, "5 ", false},       {&integer, "+5", false},
        {&integer, "99999999999999999999", false},                      {&wide, "9223372036854775806", false},
        {&wide, "9223372036854775807", true},                          {&wide, "-9223372036854775808", true},
        {&boolean, "true", true},        {&boolean, "0", true},         {&boolean, "yes", false},
        {&choice, "fast", true},         {&choice, "slow", false},      {&choice, "", true},
        {&choice, std::string(256, 'a'), false},                        {&boolean, "tr\x01ue", false},
        {&choice, "fa\x7fst", false},    {&choice, "fast\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Preloaded::valid_value(*c.option, c.text), c.valid) << c.text;
    Preloaded::Option text;
    text.type = "text";
    EXPECT_FALSE(Preloaded::valid_value(text, "anything"));
}

TEST(PreloadedRules, Newer) {
    const struct {
        const char *a, *b;
        bool newer;
    } cases[] = {
        {"1.10", "1.9", true},          {"1.9", "1.10", false},        {"1.2.3", "1.2.3-beta", true},
        {"1.2.3-beta", "1.2.3", false}, {"1.2.3.4", "1.2.3", true},    {"1.2.3", "1.2.3.4", false},
        {"1.2", "1.2.0", false},        {"1.2.3-rc", "1.2.3-beta", true},
        {"1.9999999999999999999999999", "1.9999999999999999999999998", false},
        {"2.0", "1.9999999999999999999999999", true},
    };
    for (const auto& c : cases) EXPECT_EQ(VantorMod::newer(c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

// Each manifest below breaks one rule and is refused whole.
TEST_F(PreloadedCatalog, ManifestRefusals) {
    const std::string opt = "[[feature]]\nid = \"fx\"\nname = \"Effects\"\n\n[[option]]\nfeature = \"fx\"\nlabel = \"L\"\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"format 2", manifest("p", "1", "", "format_version = 2\n")},
        {"no format", manifest("p", "1", "", "")},
        {"format as text", manifest("p", "1", "", "format_version = \"1\"\n")},
        {"resolver", manifest("p", "1", "", "format_version = 1\nresolver = \"script\"\n")},
        {"bad id", manifest("p/q", "1")},
        {"empty version", manifest("p", "")},
        {"long version", manifest("p", std::string(65, '1'))},
        {"syntax", manifest("p", "1", "[[feature]\n")},
        {"bad escape", manifest("p", "1", "[[feature]]\nid = \"fx\"\nname = \"a\\qb\"\n")},
        {"other game", "format_version = 1\nid = \"p\"\nversion = \"1\"\nname = \"n\"\n[[target]]\ngame_id = \"XYZ\"\n"
                       "rom_sha256 = \"" + std::string(kHash) + "\"\n"},
        {"upper-case hash", "format_version = 1\nid = \"p\"\nversion = \"1\"\nname = \"n\"\n[[target]]\ngame_id = "
                            "\"KTB\"\nrom_sha256 = \"" + std::string(64, 'A') + "\"\n"},
        {"target not a table", manifest("p", "1", "", "format_version = 1\ntarget = 3\n")},
        {"duplicate feature", manifest("p", "1", "[[feature]]\nid = \"f\"\nname = \"F\"\n[[feature]]\nid = \"f\"\nname = \"G\"\n")},
        {"feature without name", manifest("p", "1", "[[feature]]\nid = \"f\"\n")},
        {"option enabled", manifest("p", "1", opt + "id = \"enabled\"\ntype = \"boolean\"\n")},
        {"option of no feature", manifest("p", "1", "[[feature]]\nid = \"fx\"\nname = \"E\"\n[[option]]\n"
                                                    "feature = \"zz\"\nlabel = \"L\"\nid = \"o\"\ntype = \"boolean\"\n")},
        {"step 0", manifest("p", "1", opt + "id = \"o\"\ntype = \"integer\"\nstep = 0\n")},
        {"min above max", manifest("p", "1", opt + "id = \"o\"\ntype = \"integer\"\nmin = 5\nmax = 1\n")},
        {"integer default as text", manifest("p", "1", opt + "id = \"o\"\ntype = \"integer\"\ndefault = \"1\"\n")},
        {"choice default missing", manifest("p", "1", opt + "id = \"o\"\ntype = \"choice\"\ndefault = \"z\"\n"
                                                                  "[[option.choice]]\nvalue = \"a\"\nlabel = \"A\"\n")},
        {"repeated choice", manifest("p", "1", opt + "id = \"o\"\ntype = \"choice\"\ndefault = \"a\"\n"
                                                     "[[option.choice]]\nvalue = \"a\"\nlabel = \"A\"\n"
                                                     "[[option.choice]]\nvalue = \"a\"\nlabel = \"B\"\n")},
        {"unknown type", manifest("p", "1", opt + "id = \"o\"\ntype = \"text\"\n")},
        {"legacy ../", manifest("p", "1", opt + "id = \"o\"\ntype = \"boolean\"\n[[legacy_settings]]\nfeature = \"fx\"\n"
                                                "file = \"../settings.ini\"\n")},
        {"legacy unknown key", manifest("p", "1", opt + "id = \"o\"\ntype = \"boolean\"\n[[legacy_settings]]\n"
                                                        "feature = \"fx\"\nfile = \"a.ini\"\noption_keys = { x = \"y\" }\n")},
    };
    for (const auto& c : cases) EXPECT_FALSE(add("m.toml", c.text)) << c.what;
    EXPECT_FALSE(add("empty.toml", ""));
    EXPECT_FALSE(genesis_preloaded_mod_manifest("missing.toml", "KTB"));
    test_write_file(dir_ + "/big.toml", manifest("p", "1") + "# " + std::string(1 << 20, 'x') + "\n");
    EXPECT_FALSE(genesis_preloaded_mod_manifest("big.toml", "KTB"));
    VantorLauncherCModProvider base{};
    EXPECT_EQ(genesis_preloaded_mod_provider(&base), &base) << "nothing entered the catalog";

    EXPECT_TRUE(add("ok.toml", manifest("p", "1", opt + "id = \"o\"\ntype = \"boolean\"\n[[legacy_settings]]\n"
                                                       "feature = \"fx\"\nfile = \"a.ini\"\noption_keys = { o = \"y\" }\n")));
}

// Text that toml++ 3.3 would meet with an unchecked assumption (undefined behaviour in release
// builds) is refused before it is parsed, with a line naming the file and the reason.
TEST_F(PreloadedCatalog, ManifestsThatWouldTripTheParserAreRefusedWithTheirReason) {
    const struct {
        std::string text;
        std::string why;
    } cases[] = {
        {manifest("p", "1", "note = \"x\"\xC3\xA9\n"), "unexpected text after a value on line 11"},
        {manifest("p", "1", "note = 1\xCE\xB1\n"), "unexpected text after a value on line 11"},
        {"[+t]\n", "a key expected on line 1"},
        {"[[ok]]\n[[\xC3\xA9]]\n", "a key expected on line 2"},
        {"a = {+b = 1}\n", "a key expected on line 1"},
        {"a.\xC3\xA9 = 1\n", "a key expected on line 1"},
        {"a = [1,\n  2 \xC3\xA9]\n", "an array that does not close on line 2"},
        {"a = \"open\nb = 1\n", "a string that does not close on line 1"},
        {"a = '''\nnever closed\n", "a string that does not close on line 3"},
        {"a = " + std::string(100, '[') + "1" + std::string(100, ']') + "\n", "values nested too deeply on line 1"},
        {"a = 1 2\n", "unexpected text after a value on line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(add("m.toml", c.text));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[mods] preloaded manifest m.toml refused: " + c.why + "\n");
        std::string why;
        EXPECT_FALSE(genesis_preloaded_mod_manifest_text(c.text, "KTB", &why));
        EXPECT_EQ(why, c.why);
    }
    // The parser's own refusals and the package rules say so too.
    std::string why;
    EXPECT_FALSE(genesis_preloaded_mod_manifest_text("a = 1\na = 2\n", "KTB", &why));
    EXPECT_NE(why.find("on line 2"), std::string::npos) << why;
    EXPECT_FALSE(genesis_preloaded_mod_manifest_text(manifest("p", ""), "KTB", &why));
    EXPECT_EQ(why, "not a package manifest of this game");
    VantorLauncherCModProvider base{};
    EXPECT_EQ(genesis_preloaded_mod_provider(&base), &base) << "nothing entered the catalog";
    // Text in strings and comments, quoted keys and every value form still read.
    EXPECT_TRUE(add("ok.toml", "\xEF\xBB\xBF# caf\xC3\xA9\n" +
                                   manifest("p", "1", "[[feature]]\nid = \"fx\"\nname = \"Caf\xC3\xA9 \\u00e9\"\n"
                                                      "\"quoted\" = '''\nmulti\xC3\xA9'''''\n"
                                                      "when = 1979-05-27 07:32:00Z\nlist = [\n  1, # one\n  2.5e3,\n]\n"
                                                      "t = { a = -inf, \"b c\" = [true, false] }\n")));
}

TEST_F(PreloadedCatalog, TheNewerVersionOfAPackageWins) {
    for (const char* first : {"1.2", "1.10"}) {
        genesis_preloaded_mod_reset();
        g_preloaded_manifest_folder = dir_;
        const std::string second = std::string(first) == "1.2" ? "1.10" : "1.2";
        ASSERT_TRUE(add("a.toml", manifest("p", first, kSpeed)));
        ASSERT_TRUE(add("b.toml", manifest("p", second, kSpeed)));
        const VantorLauncherCModProvider* t = layered();
        ASSERT_EQ(t->package_count(t->user_data), 4);
        VantorLauncherCModPackage pkg{};
        ASSERT_EQ(t->package_get(t->user_data, 0, &pkg), 1);
        EXPECT_STREQ(pkg.version, "1.10") << "read first: " << first;
    }
}

std::string hex_of(const std::string& bytes) {
    uint8_t d[32];
    vmod_sha256_bytes(bytes.data(), bytes.size(), d);
    return VantorMod::sha256_hex(d);
}

TEST_F(PreloadedCatalog, VerifiedImageHook) {
    std::string image(1 << 20, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
    test_write_file(dir_ + "/rom.bin", image);
    test_write_file(dir_ + "/huge.bin", std::string(9 << 20, 'x'));
    test_write_file(dir_ + "/empty.bin", "");
    EXPECT_EQ(preloaded_verified_rom_changed((dir_ + "/rom.bin").c_str()), 1);
    EXPECT_EQ(genesis_preloaded_mod_image_hash(), hex_of(image));
    ASSERT_EQ(::mkfifo((dir_ + "/fifo.bin").c_str(), 0644), 0);  // never waited on
    for (const std::string& p : {dir_ + "/huge.bin", dir_ + "/empty.bin", dir_ + "/none.bin", dir_ + "/fifo.bin", dir_}) {
        preloaded_verified_rom_changed((dir_ + "/rom.bin").c_str());
        EXPECT_EQ(preloaded_verified_rom_changed(p.c_str()), 1);
        EXPECT_EQ(genesis_preloaded_mod_image_hash(), "") << p;
    }
    preloaded_verified_rom_changed((dir_ + "/rom.bin").c_str());
    EXPECT_EQ(preloaded_verified_rom_changed(nullptr), 1);
    EXPECT_EQ(genesis_preloaded_mod_image_hash(), "");
}

}  // namespace
