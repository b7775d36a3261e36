// Models' textures as a person sees them in the editor: a glTF whose texture is
// embedded in the file shows it, or the material its settings name, in the
// Static Mesh Editor's preview as in the level, and an OBJ whose two materials tile two textures draws each half with
// its own, in the level and in the preview. The run on the device without
// bindless textures (ZORV_TEST_VK_DEVICE=system) binds each texture's own set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "tests/cli/CliSupport.h"
#include "tests/cli/SparseGlb.h"
#include "tests/cli/window/CliImage.h"
#include "tests/rhi/assets/GltfTestModel.h"

namespace {

using namespace zorv::test;

// A solid square PNG, 4 x 4 unless said, as bytes.
std::vector<uint8_t> SolidPng(unsigned char r, unsigned char g, unsigned char b, int side = 4) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    std::vector<uint8_t> png;
    stbi_write_png_to_func([](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }, &png, side, side, 4, pixels.data(), side * 4);
    return png;
}

// A 2 x 2 square facing +z, texture coordinates 0..1, its green image inside the
// file, or the image at `imageUri` beside it.
void WriteEmbeddedTextureGltf(const fs::path& path, const std::string& imageUri = {}) {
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
 "images": [{"uri": ")" + (imageUri.empty() ? "data:image/png;base64," + Base64(SolidPng(20, 210, 30)) : imageUri) + R"("}],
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

// Two 2 x 2 squares side by side facing +z, the left one red and the right one
// blue, each through its own material and PNG; coordinates 0..3 tile each texture.
// UVs 0..uvMax: above 1 each texture tiles its half.
void WriteTwoMaterialObj(const fs::path& folder, int uvMax = 3, int textureSide = 4) {
    for (const auto& [name, png] : {std::pair{"red.png", SolidPng(220, 25, 25, textureSide)},
                                    std::pair{"blue.png", SolidPng(25, 40, 220, textureSide)}})
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(folder / "pair.mtl") << "newmtl Red\nKd 1 1 1\nmap_Kd red.png\n\nnewmtl Blue\nKd 1 1 1\nmap_Kd blue.png\n";
    std::ofstream(folder / "pair.obj") << "mtllib pair.mtl\n"
                                          "v -2 -1 0\nv 0 -1 0\nv 0 1 0\nv -2 1 0\nv 0 -1 0\nv 2 -1 0\nv 2 1 0\nv 0 1 0\n"
                                          "vt 0 0\nvt " + std::to_string(uvMax) + " 0\nvt " + std::to_string(uvMax) + " " +
                                              std::to_string(uvMax) + "\nvt 0 " + std::to_string(uvMax) + "\nvn 0 0 1\n"
                                          "usemtl Red\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n"
                                          "usemtl Blue\nf 5/1/1 6/2/1 7/3/1\nf 5/1/1 7/3/1 8/4/1\n";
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

// The shares of a rectangle's pixels that are clearly red, green or blue (one
// channel above both others by half again).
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

// One run of the editor on the workspace project and its last frame.
Image RunEditor(Workspace& ws, const fs::path& program, const std::string& exec, const std::string& name,
                std::vector<std::string>& log) {
    const fs::path shot = ws.root / (name + ".png");
    log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=14", "--screenshot=" + shot.string(), "--exec=" + exec});
    Image image;
    EXPECT_TRUE(LoadImage(shot, image)) << shot;
    return image;
}

// Framed, then let go of, so that its gizmo is not drawn over it.
constexpr const char* kFrameLevel =
    "wait 2;editor.open Level.json;editor.select Model;editor.frame;wait 2;editor.select;wait 2;editor.viewport rect";

// A part of the level's viewport about its middle, where the framed model stands: the part of a
// 960 x 540 picture given (offsets from the picture's middle), scaled to the viewport's height.
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
Area AroundViewportMiddle(const std::vector<std::string>& log, int left, int top, int right, int bottom) {
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(ExecReply(log, "editor.viewport rect").c_str(), "rect %d %d %d %d", &x, &y, &w, &h) != 4 || h <= 0) {
        ADD_FAILURE() << "no viewport rectangle\n" << ExecTrail(log);
        return {};
    }
    const double scale = h / 540.0, cx = x + w / 2.0, cy = y + h / 2.0;
    return {int(cx + left * scale), int(cy + top * scale), int(cx + right * scale), int(cy + bottom * scale)};
}

// The preview rectangle of a 960 x 540 window is (312, 40, 316, 492); its middle.
constexpr int kPreviewX0 = 400, kPreviewY0 = 220, kPreviewX1 = 540, kPreviewY1 = 350;

// The model's own embedded texture, then the material its saved settings name
// over it: the preview shows what the level shows, pixel colour for pixel colour.
TEST(CliModelTextures, AnEmbeddedTextureAndTheSettingsMaterialShowInTheStaticMeshPreviewAsInTheLevel) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Models");
    fs::create_directories(ws.root / "Mats");
    WriteEmbeddedTextureGltf(ws.root / "Models" / "tile.gltf");
    WriteLevel(ws.root / "Level.json", "Models/tile.gltf");
    std::ofstream(ws.root / "Mats" / "Blue.zorvmat")
        << R"({"type": "material", "version": 1, "compiled": {"baseColor": [0.1, 0.15, 1, 1], "textures": {}}})";

    for (const bool material : {false, true}) {
        SCOPED_TRACE(material ? "the settings' material" : "the embedded texture");
        if (material)
            std::ofstream(ws.root / "Models" / "tile.gltf.meshsettings")
                << R"({"type": "meshsettings", "importScale": 1.0, "material": "Mats/Blue.zorvmat"})";
        auto colourOf = [&](const ColourShares& c) { return material ? c.blue : c.green; };
        auto otherOf = [&](const ColourShares& c) { return material ? c.red + c.green : c.red + c.blue; };

        std::vector<std::string> log;
        const Image level = RunEditor(ws, program, kFrameLevel, "level", log);
        EXPECT_TRUE(HasLine(log, "[Rendering] MeshAsset: imported 'Models/tile.gltf' -> mesh ", "textured"))
            << ExecTrail(log, {"MeshAsset", "image"});
        ASSERT_FALSE(level.rgba.empty());
        const Area view = AroundViewportMiddle(log, -200, -120, 200, -20);
        const ColourShares inLevel = SharesIn(level, view.x0, view.y0, view.x1, view.y1);
        EXPECT_GT(colourOf(inLevel), 0.6) << "the level's colour";

        const Image preview = RunEditor(
            ws, program, "wait 2;editor.open Models/tile.gltf;editor.staticmesh preview orbit -30 -20;wait 4", "preview", log);
        EXPECT_TRUE(HasLine(log, "[Editor] StaticMeshEditor: opened 'Models/tile.gltf' (4 verts, 2 tris)"))
            << ExecTrail(log, {"StaticMesh", "MeshAsset"});
        ASSERT_FALSE(preview.rgba.empty());
        const ColourShares inPreview = SharesIn(preview, kPreviewX0, kPreviewY0, kPreviewX1, kPreviewY1);
        EXPECT_GT(colourOf(inPreview), 0.6) << "the preview draws what the level draws (level " << colourOf(inLevel) << ")";
        EXPECT_LT(otherOf(inPreview), 0.05);
    }
}

