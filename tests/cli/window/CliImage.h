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

// The same share within a rectangle of both images (clipped to them), for a
// baseline that only speaks for one region of the window, such as the level viewport.
inline double DifferingShareIn(const Image& a, const Image& b, int x, int y, int w, int h, int tolerance) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(a.width, x + w), y1 = std::min(a.height, y + h);
    if (x1 <= x0 || y1 <= y0) return 0.0;
    std::size_t differing = 0;
    for (int row = y0; row < y1; ++row) {
        for (int col = x0; col < x1; ++col) {
            const std::size_t i = (std::size_t(row) * a.width + std::size_t(col)) * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return double(differing) / double(std::size_t(x1 - x0) * std::size_t(y1 - y0));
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

// A rectangle of the baseline copied over the image (clipped to both), leaving
// it out of a comparison: for a strip that shows a run's own text, such as the
// content browser's path through the test's temporary folder.
inline void TakeRectFrom(const Image& baseline, Image& image, int x, int y, int w, int h) {
    if (baseline.rgba.size() != image.rgba.size() || baseline.width != image.width) return;
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(image.width, x + w), y1 = std::min(image.height, y + h);
    for (int row = y0; row < y1; ++row) {
        const std::size_t at = (std::size_t(row) * image.width + std::size_t(x0)) * 4;
        const std::size_t bytes = std::size_t(std::max(0, x1 - x0)) * 4;
        std::copy_n(baseline.rgba.begin() + std::ptrdiff_t(at), bytes, image.rgba.begin() + std::ptrdiff_t(at));
    }
}

}  // namespace zorv::test
