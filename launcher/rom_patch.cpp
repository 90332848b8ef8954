// ROM patches (IPS, IPS32, BPS) applied to the verified image, and the patched-ROM cache.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/digest.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "files/atomic_file.h"

namespace {

// Turns a verified source ROM and a patch file into a patched image in memory, then publishes that
// image in the cache directory and points the model at it. The prepare step reads both files,
// picks the patch format by its first bytes, applies it, hashes the result and commits the cache
// file before it records the cache path. Both apply functions keep one contract: on failure the
// output is null with size 0, and on success the caller owns a malloc block and must free it.
constexpr size_t kPatchFloorLimit = size_t(128) << 20;

// A patch may not grow the image past 128 MiB or four times the source, whichever is larger.
size_t output_limit(size_t src_size) { return std::max(kPatchFloorLimit, src_size > SIZE_MAX / 4 ? SIZE_MAX : src_size * 4); }

// Uses crc32_z because its length is a size_t, so a large image is not cut to zlib's unsigned int
// length.
uint32_t crc_of(const uint8_t* p, size_t n) { return uint32_t(crc32_z(crc32(0, nullptr, 0), p, n)); }

// Built byte by byte, so p needs no alignment and the host's byte order does not matter: 78 56 34
// 12 gives 0x12345678.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The beat format's variable-length numbers.
bool read_varint(const uint8_t* p, size_t end, size_t* at, uint64_t* out) {
    // Seven bits a byte, lowest group first; the high bit marks the last byte. On failure the
    // position has already moved, so callers must give up.
    uint64_t data = 0, shift = 1;
    for (int i = 0; i < 10; ++i) {
        if (*at >= end) return false;
        uint8_t x = p[(*at)++];
        data += (x & 0x7f) * shift;
        if (x & 0x80) {
            *out = data;
            return true;
        }
        shift <<= 7;
        // The extra step leaves each value one encoding: ff is 127, and 00 80 is 0 + 128 = 128,
        // not a second way to write 0.
        data += shift;
    }
    return false;
}

}  // namespace

// Records are applied in file order to a copy of the source, so a later record overwrites an
// earlier one. Through the loop, cap is what is allocated and size is how much of it has defined
// contents.
bool ips_apply(const uint8_t* src, size_t src_size, const uint8_t* patch, size_t patch_size, uint8_t** out,
               size_t* out_size) {
    *out = nullptr;
    *out_size = 0;
    if ((src_size > 0 && !src) || !patch || patch_size < 5) return false;
    size_t width;
    const char* marker;
    if (std::memcmp(patch, "PATCH", 5) == 0) {
        width = 3;
        marker = "EOF";
        if (patch_size < 8) return false;
    } else if (std::memcmp(patch, "IPS32", 5) == 0) {
        width = 4;
        marker = "EEOF";
        if (patch_size < 9) return false;
    } else {
        return false;
    }
    const size_t marker_len = std::strlen(marker);
    const size_t limit = output_limit(src_size);
    // An empty source still needs a nonzero capacity, because the doubling below would never leave
    // 0.
    size_t cap = src_size > 0 ? src_size : 4096;
    uint8_t* buf = static_cast<uint8_t*>(std::malloc(cap));
    if (!buf) return false;
    if (src_size) std::memcpy(buf, src, src_size);
    size_t size = src_size;
    size_t at = 5;
    auto fail = [&] {
        std::free(buf);
        return false;
    };
    for (;;) {
        // The end marker stands where an offset would and has the same width, so it must be tested
        // before the offset is read.
        if (patch_size - at >= marker_len && std::memcmp(patch + at, marker, marker_len) == 0) break;
        if (patch_size - at < width) break;  // no room for another offset: ends on a record boundary
        size_t offset = 0;
        // Offsets are big-endian: 00 01 00 is 256.
        for (size_t i = 0; i < width; ++i) offset = offset << 8 | patch[at + i];
        at += width;
        if (patch_size - at < 2) return fail();
        size_t n = size_t(patch[at]) << 8 | patch[at + 1];
        at += 2;
        // Length 0 announces a run: a two-byte count and one fill byte follow, so 00 10 ff writes
        // sixteen bytes of ff.
        bool rle = n == 0;
        uint8_t fill = 0;
        if (rle) {
            if (patch_size - at < 3) return fail();
            n = size_t(patch[at]) << 8 | patch[at + 1];
            fill = patch[at + 2];
            at += 3;
        } else if (patch_size - at < n) {
            return fail();
        }
        // Checked before growing, so a record with a far offset cannot force a huge allocation.
        if (offset + n > limit) return fail();
        if (offset + n > cap) {
            // Doubling keeps the number of reallocations low: from 4096, an end at 10000 gives
            // 16384. If realloc fails, buf is still valid and fail frees it.
            size_t want = cap;
            while (want < offset + n) want *= 2;
            uint8_t* grown = static_cast<uint8_t*>(std::realloc(buf, want));
            if (!grown) return fail();
            buf = grown;
            cap = want;
        }
        // A record may start past the current end. With size 100 and offset 150, bytes 100 to 149
        // would otherwise be uninitialised.
        if (offset > size) std::memset(buf + size, 0, offset - size);
        if (rle)
            std::memset(buf + offset, fill, n);
        else
            std::memcpy(buf + offset, patch + at, n);
        if (!rle) at += n;
        size = std::max(size, offset + n);
    }
    *out = buf;
    *out_size = size;
    return true;
}

