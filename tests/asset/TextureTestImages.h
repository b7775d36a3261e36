#pragma once
// Source pictures for the texture cooking tests, made in the test: a colour
// picture with soft shapes and fine grain, one with varying alpha, a normal
// map from a height field, and the PSNR used to judge the cooked results.

#include <cmath>
#include <cstdint>
#include <vector>

namespace zorv::test {

struct TestImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

inline uint8_t ToByte(double v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); }

// Deterministic grain in -amplitude..amplitude.
inline double Grain(uint32_t x, uint32_t y, double amplitude) {
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) % 1001) / 500.0 * amplitude - amplitude;
}

inline TestImage MakeColourImage(uint32_t w, uint32_t h) {
    TestImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            const double disc = std::hypot(u - 0.6, v - 0.4) < 0.25 ? 40.0 : 0.0;
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = ToByte(60 + 150 * u + 25 * std::sin(v * 9.0) + disc + Grain(x, y, 3));
            p[1] = ToByte(90 + 100 * v + 30 * std::cos(u * 7.0 + v * 3.0) + Grain(x + 7, y, 3));
            p[2] = ToByte(170 - 90 * u * v + 20 * std::sin((u + v) * 11.0) - disc + Grain(x, y + 5, 3));
            p[3] = 255;
        }
    return img;
}

inline TestImage MakeAlphaImage(uint32_t w, uint32_t h) {
    TestImage img = MakeColourImage(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double r = std::hypot(double(x) / w - 0.5, double(y) / h - 0.5);
            img.rgba[(size_t(y) * w + x) * 4 + 3] = ToByte(255.0 * (1.0 - r * 1.6) + 20 * std::sin(x * 0.2));
        }
    return img;
}

inline TestImage MakeNormalMap(uint32_t w, uint32_t h) {
    TestImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const double fx = 2 * M_PI * 3 / w, fy = 2 * M_PI * 2 / h;
            const double dx = 0.6 * std::cos(x * fx) * std::cos(y * fy);
            const double dy = -0.6 * std::sin(x * fx) * std::sin(y * fy);
            const double len = std::sqrt(dx * dx + dy * dy + 1.0);
            uint8_t* p = &img.rgba[(size_t(y) * w + x) * 4];
            p[0] = ToByte((-dx / len * 0.5 + 0.5) * 255);
            p[1] = ToByte((-dy / len * 0.5 + 0.5) * 255);
            p[2] = ToByte((1.0 / len * 0.5 + 0.5) * 255);
            p[3] = 255;
        }
    return img;
}

// Squared error summed over the levels of a texture: the texture's PSNR
// weighs every level by its texels, so the small levels (a whole picture in
// a few blocks) count as little as they show.
struct PsnrSum {
    double squared = 0.0;
    size_t samples = 0;
    void Add(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int first = 0, int count = 3) {
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
            for (int c = first; c < first + count; ++c, ++samples) {
                const double d = double(a[i + c]) - double(b[i + c]);
                squared += d * d;
            }
    }
    double Db() const { return squared == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (squared / samples)); }
};

// Peak signal-to-noise ratio in dB over the channels [first, first + count).
inline double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int first = 0, int count = 3) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (int c = first; c < first + count; ++c, ++n) {
            const double d = double(a[i + c]) - double(b[i + c]);
            sum += d * d;
        }
    if (sum == 0.0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (sum / n));
}

}  // namespace zorv::test
