#include "mods/vmod_sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/outside_file.h"

namespace {

constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

constexpr uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void compress(uint32_t h[8], const uint8_t block[64]) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 | uint32_t{block[4 * i + 2]} << 8 |
               block[4 * i + 3];
    for (int i = 16; i < 64; ++i) {
        uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
    for (int i = 0; i < 64; ++i) {
        uint32_t t1 = k + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        k = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += k;
}

constexpr size_t kFileBlock = 65536;

}  // namespace

void vmod_sha256_init(vmod_sha256_ctx* ctx) {
    std::memcpy(ctx->state, kInitial, sizeof kInitial);
    ctx->total_bytes = 0;
    ctx->buffered = 0;
}

void vmod_sha256_update(vmod_sha256_ctx* ctx, const void* data, uint64_t length) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    ctx->total_bytes += length;
    if (ctx->buffered) {
        const uint64_t take = length < 64 - ctx->buffered ? length : 64 - ctx->buffered;
        std::memcpy(ctx->block + ctx->buffered, p, take);
        ctx->buffered += take;
        p += take;
        length -= take;
        if (ctx->buffered < 64) return;
        compress(ctx->state, ctx->block);
        ctx->buffered = 0;
    }
    for (; length >= 64; length -= 64, p += 64) compress(ctx->state, p);
    if (length) std::memcpy(ctx->block, p, length);
    ctx->buffered = length;
}

void vmod_sha256_final(vmod_sha256_ctx* ctx, uint8_t out[32]) {
    uint8_t tail[128] = {};
    const uint64_t left = ctx->buffered;
    std::memcpy(tail, ctx->block, left);
    tail[left] = 0x80;
    const size_t tail_len = left < 56 ? 64 : 128;
    const uint64_t bits = ctx->total_bytes * 8;
    for (int i = 0; i < 8; ++i) tail[tail_len - 1 - i] = static_cast<uint8_t>(bits >> (8 * i));
    compress(ctx->state, tail);
    if (tail_len == 128) compress(ctx->state, tail + 64);
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(ctx->state[i] >> (24 - 8 * b));
}

void vmod_sha256_compute(const void* data, uint64_t length, uint8_t out[32]) {
    vmod_sha256_ctx ctx;
    vmod_sha256_init(&ctx);
    vmod_sha256_update(&ctx, data, length);
    vmod_sha256_final(&ctx, out);
}

int vmod_sha256_bytes(const void* data, size_t len, uint8_t out[32]) {
    if (!out || (!data && len)) return 0;
    vmod_sha256_compute(data, len, out);
    return 1;
}

namespace VantorMod {

std::string sha256_hex(const uint8_t digest[32]) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s(64, '0');
    for (int i = 0; i < 32; ++i) {
        s[2 * i] = kHex[digest[i] >> 4];
        s[2 * i + 1] = kHex[digest[i] & 15];
    }
    return s;
}

bool sha256_file(const std::string& path, std::string& out, std::string* error) {
    // Through the checked opener: a FIFO or device is refused at once; only a regular file has an end.
    std::string why;
    const int fd = outside_file_open(path.c_str(), &why);
    if (fd < 0) {
        // errno 0: something other than a regular file stands there.
        if (error) *error = errno ? "Cannot read original image or resource" : "Original image or resource read failed";
        return false;
    }
    bool ok = true;
    vmod_sha256_ctx ctx;
    vmod_sha256_init(&ctx);
    uint8_t buffer[kFileBlock];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        vmod_sha256_update(&ctx, buffer, static_cast<uint64_t>(got));
    }
    ::close(fd);
    if (!ok) {
        if (error) *error = "Original image or resource read failed";
        return false;
    }
    uint8_t digest[32];
    vmod_sha256_final(&ctx, digest);
    out = sha256_hex(digest);
    return true;
}

}  // namespace VantorMod
