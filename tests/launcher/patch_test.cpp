// ROM patches (IPS, IPS32, BPS) and the patched-ROM cache, the file import with its backup, and the
// password record.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "tests/launcher/image_fixture.h"

namespace {

// Writes the low `n` bytes of `v`, highest first, as IPS stores its numbers: be(0x200, 3) gives 00
// 02 00. `n` may be at most 4, since a larger shift would exceed the width of `v`.
std::string be(uint32_t v, int n) {
    std::string s;
    for (int i = n - 1; i >= 0; --i) s += char(v >> (8 * i));
    return s;
}

// `ok` is kept apart from `bytes` because an empty string alone could not tell a refusal from an
// empty result.
struct Applied {
    bool ok;
    std::string bytes;
};

// Runs the patcher and copies its result into a string before freeing the buffer, which belongs to
// the caller. `out` starts as null, so the free is harmless when nothing was allocated.
Applied ips(const std::string& src, const std::string& patch) {
    uint8_t* out = nullptr;
    size_t n = 0;
    bool ok = ips_apply(reinterpret_cast<const uint8_t*>(src.data()), src.size(),
                        reinterpret_cast<const uint8_t*>(patch.data()), patch.size(), &out, &n);
    Applied a{ok, ok ? std::string(reinterpret_cast<char*>(out), n) : ""};
    std::free(out);
    return a;
}

TEST(LauncherIps, RecordsRunsAndEnds) {
    const std::string mib(1u << 20, '\x11');
    // A record is a 3-byte offset, a 2-byte size and the data. This one starts exactly at the end
    // of the 1048576-byte source, so its 4 bytes grow the image to 1048580.
    Applied grown = ips(mib, "PATCH" + be(1u << 20, 3) + be(4, 2) + "WXYZ" + "EOF");
    ASSERT_TRUE(grown.ok);
    EXPECT_EQ(grown.bytes.size(), 1048580u);
    EXPECT_EQ(grown.bytes.substr(1u << 20), "WXYZ");

    // A size of 0 marks a run: a 2-byte count and one value byte follow. Sixteen FF bytes from
    // offset 8 leave 8 zeros before and 40 after, 64 in all.
    Applied run = ips(std::string(64, '\0'), "PATCH" + be(8, 3) + be(0, 2) + be(16, 2) + "\xFF" + "EOF");
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.bytes, std::string(8, '\0') + std::string(16, '\xFF') + std::string(40, '\0'));

    // The source ends at 2 and the record starts at 4, so bytes 2 and 3 belong to neither. The
    // expected string needs its explicit length of 5, or it would stop at the first zero.
    Applied gap = ips("ab", "PATCH" + be(4, 3) + be(1, 2) + "z" + "EOF");
    ASSERT_TRUE(gap.ok);
    EXPECT_EQ(gap.bytes, std::string("ab\0\0z", 5)) << "bytes between the end and a record are zeroed";

    // The IPS32 form differs in its header, its 4-byte offsets and its longer end marker "EEOF";
    // sizes keep 2 bytes.
    Applied ips32 = ips("abcd", "IPS32" + be(1, 4) + be(2, 2) + "XY" + "EEOF");
    ASSERT_TRUE(ips32.ok);
    EXPECT_EQ(ips32.bytes, "aXYd");

    struct Refused {
        const char* what;
        std::string patch;
    } refused[] = {
        {"cut data", "PATCH" + be(0, 3) + be(4, 2) + "WX"},
        {"cut size", "PATCH" + be(0, 3) + "\x00"},
        {"cut run", "PATCH" + be(0, 3) + be(0, 2) + be(16, 2)},
        {"no header", "PITCH" + be(0, 3) + be(1, 2) + "z" + "EOF"},
        {"short", "PATC"},
        {"past 128 MiB", "IPS32" + be(128u << 20, 4) + be(1, 2) + "z" + "EEOF"},
    };
    // All are applied to the 1 MiB source, for which four times the source is only 4 MiB. The
    // allowance for large sources therefore cannot rescue the record at 128 MiB.
    for (const Refused& r : refused) EXPECT_FALSE(ips(mib, r.patch).ok) << r.what;
    // Missing its end marker but ending on a record boundary: accepted.
    Applied open_end = ips("abcd", "PATCH" + be(0, 3) + be(1, 2) + "Z");
    ASSERT_TRUE(open_end.ok);
    EXPECT_EQ(open_end.bytes, "Zbcd");
    // Up to four times a large source is allowed past 128 MiB.
    EXPECT_TRUE(ips(std::string(40u << 20, '\0'), "IPS32" + be(150u << 20, 4) + be(1, 2) + "z" + "EEOF").ok);
}

// ---- BPS ----