// Commands build the target strictly from front to back; written is both the output position and
// the count of valid bytes.
bool bps_apply(const uint8_t* src, size_t src_size, const uint8_t* patch, size_t patch_size, uint8_t** out,
               size_t* out_size) {
    *out = nullptr;
    *out_size = 0;
    // 19 is the shortest possible patch: 4 bytes of magic, three one-byte numbers and 12 bytes of
    // checksums.
    if (!patch || patch_size < 19 || std::memcmp(patch, "BPS1", 4) != 0 || (src_size && !src)) return false;
    // The last 12 bytes are the CRCs of source, target and patch, in that order. No command may
    // read into them.
    const size_t body_end = patch_size - 12;
    if (crc_of(patch, patch_size - 4) != le32(patch + patch_size - 4)) return false;
    if (crc_of(src, src_size) != le32(patch + body_end)) return false;
    size_t at = 4;
    uint64_t source_size, target_size, meta_size;
    if (!read_varint(patch, body_end, &at, &source_size) || !read_varint(patch, body_end, &at, &target_size) ||
        !read_varint(patch, body_end, &at, &meta_size))
        return false;
    if (source_size != src_size || target_size > output_limit(src_size) || meta_size > body_end - at) return false;
    at += size_t(meta_size);
    // An empty target still gets a block, so success hands back a non-null pointer.
    uint8_t* dst = static_cast<uint8_t*>(std::malloc(target_size ? size_t(target_size) : 1));
    if (!dst) return false;
    size_t written = 0;
    // Each copy kind has its own cursor, which persists from one command to the next.
    int64_t source_rel = 0, target_rel = 0;
    auto fail = [&] {
        std::free(dst);
        return false;
    };
    while (at < body_end) {
        uint64_t data;
        if (!read_varint(patch, body_end, &at, &data)) return fail();
        // The low two bits are the action, the rest is the length less one: 14 is action 2 with
        // length 3 + 1 = 4.
        uint64_t length = (data >> 2) + 1;
        // Compared with the room left, which keeps written within target_size and the later sums
        // small.
        if (length > target_size - written) return fail();
        switch (data & 3) {
            case 0:  // source read
                if (written + length > src_size) return fail();
                std::memcpy(dst + written, src + written, size_t(length));
                break;
            case 1:  // target read
                if (length > body_end - at) return fail();
                std::memcpy(dst + written, patch + at, size_t(length));
                at += size_t(length);
                break;
            case 2:
            case 3: {
                uint64_t rel;
                if (!read_varint(patch, body_end, &at, &rel)) return fail();
                // The lowest bit is the sign: 7 means -3 and 6 means +3.
                int64_t delta = int64_t(rel >> 1) * ((rel & 1) ? -1 : 1);
                int64_t& base = (data & 3) == 2 ? source_rel : target_rel;
                base += delta;
                if ((data & 3) == 2) {
                    if (base < 0 || uint64_t(base) + length > src_size) return fail();
                    std::memcpy(dst + written, src + base, size_t(length));
                } else {
                    // From what is already written, byte by byte: a copy may repeat its own output.
                    if (base < 0 || uint64_t(base) >= written) return fail();
                    // With written 4, base 3 and length 5, this repeats byte 3 five times; memcpy
                    // does not allow such an overlap.
                    for (uint64_t i = 0; i < length; ++i) dst[written + i] = dst[base + int64_t(i)];
                }
                // The next delta counts from the end of this copy, not from its start.
                base += int64_t(length);
                break;
            }
        }
        written += size_t(length);
    }
    if (written != target_size || crc_of(dst, written) != le32(patch + body_end + 4)) return fail();
    *out = dst;
    *out_size = written;
    return true;
}

