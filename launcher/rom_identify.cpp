// Adopting a game image: reading it block by block, its CRC-32, SHA-256 and SHA-1, the verdict
// against what the host expects, and the texts that explain it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "launcher/digest.h"
#include "launcher/launcher_model.h"
#include "launcher/model_ops.h"
#include "mods/vmod_sha256.h"
#include "files/outside_file.h"
#include "settings/rom_limits.h"

namespace {

// Size of each read, so memory use stays the same whatever the image's length. It must stay at
// least 512, because a header is skipped inside the first block alone.
constexpr size_t kHashBlock = 64 * 1024;

bool ends_with_ci(const char* s, const char* tail) {
    size_t n = std::strlen(s), t = std::strlen(tail);
    return n >= t && strcasecmp(s + n - t, tail) == 0;
}

bool is_genesis(const LauncherModel* m) { return m->profile && lps_streq_ci(m->profile->id, "genesis"); }

// The digests of an image after its header was dropped, with its first bytes for the archive test.
struct ImageDigests {
    // All digests cover the bytes left after the header is dropped, so the same dump with and
    // without a copier header gives the same values. head_len stays below eight when fewer bytes
    // than that were fed.
    uint32_t crc = 0;
    uint8_t sha256[32] = {};
    uint8_t sha1[20] = {};
    uint8_t head[8] = {};
    size_t head_len = 0;
    uint64_t size = 0;
};

// Runs CRC-32, SHA-256 and SHA-1 side by side over one pass of the data. feed may be called as
// often as needed with pieces of any length, in file order; finish closes the hash contexts, so it
// comes once and last.
class DigestStream {
public:
    DigestStream() {
        vmod_sha256_init(&sha256_);
        lm_sha1_init(&sha1_);
    }
    void feed(const uint8_t* p, size_t n) {
        // An empty piece must not reach zlib: given a null buffer, its CRC functions return the
        // starting value instead of the running one, which would lose the sum so far.
        if (!n) return;
        // The first eight bytes go in one at a time so they can be kept for archive_kind, even if
        // they arrive over several calls. With a first block of 65536 bytes, 8 pass here and the
        // other 65528 in the bulk update below.
        while (out_.head_len < sizeof out_.head && n) {
            out_.head[out_.head_len++] = *p;
            crc_ = uint32_t(crc32(crc_, p, 1));
            vmod_sha256_update(&sha256_, p, 1);
            lm_sha1_update(&sha1_, p, 1);
            ++p;
            --n;
            ++out_.size;
        }
        // crc32_z takes a size_t length where crc32 takes an unsigned int, which matters because
        // lm_identify_rom feeds a whole image in one call.
        crc_ = uint32_t(crc32_z(crc_, p, n));
        vmod_sha256_update(&sha256_, p, n);
        lm_sha1_update(&sha1_, p, n);
        out_.size += n;
    }
    ImageDigests finish() {
        out_.crc = crc_;
        vmod_sha256_final(&sha256_, out_.sha256);
        lm_sha1_final(&sha1_, out_.sha1);
        return out_;
    }

private:
    ImageDigests out_;
    uLong crc_ = crc32(0, nullptr, 0);
    vmod_sha256_ctx sha256_;
    LauncherSha1 sha1_;
};

// Bytes of a header to drop: an iNES header, or a copier header (not on the Genesis, which
// accepts only the exact cartridge image).
size_t header_bytes(const LauncherModel* m, const uint8_t* first, size_t first_len, uint64_t size) {
    // A 3DS image is hashed as it stands. Sizes up to 16 are left whole too, so dropping the 16
    // byte header below leaves at least one byte to hash.
    if ((m->profile && lps_streq_ci(m->profile->id, "3ds")) || size <= 16) return 0;
    // The iNES mark is tested before the size rule, so it decides first. A file of 40976 bytes
    // with the mark loses 16 bytes and 40960 are hashed.
    if (first_len >= 4 && std::memcmp(first, "NES\x1A", 4) == 0) return 16;
    // A copier header is recognised by size alone: 524800 bytes is 512 * 1024 + 512, so 512 bytes
    // are dropped and 524288 hashed. No content is checked.
    if (size % 1024 == 512 && !is_genesis(m)) return 512;
    return 0;
}

// Names the archive format from its leading bytes, or returns null. Each test checks n first,
// since a tiny file fills less than the eight bytes of head.
const char* archive_kind(const uint8_t* b, size_t n) {
    if (n >= 4 && b[0] == 0x50 && b[1] == 0x4B &&
        ((b[2] == 3 && b[3] == 4) || (b[2] == 5 && b[3] == 6) || (b[2] == 7 && b[3] == 8)))
        return "ZIP";
    static const uint8_t k7z[6] = {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C};
    if (n >= 6 && std::memcmp(b, k7z, 6) == 0) return "7-Zip";
    if (n >= 6 && std::memcmp(b, "Rar!\x1A\x07", 6) == 0) return "RAR";
    if (n >= 2 && b[0] == 0x1F && b[1] == 0x8B) return "gzip";
    return nullptr;
}

bool present(const char* s) { return s && s[0]; }

// Tells whether the host's list names an image it would take. Without one, a listed match that is
// not accepted cannot be called wrong, as there is nothing to hold it against.
bool has_accepted_image(const LauncherModel* m) {
    for (int i = 0; i < m->host.known_image_count; ++i)
        if (m->host.known_images[i].accepted) return true;
    return false;
}

void set_verdict(LauncherModel* m, int verdict, const char* message) {
    m->rom_state = verdict;
    lm_copy_text(m->rom_message, sizeof m->rom_message, message);
}

// The megabytes are rounded to two places, the megabits cut to a whole number: 524288 bytes reads
// "0.50 MB (4 Mbit)", while anything under 131072 bytes shows 0 Mbit.
void set_size_text(LauncherModel* m, uint64_t size) {
    std::snprintf(m->size_text, sizeof m->size_text, "%.2f MB (%llu Mbit)", double(size) / (1024.0 * 1024.0),
                  static_cast<unsigned long long>(size * 8 / (1024 * 1024)));
}

void identify_digests(LauncherModel* m, const ImageDigests& d);

// Reads the file in blocks; the verdict 6 texts when it cannot be read.
void identify_file(LauncherModel* m, const char* path) {
    std::string why;
    int fd = outside_file_open(path, &why);  // a FIFO or device is refused, never waited on
    struct stat st;
    // The file must be a regular one because st_size drives the read loop. The descriptor is
    // closed on this path only if the open succeeded.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        set_verdict(m, kVerdictUnreadable, "This file could not be read.");
        return;
    }
    uint64_t size = uint64_t(st.st_size);
    if (size == 0) {
        close(fd);
        set_verdict(m, kVerdictUnreadable, "This file is empty.");
        return;
    }
    // Tested before the buffer is allocated and before any read, so an oversized file costs no
    // hashing.
    if (is_genesis(m) && size > uint64_t(kRomFileMaxBytes)) {
        close(fd);
        set_verdict(m, kVerdictUnreadable, "This file is too large to be the game's ROM.");
        return;
    }
    std::unique_ptr<uint8_t[]> buf(new uint8_t[kHashBlock]);
    DigestStream stream;
    uint64_t done = 0;
    bool first = true;
    // The size taken at the start fixes how much is read. A file that grows meanwhile is read up
    // to the old size; one that shrinks ends early and gets the unreadable verdict.
    while (done < size) {
        size_t want = size - done < kHashBlock ? size_t(size - done) : kHashBlock;
        size_t got = 0;
        // read may return fewer bytes than asked, so the block is filled in a loop. An interrupted
        // call is tried again; an end of file or another error leaves got short, which is treated
        // as a failure below.
        while (got < want) {
            ssize_t r = read(fd, buf.get() + got, want - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += size_t(r);
        }
        if (got < want) {
            close(fd);
            set_verdict(m, kVerdictUnreadable, "This file could not be read.");
            return;
        }
        // Only the start of the file can hold a header, so later blocks are fed whole. The full
        // size is passed because the copier rule depends on it and not on the block's length.
        size_t skip = first ? header_bytes(m, buf.get(), got, size) : 0;
        first = false;
        stream.feed(buf.get() + skip, got - skip);
        // Counts the bytes read, header included, since it is compared with the file size and not
        // with what was hashed.
        done += got;
    }
    close(fd);
    // Set only after every block was read, and from the whole file size, so a dropped header still
    // counts in the text shown.
    set_size_text(m, size);
    identify_digests(m, stream.finish());
}

// Both routes end here, the block reader and the in-memory image. It writes the digest texts,
// compares them with what the host expects, looks for a known image, and then derives the verdict
// and its message. identified_as is written only on a match, so lm_adopt_rom clears it beforehand.
void identify_digests(LauncherModel* m, const ImageDigests& d) {
    // The hex texts must be ready first: the SHA-1 comparison and the known image search below
    // work on these strings, ignoring case. The expected SHA-256 values are raw 32 byte arrays and
    // are compared with the digest itself.
    lm_hex_text(d.sha1, 20, m->sha1_text);
    lm_hex_text(d.sha256, 32, m->sha256_text);
    std::snprintf(m->crc_text, sizeof m->crc_text, "%08X", d.crc);

    m->crc_match = m->host.expected_crc32_set && d.crc == m->host.expected_crc32;
    m->sha256_match = 0;
    for (int i = 0; i < m->host.expected_sha256_count; ++i)
        if (m->host.expected_sha256_list[i] && std::memcmp(m->host.expected_sha256_list[i], d.sha256, 32) == 0)
            m->sha256_match = 1;
    m->sha1_match = 0;
    for (int i = 0; i < m->host.expected_sha1_count; ++i)
        if (m->host.expected_sha1_list[i] && strcasecmp(m->host.expected_sha1_list[i], m->sha1_text) == 0) m->sha1_match = 1;

    // Finds the known image to report. An accepted match wins over one that is not accepted,
    // wherever it stands: if entries 0 and 2 both match and only 2 is accepted, 0 is held at first
    // and then replaced by 2.
    const KnownImage* chosen = nullptr;
    for (int i = 0; i < m->host.known_image_count; ++i) {
        const KnownImage& k = m->host.known_images[i];
        bool any = false, all = true;
        const char* own[3] = {m->sha256_text, m->sha1_text, m->crc_text};
        const char* theirs[3] = {k.sha256, k.sha1, k.crc32};
        for (int j = 0; j < 3; ++j) {
            // A digest the entry leaves blank is passed over, but each one it gives must agree. An
            // entry with a matching CRC-32 and a different SHA-1 is no match, and neither is an
            // entry with no digests at all.
            if (!present(theirs[j])) continue;
            any = true;
            if (strcasecmp(theirs[j], own[j]) != 0) all = false;
        }
        if (!any || !all) continue;
        if (!chosen) {
            chosen = &k;
            if (k.accepted) break;
        } else if (k.accepted) {
            chosen = &k;
            break;
        }
    }
    if (chosen) lm_copy_text(m->identified_as, sizeof m->identified_as, chosen->name);

    bool expected_any = m->host.expected_crc32_set || m->host.expected_sha256_count > 0 || m->host.expected_sha1_count > 0;
    // Each kind of digest the host sets must be met, though one hit within a list is enough. With
    // nothing set this is true by default, which is why it is used only together with
    // expected_any.
    bool all_met = (!m->host.expected_crc32_set || m->crc_match) && (m->host.expected_sha256_count == 0 || m->sha256_match) &&
                   (m->host.expected_sha1_count == 0 || m->sha1_match);
    const char* archive = nullptr;
    int verdict;
    if (chosen) {
        // An accepted known image is verified even when the expected digests differ, and met
        // expectations verify an image the list does not accept. Failing both, a recognised image
        // is wrong if the host stated any requirement, and otherwise just not verified.
        if ((expected_any && all_met) || chosen->accepted)
            verdict = kVerdictVerified;
        else if (expected_any)
            verdict = kVerdictWrong;
        else
            verdict = has_accepted_image(m) ? kVerdictWrong : kVerdictNotVerified;
    } else if (expected_any && all_met) {
        verdict = kVerdictVerified;
    } else if ((archive = archive_kind(d.head, d.head_len))) {
        verdict = kVerdictArchive;
    } else {
        verdict = (expected_any || has_accepted_image(m)) ? kVerdictNotRecognized : kVerdictNotVerified;
    }
    m->rom_state = verdict;
    // Verified and not verified leave the message empty; the other verdicts set here fill it
    // below.
    m->rom_message[0] = '\0';

    const char* game = present(m->host.title) ? m->host.title : "This game";
    char needs[640];
    lm_rom_requirement(m, needs);
    const size_t cap = sizeof m->rom_message;
    if (verdict == kVerdictWrong) {
        std::snprintf(m->rom_message, cap, "This is %s. %s needs %s.",
                      present(chosen ? chosen->name : nullptr) ? chosen->name : "a different ROM", game, needs);
        if (chosen && present(chosen->note)) lm_appendf(m->rom_message, int(cap), " %s", chosen->note);
    } else if (verdict == kVerdictNotRecognized) {
        char described[256] = {};
        // The host's description is used only if the call succeeds and gives text. It gets the
        // path and not the bytes, so rom_path must already be set. The last byte is then forced to
        // zero, so an unterminated answer cannot run on into the message.
        if (m->host.describe_image && m->host.describe_image(m->host.image_user_data, m->rom_path, described, sizeof described) &&
            described[0]) {
            described[sizeof described - 1] = '\0';
            std::snprintf(m->rom_message, cap, "This file matches no known dump. %s %s needs %s.", described, game,
                          needs);
        } else {
            std::snprintf(m->rom_message, cap,
                          "This file matches no known dump: it may be another revision or region, a hack, a "
                          "translation or a bad dump. %s needs %s.",
                          game, needs);
        }
    } else if (verdict == kVerdictArchive) {
        const char* noun = present(m->host.media_noun) ? m->host.media_noun : "ROM";
        std::snprintf(m->rom_message, cap,
                      "This is a %s archive, not a %s. Extract it first, then select the %s file that was inside.",
                      archive, noun, noun);
    }
    // The host's general note follows the image's own note, and is left out for archives, where
    // the remedy is to extract the file.
    if ((verdict == kVerdictWrong || verdict == kVerdictNotRecognized) && present(m->host.rom_note))
        lm_appendf(m->rom_message, int(cap), " %s", m->host.rom_note);
}

bool can_verify(const LauncherModel* m) {
    return m->host.expected_crc32_set || m->host.expected_sha256_count > 0 || m->host.expected_sha1_count > 0 ||
           has_accepted_image(m);
}

void last_component(const char* path, char* out, size_t cap) {
    const char* slash = std::strrchr(path, '/');
    lm_copy_text(out, cap, slash ? slash + 1 : path);
}

// Passes the current image to the host's first primary slot. The slot is set when its path
// differs, when its status is 2, or when the loaded image could be checked but is not verified. An
// empty rom_path is passed on as well, if the slot still holds a path. A refusal ends up in
// prep_error.
void give_primary_source(LauncherModel* m) {
    const RomSourceProvider* p = m->host.rom_sources;
    if (!p || !p->count || !p->get || !p->set) return;
    int n = p->count(p->user_data);
    // Slot counts outside 1 to 8 are ignored here and in launcher_model_rom_source_get, so the two
    // must change together.
    if (n < 1 || n > 8) return;
    for (int slot = 0; slot < n; ++slot) {
        RomSourceSlot s{};
        if (!p->get(p->user_data, slot, &s, 0)) return;
        if (!s.is_primary) continue;
        s.path[sizeof s.path - 1] = '\0';
        bool give = std::strcmp(s.path, m->rom_path) != 0 || s.status == 2 ||
                    (m->rom_loaded && can_verify(m) && m->rom_state != kVerdictVerified);
        if (give && !p->set(p->user_data, slot, m->rom_path, 0)) {
            const char* e = p->last_error ? p->last_error(p->user_data) : nullptr;
            lm_copy_text(m->prep_error, sizeof m->prep_error, present(e) ? e : "The game image was not accepted.");
        }
        return;
    }
}

// Ties the current image to one disc of the set: first by full path without extension, then by
// file name. If neither decides, a loaded image becomes the path of the active disc. Needs
// rom_path and rom_loaded to be up to date.
void find_disc(LauncherModel* m) {
    if (m->disc_count <= 0) {
        m->active_disc = -1;
        return;
    }
    // An index out of range falls back to the first disc, as active_disc is used as an array index
    // below.
    if (m->active_disc < 0 || m->active_disc >= m->disc_count) m->active_disc = 0;
    if (m->rom_path[0]) {
        // A path the user chose goes before the host's default. A disc with neither gives an empty
        // string, which matches nothing in either search.
        auto disc_path = [&](int i) -> const char* {
            if (m->disc_paths[i][0]) return m->disc_paths[i];
            return m->host.discs[i].default_path ? m->host.discs[i].default_path : "";
        };
        int winner = -1;
        char key[512], other[512];
        if (lm_path_key(m->rom_path, key))
            for (int i = 0; i < m->disc_count && winner < 0; ++i)
                if (lm_path_key(disc_path(i), other) && std::strcmp(key, other) == 0) winner = i;
        if (winner < 0) {
            char stem[128], s2[128];
            lm_path_stem(m->rom_path, stem);
            int hits = 0, at = -1;
            for (int i = 0; i < m->disc_count; ++i) {
                lm_path_stem(disc_path(i), s2);
                if (stem[0] && std::strcmp(stem, s2) == 0) {
                    ++hits;
                    at = i;
                }
            }
            // File names may repeat in different folders, so a name counts only when exactly one
            // disc has it. Two hits leave the choice open.
            if (hits == 1) winner = at;
        }
        if (winner >= 0)
            m->active_disc = winner;
        else if (m->rom_loaded)
            lm_copy_text(m->disc_paths[m->active_disc], sizeof m->disc_paths[0], m->rom_path);
    }
    // The remembered disc is the host's own number if it is positive, otherwise the index counted
    // from one: index 1 without a number is stored as 2.
    int number = m->host.discs[m->active_disc].number;
    m->settings.last_disc = number > 0 ? number : m->active_disc + 1;
}

}  // namespace

