#pragma once
// Screenshots the windowed runs write, read back as RGBA for comparisons.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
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

// The share of pixels whose colour differs by more than `tolerance` in a channel;
// both images the same size.
inline double DifferingShare(const Image& a, const Image& b, int tolerance) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return a.rgba.empty() ? 0.0 : double(differing) / double(a.rgba.size() / 4);
}

// The editor's status bar: its message stays three seconds of real time, so a
// run's last frame may or may not still show it. Copies the baseline's bottom
// rows over the image's, leaving that strip out of a comparison.
inline constexpr int kEditorStatusBarRows = 28;
inline void TakeStatusBarFrom(const Image& baseline, Image& image) {
    const int rows = image.height < kEditorStatusBarRows ? image.height : kEditorStatusBarRows;
    const std::size_t from = std::size_t(image.height - rows) * image.width * 4;
    if (baseline.rgba.size() != image.rgba.size()) return;
    std::copy(baseline.rgba.begin() + std::ptrdiff_t(from), baseline.rgba.end(), image.rgba.begin() + std::ptrdiff_t(from));
}

}  // namespace zorv::test