// The two-material model in the level: red on the left of the viewport's middle,
// blue on its right, each over its own half.
void ExpectRedLeftOfTheViewportsMiddleAndBlueRight(const Image& level, const std::vector<std::string>& log) {
    const Area l = AroundViewportMiddle(log, -150, -100, -30, -20), r = AroundViewportMiddle(log, 30, -100, 150, -20);
    const ColourShares left = SharesIn(level, l.x0, l.y0, l.x1, l.y1);
    const ColourShares right = SharesIn(level, r.x0, r.y0, r.x1, r.y1);
    EXPECT_GT(left.red, 0.6) << "left half red";
    EXPECT_GT(right.blue, 0.6) << "right half blue";
    EXPECT_LT(left.blue + right.red, 0.05);
}

TEST(CliModelTextures, EachMaterialOfATilingObjDrawsItsOwnTextureInTheLevelAndThePreview) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Models");
    WriteTwoMaterialObj(ws.root / "Models");
    WriteLevel(ws.root / "Level.json", "Models/pair.obj");

    std::vector<std::string> log;
    const Image level = RunEditor(ws, program, kFrameLevel, "level", log);
    EXPECT_TRUE(HasLine(log, "[Rendering] MeshAsset: 'Models/pair.obj' draws in 2 sections, one texture each"))
        << ExecTrail(log, {"MeshAsset", "image"});
    ASSERT_FALSE(level.rgba.empty());
    ExpectRedLeftOfTheViewportsMiddleAndBlueRight(level, log);

    // The preview from the level camera's side (yaw 180, pitch 0), and again at its first LOD.
    const std::string open = "wait 2;editor.open Models/pair.obj;editor.staticmesh preview orbit 150 -20;wait 4";
    const std::string lod = ";editor.staticmesh lod default;editor.staticmesh save;wait 2;editor.staticmesh preview lod 1;wait 2";
    for (const std::string& exec : {open, open + lod}) {
        const Image preview = RunEditor(ws, program, exec, exec == open ? "preview" : "previewlod", log);
        ASSERT_FALSE(preview.rgba.empty());
        const ColourShares leftPart = SharesIn(preview, 330, 200, 450, 360);
        const ColourShares rightPart = SharesIn(preview, 490, 200, 610, 360);
        EXPECT_GT(leftPart.red, 0.3) << exec << "\n" << ExecTrail(log, {"StaticMesh", "MeshAsset"});
        EXPECT_GT(rightPart.blue, 0.3) << exec;
        EXPECT_LT(leftPart.blue + rightPart.red, 0.05) << exec;
    }
}

