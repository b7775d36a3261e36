// Merge Meshes in the running editor, driven from "--exec": a built-in cube
// with a rigid body and a model textured with a generated PNG become one
// model file and one entity the engine loads; the texture is baked into the
// colours; undo brings the sources back; the saved scene holds the merged
// entity; the merged model merges again under a new name; too small a
// selection and an output path leaving the project are refused.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// The cube stands at x 0 with its base at y 0 and the quad lies at x 4 and y 0, so together they
// span x -0.5 to 4.5. The expected pivot (2, 0, 0) follows from these numbers, so moving either
// source changes the checks at the end of the test. Only CubeA has a RigidBody, and its layer 5 is
// what the merged entity must carry over. Lamp has no mesh, which makes it the partner for the
// refused selection.
constexpr const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "CubeA", "Transform": {"position": [0, 0.5, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": true},
   "RigidBody": {"motionType": 0, "layer": 5, "shape": {"type": 1, "half": [0.5, 0.5, 0.5]}}},
  {"id": 1, "Name": "Textured", "Transform": {"position": [4, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshAsset": "Models/Quad.gltf"},
  {"id": 2, "Name": "Lamp", "Transform": {"position": [2, 3, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "PointLight": {"position": [2, 3, 0], "color": [1, 1, 1], "intensity": 5, "radius": 8}},
  {"id": 4, "Name": "Ball", "Transform": {"position": [0, 0.5, 3], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshComponent": {"meshID": 2, "materialID": 0, "visible": true, "useLightmap": true}},
  {"id": 3, "Name": "Cam", "Transform": {"position": [0, 2, 8], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "Camera": {"fov": 60, "active": true}}]})";

// Appends the values' raw memory in the host's byte order, so T has to be a plain number type.
// glTF buffers are little-endian, so the result fits on a little-endian host.
template <class T>
void Put(std::string& bytes, const std::vector<T>& values) {
    // The old size is taken before the resize, because it is where the new values start.
    const size_t at = bytes.size();
    bytes.resize(at + values.size() * sizeof(T));
    std::memcpy(bytes.data() + at, values.data(), values.size() * sizeof(T));
}

// A flat unit quad at y = 0 whose material is a solid orange PNG beside it.
void WriteTexturedQuad(const fs::path& folder) {
    fs::create_directories(folder);
    // Four RGBA pixels, two to a row, hence the stride of 2 * 4 bytes below. Green is 128 rather
    // than 0 or 255 so that the colour conversion in the bake shows in the result.
    const uint8_t orange[4 * 4] = {255, 128, 0, 255, 255, 128, 0, 255, 255, 128, 0, 255, 255, 128, 0, 255};
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_TRUE(stbi_write_png((folder / "Orange.png").c_str(), 2, 2, 4, orange, 2 * 4));
    std::string bin;
    // The order of these four calls fixes the bufferViews' offsets: 12 floats take 48 bytes, the
    // normals another 48, the 8 texture coordinates 32 and the 6 indices 24. The views therefore
    // start at 0, 48, 96 and 128, and a changed array needs its view and accessor changed too.
    Put<float>(bin, {-0.5f, 0, -0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0, 0.5f});
    Put<float>(bin, {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0});
    Put<float>(bin, {0, 0, 1, 0, 1, 1, 0, 1});
    // Both triangles run counter-clockwise seen from above: for 0, 2, 1 the edges (1, 0, 1) and
    // (1, 0, 0) have the cross product (0, 1, 0), which agrees with the normals.
    Put<uint32_t>(bin, {0, 2, 1, 0, 3, 2});
    std::ofstream(folder / "Quad.bin", std::ios::binary) << bin;
    // json::array is spelled out where a list is meant, since nlohmann would turn a braced list of
    // string-led pairs into an object. Component type 5126 is float and 5125 is unsigned 32-bit;
    // glTF requires min and max on the POSITION accessor.
    const json gltf = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", json::array({{{"nodes", json::array({0})}}})},
        {"nodes", json::array({{{"mesh", 0}}})},
        {"meshes", json::array({{{"primitives", json::array({{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                                                              {"indices", 3},
                                                              {"material", 0}}})}}})},
        {"materials", json::array({{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}})},
        {"textures", json::array({{{"source", 0}}})},
        {"images", json::array({{{"uri", "Orange.png"}}})},
        {"buffers", json::array({{{"uri", "Quad.bin"}, {"byteLength", bin.size()}}})},
        {"bufferViews", json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 48}},
                                     {{"buffer", 0}, {"byteOffset", 48}, {"byteLength", 48}},
                                     {{"buffer", 0}, {"byteOffset", 96}, {"byteLength", 32}},
                                     {{"buffer", 0}, {"byteOffset", 128}, {"byteLength", 24}}})},
        {"accessors", json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"},
                                    {"min", {-0.5, 0.0, -0.5}}, {"max", {0.5, 0.0, 0.5}}},
                                   {{"bufferView", 1}, {"componentType", 5126}, {"count", 4}, {"type", "VEC3"}},
                                   {{"bufferView", 2}, {"componentType", 5126}, {"count", 4}, {"type", "VEC2"}},
                                   {{"bufferView", 3}, {"componentType", 5125}, {"count", 6}, {"type", "SCALAR"}}})},
    };
    std::ofstream(folder / "Quad.gltf", std::ios::binary) << gltf.dump(1);
}

