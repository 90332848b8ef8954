// 8-bit RGB PNG files whose IDAT is a zlib stream of stored (uncompressed) deflate blocks.
#include "video/png_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "files/atomic_file.h"
#include "vdp/vdp_render.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kStoredBlockMax = 65535;  // LEN field of a stored deflate block
constexpr uint64_t kChunkLengthMax = 0x7FFFFFFFu;  // PNG limit on a chunk's data length
constexpr uint32_t kAdlerModulus = 65521;

struct CrcTable {
    uint32_t t[256];
};
constexpr CrcTable make_crc_table() {
    CrcTable c{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t v = n;
        for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
        c.t[n] = v;
    }
    return c;
}
constexpr CrcTable kCrc = make_crc_table();

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

uint32_t adler32(const uint8_t* p, size_t n) {
    uint32_t a = 1, b = 0;
    while (n) {
        // 5552 bytes keep b below 2^32 before the modulus.
        size_t k = n < 5552 ? n : 5552;
        n -= k;
        while (k--) {
            a += *p++;
            b += a;
        }
        a %= kAdlerModulus;
        b %= kAdlerModulus;
    }
    return b << 16 | a;
}

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

}  // namespace

uint32_t vp_png_crc32(const uint8_t* data, size_t length, uint32_t crc) {
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = kCrc.t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool vp_png_file_sink(void* file, const void* data, size_t length) {
    return std::fwrite(data, 1, length, static_cast<FILE*>(file)) == length;
}

bool vp_png_chunk(VpPngSink sink, void* sink_user, const char* type, const uint8_t* data, uint32_t length) {
    if (!sink || !type || (length && !data)) return false;
    uint8_t head[8];
    put_be32(head, length);
    std::memcpy(head + 4, type, 4);
    uint32_t crc = vp_png_crc32(head + 4, 4);
    if (length) crc = vp_png_crc32(data, length, crc);
    uint8_t tail[4];
    put_be32(tail, crc);
    return sink(sink_user, head, 8) && (!length || sink(sink_user, data, length)) && sink(sink_user, tail, 4);
}

namespace {

bool string_sink(void* user, const void* data, size_t length) {
    try {
        static_cast<std::string*>(user)->append(static_cast<const char*>(data), length);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The whole PNG file in memory: everything is checked and built before a file is touched.
bool png_file_bytes(const uint32_t* pixels, int width, int height, int stride, std::string* out) {
    if (!pixels || width <= 0 || height <= 0 || stride < width) return false;
    const uint64_t row_bytes = uint64_t(width) * 3 + 1;
    const uint64_t raw_size = row_bytes * uint64_t(height);
    const uint64_t blocks = (raw_size + kStoredBlockMax - 1) / kStoredBlockMax;
    const uint64_t stream_size = raw_size + 5 * blocks + 6;
    if (stream_size > kChunkLengthMax) return false;

    Buffer stream(static_cast<uint8_t*>(std::malloc(size_t(stream_size))));
    Buffer raw(static_cast<uint8_t*>(std::malloc(size_t(raw_size))));
    if (!stream || !raw) return false;
    uint8_t* r = raw.get();
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(stride);
        *r++ = 0;  // filter: none
        for (int x = 0; x < width; ++x) {
            *r++ = uint8_t(src[x] >> 16);
            *r++ = uint8_t(src[x] >> 8);
            *r++ = uint8_t(src[x]);
        }
    }
    uint8_t* s = stream.get();
    *s++ = 0x78;  // deflate, 32 KiB window
    *s++ = 0x01;  // no preset dictionary, fastest; check bits make $7801 a multiple of 31
    for (uint64_t done = 0; done < raw_size;) {
        const uint32_t len = uint32_t(raw_size - done < kStoredBlockMax ? raw_size - done : kStoredBlockMax);
        *s++ = done + len == raw_size ? 1 : 0;  // BFINAL, BTYPE 00
        *s++ = uint8_t(len), *s++ = uint8_t(len >> 8);
        *s++ = uint8_t(~len), *s++ = uint8_t(~len >> 8);
        std::memcpy(s, raw.get() + done, len);
        s += len;
        done += len;
    }
    put_be32(s, adler32(raw.get(), size_t(raw_size)));
    raw.reset();

    uint8_t ihdr[13];
    put_be32(ihdr, uint32_t(width));
    put_be32(ihdr + 4, uint32_t(height));
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 2;   // colour type: RGB
    ihdr[10] = 0;  // compression
    ihdr[11] = 0;  // filter method
    ihdr[12] = 0;  // no interlace

    out->clear();
    return string_sink(out, kSignature, sizeof kSignature) && vp_png_chunk(string_sink, out, "IHDR", ihdr, 13) &&
           vp_png_chunk(string_sink, out, "IDAT", stream.get(), uint32_t(stream_size)) &&
           vp_png_chunk(string_sink, out, "IEND", nullptr, 0);
}

}  // namespace

int vp_png_write_argb(const char* path, const uint32_t* pixels, int width, int height, int stride) {
    std::string png;
    if (!path || !*path || !png_file_bytes(pixels, width, height, stride, &png)) return -1;
    // The old file stays whole until the new one is complete.
    return vantor_atomic_file_store(path, png.data(), png.size()) ? 0 : -1;
}

int vp_png_write_screenshot(const char* full) {
    // Through the atomic store: a failed screenshot leaves no file, an old one stays whole.
    const bool in_buffer = s_screen_width <= s_frame_stride && s_screen_height <= kFrameMaxRows;
    std::string png;
    if (!in_buffer || !png_file_bytes(s_framebuf, s_screen_width, s_screen_height, s_frame_stride, &png)) {
        std::fprintf(stderr, "[SCREENSHOT] failed to write %s\n", full);
        return -1;
    }
    if (!vantor_atomic_file_store(full, png.data(), png.size())) {
        std::fprintf(stderr, "[SCREENSHOT] %s\n", vantor_atomic_file_why());
        return -1;
    }
    std::fprintf(stderr, "[SCREENSHOT] wrote %s\n", full);
    return 0;
}