// Two textures that each cover their part once share one atlas, and each half
// still draws its own colour.
TEST(CliModelTextures, AnObjWhoseTwoTexturesDoNotTileDrawsThemFromOneAtlas) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Models");
    // 8 x 8 each: two cells of 8 and a border of 8 around it.
    WriteTwoMaterialObj(ws.root / "Models", 1, 8);
    WriteLevel(ws.root / "Level.json", "Models/pair.obj");

    std::vector<std::string> log;
    const Image level = RunEditor(ws, program, kFrameLevel, "level", log);
    EXPECT_TRUE(HasLine(log, "[Rendering] MeshAsset: 'Models/pair.obj' has 2 textures: one 48x24 atlas"))
        << ExecTrail(log, {"MeshAsset", "image"});
    ASSERT_FALSE(level.rgba.empty());
    ExpectRedLeftOfTheViewportsMiddleAndBlueRight(level, log);
}

void WritePng(const fs::path& path, const std::vector<uint8_t>& png) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// Models as a 3D package exports them: an OBJ whose map names a file with a
// space (after an option), a glTF whose image URI is percent-encoded UTF-8, and
// an FBX naming its textures beside it, each imported through the editor with
// its texture and drawn with it in the level, the FBX in the Static Mesh
// Editor's preview too, from one read of the file.
TEST(CliModelTextures, TexturesNamedWithSpacesLettersOutsideAsciiOrByAnFbxComeInWithTheModelAndDraw) {
    const fs::path fbx = "/usr/share/assimp/models/FBX/maxPbrMaterial_metalRough.fbx";
    ASSERT_TRUE(fs::exists(fbx)) << "assimp-testmodels is not installed";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path incoming = ws.root / "incoming";
    fs::create_directories(incoming / "obj");
    WritePng(incoming / "obj" / "textures" / "red brick.png", SolidPng(220, 25, 25));
    std::ofstream(incoming / "obj" / "brick.mtl") << "newmtl Red\nKd 1 1 1\nmap_Kd -s 1 1 1 textures/red brick.png\n";
    std::ofstream(incoming / "obj" / "brick.obj") << "mtllib brick.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                                     "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\nusemtl Red\n"
                                                     "f 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
    fs::create_directories(incoming / "gltf");
    WritePng(incoming / "gltf" / "h\xC3\xB6lz.png", SolidPng(20, 210, 30));
    WriteEmbeddedTextureGltf(incoming / "gltf" / "wood.gltf", "h%C3%B6lz.png");
    fs::create_directories(incoming / "fbx");
    fs::copy_file(fbx, incoming / "fbx" / "metal.fbx");
    WritePng(incoming / "fbx" / "Textures" / "albedo.png", SolidPng(25, 40, 220));

    const std::string exec = "wait 2;editor.import incoming/obj/brick.obj incoming/gltf/wood.gltf incoming/fbx/metal.fbx to Models;"
                             "editor.import.dialog import;wait 2";
    const std::vector<std::string> imported = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=8", "--exec=" + exec});
    ASSERT_FALSE(imported.empty());
    EXPECT_TRUE(HasLine(imported, "[Editor] Imported incoming/obj/brick.obj -> Models/brick.obj (3 file(s))"))
        << ExecTrail(imported, {"Import"});
    EXPECT_TRUE(HasLine(imported, "[Editor] Imported incoming/gltf/wood.gltf -> Models/wood.gltf (2 file(s))"));
    EXPECT_TRUE(HasLine(imported, "[Editor] Imported incoming/fbx/metal.fbx -> Models/metal.fbx (2 file(s)"));
    EXPECT_TRUE(fs::is_regular_file(ws.root / "Models" / "textures" / "red brick.png"));
    EXPECT_TRUE(fs::is_regular_file(ws.root / "Models" / "h\xC3\xB6lz.png"));
    EXPECT_TRUE(fs::is_regular_file(ws.root / "Models" / "Textures" / "albedo.png"));

    struct Case {
        const char* model;
        double ColourShares::*colour;
    };
    for (const Case& c : {Case{"Models/brick.obj", &ColourShares::red}, Case{"Models/wood.gltf", &ColourShares::green},
                          Case{"Models/metal.fbx", &ColourShares::blue}}) {
        SCOPED_TRACE(c.model);
        WriteLevel(ws.root / "Level.json", c.model);
        std::vector<std::string> log;
        const Image level = RunEditor(ws, program, kFrameLevel, "level", log);
        EXPECT_TRUE(HasLine(log, std::string("[Rendering] MeshAsset: imported '") + c.model + "' -> mesh ", "textured"))
            << ExecTrail(log, {"MeshAsset", "image", "texture"});
        EXPECT_FALSE(HasLine(log, "is missing"));
        ASSERT_FALSE(level.rgba.empty());
        const Area view = AroundViewportMiddle(log, -200, -120, 200, -20);
        EXPECT_GT(SharesIn(level, view.x0, view.y0, view.x1, view.y1).*c.colour, 0.3);
    }
    // A texture gone from beside the model is said at load.
    fs::remove(ws.root / "Models" / "h\xC3\xB6lz.png");
    WriteLevel(ws.root / "Level.json", "Models/wood.gltf");
    std::vector<std::string> log;
    (void)RunEditor(ws, program, kFrameLevel, "missing", log);
    EXPECT_TRUE(HasLine(log, "[Rendering] Model 'Models/wood.gltf': texture 'Models/h\xC3\xB6lz.png' is missing; it draws without it"))
        << ExecTrail(log, {"MeshAsset", "texture"});

    // The Static Mesh Editor shows the FBX with its texture, from one read of the file for its panel and its preview.
    const Image preview = RunEditor(ws, program, "wait 2;editor.open Models/metal.fbx;editor.staticmesh preview orbit -30 -20;wait 4",
                                    "preview", log);
    // The log holds every run of the workspace; this one begins at its last first step.
    const auto run = std::find(log.rbegin(), log.rend(), "[App] --exec: wait 2 (resumes at frame 2)").base();
    EXPECT_EQ(std::count_if(run, log.end(),
                            [](const std::string& line) { return line.starts_with("[Rendering] Loaded model 'Models/metal.fbx'"); }),
              1)
        << ExecTrail(log, {"Loaded model", "StaticMesh"});
    ASSERT_FALSE(preview.rgba.empty());
    EXPECT_GT(SharesIn(preview, kPreviewX0, kPreviewY0, kPreviewX1, kPreviewY1).blue, 0.3);
}