// Entities of the same name overwrite each other, so the last one is kept, and one without a name
// goes under the empty string.
std::map<std::string, json> SavedByName(const fs::path& scene) {
    std::map<std::string, json> byName;
    // With exceptions off, a missing or broken file gives a discarded value, which is no object,
    // so the caller gets an empty map.
    const json document = json::parse(std::ifstream(scene), nullptr, false);
    if (!document.is_object() || !document.contains("entities")) return byName;
    for (const json& entity : document["entities"]) byName[entity.value("Name", "")] = entity;
    return byName;
}

// Copies one buffer view out as values of T; its byteLength must be a whole multiple of T's size.
// A view reaching past the end of the data gives zeros of the expected count, so the caller's
// value checks fail instead of reading out of bounds.
template <class T>
std::vector<T> Section(const std::string& bin, const json& view) {
    const size_t offset = view["byteOffset"].get<size_t>(), length = view["byteLength"].get<size_t>();
    std::vector<T> out(length / sizeof(T));
    if (offset + length <= bin.size()) std::memcpy(out.data(), bin.data() + offset, length);
    return out;
}

TEST(CliMergeMeshes, ExecMergesACubeAndATexturedModelIntoOneLoadedEntityWithUndoAndTheSavedSceneHoldsIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Merge.json", std::ios::binary) << kScene;
    WriteTexturedQuad(ws.root / "Models");
    // The order matters. The refused merges come first, so the default name is still free for the
    // real one. The save comes before the undo, so the file holds the merged scene. The outliner
    // is listed after the merge, the undo and the redo, and the redo brings back MergedMesh for
    // the second merge with Ball.
    const std::string exec =
        "wait 3;editor.open Merge.json;editor.select CubeA Lamp;editor.tool merge;"
        "editor.select CubeA Textured;editor.tool merge ../Escape.gltf;editor.tool merge /tmp/Escape.gltf;"
        "editor.tool merge;wait 4;editor.outliner rows;editor.save;editor.undo;editor.outliner rows;editor.redo;"
        "editor.outliner rows;editor.select MergedMesh Ball;editor.tool merge;wait 2";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string model = "Assets/Merged/MergedMesh.gltf";
    // The cube gives 12 triangles and the quad 2.
    const std::string report = "Merged 2 meshes into " + model + " (14 triangles, exact collider)";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.select CubeA Lamp -> selected 2",
         "[Editor] Merge Meshes: Select two or more entities with models or built-in meshes",
         "[App] --exec: editor.tool merge -> merge failed: Select two or more entities with models or built-in meshes",
         "[App] --exec: editor.tool merge ../Escape.gltf -> merge failed: the output path leaves the project: ../Escape.gltf",
         "[App] --exec: editor.tool merge /tmp/Escape.gltf -> merge failed: the output path leaves the project: /tmp/Escape.gltf",
         "[Editor] Merge Meshes: Different textures: baked into vertex colours", "[Editor] " + report,
         "[App] --exec: editor.tool merge -> merged", "[Rendering] MeshAsset: imported '" + model + "'",
         "[App] --exec: editor.outliner rows -> ", "[App] --exec: editor.save -> saved",
         "[App] --exec: editor.undo -> undone Merge Meshes", "[App] --exec: editor.redo -> redone Merge Meshes",
         // The merged model is a model like any other, and the default name does not take its place.
         "[App] --exec: editor.select MergedMesh Ball -> selected 2",
         "[Editor] Merged 2 meshes into Assets/Merged/MergedMesh_1.gltf (", "[App] --exec: editor.tool merge -> merged"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Merge Meshes", "MeshAsset"});
    EXPECT_FALSE(fs::exists(ws.root / "../Escape.gltf"));
    EXPECT_FALSE(fs::exists("/tmp/Escape.gltf"));

    const std::vector<std::string> rows = ExecReplies(log, "editor.outliner rows");
    ASSERT_EQ(rows.size(), 3u) << ExecTrail(log);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]);
        const bool merged = i != 1;  // the middle one follows the undo
        EXPECT_EQ(rows[i].find("MergedMesh") != std::string::npos, merged);
        EXPECT_EQ(rows[i].find("CubeA") != std::string::npos, !merged);
        EXPECT_EQ(rows[i].find("Textured") != std::string::npos, !merged);
        EXPECT_NE(rows[i].find("Lamp"), std::string::npos) << "what was not merged stays";
        EXPECT_NE(rows[i].find("Ball"), std::string::npos);
    }

    // The written model: the cube first (its faces wound outward for glTF), then the baked quad.
    const json gltf = json::parse(std::ifstream(ws.root / model), nullptr, false);
    ASSERT_TRUE(gltf.is_object());
    const std::string bin = ReadWholeFile(ws.root / "Assets/Merged/MergedMesh.bin");
    // Four quad vertices follow the cube's 24, and 36 + 6 indices make 42. A vertex takes 48
    // bytes, of which position and normal use 12 each and the four-float colour 16, leaving 8 for
    // view 2. The file is thus 48 * 28 + 4 * 42 = 1512 bytes.
    const size_t n = 24 + 4, k = 42;
    EXPECT_EQ(gltf["buffers"][0]["uri"], "MergedMesh.bin");
    EXPECT_EQ(gltf["buffers"][0]["byteLength"], 48 * n + 4 * k);
    EXPECT_EQ(bin.size(), 48 * n + 4 * k);
    EXPECT_FALSE(gltf.contains("images")) << "the sources' textures differed";
    const std::vector<float> positions = Section<float>(bin, gltf["bufferViews"][0]);
    const std::vector<float> normals = Section<float>(bin, gltf["bufferViews"][1]);
    const std::vector<float> colors = Section<float>(bin, gltf["bufferViews"][3]);
    const std::vector<uint32_t> indices = Section<uint32_t>(bin, gltf["bufferViews"][4]);
    ASSERT_EQ(indices.size(), k);
    const auto at = [&](const std::vector<float>& v, uint32_t i) { return glm::vec3(v[3 * i], v[3 * i + 1], v[3 * i + 2]); };
    // The first 36 indices are the cube's. An inward-wound triangle would have its edge cross
    // product against the vertex normal and a negative dot product.
    for (size_t t = 0; t < 36; t += 3) {
        const glm::vec3 a = at(positions, indices[t]), b = at(positions, indices[t + 1]), c = at(positions, indices[t + 2]);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), at(normals, indices[t])), 0.0f) << "triangle " << t / 3;
    }
    for (uint32_t v = 24; v < 28; ++v) {
        SCOPED_TRACE(v);
        EXPECT_NEAR(colors[4 * v], 1.0f, 1e-5f);
        // 128 / 255 is about 0.502, and 0.502 to the power 2.2 is about 0.2195. The piecewise sRGB
        // curve would give about 0.216, which the tolerance rejects.
        EXPECT_NEAR(colors[4 * v + 1], 0.2195f, 1e-3f) << "orange baked into the quad's colours";
        EXPECT_NEAR(colors[4 * v + 2], 0.0f, 1e-5f);
        EXPECT_NEAR(at(positions, v).y, 0.0f, 1e-6f) << "the pivot sits on the lowest vertex";
    }
    // Green of the first cube vertex: the orange would have lowered it, while red is 1 in both
    // colours and would prove nothing.
    EXPECT_NEAR(colors[1], 1.0f, 1e-6f) << "the untextured cube keeps its colour";

    const std::map<std::string, json> saved = SavedByName(ws.root / "Merge.json");
    EXPECT_FALSE(saved.count("CubeA"));
    EXPECT_FALSE(saved.count("Textured"));
    // An unreadable scene gives an empty map, which passes the two checks above; this one stops
    // the test then.
    ASSERT_TRUE(saved.count("MergedMesh"));
    const json& merged = saved.at("MergedMesh");
    EXPECT_EQ(merged["MeshAsset"], model);
    // x is the middle of -0.5 and 4.5, and y is the lowest point of both sources.
    EXPECT_EQ(merged["Transform"]["position"], json({2.0, 0.0, 0.0}));
    ASSERT_TRUE(merged.contains("RigidBody"));
    // Motion type and layer come from the cube's body, but the shape's type does not: the cube's
    // was 1, and the merged one is the collider the report calls exact.
    EXPECT_EQ(merged["RigidBody"]["motionType"], 0);
    EXPECT_EQ(merged["RigidBody"]["layer"], 5);
    EXPECT_EQ(merged["RigidBody"]["shape"]["type"], 4);
    EXPECT_TRUE(fs::exists(ws.root / "Assets/Merged/MergedMesh_1.gltf"));
    EXPECT_EQ(json::parse(ReadWholeFile(ws.root / model), nullptr, false), gltf) << "the first model stays as it was";
}

}  // namespace
