// PNG writer without a compression library (stored deflate blocks) and native-picture screenshots.
#pragma once
#include <cstddef>
#include <cstdint>

using VpPngSink = bool (*)(void* user, const void* data, size_t length); // true when every byte was taken

int vp_png_write_argb(const char* path, const uint32_t* pixels, int width, int height, int stride); // 0 or -1
bool vp_png_chunk(VpPngSink sink, void* sink_user, const char* type, const uint8_t* data, uint32_t length); // one chunk
bool vp_png_file_sink(void* file, const void* data, size_t length); // sink over a FILE*
uint32_t vp_png_crc32(const uint8_t* data, size_t length, uint32_t crc = 0); // PNG CRC-32, continued from crc
int vp_png_write_screenshot(const char* full); // the native picture as PNG at the resolved path; 0 or -1, reported on stderr