// A material library's map options with fewer than three numbers, as 3D
// packages write them: each OBJ is imported through the editor with the file
// its map names (a blank in it, after the options), and the level draws the
// model in that texture's colour.
TEST(CliModelTextures, MapOptionsOfFewerThanThreeNumbersImportAndDrawTheirTexture) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path incoming = ws.root / "incoming";
    WritePng(incoming / "tex" / "red brick.png", SolidPng(220, 25, 25));
    WritePng(incoming / "tex" / "t.png", SolidPng(25, 40, 220));
    struct Case {
        const char* name;
        const char* map;
        const char* texture;
        double ColourShares::*colour;
    };
    const Case cases[] = {{"scaled", "map_Kd -s 2 2 tex/red brick.png", "tex/red brick.png", &ColourShares::red},
                          {"offset", "map_Kd -o 1 tex/t.png", "tex/t.png", &ColourShares::blue}};
    std::string files;
    for (const Case& c : cases) {
        std::ofstream(incoming / (std::string(c.name) + ".mtl")) << "newmtl Paint\nKd 1 1 1\n" << c.map << "\n";
        std::ofstream(incoming / (std::string(c.name) + ".obj"))
            << "mtllib " << c.name << ".mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvn 0 0 1\n"
               "usemtl Paint\nf 1/1/1 2/2/1 3/3/1\nf 1/1/1 3/3/1 4/4/1\n";
        files += " incoming/" + std::string(c.name) + ".obj";
    }
    const std::vector<std::string> imported = RunForLog(
        ws, program,
        {"--window=0,0,960,540", "--frames=8", "--exec=wait 2;editor.import" + files + " to Models;editor.import.dialog import;wait 2"});
    ASSERT_FALSE(imported.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(HasLine(imported, std::string("[Editor] Imported incoming/") + c.name + ".obj -> Models/" + c.name +
                                          ".obj (3 file(s))"))
            << ExecTrail(imported, {"Import"});
        EXPECT_TRUE(fs::is_regular_file(ws.root / "Models" / c.texture)) << "the texture the map names comes in with the model";
        const std::string model = std::string("Models/") + c.name + ".obj";
        WriteLevel(ws.root / "Level.json", model);
        std::vector<std::string> log;
        const Image level = RunEditor(ws, program, kFrameLevel, std::string("level-") + c.name, log);
        EXPECT_TRUE(HasLine(log, "[Rendering] MeshAsset: imported '" + model + "' -> mesh ", "textured"))
            << ExecTrail(log, {"MeshAsset", "image", "texture"});
        EXPECT_FALSE(HasLine(log, "is missing")) << ExecTrail(log, {"texture"});
        ASSERT_FALSE(level.rgba.empty());
        const Area view = AroundViewportMiddle(log, -200, -120, 200, -20);
        EXPECT_GT(SharesIn(level, view.x0, view.y0, view.x1, view.y1).*c.colour, 0.3) << "drawn in its texture's colour";
    }
}