// Returns 1 when play may go on, with the plain or the patched ROM, and 0 with a reason in
// patch_message.
int launcher_model_prepare_rom_patch(LauncherModel* m) {
    if (!m) return 1;
    LauncherSettingsRecord& s = m->settings;
    if (!m->host.patch_supported || !s.patch_enabled) {
        m->effective_rom_path[0] = m->patched_sha1[0] = '\0';
        lm_copy_text(s.play_path, sizeof s.play_path, m->rom_path);
        s.play_sha1[0] = s.play_crc32[0] = '\0';
        return 1;
    }
    if (!m->rom_loaded || m->rom_state != kVerdictVerified || !m->sha1_text[0]) {
        lm_copy_text(m->patch_message, sizeof m->patch_message, "The source ROM must verify before applying a patch.");
        return 0;
    }
    if (!s.patch_path[0] || !m->host.patch_cache_dir || !m->host.patch_cache_dir[0]) {
        lm_copy_text(m->patch_message, sizeof m->patch_message, "Patch file or cache directory is unavailable.");
        return 0;
    }
    uint8_t *src = nullptr, *patch = nullptr, *result = nullptr;
    size_t src_size = 0, patch_size = 0, result_size = 0;
    // Every exit after the reads goes through here. Buffers not yet filled are null, which free
    // accepts.
    auto done = [&](int r, const char* message) {
        std::free(src);
        std::free(patch);
        std::free(result);
        if (message) lm_copy_text(m->patch_message, sizeof m->patch_message, message);
        return r;
    };
    if (!lm_read_whole_file(m->rom_path, &src, &src_size) || !lm_read_whole_file(s.patch_path, &patch, &patch_size))
        return done(0, "Could not read the source ROM or patch file.");
    // Anything without the BPS magic goes to ips_apply, which checks its own two headers.
    const bool bps = patch_size >= 4 && std::memcmp(patch, "BPS1", 4) == 0;
    bool applied = bps ? bps_apply(src, src_size, patch, patch_size, &result, &result_size)
                       : ips_apply(src, src_size, patch, patch_size, &result, &result_size);
    if (!applied) return done(0, "Patch rejected: wrong source, invalid data, or checksum failure.");

    uint8_t digest[20];
    char patch_sha1[41], result_sha1[41];
    vantorui_sha1_compute(patch, patch_size, digest);
    lm_hex_text(digest, 20, patch_sha1);
    vantorui_sha1_compute(result, result_size, digest);
    lm_hex_text(digest, 20, result_sha1);
    const bool expect = m->host.patch_expected_sha1 && m->host.patch_expected_sha1[0];
    if (expect && strcasecmp(m->host.patch_expected_sha1, result_sha1) != 0)
        return done(0, "This executable was built for a different patch release.");
    std::snprintf(s.play_crc32, sizeof s.play_crc32, "%08x", crc_of(result, result_size));

    const char* dir = m->host.patch_cache_dir;
    size_t dl = std::strlen(dir);
    const char* sep = (dir[dl - 1] == '/' || dir[dl - 1] == '\\') ? "" : "/";
    const char* comp = m->rom_path;
    for (const char* c = m->rom_path; *c; ++c)
        if (*c == '/' || *c == '\\') comp = c + 1;
    // Searched in the file name alone, so a dot in a directory name is not taken for an extension.
    const char* ext = std::strrchr(comp, '.');
    if (!ext || std::strlen(ext) > 12) ext = ".rom";
    char cache[512];
    // The name joins the source hash with the last 32 digits of the patch hash, so changing either
    // one selects another cache file.
    int n = std::snprintf(cache, sizeof cache, "%s%s%s-%s%s", dir, sep, m->sha1_text, patch_sha1 + 8, ext);
    if (n < 0 || size_t(n) >= sizeof cache) return done(0, "The patched-ROM cache path is too long.");

    // A unique temporary renamed over the old cache: the old file stays until the new one is whole.
    vantor_atomic_file* f = vantor_atomic_file_begin(cache, result_size);
    if (!f || !vantor_atomic_file_write(f, result, result_size)) {
        if (f) vantor_atomic_file_abort(f);
        return done(0, "Could not write the patched-ROM cache.");
    }
    if (!vantor_atomic_file_commit(f)) return done(0, "Could not publish the patched-ROM cache.");

    // Set only after the commit, so the model never names a cache file that was not published.
    // play_path stays the source path, while play_sha1 is the patched image's hash.
    lm_copy_text(m->effective_rom_path, sizeof m->effective_rom_path, cache);
    lm_copy_text(m->patched_sha1, sizeof m->patched_sha1, result_sha1);
    lm_copy_text(s.play_path, sizeof s.play_path, m->rom_path);
    lm_copy_text(s.play_sha1, sizeof s.play_sha1, result_sha1);
    // A BPS patch carries a checksum of its target; an IPS result is checked only when the host
    // gave an expected hash.
    return done(1, (bps || expect) ? "Patch prepared and checksum-verified." : "Patch prepared (not checksum-verified).");
}
