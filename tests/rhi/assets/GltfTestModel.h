#pragma once
// A small glTF file (its buffer embedded or beside it) that is not mirror-symmetric: one red
// quad facing +x that lies entirely on the +z side (z from 0.2 to 1.2, y from
// 0 to 1). glTF is right-handed, so a loader that forgets the handedness puts
// the quad on the wrong side.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zorv::test {

inline std::string Base64(const std::vector<uint8_t>& bytes) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t(bytes[i]) << 16) | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0u) |
                           (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0u);
        out += k[(n >> 18) & 63];
        out += k[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? k[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? k[n & 63] : '=';
    }
    return out;
}

// Corners in glTF coordinates; front faces counter-clockwise seen from +x.
inline constexpr float kMarkerQuad[4][3] = {{0.0f, 0.0f, 1.2f}, {0.0f, 0.0f, 0.2f}, {0.0f, 1.0f, 0.2f}, {0.0f, 1.0f, 1.2f}};

// The quad's positions, normals and indices, as its one buffer holds them.
inline std::vector<uint8_t> MarkerQuadBuffer() {
    std::vector<uint8_t> buffer;
    const auto append = [&](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        buffer.insert(buffer.end(), p, p + size);
    };
    append(kMarkerQuad, sizeof(kMarkerQuad));
    const float normals[4][3] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    append(normals, sizeof(normals));
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    append(indices, sizeof(indices));
    return buffer;
}

// The quad's glTF text: its buffer embedded, or at `bufferUri` when given;
// with `imageUri`, its material's base colour is that image.
inline std::string MarkerGltf(const std::string& bufferUri = {}, const std::string& imageUri = {}) {
    const std::vector<uint8_t> buffer = MarkerQuadBuffer();
    const std::string uri = bufferUri.empty() ? "data:application/octet-stream;base64," + Base64(buffer) : bufferUri;
    const std::string texture = imageUri.empty() ? std::string() : R"(, "baseColorTexture": {"index": 0})";
    const std::string images = imageUri.empty() ? std::string()
                                                : R"(, "textures": [{"source": 0}], "images": [{"uri": ")" + imageUri + R"("}])";
    return R"({"asset": {"version": "2.0"},
 "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
 "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.05, 0.05, 1.0], "metallicFactor": 0.0)" +
           texture + R"(}}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}],
 "buffers": [{"byteLength": )" + std::to_string(buffer.size()) + R"(, "uri": ")" + uri + R"("}],
 "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 48},
                 {"buffer": 0, "byteOffset": 96, "byteLength": 12}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0.2], "max": [0, 1, 1.2]},
               {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
               {"bufferView": 2, "componentType": 5123, "count": 6, "type": "SCALAR"}])" + images + "}";
}

inline void WriteMarkerGltf(const std::filesystem::path& path) { std::ofstream(path) << MarkerGltf(); }

}  // namespace zorv::test