// For an image already in memory; bytes must hold size bytes. The header test needs no more than
// the first 16. The size text is left to the caller, and a size of 0 is hashed as empty data.
void lm_identify_rom(LauncherModel* m, const unsigned char* bytes, uint64_t size) {
    DigestStream stream;
    size_t skip = header_bytes(m, bytes, size_t(size < 16 ? size : 16), size);
    stream.feed(bytes + skip, size_t(size - skip));
    identify_digests(m, stream.finish());
}

// Makes path the current image, or clears it when path is null or empty. All results of the
// previous image are reset first, then the new one is read, matched to a disc, and reported to the
// host. The work is done in the call itself, which can take a while for a large file.
void lm_adopt_rom(LauncherModel* m, const char* path) {
    if (!m) return;
    const char* p = path ? path : "";
    size_t len = std::strlen(p);
    // An SBI file is not an image, so the current one stays. The host's matcher gets the loaded
    // image and the SBI file and names the path to load, which goes through launcher_model_set_rom
    // and so still obeys rom_fixed and the deferred queue.
    if (len >= 4 && ends_with_ci(p, ".sbi")) {
        m->prep_error[0] = '\0';
        if (m->rom_loaded && m->host.sbi_matcher) {
            char out[1024] = {}, message[640] = {};
            if (m->host.sbi_matcher(m->rom_path, p, out, sizeof out, message, sizeof message)) {
                out[sizeof out - 1] = '\0';
                launcher_model_set_rom(m, out);
            } else {
                message[sizeof message - 1] = '\0';
                lm_copy_text(m->prep_error, sizeof m->prep_error, message);
            }
        } else {
            lm_copy_text(m->prep_error, sizeof m->prep_error,
                      "Select a supported disc first, then select its matching SBI file.");
        }
        return;
    }
    // Must be worked out before rom_path is overwritten just below, or the comparison would be
    // with the new path itself.
    bool same = m->same_image_kept && m->rom_loaded && std::strcmp(p, m->rom_path) == 0;
    m->prep_error[0] = '\0';

    // A path that does not fit is refused as it stands, never cut and never read.
    const bool too_long = len > size_t(m->host.rom_path_limit > 0 ? m->host.rom_path_limit : 1023);
    lm_copy_text(m->rom_path, sizeof m->rom_path, too_long ? "" : p);
    m->rom_loaded = m->rom_path[0] != '\0';
    // The effective path belongs to the previous image; if it stayed,
    // launcher_model_effective_rom_path would go on returning it for the new one.
    m->sha1_text[0] = m->effective_rom_path[0] = m->patched_sha1[0] = '\0';
    if (m->rom_loaded)
        last_component(m->rom_path, m->rom_name, sizeof m->rom_name);
    else
        lm_copy_text(m->rom_name, sizeof m->rom_name, "(none)");
    m->size_text[0] = '\0';
    m->crc_match = m->sha256_match = m->sha1_match = 0;
    m->rom_state = kVerdictNone;
    m->sha256_text[0] = m->crc_text[0] = m->identified_as[0] = m->rom_message[0] = '\0';
    // Follows the reset above, which would otherwise wipe this verdict and its message. The path
    // was emptied, so none of the reading branches below runs.
    if (too_long) set_verdict(m, kVerdictUnreadable, "The game image path is too long.");

    const bool disc = (m->profile && (m->profile->disc_based || lps_streq_ci(m->profile->id, "ps2")));
    // For disc media just the length is taken here and no digest is computed; run_verify is called
    // further down. A file that cannot be opened gets no verdict in this branch.
    if (m->rom_loaded && disc) {
        std::string why;
        int fd = outside_file_open(m->rom_path, &why);
        if (fd >= 0) {
            off_t size = lseek(fd, 0, SEEK_END);
            close(fd);
            if (size > 0)
                set_size_text(m, uint64_t(size));
            else if (size == 0 && m->rom_state == kVerdictNone)
                set_verdict(m, kVerdictUnreadable, "This file is empty.");
        }
    } else if (m->rom_loaded && m->host.read_image) {
        unsigned char* data = nullptr;
        uint64_t size = 0;
        char message[1024] = {};
        // Success alone is not enough: a null buffer or a size of 0 counts as unreadable too.
        // message starts out empty, so a host that writes nothing there gets the standard text.
        if (!m->host.read_image(m->host.image_user_data, m->rom_path, &data, &size, message) || !data || size == 0) {
            message[sizeof message - 1] = '\0';
            set_verdict(m, kVerdictUnreadable, message[0] ? message : "This file could not be read.");
        } else {
            set_size_text(m, size);
            lm_identify_rom(m, data, size);
        }
        // Runs after success and failure alike, since a host may hand over a buffer and still
        // report an error. The digests are copied out by then, so nothing refers to the buffer any
        // more.
        if (data && m->host.free_image) m->host.free_image(m->host.image_user_data, data);
    } else if (m->rom_loaded) {
        identify_file(m, m->rom_path);
    }
    if (!m->size_text[0]) lm_copy_text(m->size_text, sizeof m->size_text, "--");

    find_disc(m);
    if (disc) run_verify(m);
    // The mark survives only if the same path was adopted again and the disc verdict is 3, so
    // choosing another image drops it.
    m->same_image_kept = same && m->disc_verdict == 3;

    // The host is given a path only for a verified image and null in every other case. If it turns
    // the path down, the verdict is withdrawn and a null call follows, so the host does not keep
    // an image the model calls unreadable.
    if (m->host.rom_changed) {
        if (m->rom_loaded && m->rom_state == kVerdictVerified) {
            if (!m->host.rom_changed(m->rom_path)) {
                set_verdict(m, kVerdictUnreadable, "The selected file could not be read again.");
                m->host.rom_changed(nullptr);
            }
        } else {
            m->host.rom_changed(nullptr);
        }
    }
    // The offer depends on the CRC-32 match itself and not on the verdict, and is dropped once the
    // user has decided or the same patch is already enabled.
    m->msu1_offer = m->host.msu1_supported && !m->msu1_decided && present(m->host.msu1_patch_name) && m->rom_loaded &&
                    m->crc_match && !(m->settings.patch_enabled && lps_streq_ci(m->settings.patch_path, m->host.msu1_patch_name));
    if (m->host.bios_required) launcher_model_refresh_bios_status(m);
    // Comes last because it weighs the final verdict, which the rom_changed step may have lowered,
    // and because its error must outlive the clearing of prep_error above.
    give_primary_source(m);
}

