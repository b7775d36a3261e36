#pragma once
// Texture atlases: one image holding many sprites, described by an
// ".atlas.json" file, loaded through the virtual file system into a
// process-wide cache (one mutex), and referenced as "<atlas>#<sprite>".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorv::asset {

struct AtlasSprite {
    std::uint32_t x = 0, y = 0, w = 0, h = 0;
    std::array<float, 4> uv{};  // left, top, right, bottom
};

struct TextureAtlas {
    std::string imagePath;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unordered_map<std::string, AtlasSprite> sprites;

    // The file text, with `imageName` as "image"; no trailing newline.
    std::string ToJson(const std::string& imageName) const;
};

// Null when the atlas could not be loaded; a failure is remembered until
// UnloadTextureAtlas. The pointer lives until its entry is unloaded.
const TextureAtlas* GetTextureAtlas(const std::string& path);
// An empty path empties the whole cache.
void UnloadTextureAtlas(const std::string& path);
bool ParseAtlasReference(const std::string& reference, std::string& atlasPath, std::string& spriteName);
bool ParseTextureAtlas(std::string_view text, const std::string& atlasPath, TextureAtlas& atlas);

}  // namespace zorv::asset