std::string varint(uint64_t v) {
    // The BPS number format: seven bits a byte, lowest first, with the top bit set on the last
    // byte. Taking one off after each continued byte gives every value a single encoding. 127
    // becomes FF; 128 writes 00, leaves 1, drops to 0 and ends with 80.
    std::string s;
    for (;;) {
        uint8_t x = v & 0x7f;
        v >>= 7;
        if (v == 0) return s + char(0x80 | x);
        s += char(x);
        --v;
    }
}

std::string le32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

uint32_t crc(const std::string& s) { return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size()))); }

// The command sits in the low two bits and the length, less one, above them, so `length` must be
// at least 1. action(1, 3) is (2 << 2) | 1 = 9, written as the byte 89.
std::string action(int cmd, uint64_t length) { return varint(((length - 1) << 2) | uint64_t(cmd)); }

// Builds a whole patch: magic, both sizes, an empty metadata block, the actions, then the
// checksums of source, target and patch. The last covers everything before it, so it is added at
// the end. The actions are not compared with `target`, which lets the tests build contradictory
// patches whose own checksum is right.
std::string bps(const std::string& src, const std::string& target, const std::string& actions) {
    std::string p = "BPS1" + varint(src.size()) + varint(target.size()) + varint(0) + actions + le32(crc(src)) +
                    le32(crc(target));
    return p + le32(crc(p));
}

// Same buffer handling as `ips`: the result is copied, then freed, and a refusal gives empty
// bytes.
Applied apply_bps(const std::string& src, const std::string& patch) {
    uint8_t* out = nullptr;
    size_t n = 0;
    bool ok = bps_apply(reinterpret_cast<const uint8_t*>(src.data()), src.size(),
                        reinterpret_cast<const uint8_t*>(patch.data()), patch.size(), &out, &n);
    Applied a{ok, ok ? std::string(reinterpret_cast<char*>(out), n) : ""};
    std::free(out);
    return a;
}

TEST(LauncherBps, EveryActionAndTheChecks) {
    const std::string src = "ABCDEFGH", target = "ABCDxyzEFGHHHHH";
    // Command 0 copies source bytes 0 to 3, 1 inserts "xyz", 2 copies "EFGH" from source offset 4,
    // and 3 copies from the output at offset 10. That is the last H, with 11 bytes written so far,
    // so the copy reads the bytes it has just produced and repeats H four times. Offsets carry
    // their sign in the low bit, hence the shift by one.
    const std::string actions = action(0, 4) + action(1, 3) + "xyz" + action(2, 4) + varint(4 << 1) +
                                action(3, 4) + varint(10 << 1);
    Applied a = apply_bps(src, bps(src, target, actions));
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.bytes, target);

    std::string damaged = bps(src, target, actions);
    // Bytes 0 to 3 are the magic and 4 and 5 the two sizes, so this flips a bit in the metadata
    // size. The patch checksum was computed before the change.
    damaged[6] ^= 1;
    EXPECT_FALSE(apply_bps(src, damaged).ok) << "patch checksum";
    EXPECT_FALSE(apply_bps("ABCDEFGX", bps(src, target, actions)).ok) << "source checksum";
    // The false target has the same 15 characters in length, so the sizes agree and only the
    // target checksum is left to object.
    EXPECT_FALSE(apply_bps(src, bps(src, "ABCDxyzEFGHHHHI", actions)).ok) << "target checksum";
    // Offset 6 plus 4 bytes reaches 10, past the 8-byte source.
    EXPECT_FALSE(apply_bps(src, bps(src, target, action(2, 4) + varint(6 << 1))).ok) << "copy past the source";
    // With this as the first action the output is still empty, so even offset 0 has nothing to
    // copy.
    EXPECT_FALSE(apply_bps(src, bps(src, target, action(3, 4) + varint(0))).ok) << "copy of unwritten bytes";
}

// ---- Preparing the patched image ----

struct PatchHost {
    std::string image = make_image_with_crc(kGameImageCrc32);
    std::string dir = test_make_temp_dir("patch");
    // Built from `dir`, so it must be declared after it. The host description takes a pointer into
    // this string, so the PatchHost has to stay in place while its model is used.
    std::string cache = dir + "/cache";
    std::unique_ptr<LauncherModel> m;
    // The ROM is written before the model is made, because the model is given its path; the patch
    // is then chosen in the settings. The cache folder is left for the caller to create. The
    // returned model belongs to this PatchHost.
    LauncherModel* with_patch(const std::string& patch) {
        LauncherHostDesc d = identity_desc();
        d.patch_supported = 1;
        d.patch_cache_dir = cache.c_str();
        std::string rom = dir + "/Gridholt.md";
        test_write_file(rom, image);
        m = make_model(d, rom.c_str());
        test_write_file(dir + "/fix.patch", patch);
        m->settings.patch_enabled = 1;
        std::snprintf(m->settings.patch_path, sizeof m->settings.patch_path, "%s/fix.patch", dir.c_str());
        return m.get();
    }
};

