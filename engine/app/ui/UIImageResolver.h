#pragma once
// Turns a widget's image reference into a texture for the widget layer: a
// plain image path, or "<atlas>.atlas.json#<sprite>" for one sprite of an
// atlas. Each image file is loaded once; a failed load is not retried.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace zorv::app {

class UIImageResolver {
public:
    struct Host {
        std::function<bool()> available;                          // false: nothing can load yet
        std::function<uint32_t(const std::string&)> loadTexture;  // texture id, 0 on failure
        std::function<uint64_t(uint32_t)> textureHandle;          // 0 for an unknown id
    };
    explicit UIImageResolver(Host host) : m_host(std::move(host)) {}

    // uv is set to the full image, or to the sprite's (left, top, right, bottom).
    // 0 when the atlas, the sprite or the image is missing.
    uint64_t Resolve(const std::string& reference, std::array<float, 4>& uv);

private:
    Host m_host;
    std::unordered_map<std::string, uint32_t> m_textures;  // image path -> texture id (0: failed)
};

}  // namespace zorv::app
