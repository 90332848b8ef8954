// The archive reader against hand-built archives: container records, entry names, sizes, deflate
// streams and extraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <string>

#include "mods/zip_reader.h"
#include "tests/mods/zip_builder.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vantor::mods::extract_zip;
using vantor::mods::parse_zip;
using vantor::mods::safe_archive_name;
using vantor::mods::ZipEntry;

namespace {

std::string parse_error(const Bytes& archive, size_t* count = nullptr) {
    std::vector<ZipEntry> entries;
    std::string error;
    if (parse_zip(archive, entries, &error)) error = "ok";
    if (count) *count = entries.size();
    return error;
}

// parse, then extract into a fresh folder; "ok" or the first error.
std::string extract_error(const Bytes& archive, fs::path* where = nullptr) {
    std::vector<ZipEntry> entries;
    std::string error;
    if (!parse_zip(archive, entries, &error)) return "parse: " + error;
    const fs::path dest = test_make_temp_dir("extract");
    if (where) *where = dest;
    return extract_zip(archive, entries, dest / "out", &error) ? "ok" : error;
}

ZipArchive one(ZipFile f) {
    ZipArchive z;
    z.files.push_back(std::move(f));
    return z;
}

TEST(ZipContainer, RecordRules) {
    ZipArchive plain = one(zip_file("f.txt", "hello"));
    auto with = [&](auto change) {
        ZipArchive z = plain;
        change(z);
        return zip_build(z);
    };
    const struct {
        const char* what;
        Bytes archive;
        const char* error;
    } cases[] = {
        {"21 bytes", Bytes(21, 0), "not a ZIP archive"},
        {"no end record", Bytes(100, 0), "ZIP end record is missing"},
        {"65,535-byte comment", with([](ZipArchive& z) { z.comment = Bytes(65535, 'c'); }), "ok"},
        {"65,536 bytes after the end record",
         with([](ZipArchive& z) {
             z.comment = Bytes(65536, 'c');
             z.comment_length = 0;
         }),
         "ZIP end record is missing"},
        {"4,097 entries", with([](ZipArchive& z) { z.count = 4097; }), "ZIP central directory is invalid"},
        {"ZIP64 entry count", with([](ZipArchive& z) { z.count = 0xFFFF; }), "ZIP central directory is invalid"},
        {"directory at 0xFFFFFFF0", with([](ZipArchive& z) { z.directory_offset = 0xFFFFFFF0; }),
         "ZIP central directory is invalid"},
        {"ZIP64 directory offset", with([](ZipArchive& z) { z.directory_offset = 0xFFFFFFFF; }),
         "ZIP central directory is invalid"},
        {"directory size past the end", with([](ZipArchive& z) { z.directory_size = 0x10000; }),
         "ZIP central directory is invalid"},
        {"bad record signature", with([](ZipArchive& z) { z.files[0].central_signature = 0x02014b51; }),
         "ZIP entry record is invalid"},
        {"more records stated than written", with([](ZipArchive& z) { z.count = 2; }),
         "ZIP entry record is invalid"},
        {"encrypted", with([](ZipArchive& z) { z.files[0].flags = 1; }), "encrypted ZIP entries are not supported"},
        {"name length past the end", with([](ZipArchive& z) { z.files[0].name_length = 0x8000; }),
         "ZIP entry name is truncated"},
        {"extra length past the end", with([](ZipArchive& z) { z.files[0].extra_length = 0xFFFF; }),
         "ZIP entry name is truncated"},
        {"ZIP64 sizes", with([](ZipArchive& z) { z.files[0].uncompressed_size = 0xFFFFFFFF; }),
         "expanded archive exceeds the size limit"},
        {"no entries", zip_build(ZipArchive{}), "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_error(c.archive), c.error) << c.what;

    for (uint16_t method : {1, 9, 12, 99}) {
        ZipArchive z = plain;
        z.files[0].method = method;
        z.files[0].payload = to_bytes("hello");
        EXPECT_EQ(parse_error(zip_build(z)), "ZIP compression method is not supported") << method;
    }
}

TEST(ZipContainer, EntryCountLimit) {
    ZipArchive z;
    for (int i = 0; i < 4096; ++i) z.files.push_back(zip_file(std::string("f").append(std::to_string(i)), "x"));
    size_t count = 0;
    EXPECT_EQ(parse_error(zip_build(z), &count), "ok");
    EXPECT_EQ(count, 4096u);
}

TEST(ZipContainer, ParseAppendsToTheList) {
    std::vector<ZipEntry> entries(1);
    ZipArchive z = one(zip_file("d/", ""));
    z.files.push_back(zip_file("d/f.bin", "abc", 8));
    ASSERT_TRUE(parse_zip(zip_build(z), entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].path, "d/");
    EXPECT_TRUE(entries[1].directory);
    EXPECT_EQ(entries[2].path, "d/f.bin");
    EXPECT_EQ(entries[2].method, 8);
    EXPECT_EQ(entries[2].uncompressed_size, 3u);
    EXPECT_EQ(entries[2].crc32, vmod_crc32_compute("abc", 3));
    EXPECT_FALSE(entries[2].directory);
}

TEST(ZipContainer, LocalRecordRules) {
    ZipArchive plain = one(zip_file("f.txt", "hello"));
    auto with = [&](auto change) {
        ZipArchive z = plain;
        change(z);
        return zip_build(z);
    };
    const struct {
        const char* what;
        Bytes archive;
        const char* error;
    } cases[] = {
        {"local header past the end", with([](ZipArchive& z) { z.files[0].local_offset = 0xFFFFFFFF; }),
         "ZIP local entry is invalid"},
        {"local header on the directory", with([](ZipArchive& z) { z.files[0].local_offset = 35; }),
         "ZIP local entry is invalid"},
        {"payload past the end",
         with([](ZipArchive& z) {
             z.files[0].compressed_size = 0x100000;
             z.files[0].uncompressed_size = 0x100000;
         }),
         "ZIP entry payload is invalid"},
        {"stored sizes differ", with([](ZipArchive& z) { z.files[0].uncompressed_size = 4; }),
         "stored ZIP entry has inconsistent size"},
        {"wrong CRC", with([](ZipArchive& z) { z.files[0].crc32 = 0x1234; }), "ZIP entry checksum failed: f.txt"},
    };
    for (const auto& c : cases) {
        fs::path where;
        EXPECT_EQ(extract_error(c.archive, &where), c.error) << c.what;
        EXPECT_FALSE(fs::exists(where / "out" / "f.txt")) << c.what;
    }
}

TEST(ZipNames, SafeNameRule) {
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"a/b/c.txt", true}, {"com10.txt", true}, {"lpt0", true}, {"Docs/Read Me.md", true},
        {std::string(512, 'a'), true}, {"caf\xC3\xA9/\xFF.bin", true}, {"a//b", true}, {"con.d/x", false},
        {"", false}, {std::string(513, 'a'), false}, {"/x", false}, {"\\x", false}, {"C:x", false}, {"D:x", false},
        {"a/../../x", false}, {"..", false}, {"a/./b", false}, {"./a", false}, {"a /b", false}, {"a./b", false},
        {"a.", false}, {"CON.txt", false}, {"a/nul", false}, {"x/LPT1.dat", false}, {"com9", false},
        {"Aux.tar.gz", false}, {"prn", false}, {std::string("a\0b", 3), false}, {"a\x1f", false},
        {"a\"b", false}, {"a*b", false}, {"a:b", false}, {"a<b", false}, {"a>b", false}, {"a?b", false},
        {"a|b", false}, {"a\\b", false}, {"a//", false},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_archive_name(c.name), c.safe) << c.name;
}

TEST(ZipNames, ArchiveNamesAndAttributes) {
    const struct {
        std::vector<std::string> names;
        uint32_t attributes;
        const char* error;
    } cases[] = {
        {{"..\\evil.txt"}, 0, "unsafe ZIP path: ../evil.txt"},
        {{"a\\b.txt"}, 0, "ok"},
        {{"../d/"}, 0, "unsafe ZIP path: ../d/"},
        {{std::string("a\0b", 3)}, 0, "unsafe ZIP path: a"},
        {{"link"}, 0xA1FF0000u, "unsafe ZIP path: link"},
        {{"reparse"}, 0x400u, "unsafe ZIP path: reparse"},
        {{"file"}, 0x81A40000u, "ok"},
        {{"docs/readme.md", "Docs/Readme.md"}, 0, "duplicate ZIP path: Docs/Readme.md"},
        {{"d/", "d"}, 0, "duplicate ZIP path: d"},
        {{"a/b", "a//b"}, 0, "duplicate ZIP path: a//b"},
        {{"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, 0, "ok"},
    };
    for (const auto& c : cases) {
        ZipArchive z;
        for (const std::string& n : c.names) z.files.push_back(zip_file(n, ""));
        z.files.back().attributes = c.attributes;
        std::string error = parse_error(zip_build(z));
        // The NUL case: the message carries the raw name bytes.
        if (c.names[0].find('\0') != std::string::npos) error = error.substr(0, error.find('\0'));
        EXPECT_EQ(error, c.error) << c.names.back();
    }
}

TEST(ZipNames, HighBytesStayInside) {
    ZipArchive z = one(zip_file("\xC3\xA9t\xC3\xA9/\xFF.bin", "x"));
    fs::path where;
    ASSERT_EQ(extract_error(zip_build(z), &where), "ok");
    EXPECT_TRUE(fs::is_regular_file(where / "out" / "\xC3\xA9t\xC3\xA9" / "\xFF.bin"));
}

TEST(ZipSizes, ExpandedLimit) {
    auto declared = [](uint32_t a, uint32_t b) {
        ZipArchive z;
        z.files = {zip_file("a", ""), zip_file("b", "")};
        z.files[0].uncompressed_size = a;
        z.files[1].uncompressed_size = b;
        return parse_error(zip_build(z));
    };
    EXPECT_EQ(declared(134217728, 134217728), "ok");
    EXPECT_EQ(declared(134217728, 134217729), "expanded archive exceeds the size limit");
    EXPECT_EQ(declared(0xFFFFFFFF, 0), "expanded archive exceeds the size limit");

    // A list made by hand is held to the same limit before anything is allocated.
    const Bytes archive = zip_build(one(zip_file("big", "x", 8)));
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(parse_zip(archive, entries));
    entries[0].uncompressed_size = 0xFFFFFFFF;
    std::string error;
    EXPECT_FALSE(extract_zip(archive, entries, test_make_temp_dir("big"), &error));
    EXPECT_EQ(error, "expanded archive exceeds the size limit");
}

TEST(ZipSizes, DeflatedSizeMustMatchExactly) {
    for (int delta : {-1, 1, 1 << 20}) {
        ZipArchive z = one(zip_file("f.txt", "hello world, hello world", 8));
        z.files[0].uncompressed_size = static_cast<uint32_t>(24 + delta);
        EXPECT_EQ(extract_error(zip_build(z)), "cannot inflate ZIP entry: f.txt") << delta;
    }
}

// A deflated entry whose payload is the given stream and whose content is data.
std::string inflate_result(const Bytes& stream, const Bytes& data) {
    ZipFile f = zip_file("s.bin", "", 8);
    f.data = data;
    f.payload = stream;
    fs::path where;
    const std::string error = extract_error(zip_build(one(f)), &where);
    if (error == "ok" && test_read_file((where / "out" / "s.bin").string()) != std::string(data.begin(), data.end()))
        return "wrong output";
    return error;
}

// Fixed block header, final.
BitWriter fixed_block() {
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    return w;
}

// Dynamic block header with the given literal/length and distance code lengths, written through a
// complete code-length code (13 symbols of 4 bits, 6 of 5 bits); seq overrides the length symbols.
struct Dynamic {
    std::vector<int> lit, dist;
    std::vector<std::pair<int, int>> seq;  // (code-length symbol, extra bits value)
};

BitWriter dynamic_block(const Dynamic& d) {
    static constexpr int kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<int> cl(19, 4);
    for (int s : {13, 14, 15, 16, 17, 18}) cl[s] = 5;
    const std::vector<uint32_t> clc = canonical_codes(cl);
    BitWriter w;
    w.bits(1, 1);
    w.bits(2, 2);
    w.bits(static_cast<uint32_t>(d.lit.size() - 257), 5);
    w.bits(static_cast<uint32_t>(d.dist.size() - 1), 5);
    w.bits(19 - 4, 4);
    for (int s : kOrder) w.bits(cl[s], 3);
    std::vector<std::pair<int, int>> seq = d.seq;
    if (seq.empty()) {
        for (int l : d.lit) seq.push_back({l, 0});
        for (int l : d.dist) seq.push_back({l, 0});
    }
    for (auto [s, extra] : seq) {
        w.code(clc[s], cl[s]);
        if (s == 16) w.bits(extra, 2);
        if (s == 17) w.bits(extra, 3);
        if (s == 18) w.bits(extra, 7);
    }
    return w;
}

TEST(ZipDeflate, RefusedStreams) {
    const Bytes abc = to_bytes("abc");
    std::vector<std::pair<const char*, Bytes>> cases;
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(3, 2);
        cases.push_back({"BTYPE 3", w.finish()});
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(0, 2);
        w.align();
        w.bits(3, 16);
        w.bits(0x1234, 16);
        for (uint8_t b : abc) w.byte(b);
        cases.push_back({"NLEN is not the complement of LEN", w.finish()});
    }
    {
        BitWriter w;
        w.bits(1, 1);
        w.bits(0, 2);
        w.align();
        w.bits(10, 16);
        w.bits(~10u & 0xFFFF, 16);
        for (uint8_t b : abc) w.byte(b);
        cases.push_back({"stored LEN past the input", w.finish()});
    }
    {
        BitWriter w = fixed_block();
        w.fixed_symbol('a');
        w.fixed_symbol(286);
        cases.push_back({"symbol 286", w.finish()});
    }
    {
        BitWriter w = fixed_block();
        for (uint8_t b : abc) w.fixed_symbol(b);
        w.fixed_symbol(257);
        w.fixed_distance(30);
        cases.push_back({"distance code 30", w.finish()});
    }
    {
        BitWriter w = fixed_block();
        w.fixed_symbol(257);
        w.fixed_distance(0);
        w.fixed_symbol(256);
        cases.push_back({"distance 1 with nothing written yet", w.finish()});
    }
    {
        BitWriter w = fixed_block();
        w.fixed_symbol('a');
        w.fixed_symbol(257);
        w.fixed_distance(2);  // distance 3
        w.fixed_symbol(256);
        cases.push_back({"distance past the output", w.finish()});
    }
    std::vector<int> lit(257, 0), dist(1, 0);
    lit['a'] = 1;
    lit[256] = 1;
    cases.push_back({"code 16 first", dynamic_block({lit, dist, {{16, 0}}}).finish()});
    cases.push_back({"repeat past HLIT + HDIST", dynamic_block({lit, dist, {{18, 127}, {18, 127}}}).finish()});
    {
        std::vector<int> over = lit;
        over['b'] = 1;
        cases.push_back({"over-subscribed lengths", dynamic_block({over, dist, {}}).finish()});
    }
    {
        Bytes cut = zlib_deflate(to_bytes(std::string(1000, 'q') + "tail"), 9);
        cut.resize(cut.size() / 2);
        cases.push_back({"a cut stream", cut});
    }
    cases.push_back({"an empty stream", {}});
    for (const auto& [what, stream] : cases) EXPECT_EQ(inflate_result(stream, abc), "cannot inflate ZIP entry: s.bin") << what;
}

TEST(ZipDeflate, AcceptedStreams) {
    std::mt19937 rng(7);
    Bytes mixed;
    for (int i = 0; i < 70000; ++i) mixed.push_back(static_cast<uint8_t>(i % 7 == 0 ? rng() : 'a' + i % 5));
    const Bytes runs = to_bytes(std::string(100000, 'x'));
    for (auto [level, strategy] : {std::pair{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {9, Z_DEFAULT_STRATEGY},
                                   {6, Z_FIXED}, {6, Z_HUFFMAN_ONLY}, {6, Z_RLE}}) {
        EXPECT_EQ(inflate_result(zlib_deflate(mixed, level, strategy), mixed), "ok") << level << "/" << strategy;
        EXPECT_EQ(inflate_result(zlib_deflate(runs, level, strategy), runs), "ok") << level << "/" << strategy;
    }
    EXPECT_EQ(inflate_result(zlib_deflate({}), {}), "ok");
    {
        Bytes junk = zlib_deflate(mixed);
        for (int i = 0; i < 64; ++i) junk.push_back(0xA5);
        EXPECT_EQ(inflate_result(junk, mixed), "ok") << "trailing junk";
    }
    {
        // Literals only, with one distance code of length zero.
        std::vector<int> lit(257, 0), dist(1, 0);
        lit['a'] = 1;
        lit['b'] = 2;
        lit[256] = 2;
        BitWriter w = dynamic_block({lit, dist, {}});
        const std::vector<uint32_t> codes = canonical_codes(lit);
        for (char c : std::string("abba")) w.code(codes[c], lit[c]);
        w.code(codes[256], lit[256]);
        EXPECT_EQ(inflate_result(w.finish(), to_bytes("abba")), "ok") << "literals only";
    }
    {
        // 32 KiB stored, then one 258-byte copy from 32,768 bytes back.
        Bytes window(32768);
        for (auto& b : window) b = static_cast<uint8_t>(rng());
        BitWriter w;
        w.bits(0, 1);
        w.bits(0, 2);
        w.align();
        w.bits(32768, 16);
        w.bits(32767, 16);
        for (uint8_t b : window) w.byte(b);
        w.bits(1, 1);
        w.bits(1, 2);
        w.fixed_symbol(285);  // length 258
        w.fixed_distance(29);
        w.bits(32768 - 24577, 13);
        w.fixed_symbol(256);
        Bytes expect = window;
        expect.insert(expect.end(), window.begin(), window.begin() + 258);
        EXPECT_EQ(inflate_result(w.finish(), expect), "ok") << "distance 32,768";
    }
}

TEST(ZipExtract, CreatesFoldersOnTheWay) {
    ZipArchive z;
    z.files = {zip_file("a/b/f.txt", "bytes of f", 8), zip_file("e.txt", "")};
    fs::path where;
    ASSERT_EQ(extract_error(zip_build(z), &where), "ok");
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(where / "out"))
        found.push_back(fs::relative(e.path(), where / "out").string() + (e.is_directory() ? "/" : ""));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a/", "a/b/", "a/b/f.txt", "e.txt"}));
    EXPECT_EQ(test_read_file((where / "out/a/b/f.txt").string()), "bytes of f");
    EXPECT_EQ(fs::file_size(where / "out/e.txt"), 0u);
}

TEST(ZipExtract, StopsAtTheFirstBadEntryKeepingEarlierOnes) {
    ZipArchive z;
    z.files = {zip_file("one", "1"), zip_file("two", "2"), zip_file("three", "3")};
    z.files[1].crc32 = 0;
    fs::path where;
    EXPECT_EQ(extract_error(zip_build(z), &where), "ZIP entry checksum failed: two");
    EXPECT_TRUE(fs::exists(where / "out/one"));
    EXPECT_FALSE(fs::exists(where / "out/two"));
    EXPECT_FALSE(fs::exists(where / "out/three"));
}

// Mutated copies of a small archive never crash, never write outside the destination, and
// whatever they write stays within the declared limits.
TEST(ZipMutation, MutatedArchivesStayInside) {
    ZipArchive z;
    z.files = {zip_folder("d/"), zip_file("d/a.txt", "alpha alpha alpha", 8), zip_file("b.bin", "stored bytes"),
               zip_file("c/e.txt", std::string(300, 'e'), 8)};
    const Bytes base = zip_build(z);
    const fs::path root = test_make_temp_dir("mutation");
    std::mt19937 rng(20261219);
    int parsed = 0, extracted = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes m = base;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 4) {
            case 0: m[rng() % m.size()] = static_cast<uint8_t>(rng()); break;
            case 1: m[rng() % m.size()] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
            case 2: m.resize(rng() % m.size() + 1); break;
            default: m[rng() % m.size()] = static_cast<uint8_t>(std::array<uint8_t, 5>{0, 0xFF, '.', '/', '\\'}[rng() % 5]);
            }
        }
        std::vector<ZipEntry> entries;
        if (!parse_zip(m, entries)) continue;
        ++parsed;
        const fs::path dest = root / "x" / "out";
        if (extract_zip(m, entries, dest)) ++extracted;
        uint64_t total = 0;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            ASSERT_FALSE(e.is_symlink());
            const fs::path rel = fs::relative(e.path(), dest);
            if (e.path() != dest.parent_path() && e.path() != dest) {
                ASSERT_NE(*rel.begin(), "..") << e.path();
            }
            if (e.is_regular_file()) total += e.file_size();
        }
        ASSERT_LE(total, vantor::mods::kZipMaxExpandedBytes);
        fs::remove_all(root / "x");
    }
    EXPECT_GT(parsed, 100);
    EXPECT_GT(extracted, 10);
}

}  // namespace