TEST(LauncherPatchPrepare, IpsAndBpsIntoTheCache) {
    PatchHost h;
    // Preparing a patch does not create this folder: without it the write fails, as the last case
    // in Refusals shows.
    mkdir(h.cache.c_str(), 0755);
    const std::string patch = "PATCH" + be(0x200, 3) + be(2, 2) + "OK" + "EOF";
    LauncherModel* m = h.with_patch(patch);
    ASSERT_EQ(launcher_model_prepare_rom_patch(m), 1) << m->patch_message;
    EXPECT_STREQ(m->patch_message, "Patch prepared (not checksum-verified).");
    std::string expected = h.image;
    expected.replace(0x200, 2, "OK");
    EXPECT_EQ(test_read_file(launcher_model_effective_rom_path(m)), expected);
    std::string name = launcher_model_effective_rom_path(m);
    // A cached file's name starts with the 40 hex digits of the source image's SHA-1, directly
    // inside the cache folder.
    EXPECT_EQ(name.substr(0, h.cache.size() + 1 + 40), h.cache + "/" + m->sha1_text);
    EXPECT_EQ(name.substr(name.size() - 3), ".md");
    // The play settings mix two sources: the path stays that of the user's own ROM, while the
    // CRC-32 and SHA-1 describe the patched bytes.
    EXPECT_STREQ(m->settings.play_path, m->rom_path);
    char want_crc[9];
    std::snprintf(want_crc, sizeof want_crc, "%08x", crc(expected));
    EXPECT_STREQ(m->settings.play_crc32, want_crc);
    EXPECT_STREQ(m->settings.play_sha1, m->patched_sha1);

    // A BPS patch carries checksums: it says it was verified.
    PatchHost b;
    mkdir(b.cache.c_str(), 0755);
    std::string target = b.image + "TAIL";
    // The first action copies the entire source, the second adds the four literal bytes of "TAIL",
    // so the target is longer than the source.
    LauncherModel* bm = b.with_patch(bps(b.image, target, action(0, b.image.size()) + action(1, 4) + "TAIL"));
    ASSERT_EQ(launcher_model_prepare_rom_patch(bm), 1) << bm->patch_message;
    EXPECT_STREQ(bm->patch_message, "Patch prepared and checksum-verified.");
    EXPECT_EQ(test_read_file(launcher_model_effective_rom_path(bm)), target);
}

TEST(LauncherPatchPrepare, Refusals) {
    struct Case {
        const char* what;
        // Run after the model is set up and before the patch is prepared, to break one condition.
        // It is null where the patch data itself is at fault.
        std::function<void(PatchHost&, LauncherModel*)> spoil;
        std::string patch;
        const char* message;
    } cases[] = {
        {"wrong source", nullptr, bps("other", "x", action(1, 1) + "x"),
         "Patch rejected: wrong source, invalid data, or checksum failure."},
        {"cut IPS", nullptr, "PATCH" + be(0, 3) + be(9, 2) + "ab",
         "Patch rejected: wrong source, invalid data, or checksum failure."},
        {"other release", [](PatchHost&, LauncherModel* m) { m->host.patch_expected_sha1 = "0123"; },
         "PATCH" + be(0, 3) + be(1, 2) + "z" + "EOF", "This executable was built for a different patch release."},
        {"unverified source", [](PatchHost&, LauncherModel* m) { m->rom_state = kVerdictNotRecognized; },
         "PATCH" "EOF", "The source ROM must verify before applying a patch."},
        {"no cache folder", [](PatchHost&, LauncherModel* m) { m->host.patch_cache_dir = ""; }, "PATCH" "EOF",
         "Patch file or cache directory is unavailable."},
        {"missing patch", [](PatchHost& h, LauncherModel*) { unlink((h.dir + "/fix.patch").c_str()); }, "PATCH" "EOF",
         "Could not read the source ROM or patch file."},
        {"cache folder missing", [](PatchHost& h, LauncherModel*) { rmdir(h.cache.c_str()); }, "PATCH" "EOF",
         "Could not write the patched-ROM cache."},
    };
    for (const Case& c : cases) {
        PatchHost h;
        mkdir(h.cache.c_str(), 0755);
        LauncherModel* m = h.with_patch(c.patch);
        // A made-up result of an earlier run, there to show that a refusal leaves the effective
        // path alone.
        std::strcpy(m->effective_rom_path, "/earlier/cache.md");
        // Calling an empty std::function throws, so the cases without a spoiler must skip it.
        if (c.spoil) c.spoil(h, m);
        EXPECT_EQ(launcher_model_prepare_rom_patch(m), 0) << c.what;
        EXPECT_STREQ(m->patch_message, c.message) << c.what;
        EXPECT_STREQ(m->effective_rom_path, "/earlier/cache.md") << c.what;
    }
    // Patches off: the image itself is played.
    PatchHost off;
    // No cache folder is made here: with patches off, preparing succeeds without one. The stale
    // effective path must give way to the ROM's own path.
    LauncherModel* m = off.with_patch("PATCH" "EOF");
    m->settings.patch_enabled = 0;
    std::strcpy(m->effective_rom_path, "/earlier/cache.md");
    EXPECT_EQ(launcher_model_prepare_rom_patch(m), 1);
    EXPECT_STREQ(launcher_model_effective_rom_path(m), m->rom_path);
    EXPECT_STREQ(m->settings.play_path, m->rom_path);
}

