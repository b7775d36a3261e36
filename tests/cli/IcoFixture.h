#pragma once
// A Windows .ico file made in the test: a 16x16 32-bit bitmap and a larger
// PNG image, the way icon editors store them.

#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::test {

inline std::string PngBytes(int size) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int i = 0; i < size * size; ++i) {
        rgba[i * 4 + 0] = uint8_t(i % size * 255 / size);
        rgba[i * 4 + 1] = uint8_t(i / size * 255 / size);
        rgba[i * 4 + 2] = 128;
        rgba[i * 4 + 3] = 255;
    }
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int n) { static_cast<std::string*>(context)->append(static_cast<char*>(data), n); },
        &png, size, size, 4, rgba.data(), size * 4);
    return png;
}

inline std::string IcoBytes(const std::string& png, int pngSize) {
    auto u16 = [](std::string& s, uint32_t v) { s += char(v & 255), s += char(v >> 8 & 255); };
    auto u32 = [&](std::string& s, uint32_t v) { u16(s, v & 0xffff), u16(s, v >> 16); };
    std::string dib;
    u32(dib, 40), u32(dib, 16), u32(dib, 32), u16(dib, 1), u16(dib, 32), u32(dib, 0), u32(dib, 16 * 16 * 4 + 64);
    for (int i = 0; i < 4; ++i) u32(dib, 0);
    dib += std::string(16 * 16 * 4, '\x40') + std::string(64, '\0');
    std::string ico;
    u16(ico, 0), u16(ico, 1), u16(ico, 2);
    const uint32_t first = 6 + 2 * 16;
    ico += char(16), ico += char(16), ico += '\0', ico += '\0', u16(ico, 1), u16(ico, 32), u32(ico, uint32_t(dib.size())),
        u32(ico, first);
    ico += char(pngSize >= 256 ? 0 : pngSize), ico += char(pngSize >= 256 ? 0 : pngSize), ico += '\0', ico += '\0',
        u16(ico, 1), u16(ico, 32), u32(ico, uint32_t(png.size())), u32(ico, first + uint32_t(dib.size()));
    return ico + dib + png;
}

}  // namespace zorv::test