void launcher_model_set_rom(LauncherModel* m, const char* path) {
    if (!m) return;
    // With a fixed image the only call let through is one naming the image already loaded, which
    // reads it again. Clearing it is refused too.
    if (m->host.rom_fixed && (!path || !m->rom_loaded || std::strcmp(path, m->rom_path) != 0)) return;
    // Without deferral the image is adopted at once, and any queued path is dropped so that it
    // cannot replace this choice later.
    if (!m->defer_rom_adoption) {
        m->pending_rom = 0;
        lm_adopt_rom(m, path);
        return;
    }
    // With deferral on, a choice made while a job is running is ignored, clearing included. When
    // idle, an empty path has nothing to read and so is adopted at once; others are queued.
    if (m->prep_busy) return;
    if (!path || !path[0]) {
        m->pending_rom = 0;
        lm_adopt_rom(m, path);
        return;
    }
    lm_queue_rom(m, path);
}

// Stores the path for a later adoption; path must not be null. One that is too long is refused
// with an error, and an earlier queued path then stays in place. A new path replaces the old one,
// as there is a single slot.
void lm_queue_rom(LauncherModel* m, const char* path) {
    if (std::strlen(path) > size_t(m->host.rom_path_limit > 0 ? m->host.rom_path_limit : 1023)) {
        lm_copy_text(m->prep_error, sizeof m->prep_error, "The game image path is too long.");
        return;
    }
    lm_copy_text(m->pending_rom_path, sizeof m->pending_rom_path, path);
    m->pending_rom = 1;
    m->prep_error[0] = '\0';
    m->prep_status[0] = '\0';
}