// ---- File import ----

TEST(LauncherImport, BackupTemporaryAndFolders) {
    std::string dir = test_make_temp_dir("import");
    std::string src = dir + "/new.srm", dst = dir + "/saves/deep/game.srm";
    test_write_file(src, "NEW");
    ASSERT_TRUE(lm_import_file_atomic(src.c_str(), dst.c_str())) << "folders are made";
    EXPECT_EQ(test_read_file(dst), "NEW");

    test_write_file(dst, "OLD");
    // Plants a file under the temporary name that the import itself uses beside the destination.
    test_write_file(dst + ".import.tmp", "left by a crash");
    test_write_file(src, "NEWER");
    ASSERT_TRUE(lm_import_file_atomic(src.c_str(), dst.c_str())) << "an old temporary never blocks";
    EXPECT_EQ(test_read_file(dst), "NEWER");
    // The backup holds what the destination had just before this import, not the "NEW" of the
    // first one.
    EXPECT_EQ(test_read_file(dst + ".bak"), "OLD");

    EXPECT_FALSE(lm_import_file_atomic((dir + "/absent").c_str(), dst.c_str()));
    // A source that cannot be read must leave the existing save as it was.
    EXPECT_EQ(test_read_file(dst), "NEWER");
    // A regular file where the destination's folder should be, so that folder can neither be found
    // nor made.
    std::string blocked = dir + "/file";
    test_write_file(blocked, "x");
    EXPECT_FALSE(lm_import_file_atomic(src.c_str(), (blocked + "/game.srm").c_str())) << "not a folder";
    EXPECT_FALSE(lm_import_file_atomic(src.c_str(), (dir + "/" + std::string(590, 'n')).c_str()))
        << "a backup name that does not fit";
}

// ---- Password record ----

std::string password_record(const uint8_t digits[12], int check_delta = 0) {
    // The length is explicit because the marker contains a zero byte: 7 letters, the zero and a 1
    // make 9. With 12 digits and the check byte a record is 22 bytes. A nonzero `check_delta`
    // spoils only that last byte.
    std::string r("QOXPASS\0\x01", 9);
    r.append(reinterpret_cast<const char*>(digits), 12);
    r += char(lm_password_check(digits) + check_delta);
    return r;
}

TEST(LauncherPassword, RecordAndTextFile) {
    const uint8_t good[12] = {1, 2, 3, 4, 5, 6, 7, 8, 8, 7, 6, 5};
    // Its check byte is computed over these same digits and so is right; the record is refused for
    // the 9 alone.
    const uint8_t nine[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 6, 5};
    struct Case {
        const char* what;
        std::string file;
        const char* want;
    } cases[] = {
        {"valid", std::string(16, 'x') + password_record(good), "1234-5678-8765"},
        {"digit 9", std::string(16, 'x') + password_record(nine), ""},
        {"check byte", std::string(16, 'x') + password_record(good, 1), ""},
        {"short", std::string(16, 'x') + password_record(good).substr(0, 21), ""},
    };
    std::string dir = test_make_temp_dir("password");
    for (const Case& c : cases) {
        std::string save = dir + "/game.srm";
        test_write_file(save, c.file);
        LauncherHostDesc d = genesis_desc();
        d.password_save_path = save.c_str();
        // Matches the 16 filler bytes in front of every record. The "short" case keeps 21 of the
        // 22 record bytes, so just the check byte is missing.
        d.password_offset = 16;
        // The save is read while the model is made, so each case needs a new model after its file
        // is written.
        auto m = make_model(d);
        EXPECT_STREQ(m->password_text, c.want) << c.what;
    }
    std::string text = dir + "/password.txt";
    // Only the first line counts, and its carriage return must go along with the line feed.
    test_write_file(text, "GRID-HOLT\r\nsecond line\n");
    LauncherHostDesc d = genesis_desc();
    d.password_text_path = text.c_str();
    EXPECT_STREQ(make_model(d)->password_text, "GRID-HOLT");
}

}  // namespace
