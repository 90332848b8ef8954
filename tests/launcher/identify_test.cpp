// Adopting a game image: digests, verdicts and their texts, the host's notification and the
// path and size limits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "launcher/digest.h"
#include "launcher/model_ops.h"
#include "tests/launcher/image_fixture.h"
#include "tests/support/digest_vectors.h"

namespace {

std::string hex(const uint8_t* d, int n) {
    char out[65];
    lm_hex_text(d, n, out);
    return out;
}

TEST(LauncherDigests, Sha256AndSha1OfTheVectors) {
    for (const DigestVector& v : digest_vectors()) {
        uint8_t d256[32], d1[20];
        vantorui_sha256_compute(v.text.data(), v.text.size(), d256);
        vantorui_sha1_compute(v.text.data(), v.text.size(), d1);
        EXPECT_EQ(hex(d256, 32), v.sha256) << v.text.size();
        EXPECT_EQ(hex(d1, 20), v.sha1) << v.text.size();
        // Fed in pieces across block edges, the streaming SHA-1 agrees.
        for (size_t piece : {size_t{1}, size_t{55}, size_t{64}, size_t{100}}) {
            LauncherSha1 s;
            lm_sha1_init(&s);
            for (size_t at = 0; at < v.text.size(); at += piece)
                lm_sha1_update(&s, v.text.data() + at, std::min(piece, v.text.size() - at));
            lm_sha1_final(&s, d1);
            EXPECT_EQ(hex(d1, 20), v.sha1) << v.text.size() << " in pieces of " << piece;
        }
    }
}

TEST(LauncherIdentify, TheBundledCartridgeIsVerified) {
    std::string rom = test_binary_path("cartridge/gridholt.bin");
    auto m = make_model(identity_desc());
    launcher_model_set_rom(m.get(), rom.c_str());
    EXPECT_EQ(m->rom_state, kVerdictVerified);
    EXPECT_EQ(m->crc_text, crc_hex(kGameImageCrc32));
    EXPECT_STREQ(m->size_text, "1.00 MB (8 Mbit)");
    EXPECT_STREQ(m->rom_message, "");
    EXPECT_STREQ(m->rom_name, "gridholt.bin");
    EXPECT_EQ(rom_changed_calls(), std::vector<std::string>{rom});
    EXPECT_EQ(launcher_model_can_launch(m.get()), 1);
    // Its digests are those of the whole file.
    std::string bytes = test_read_file(rom);
    uint8_t d[32];
    vantorui_sha256_compute(bytes.data(), bytes.size(), d);
    EXPECT_EQ(m->sha256_text, hex(d, 32));
    vantorui_sha1_compute(bytes.data(), bytes.size(), d);
    EXPECT_EQ(m->sha1_text, hex(d, 20));
}

TEST(LauncherIdentify, VerdictTable) {
    const std::string good = make_image_with_crc(kGameImageCrc32);
    std::string changed = good;
    changed[100] ^= 1;
    const std::string no_dump =
        "This file matches no known dump: it may be another revision or region, a hack, a translation or a bad "
        "dump. Gridholt needs the ROM it was built from (CRC32 " +
        crc_hex(kGameImageCrc32) + ").";
    auto archive = [](const char* kind) {
        return std::string("This is a ") + kind +
               " archive, not a ROM. Extract it first, then select the ROM file that was inside.";
    };
    struct Case {
        const char* what;
        std::string bytes;  // written to a file unless missing
        bool missing;
        int verdict;
        std::string message;
        const char* size_text;
    } cases[] = {
        {"right image", good, false, kVerdictVerified, "", "1.00 MB (8 Mbit)"},
        {"one byte changed", changed, false, kVerdictNotRecognized, no_dump, "1.00 MB (8 Mbit)"},
        {"copier header kept on the Genesis", std::string(512, '\0') + good, false, kVerdictNotRecognized, no_dump,
         "1.00 MB (8 Mbit)"},
        {"ZIP", std::string("PK\x03\x04", 4) + std::string(60, 'z'), false, kVerdictArchive, archive("ZIP"), nullptr},
        {"ZIP end record", std::string("PK\x05\x06", 4) + std::string(20, 'z'), false, kVerdictArchive,
         archive("ZIP"), nullptr},
        {"7-Zip", std::string("7z\xBC\xAF\x27\x1C", 6) + "xx", false, kVerdictArchive, archive("7-Zip"), nullptr},
        {"RAR", std::string("Rar!\x1A\x07\x00", 7), false, kVerdictArchive, archive("RAR"), nullptr},
        {"gzip", std::string("\x1F\x8B\x08", 3), false, kVerdictArchive, archive("gzip"), nullptr},
        {"PK alone", "PK", false, kVerdictNotRecognized, no_dump, nullptr},
        {"empty", "", false, kVerdictUnreadable, "This file is empty.", "--"},
        {"missing", "", true, kVerdictUnreadable, "This file could not be read.", "--"},
        {"above 8 MiB", std::string((8u << 20) + 1, 'x'), false, kVerdictUnreadable,
         "This file is too large to be the game's ROM.", "--"},
    };
    for (const Case& c : cases) {
        std::string path = c.missing ? test_make_temp_dir("gone") + "/none.bin" : image_file(c.bytes);
        auto m = make_model(identity_desc());
        launcher_model_set_rom(m.get(), path.c_str());
        EXPECT_EQ(m->rom_state, c.verdict) << c.what;
        EXPECT_EQ(m->rom_message, c.message) << c.what;
        if (c.size_text) {
            EXPECT_STREQ(m->size_text, c.size_text) << c.what;
        }
        EXPECT_EQ(rom_changed_calls(), std::vector<std::string>{c.verdict == kVerdictVerified ? path : "(null)"})
            << c.what;
        EXPECT_EQ(launcher_model_can_launch(m.get()), c.verdict == kVerdictVerified ? 1 : 0) << c.what;
        EXPECT_STREQ(m->rom_path, path.c_str()) << "the path is kept to offer another choice: " << c.what;
    }
}

// A pick that is a FIFO, a folder or a device is refused at once: identifying it, reading it whole
// or importing it never waits for a writer, and nothing is written.
TEST(LauncherIdentify, PicksThatAreNoFileAreRefusedWithoutWaiting) {
    const std::string dir = test_make_temp_dir("picks");
    const std::string fifo = dir + "/pipe.bin";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        auto m = make_model(identity_desc());
        launcher_model_set_rom(m.get(), path.c_str());
        EXPECT_EQ(m->rom_state, kVerdictUnreadable);
        EXPECT_STREQ(m->rom_message, "This file could not be read.");
        EXPECT_EQ(launcher_model_can_launch(m.get()), 0);
        uint8_t* bytes = nullptr;
        size_t size = 0;
        EXPECT_FALSE(lm_read_whole_file(path.c_str(), &bytes, &size));
        EXPECT_EQ(bytes, nullptr);
        EXPECT_FALSE(lm_import_file_atomic(path.c_str(), (dir + "/imported.sav").c_str()));
        EXPECT_TRUE(test_read_file(dir + "/imported.sav").empty());
    }
}

