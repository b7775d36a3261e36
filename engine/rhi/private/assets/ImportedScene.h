#pragma once
// A source model as the importer read it, in plain data: what the model-import
// library hands the engine, which turns it into ModelData on its own side.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace zorv::rhi {

// A texture a material names; `embeddedIndex` is set when the image is inside the model file.
struct ImportedTextureRef {
    std::string path;  // empty when the material names none
    int32_t embeddedIndex = -1;
};

// Only what the file states is set; ModelMaterial's defaults cover the rest.
struct ImportedMaterial {
    std::optional<std::string> name;
    std::optional<glm::vec4> baseColor;
    std::optional<float> metallic;
    std::optional<float> roughness;
    ImportedTextureRef baseColorTexture;
    ImportedTextureRef diffuseTexture;
    ImportedTextureRef normalTexture;
    ImportedTextureRef metalnessTexture;
};

struct ImportedWeight {
    uint32_t vertex = 0;
    float weight = 0.0f;
};

struct ImportedBone {
    std::string name;
    glm::mat4 offset{1.0f};
    std::vector<ImportedWeight> weights;
};

// Attribute arrays are empty when the file has none; tangents only come with bitangents.
struct ImportedMesh {
    std::string name;
    uint32_t materialIndex = 0;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec3> tangents;
    std::vector<glm::vec2> texCoords;
    std::vector<glm::vec4> colors;
    // Three indices per triangle as the file gives them, unchecked; points and lines are left out.
    std::vector<uint32_t> triangles;
    std::vector<ImportedBone> bones;
};

// nodes[0] is the root; `children` and `meshes` index the scene's arrays.
struct ImportedNode {
    std::string name;
    glm::mat4 transform{1.0f};
    std::vector<uint32_t> meshes;
    std::vector<uint32_t> children;
};

template <typename Value>
struct ImportedKey {
    double time = 0.0;  // in ticks
    Value value{};
};

struct ImportedChannel {
    std::string nodeName;
    std::vector<ImportedKey<glm::vec3>> positions;
    std::vector<ImportedKey<glm::quat>> rotations;
    std::vector<ImportedKey<glm::vec3>> scalings;
};

struct ImportedAnimation {
    std::optional<std::string> name;
    double ticksPerSecond = 0.0;
    double duration = 0.0;  // in ticks
    std::vector<ImportedChannel> channels;
};

// An image inside a model file: a compressed file when `height` is 0 (its bytes
// as they are), else width x height texels of four bytes each, B, G, R, A.
struct ImportedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;
};

struct ImportedScene {
    std::vector<ImportedMaterial> materials;
    std::vector<ImportedMesh> meshes;
    std::vector<ImportedNode> nodes;
    std::vector<ImportedAnimation> animations;
    std::vector<ImportedImage> images;  // the images inside the file, by the index materials name
};

}  // namespace zorv::rhi
