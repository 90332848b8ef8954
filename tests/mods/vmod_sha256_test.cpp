// SHA-256 against the FIPS 180-4 examples and padding boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mods/vmod_sha256.h"
#include "tests/support/digest_vectors.h"

namespace {

std::string hex(const uint8_t* d) {
    static const char* k = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) s += {k[d[i] >> 4], k[d[i] & 15]};
    return s;
}

TEST(Sha256, KnownDigests) {
    for (const DigestVector& c : digest_vectors()) {
        uint8_t d[32];
        ASSERT_EQ(vmod_sha256_bytes(c.text.data(), c.text.size(), d), 1);
        EXPECT_EQ(hex(d), c.sha256) << c.text.size();
        // The streaming context gives the same digest whatever the pieces, across block edges.
        for (size_t piece : {size_t{1}, size_t{63}, size_t{64}, size_t{65}}) {
            vmod_sha256_ctx ctx;
            vmod_sha256_init(&ctx);
            for (size_t at = 0; at < c.text.size(); at += piece)
                vmod_sha256_update(&ctx, c.text.data() + at, std::min(piece, c.text.size() - at));
            vmod_sha256_update(&ctx, c.text.data(), 0);
            uint8_t s[32];
            vmod_sha256_final(&ctx, s);
            EXPECT_EQ(hex(s), c.sha256) << c.text.size() << " in pieces of " << piece;
        }
    }
}

TEST(Sha256, RefusesMissingBuffers) {
    uint8_t d[32];
    EXPECT_EQ(vmod_sha256_bytes(nullptr, 1, d), 0);
    EXPECT_EQ(vmod_sha256_bytes("x", 1, nullptr), 0);
    EXPECT_EQ(vmod_sha256_bytes(nullptr, 0, d), 1);
}

}  // namespace