// The Static Mesh Editor on a model that did not load: its preview is covered
// by the words that say so and why, not left showing the level's scene.
TEST(CliModelTextures, TheStaticMeshEditorOnAModelThatDidNotLoadSaysWhyOverItsPreview) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Models");
    // Every corner at one point, as its bounds state: refused from its head.
    WritePointGlb(ws.root / "Models" / "flat.glb", 3);
    // The level's scene behind the editor: a large green square where the preview opens.
    WriteEmbeddedTextureGltf(ws.root / "Models" / "tile.gltf");
    WriteLevel(ws.root / "Level.json", "Models/tile.gltf");
    std::vector<std::string> log;
    const Image level = RunEditor(ws, program, kFrameLevel, "level", log);
    ASSERT_FALSE(level.rgba.empty());
    const Image shown = RunEditor(ws, program,
                                  std::string(kFrameLevel) +
                                      ";editor.open Models/flat.glb;wait 4;editor.drawn The model did not load:;editor.drawn have no area",
                                  "failed", log);
    ASSERT_FALSE(shown.rgba.empty());
    EXPECT_NE(ExecReply(log, "editor.drawn The model did not load:"), "no drawn text contains The model did not load:")
        << ExecTrail(log, {"StaticMesh", "Model"});
    EXPECT_NE(ExecReply(log, "editor.drawn have no area"), "no drawn text contains have no area")
        << "the reason is drawn: " << ExecTrail(log, {"StaticMesh", "Model"});
    // Where the level showed its green square the editor's preview now covers it.
    const Area view = AroundViewportMiddle(log, -200, -120, 200, -20);
    EXPECT_GT(SharesIn(level, view.x0, view.y0, view.x1, view.y1).green, 0.6) << "the level's square";
    const ColourShares covered = SharesIn(shown, kPreviewX0, kPreviewY0, kPreviewX1, kPreviewY1);
    EXPECT_LT(covered.green, 0.02) << "the level's scene shows through the preview of a model that did not load";
}

}  // namespace