TEST(LauncherIdentify, HeadersOfOtherProfiles) {
    // An iNES image is identified without its 16-byte header.
    std::string body(40960, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = char(i * 7);
    std::string ines = std::string("NES\x1A", 4) + std::string(12, '\0') + body;
    ASSERT_EQ(ines.size(), 40976u);
    LauncherHostDesc d = identity_desc();
    d.console_name = "NINTENDO ENTERTAINMENT SYSTEM";
    d.expected_crc32 = test_crc32(body);
    auto m = make_model(d);
    launcher_model_set_rom(m.get(), image_file(ines, "game.nes").c_str());
    EXPECT_EQ(m->rom_state, kVerdictVerified);
    EXPECT_EQ(m->crc_text, crc_hex(test_crc32(body)));

    // A copier header is dropped on profiles other than the Genesis.
    d = identity_desc();
    d.console_name = "SUPER NINTENDO";
    auto snes = make_model(d);
    launcher_model_set_rom(snes.get(), image_file(std::string(512, '\xEE') + make_image_with_crc(kGameImageCrc32)).c_str());
    EXPECT_EQ(snes->rom_state, kVerdictVerified);
}

TEST(LauncherIdentify, SbiFileWithoutAnImageSetsOnlyItsMessage) {
    auto m = make_model(identity_desc());
    launcher_model_set_rom(m.get(), "/discs/Game.SBI");
    EXPECT_STREQ(m->prep_error, "Select a supported disc first, then select its matching SBI file.");
    EXPECT_EQ(m->rom_loaded, 0);
    EXPECT_STREQ(m->rom_path, "");
    EXPECT_TRUE(rom_changed_calls().empty());
}

TEST(LauncherIdentify, OverlongPathsAreRefusedUnread) {
    std::string dir = test_make_temp_dir("long");
    for (int limit : {1023, 599}) {
        LauncherHostDesc d = identity_desc();
        d.rom_path_limit = limit == 1023 ? 0 : limit;
        auto m = make_model(d);
        ASSERT_EQ(m->host.rom_path_limit, limit);
        std::string path = dir + "/" + std::string(size_t(limit) - dir.size(), 'a');  // limit + 1 characters
        ASSERT_EQ(path.size(), size_t(limit) + 1);
        launcher_model_set_rom(m.get(), path.c_str());
        EXPECT_EQ(m->rom_state, kVerdictUnreadable);
        EXPECT_STREQ(m->rom_message, "The game image path is too long.");
        EXPECT_STREQ(m->rom_path, "") << "never cut";
        EXPECT_EQ(launcher_model_can_launch(m.get()), 0);
        // Deferred adoption refuses it the same way.
        m->defer_rom_adoption = 1;
        launcher_model_set_rom(m.get(), path.c_str());
        EXPECT_STREQ(m->prep_error, "The game image path is too long.");
        EXPECT_EQ(m->pending_rom, 0);
    }
}

TEST(LauncherIdentify, HostRefusingTheVerifiedImage) {
    std::string path = image_file(make_image_with_crc(kGameImageCrc32));
    auto m = make_model(identity_desc());
    g_rom_changed_answer = 0;
    launcher_model_set_rom(m.get(), path.c_str());
    EXPECT_EQ(m->rom_state, kVerdictUnreadable);
    EXPECT_STREQ(m->rom_message, "The selected file could not be read again.");
    EXPECT_EQ(rom_changed_calls(), (std::vector<std::string>{path, "(null)"}));
}

TEST(LauncherIdentify, KnownImagesAndDigestLists) {
    const std::string bytes = make_image_with_crc(0x12345678);
    const std::string path = image_file(bytes);
    uint8_t sha256[32];
    vantorui_sha256_compute(bytes.data(), bytes.size(), sha256);
    const std::string crc = crc_hex(0x12345678);
    char other_sha256[32] = {};
    const char* sha256_list[] = {other_sha256};

    // An accepted later match replaces an unaccepted first one.
    const std::string sha_text = hex(sha256, 32);
    KnownImage images[] = {
        {"Gridholt (Beta)", nullptr, nullptr, crc.c_str(), 0, "Betas crash."},
        {"Gridholt (USA)", sha_text.c_str(), nullptr, crc.c_str(), 1, nullptr},
    };
    LauncherHostDesc d = genesis_desc();
    d.known_images = images;
    d.known_image_count = 2;
    auto m = make_model(d);
    launcher_model_set_rom(m.get(), path.c_str());
    EXPECT_EQ(m->rom_state, kVerdictVerified);
    EXPECT_STREQ(m->identified_as, "Gridholt (USA)");

    // Only the unaccepted one: wrong, with its note and the requirement naming the accepted image.
    KnownImage beta_only[] = {images[0], {"Gridholt (USA)", "ab", nullptr, nullptr, 1, nullptr}};
    d.known_images = beta_only;
    auto w = make_model(d);
    launcher_model_set_rom(w.get(), path.c_str());
    EXPECT_EQ(w->rom_state, kVerdictWrong);
    EXPECT_STREQ(w->rom_message,
                 "This is Gridholt (Beta). Gridholt needs Gridholt (USA) (SHA-256 ab). Betas crash.");

    // A met CRC with an unmet SHA-256 list is no verdict 1.
    LauncherHostDesc e = genesis_desc();
    e.expected_crc32 = 0x12345678;
    e.expected_crc32_set = 1;
    e.expected_sha256_list = sha256_list;
    e.expected_sha256_count = 1;
    auto u = make_model(e);
    launcher_model_set_rom(u.get(), path.c_str());
    EXPECT_EQ(u->crc_match, 1);
    EXPECT_EQ(u->sha256_match, 0);
    EXPECT_EQ(u->rom_state, kVerdictNotRecognized);
    EXPECT_EQ(launcher_model_can_launch(u.get()), 0);
    const char* sha_ok[] = {reinterpret_cast<const char*>(sha256)};
    e.expected_sha256_list = sha_ok;
    auto ok = make_model(e);
    launcher_model_set_rom(ok.get(), path.c_str());
    EXPECT_EQ(ok->rom_state, kVerdictVerified);

    // Nothing expected and nothing accepted listed: not verified, and nothing can verify it.
    auto n = make_model(genesis_desc());
    launcher_model_set_rom(n.get(), path.c_str());
    EXPECT_EQ(n->rom_state, kVerdictNotVerified);
    EXPECT_EQ(launcher_model_can_launch(n.get()), 1);
}

// A host reader: its message replaces the plain one, and its buffer is released.
int g_freed = 0;
int fake_read(void*, const char* path, unsigned char** data, uint64_t* size, char* message) {
    if (std::strstr(path, "bad")) {
        std::snprintf(message, 1024, "The archive member is damaged.");
        return 0;
    }
    static std::string image = make_image_with_crc(kGameImageCrc32);
    *data = reinterpret_cast<unsigned char*>(image.data());
    *size = image.size();
    return 1;
}
void fake_free(void*, unsigned char*) { ++g_freed; }

TEST(LauncherIdentify, HostReader) {
    LauncherHostDesc d = identity_desc();
    d.read_image = fake_read;
    d.free_image = fake_free;
    auto m = make_model(d);
    g_freed = 0;
    launcher_model_set_rom(m.get(), "/virtual/good.bin");
    EXPECT_EQ(m->rom_state, kVerdictVerified);
    EXPECT_EQ(g_freed, 1);
    launcher_model_set_rom(m.get(), "/virtual/bad.bin");
    EXPECT_EQ(m->rom_state, kVerdictUnreadable);
    EXPECT_STREQ(m->rom_message, "The archive member is damaged.");
    EXPECT_STREQ(m->size_text, "--");
}

TEST(LauncherIdentify, PathKeyAndStem) {
    char key[512], stem[128];
    EXPECT_EQ(lm_path_key("C:\\Games\\Disc 1.cue", key), 15);
    EXPECT_STREQ(key, "C:/Games/Disc 1");
    lm_path_key("/roms/.hidden", key);
    EXPECT_STREQ(key, "/roms/.hidden");
    EXPECT_EQ(lm_path_key(std::string(512, 'a').c_str(), key), 0);
    lm_path_stem("/roms/Game.Disc2.CUE", stem);
    EXPECT_STREQ(stem, "game.disc2");
}

}  // namespace
