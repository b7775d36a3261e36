#pragma once
// The ".texsettings" sidecar of a source image: colour space, sampling,
// compression, mips and size limit. Not cached: read again at every load.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::rhi {

enum class TextureSrgbMode : uint8_t { Auto = 0, On = 1, Off = 2 };
enum class TextureFilter : uint8_t { Nearest = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrap : uint8_t { Repeat = 0, Clamp = 1, Mirror = 2 };
enum class TextureCompression : uint8_t { Default = 0, Uncompressed = 1 };

struct TextureSettings {
    uint8_t srgb = static_cast<uint8_t>(TextureSrgbMode::Auto);
    uint8_t filter = static_cast<uint8_t>(TextureFilter::Trilinear);
    uint8_t wrap = static_cast<uint8_t>(TextureWrap::Repeat);
    uint8_t compression = static_cast<uint8_t>(TextureCompression::Default);
    bool generateMips = true;
    uint32_t maxSize = 0;  // 0 = no limit

    bool operator==(const TextureSettings&) const = default;
};

std::string GetTextureSettingsPath(const std::string& texturePath);
bool ParseTextureSettings(const std::string& text, TextureSettings& out);
// True when a sidecar was found and is a JSON object; `out` is usable either way.
bool LoadTextureSettings(const std::string& texturePath, TextureSettings& out);
std::string TextureSettingsToJson(const TextureSettings& settings);
bool SaveTextureSettings(const std::string& texturePath, const TextureSettings& settings);
uint32_t CountMaxSizeHalvings(uint32_t width, uint32_t height, uint32_t maxSize);
// Box-halves RGBA8 pixels until the larger side fits; returns the number of halvings.
uint32_t DownscaleToMaxSize(std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height, uint32_t maxSize);

}  // namespace zorv::rhi