const char* launcher_model_effective_rom_path(const LauncherModel* m) {
    if (!m) return "";
    return m->effective_rom_path[0] ? m->effective_rom_path : m->rom_path;
}

// Builds the phrase that follows "needs" in the verdict messages, such as "Game A (SHA-1 ...) or
// Game B (CRC32 ...)". Accepted known images come first, each with the strongest digest it has;
// the expected digests are used only if there are none. out stays empty when the host states no
// requirement.
void lm_rom_requirement(const LauncherModel* m, char out[640]) {
    out[0] = '\0';
    bool any = false;
    for (int i = 0; i < m->host.known_image_count; ++i) {
        const KnownImage& k = m->host.known_images[i];
        if (!k.accepted) continue;
        lm_appendf(out, 640, "%s%s", any ? " or " : "", present(k.name) ? k.name : "the supported ROM");
        if (present(k.sha256))
            lm_appendf(out, 640, " (SHA-256 %s)", k.sha256);
        else if (present(k.sha1))
            lm_appendf(out, 640, " (SHA-1 %s)", k.sha1);
        else if (present(k.crc32))
            lm_appendf(out, 640, " (CRC32 %s)", k.crc32);
        any = true;
    }
    if (any) return;
    // Only the first entry of a list is named, even if several would do. A null first entry falls
    // through to the next kind of digest.
    if (m->host.expected_sha256_count > 0 && m->host.expected_sha256_list[0]) {
        // 32 bytes make 64 hex digits, plus the terminator.
        char hex[65];
        lm_hex_text(reinterpret_cast<const uint8_t*>(m->host.expected_sha256_list[0]), 32, hex);
        std::snprintf(out, 640, "the ROM it was built from (SHA-256 %s)", hex);
    } else if (m->host.expected_sha1_count > 0 && m->host.expected_sha1_list[0]) {
        std::snprintf(out, 640, "the ROM it was built from (SHA-1 %s)", m->host.expected_sha1_list[0]);
    } else if (m->host.expected_crc32_set) {
        std::snprintf(out, 640, "the ROM it was built from (CRC32 %08X)", m->host.expected_crc32);
    }
}

