/*
 * Splits a reference into an image path and a uv rectangle, then looks the path up in a cache that
 * loads each image on first use.
 */
#include "app/ui/UIImageResolver.h"

#include "asset/TextureAtlas.h"
#include "core/Log.h"

namespace zorv::app {

uint64_t UIImageResolver::Resolve(const std::string& reference, std::array<float, 4>& uv) {
    // Checked before the cache is touched; otherwise a request made too early would be stored as a
    // failed load. uv is left unchanged here.
    if (!m_host.available || !m_host.available()) return 0;
    uv = {0.0f, 0.0f, 1.0f, 1.0f};
    std::string path = reference;
    // Anything that is not "<file>.atlas.json#<sprite>" is a plain texture path.
    if (std::string atlasPath, sprite; asset::ParseAtlasReference(reference, atlasPath, sprite)) {
        const asset::TextureAtlas* atlas = asset::GetTextureAtlas(atlasPath);
        if (!atlas) {
            core::Log<"Asset">(core::LogLevel::Warning, "Resolve UI image {}: atlas {} did not load", reference,
                               atlasPath);
            return 0;
        }
        const auto it = atlas->sprites.find(sprite);
        if (it == atlas->sprites.end()) {
            core::Log<"Asset">(core::LogLevel::Warning, "Resolve UI image {}: atlas has no sprite '{}'", reference,
                               sprite);
            return 0;
        }
        path = atlas->imagePath;
        uv = it->second.uv;
    }
    // The entry starts at 0 and stays 0 if loading fails. Sprites of one atlas share its image
    // path, so ten sprites cost one load.
    auto [entry, inserted] = m_textures.try_emplace(path, 0u);
    if (inserted && m_host.loadTexture) entry->second = m_host.loadTexture(path);
    if (entry->second == 0 || !m_host.textureHandle) return 0;
    return m_host.textureHandle(entry->second);
}

}  // namespace zorv::app
