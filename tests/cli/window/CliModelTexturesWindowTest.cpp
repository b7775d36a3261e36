// Models' textures as a person sees them in the editor: a glTF whose texture is
// embedded in the file shows it in the Static Mesh Editor's preview as in the
// level. The run on the device without bindless textures
// (ZORV_TEST_VK_DEVICE=system) binds each texture's own set.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"
#include "tests/rhi/assets/GltfTestModel.h"

namespace {

using namespace zorv::test;

// A solid 4 x 4 PNG, as bytes.
std::vector<uint8_t> SolidPng(unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    std::vector<uint8_t> png;
    stbi_write_png_to_func([](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }, &png, 4, 4, 4, pixels.data(), 16);
    return png;
}

// A 2 x 2 square facing +z, texture coordinates 0..1, its green image inside the file.
void WriteEmbeddedTextureGltf(const fs::path& path) {
    std::vector<uint8_t> buffer;
    const auto append = [&](const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        buffer.insert(buffer.end(), p, p + size);
    };
    const float positions[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    const float normals[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const float uvs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    append(positions, sizeof(positions));
    append(normals, sizeof(normals));
    append(uvs, sizeof(uvs));
    append(indices, sizeof(indices));
    std::ofstream(path) << R"({"asset": {"version": "2.0"},
 "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
 "materials": [{"pbrMetallicRoughness": {"baseColorTexture": {"index": 0}, "metallicFactor": 0.0}}],
 "textures": [{"source": 0}],
 "images": [{"uri": "data:image/png;base64,)" + Base64(SolidPng(20, 210, 30)) + R"("}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0}]}],
 "buffers": [{"byteLength": )" + std::to_string(buffer.size()) + R"(, "uri": "data:application/octet-stream;base64,)" +
                                  Base64(buffer) + R"("}],
 "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 48},
                 {"buffer": 0, "byteOffset": 96, "byteLength": 32}, {"buffer": 0, "byteOffset": 128, "byteLength": 12}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-1, -1, 0], "max": [1, 1, 0]},
               {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
               {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
               {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"}]})";
}

// A line of the log holding both texts.
bool HasLine(const std::vector<std::string>& log, const std::string& text, const std::string& also = {}) {
    for (const std::string& line : log)
        if (line.find(text) != std::string::npos && line.find(also) != std::string::npos) return true;
    return false;
}

// The level holds the model at the origin; the run frames it in the editor's viewport.
void WriteLevel(const fs::path& path, const std::string& model) {
    std::ofstream(path) << R"({"version": 2, "entities": [{"id": 1, "Name": "Model",
       "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "MeshAsset": ")" +
                               model + R"("}]})";
}

// Pixels of a rectangle by the colour they are closest to among clearly red,
// green or blue (one channel above both others by half again); the rest are none.
struct ColourShares {
    double red = 0, green = 0, blue = 0;
};
ColourShares SharesIn(const Image& image, int x0, int y0, int x1, int y1) {
    ColourShares s;
    int all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            const unsigned char* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
            const int r = p[0], g = p[1], b = p[2];
            if (r > 40 && r * 2 > g * 3 && r * 2 > b * 3) s.red += 1;
            if (g > 40 && g * 2 > r * 3 && g * 2 > b * 3) s.green += 1;
            if (b > 40 && b * 2 > r * 3 && b * 2 > g * 3) s.blue += 1;
        }
    s.red /= all;
    s.green /= all;
    s.blue /= all;
    return s;
}

// The editor's run on the workspace project: the level framed on the model, or the model open in the Static Mesh Editor.
Image RunEditor(Workspace& ws, const fs::path& program, const std::string& exec, const std::string& name,
                std::vector<std::string>& log) {
    const fs::path shot = ws.root / (name + ".png");
    log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=14", "--screenshot=" + shot.string(), "--exec=" + exec});
    Image image;
    EXPECT_TRUE(LoadImage(shot, image)) << shot;
    return image;
}

constexpr const char* kFrameLevel = "wait 2;editor.open Level.json;editor.select Model;editor.frame;wait 4";

// The middle of the level's viewport, where the framed model lies.
constexpr int kViewX0 = 280, kViewY0 = 150, kViewX1 = 680, kViewY1 = 250;

// The preview rectangle of a 960 x 540 window is (312, 40, 316, 492); its middle.
constexpr int kPreviewX0 = 400, kPreviewY0 = 220, kPreviewX1 = 540, kPreviewY1 = 350;

TEST(CliModelTextures, AnEmbeddedTextureShowsInTheStaticMeshPreviewAsInTheLevel) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Models");
    WriteEmbeddedTextureGltf(ws.root / "Models" / "tile.gltf");
    WriteLevel(ws.root / "Level.json", "Models/tile.gltf");

    std::vector<std::string> log;
    const Image level = RunEditor(ws, program, kFrameLevel, "level", log);
    EXPECT_TRUE(HasLine(log, "[Rendering] MeshAsset: imported 'Models/tile.gltf' -> mesh ", "textured"))
        << ExecTrail(log, {"MeshAsset", "image"});
    ASSERT_FALSE(level.rgba.empty());
    // The framed square fills the middle of the viewport, (0, 100) to (730, 340) in a 960 x 540 window.
    const ColourShares inLevel = SharesIn(level, kViewX0, kViewY0, kViewX1, kViewY1);
    EXPECT_GT(inLevel.green, 0.6) << "the level draws the embedded texture";

    const Image preview = RunEditor(ws, program, "wait 2;editor.open Models/tile.gltf;editor.staticmesh preview orbit -30 -20;wait 4", "preview", log);
    EXPECT_TRUE(HasLine(log, "[Editor] StaticMeshEditor: opened 'Models/tile.gltf' (4 verts, 2 tris)"))
        << ExecTrail(log, {"StaticMesh", "MeshAsset"});
    ASSERT_FALSE(preview.rgba.empty());
    const ColourShares inPreview = SharesIn(preview, kPreviewX0, kPreviewY0, kPreviewX1, kPreviewY1);
    EXPECT_GT(inPreview.green, 0.6) << "the preview draws the texture the level draws (level "
                                     << inLevel.green << " green)";
    EXPECT_LT(inPreview.red + inPreview.blue, 0.05);
}

}  // namespace