// Reads one slot for display; out must not be null. False means no such slot, no complete
// provider, or a status outside 0 to 2.
bool launcher_model_rom_source_get(LauncherModel* m, int slot, RomSourceSlot* out) {
    if (!m || slot < 0 || !m->host.rom_sources) return false;
    const RomSourceProvider* p = m->host.rom_sources;
    if (!p->count || !p->get || !p->set) return false;
    int n = p->count(p->user_data);
    if (n < 1 || n > 8 || slot >= n) return false;
    std::memset(out, 0, sizeof *out);
    if (!p->get(p->user_data, slot, out, 0)) return false;
    // The provider fills these arrays, so each is terminated before it is used as a string.
    out->id[sizeof out->id - 1] = out->path[sizeof out->path - 1] = out->message[sizeof out->message - 1] = '\0';
    out->cover_asset[sizeof out->cover_asset - 1] = '\0';
    // The provider may report status 1 for a primary image the model has not verified. If the host
    // gave something to check against, the status becomes 2 here and the verdict's message
    // explains it.
    if (out->is_primary && out->status == 1 && can_verify(m) &&
        !(m->rom_loaded && m->rom_state == kVerdictVerified)) {
        out->status = 2;
        lm_copy_text(out->message, sizeof out->message,
                  m->rom_message[0] ? m->rom_message : "The primary game image could not be verified.");
    }
    return out->status >= 0 && out->status < 3;
}

