#pragma once
// The least the level's model reader reads, for import tests: one triangle as
// a glTF 2.0 (its buffer embedded, or a file of TriangleBuffer's bytes) and as
// OBJ lines.

#include <cstring>
#include <string>

namespace zorv::test {

inline constexpr const char* kTriangleData =
    "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
inline constexpr const char* kObjTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

// `rest`: further top-level members, each written with its leading comma.
inline std::string TriangleGltf(const std::string& rest, const std::string& bufferUri = kTriangleData) {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}], "buffers": [{"byteLength": 36, "uri": ")" +
           bufferUri + "\"}]" + rest + "}";
}

inline std::string TriangleBuffer() {
    const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string bytes(sizeof(corners), '\0');
    std::memcpy(bytes.data(), corners, sizeof(corners));
    return bytes;
}

}  // namespace zorv::test
