#pragma once
// Screenshots the windowed runs write, read back as RGBA for comparisons.

#include <cstddef>
#include <filesystem>
#include <vector>

#include <stb_image.h>

namespace zorv::test {

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

inline bool LoadImage(const std::filesystem::path& path, Image& out) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
    if (!data) return false;
    out.rgba.assign(data, data + std::size_t(out.width) * out.height * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace zorv::test
