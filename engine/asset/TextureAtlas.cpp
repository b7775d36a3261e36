/*
 * Reads and writes texture atlas descriptions and keeps loaded ones in a process-wide cache. A
 * lookup by path reads the file through the virtual file system, parses it and hands out a pointer
 * that the cache owns. Loading and unloading take the same mutex. References of the form atlas
 * path, '#', sprite name are split separately, without touching the cache.
 */
#include "asset/TextureAtlas.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::asset {
namespace {

using nlohmann::json;
constexpr std::string_view kAtlasSuffix = ".atlas.json";
// Some thousand sprites of a name and four numbers each.
constexpr core::DocumentBounds kAtlasBounds{.maxBytes = 16u << 20, .maxDepth = 8, .maxValues = 1u << 20};

// The map holds pointers so that an atlas keeps its address when the map grows. A null entry
// records a path that failed to load.
struct AtlasCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::unique_ptr<TextureAtlas>> entries;
};

AtlasCache& Cache() {
    static AtlasCache cache;
    return cache;
}

// Only non-negative integers that fit count; anything else reads as 0.
std::uint32_t U32Of(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    if (it->is_number_unsigned()) {
        std::uint64_t v = it->get<std::uint64_t>();
        // Too large a value becomes 0 instead of being cut to its low bits: 4294967297 reads as 0,
        // not 1.
        return v > UINT32_MAX ? 0 : static_cast<std::uint32_t>(v);
    }
    std::int64_t v = it->get<std::int64_t>();
    return v < 0 || v > static_cast<std::int64_t>(UINT32_MAX) ? 0 : static_cast<std::uint32_t>(v);
}

}  // namespace

// The image name is written as given, and ParseTextureAtlas joins it to the atlas file's folder,
// so it should be relative to that folder.
std::string TextureAtlas::ToJson(const std::string& imageName) const {
    // nlohmann's default object keeps its keys in ascending byte order.
    json root = json::object();
    root["type"] = "atlas";
    root["image"] = imageName;
    root["width"] = width;
    root["height"] = height;
    json list = json::object();
    for (const auto& [name, s] : sprites) {
        json sprite = json::object();
        sprite["x"] = s.x;
        sprite["y"] = s.y;
        sprite["w"] = s.w;
        sprite["h"] = s.h;
        sprite["uv"] = json::array({static_cast<double>(s.uv[0]), static_cast<double>(s.uv[1]),
                                    static_cast<double>(s.uv[2]), static_cast<double>(s.uv[3])});
        list[name] = std::move(sprite);
    }
    root["sprites"] = std::move(list);
    // Invalid UTF-8 in a name is replaced rather than thrown over.
    return core::FormatJsonDocument(root);
}

bool ParseTextureAtlas(std::string_view text, const std::string& atlasPath, TextureAtlas& atlas) {
    // Reset first, so nothing from an earlier parse remains, even when this one fails.
    atlas = TextureAtlas{};
    std::optional<json> parsed = core::ParseJsonDocument(text, kAtlasBounds);
    if (!parsed || !parsed->is_object()) return false;
    json& doc = *parsed;
    auto sprites = doc.find("sprites");
    auto image = doc.find("image");
    if (sprites == doc.end() || !sprites->is_object() || image == doc.end() || !image->is_string()) return false;

    std::filesystem::path folder = std::filesystem::path(atlasPath).parent_path();
    // The image is relative to the atlas file: "ui/hud.atlas.json" with the image "../img/hud.png"
    // gives "img/hud.png".
    atlas.imagePath = (folder / image->get<std::string>()).lexically_normal().generic_string();
    atlas.width = U32Of(doc, "width");
    atlas.height = U32Of(doc, "height");
    for (const auto& [name, value] : sprites->items()) {
        if (!value.is_object()) continue;
        AtlasSprite s;
        s.x = U32Of(value, "x");
        s.y = U32Of(value, "y");
        s.w = U32Of(value, "w");
        s.h = U32Of(value, "h");
        auto uv = value.find("uv");
        bool uvGiven = uv != value.end() && uv->is_array() && uv->size() == 4;
        // Each element is checked beforehand, because converting a non-number to float would
        // throw. One bad element discards all four.
        if (uvGiven)
            for (const json& element : *uv) uvGiven = uvGiven && element.is_number();
        if (uvGiven) {
            for (std::size_t i = 0; i < 4; ++i) s.uv[i] = (*uv)[i].get<float>();
        } else if (atlas.width != 0 && atlas.height != 0) {
            const float w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
            // Derives the corners from the pixel rectangle. In a 256 by 128 atlas, a sprite at
            // 64,32 of size 64 by 32 gets 0.25, 0.25, 0.5, 0.5.
            s.uv = {static_cast<float>(s.x) / w, static_cast<float>(s.y) / h, static_cast<float>(s.x + s.w) / w,
                    static_cast<float>(s.y + s.h) / h};
        } else {
            // Without an atlas size there is nothing to divide by, so the sprite covers the whole
            // image.
            s.uv = {0.0f, 0.0f, 1.0f, 1.0f};
        }
        atlas.sprites[name] = s;
    }
    return true;
}

const TextureAtlas* GetTextureAtlas(const std::string& path) {
    AtlasCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // The slot is created before the file is read, so a failed load leaves a null there. Later
    // calls return that null without reading or warning again, until the path is unloaded. The
    // lock is held throughout, so two threads cannot load one path twice.
    auto [it, inserted] = cache.entries.try_emplace(path);
    if (!inserted) return it->second.get();

    std::string refusal;
    std::optional<ByteVector> bytes = VirtualFileSystem::Get().ReadFile(path, kAtlasBounds.maxBytes, &refusal);
    if (!refusal.empty()) {
        core::Log<"Asset">(core::LogLevel::Warning, "Texture atlas {}: {}", core::LoggedName(path), refusal);
        return nullptr;
    }
    if (bytes) {
        auto atlas = std::make_unique<TextureAtlas>();
        std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (ParseTextureAtlas(text, path, *atlas)) {
            it->second = std::move(atlas);
            return it->second.get();
        }
    }
    core::Log<"Asset">(core::LogLevel::Warning, "Texture atlas {}: {}", path, bytes ? "not an atlas file" : "not found");
    return nullptr;
}

void UnloadTextureAtlas(const std::string& path) {
    AtlasCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // An empty path drops the whole cache. Pointers handed out earlier for the removed atlases
    // dangle afterwards, while a path that failed before can be tried again.
    if (path.empty()) cache.entries.clear();
    else cache.entries.erase(path);
}

bool ParseAtlasReference(const std::string& reference, std::string& atlasPath, std::string& spriteName) {
    // Splits at the last '#', so folder names may contain one but sprite names may not:
    // "a.atlas.json#b#c" leaves "a.atlas.json#b", which fails the suffix test.
    std::size_t hash = reference.rfind('#');
    if (hash == std::string::npos) return false;
    std::string_view atlas(reference.data(), hash);
    if (atlas.size() < kAtlasSuffix.size() || !atlas.ends_with(kAtlasSuffix)) return false;
    atlasPath.assign(atlas);
    spriteName = reference.substr(hash + 1);
    // With nothing after the '#' the result is false, although both outputs have already been
    // overwritten.
    return !spriteName.empty();
}

}  // namespace zorv::asset
