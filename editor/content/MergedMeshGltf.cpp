/*
 * Writes a merged mesh as a glTF 2.0 model: a JSON document and a binary buffer beside it. The
 * interleaved vertices are split into one array per attribute and appended to a single buffer,
 * followed by the indices. Five sections result, and their order is also the numbering of the
 * buffer views and accessors, so a change to one list has to be made in all of them. The buffer
 * goes to disk before the model that refers to it, and listeners are told only after both writes
 * succeed.
 */
#include "editor/content/MergedMeshGltf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;
using nlohmann::json;

namespace {

// glTF stores these as plain numbers: the first two say what a buffer view is for, the other two
// give an accessor's component type.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;

// A byte range within the shared buffer.
struct Section {
    size_t offset = 0;
    size_t length = 0;
};

// The section starts where the buffer ended before the call. All arrays passed here have 4-byte
// elements, so every offset is a multiple of 4, as glTF asks of these accessors, and no padding is
// added. A type of another size would break that.
template <class T>
Section Append(std::string& buffer, const std::vector<T>& values) {
    Section section{buffer.size(), values.size() * sizeof(T)};
    if (section.length == 0) return section;
    buffer.resize(section.offset + section.length);
    std::memcpy(buffer.data() + section.offset, values.data(), section.length);
    return section;
}

// The texture as the model's folder sees it, "/"-separated; the path itself
// when no relative form comes out.
std::string ImageUri(const std::string& texturePath, const fs::path& folder) {
    // The error code overload reports failure without throwing. An output path without a folder is
    // measured from the working directory. With the folder "out", the texture "out/tex/a.png"
    // becomes "tex/a.png".
    std::error_code ec;
    const fs::path relative = fs::relative(fs::path(texturePath), folder.empty() ? fs::path(".") : folder, ec);
    if (ec || relative.empty()) return fs::path(texturePath).generic_string();
    return relative.generic_string();
}

// Returns false so that a caller can report and leave in one statement; a null error pointer just
// drops the text.
bool Fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

bool WriteMergedMeshGltf(const std::string& outputPath, const rhi::MeshData& mesh, const std::string& texturePath,
                         std::string* error) {
    const size_t n = mesh.vertices.size();
    if (n == 0 || mesh.indices.size() < 3) return Fail(error, "no triangles to write");
    // Integer division drops an incomplete last triangle: 8 indices give 8 / 3 * 3 = 6. The test
    // above ensures at least one whole triangle.
    const size_t k = mesh.indices.size() / 3 * 3;

    std::vector<float> positions, normals, uvs, colors;
    positions.reserve(3 * n);
    normals.reserve(3 * n);
    uvs.reserve(2 * n);
    colors.reserve(4 * n);
    // The bounds start at a real vertex, which needs the check for an empty mesh above. Starting
    // at zero would pull the origin into the box of a mesh that lies away from it.
    glm::vec3 minimum = mesh.vertices.front().position;
    glm::vec3 maximum = minimum;
    for (const rhi::Vertex& v : mesh.vertices) {
        positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
        normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
        uvs.insert(uvs.end(), {v.texCoord.x, v.texCoord.y});
        colors.insert(colors.end(), {v.color.r, v.color.g, v.color.b, v.color.a});
        minimum = glm::min(minimum, v.position);
        maximum = glm::max(maximum, v.position);
    }
    // glTF's front faces wind the other way round from the engine's.
    std::vector<uint32_t> indices(mesh.indices.begin(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(k));
    // Swapping the last two corners reverses the winding and keeps the first: 0, 1, 2 becomes 0,
    // 2, 1. The caller's mesh is untouched, as this works on a copy.
    for (size_t i = 0; i < k; i += 3) std::swap(indices[i + 1], indices[i + 2]);

    std::string buffer;
    // A vertex takes 3 + 3 + 2 + 4 floats, which is 48 bytes, and an index takes 4. A quad with 4
    // vertices and 6 indices needs 192 + 24 = 216 bytes, with sections at 0, 48, 96, 128 and 192.
    buffer.reserve(48 * n + 4 * k);
    // Elements of a braced list are evaluated from left to right, so the appends happen in the
    // order written.
    const Section sections[5] = {Append(buffer, positions), Append(buffer, normals), Append(buffer, uvs),
                                 Append(buffer, colors), Append(buffer, indices)};

    const fs::path output(outputPath);
    const fs::path folder = output.parent_path();
    // For "out/wall.gltf" the stem is "wall" and the buffer goes to "out/wall.bin". The document
    // names it only as "wall.bin", which is resolved against the model's folder, so the two files
    // must be moved together.
    const std::string stem = output.stem().string();
    const std::string bufferName = stem + ".bin";
    const std::string bufferPath = (folder.empty() ? fs::path(bufferName) : folder / bufferName).generic_string();

    json document;
    document["asset"] = {{"version", "2.0"}, {"generator", "ZorvEngine Merge Meshes"}};
    document["scene"] = 0;
    document["scenes"] = json::array({{{"nodes", json::array({0})}}});
    document["nodes"] = json::array({{{"name", stem}, {"mesh", 0}}});
    // The attribute numbers and the 4 under "indices" are positions in the accessor list below;
    // mode 4 is glTF's triangle list.
    json primitive = {{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}, {"COLOR_0", 3}}},
                      {"indices", 4},
                      {"mode", 4}};
    // The index is set under the same condition that adds the material further down; without a
    // texture it would point at nothing.
    if (!texturePath.empty()) primitive["material"] = 0;
    document["meshes"] = json::array({{{"primitives", json::array({primitive})}}});
    document["buffers"] = json::array({{{"uri", bufferName}, {"byteLength", buffer.size()}}});
    json views = json::array();
    for (int i = 0; i < 5; ++i) {
        views.push_back({{"buffer", 0},
                         {"byteOffset", sections[i].offset},
                         {"byteLength", sections[i].length},
                         {"target", i < 4 ? kArrayBuffer : kElementArrayBuffer}});
    }
    document["bufferViews"] = std::move(views);
    const auto bound = [](const glm::vec3& v) {
        return json::array({static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)});
    };
    // Counts are in elements, not floats: n for each attribute and k for the indices. glTF
    // requires min and max on the position accessor, so those are given there.
    document["accessors"] = json::array({
        {{"bufferView", 0}, {"byteOffset", 0}, {"componentType", kFloat}, {"count", n}, {"type", "VEC3"},
         {"min", bound(minimum)}, {"max", bound(maximum)}},
        {{"bufferView", 1}, {"byteOffset", 0}, {"componentType", kFloat}, {"count", n}, {"type", "VEC3"}},
        {{"bufferView", 2}, {"byteOffset", 0}, {"componentType", kFloat}, {"count", n}, {"type", "VEC2"}},
        {{"bufferView", 3}, {"byteOffset", 0}, {"componentType", kFloat}, {"count", n}, {"type", "VEC4"}},
        {{"bufferView", 4}, {"byteOffset", 0}, {"componentType", kUnsignedInt}, {"count", k}, {"type", "SCALAR"}},
    });
    // The material refers to texture 0, which refers to image 0, so the three lists belong
    // together.
    if (!texturePath.empty()) {
        document["images"] = json::array({{{"uri", ImageUri(texturePath, folder)}}});
        document["textures"] = json::array({{{"source", 0}}});
        document["materials"] = json::array({{{"name", "Merged"},
                                              {"pbrMetallicRoughness",
                                               {{"baseColorTexture", {{"index", 0}}},
                                                {"metallicFactor", 0.0},
                                                {"roughnessFactor", 0.8}}}}});
    }
    // Names come from file paths, which need not be UTF-8.
    const std::string text = document.dump(1, ' ', false, json::error_handler_t::replace);

    // The result is ignored because a folder that could not be made shows up as a failed write
    // just below.
    if (!folder.empty()) (void)platform::CreateDirectories(folder.string());
    if (!platform::WriteFileAtomic(bufferPath, buffer)) {
        core::Log<"Editor">(LogLevel::Warning, "Merge Meshes: could not write the buffer file '{}'", bufferPath);
        return Fail(error, "could not write " + bufferPath);
    }
    // If this write fails, the new buffer file is already on disk and stays there.
    if (!platform::WriteFileAtomic(outputPath, text)) {
        core::Log<"Editor">(LogLevel::Warning, "Merge Meshes: could not write the model file '{}'", outputPath);
        return Fail(error, "could not write " + outputPath);
    }
    // Placed in the level at once: the folder's watch, reporting these writes, reads nothing again.
    NotifyAssetFileSaved(bufferPath);
    NotifyAssetFileSaved(outputPath);
    return true;
}

}  // namespace zorv::editor