// Makes paths comparable: backslashes become slashes and the last extension goes, so
// "D:\set\one.cue" and "D:/set/one.bin" both give "D:/set/one". Case is kept. Returns the key's
// length, or 0 for a null, empty or over 511 byte path.
int lm_path_key(const char* path, char out[512]) {
    out[0] = '\0';
    if (!path) return 0;
    size_t n = std::strlen(path);
    if (n == 0 || n > 511) return 0;
    std::memcpy(out, path, n + 1);
    for (size_t i = 0; i < n; ++i)
        if (out[i] == '\\') out[i] = '/';
    char* comp = std::strrchr(out, '/');
    comp = comp ? comp + 1 : out;
    char* dot = std::strrchr(comp, '.');
    // A dot that opens the file name is not an extension, so ".disc" keeps its name instead of
    // becoming empty.
    if (dot && dot != comp) *dot = '\0';
    return int(std::strlen(out));
}

// The file name alone, lower case and without its last extension: "/a/Disc One.CHD" gives "disc
// one". Unlike lm_path_key it cuts long names, at 127 bytes, so two names that differ only after
// that compare as equal.
int lm_path_stem(const char* path, char out[128]) {
    out[0] = '\0';
    if (!path) return 0;
    const char* comp = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\') comp = c + 1;
    const char* dot = std::strrchr(comp, '.');
    size_t n = (dot && dot != comp) ? size_t(dot - comp) : std::strlen(comp);
    if (n > 127) n = 127;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    for (size_t i = 0; i < n; ++i) out[i] = char(std::tolower(static_cast<unsigned char>(comp[i])));
    out[n] = '\0';
    return int(n);
}
