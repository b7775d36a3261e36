// Model thumbnails drawn on the CPU: the background, the fit of the model's
// box, the depth test whatever the drawing order, material colours, the
// extension rule that chooses a file's thumbnail, and hostile input.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/graphs/thumbnail/ModelThumbnail.h"
#include "rhi/assets/ModelData.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

std::array<uint8_t, 4> Pixel(const std::vector<uint8_t>& image, uint32_t size, uint32_t x, uint32_t y) {
    const uint8_t* p = &image[(static_cast<size_t>(y) * size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A square facing +y at height `y`, side 2, centred on the origin.
rhi::ModelMesh Square(float y, uint32_t material) {
    rhi::ModelMesh mesh;
    mesh.materialIndex = material;
    for (const auto& [x, z] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        rhi::Vertex v;
        v.position = {x, y, z};
        v.normal = {0.0f, 1.0f, 0.0f};
        mesh.mesh.vertices.push_back(v);
    }
    mesh.mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

rhi::ModelMaterial Colour(float r, float g, float b) {
    rhi::ModelMaterial material;
    material.baseColor = {r, g, b, 1.0f};
    return material;
}

TEST(ModelThumbnailTest, TheBackgroundIsAGradientOrChecks) {
    std::vector<uint8_t> image;
    FillThumbnailBackground(image, 36, false);
    ASSERT_EQ(image.size(), 36u * 36u * 4u);
    EXPECT_EQ(Pixel(image, 36, 5, 0), (std::array<uint8_t, 4>{30, 30, 36, 255}));
    EXPECT_EQ(Pixel(image, 36, 5, 35), (std::array<uint8_t, 4>{47, 47, 53, 255}));
    FillThumbnailBackground(image, 16, true);
    EXPECT_EQ(Pixel(image, 16, 0, 0), (std::array<uint8_t, 4>{36, 36, 42, 255}));
    EXPECT_EQ(Pixel(image, 16, 8, 0), (std::array<uint8_t, 4>{46, 46, 52, 255}));
    EXPECT_EQ(Pixel(image, 16, 8, 8), (std::array<uint8_t, 4>{36, 36, 42, 255}));
}

// The upper square hides the lower one in either drawing order; the model
// fills 84% of the image across its widest projected extent.
TEST(ModelThumbnailTest, TheNearerSurfaceWinsWhateverTheOrderAndTheModelIsFitted) {
    for (const bool upperFirst : {true, false}) {
        rhi::ModelData model;
        model.materials = {Colour(1.0f, 0.0f, 0.0f), Colour(0.0f, 0.0f, 1.0f)};
        model.meshes.push_back(upperFirst ? Square(1.0f, 0) : Square(-1.0f, 1));
        model.meshes.push_back(upperFirst ? Square(-1.0f, 1) : Square(1.0f, 0));
        const std::vector<uint8_t> image = RenderModelThumbnail(model, 64);
        ASSERT_EQ(image.size(), 64u * 64u * 4u);
        const std::array<uint8_t, 4> centre = Pixel(image, 64, 32, 16);  // the top face
        EXPECT_GT(centre[0], 150) << "upper first: " << upperFirst;
        EXPECT_EQ(centre[2], 0) << "upper first: " << upperFirst;
        // The corners stay background.
        EXPECT_EQ(Pixel(image, 64, 0, 0), (std::array<uint8_t, 4>{30, 30, 36, 255}));
        // The wider of the drawn spans is about 0.84 x 64.
        int x0 = 64, x1 = -1, y0 = 64, y1 = -1;
        for (int x = 0; x < 64; ++x)
            for (int y = 0; y < 64; ++y)
                if (Pixel(image, 64, x, y)[2] != 36 + y * 18 / 64) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        EXPECT_NEAR(std::max(x1 - x0, y1 - y0) + 1, 0.84 * 64, 2.0) << x0 << "-" << x1 << ", " << y0 << "-" << y1;
    }
}

TEST(ModelThumbnailTest, WhatCannotBeDrawnGivesNothingOrIsSkipped) {
    rhi::ModelData model;
    EXPECT_TRUE(RenderModelThumbnail(model, 32).empty());
    model.meshes.push_back(Square(0.0f, 7));  // no such material: white
    EXPECT_TRUE(RenderModelThumbnail(model, 0).empty());
    model.meshes[0].mesh.indices.insert(model.meshes[0].mesh.indices.end(), {0, 1, 99});  // a vertex that is not there
    model.materials.push_back(Colour(0.0f, 1.0f, 0.0f));
    model.materials[0].albedoTexture = "missing.png";
    const std::vector<uint8_t> image = RenderModelThumbnail(model, 32);
    ASSERT_FALSE(image.empty());
    const std::array<uint8_t, 4> centre = Pixel(image, 32, 16, 16);
    EXPECT_EQ(centre[0], centre[1]);
    EXPECT_GT(centre[0], 200);
    // A model whose points are not finite has no box to fit.
    model.meshes[0].mesh.vertices[0].position.x = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(RenderModelThumbnail(model, 32).empty());
}

// A model's own image is taken from what its load kept: the model file named
// by the texture is never opened (here it does not even exist).
TEST(ModelThumbnailTest, AModelsOwnImageComesFromItsLoadNotFromItsFile) {
    rhi::ModelData model;
    model.sourcePath = "Models/gone.glb";
    model.meshes.push_back(Square(0.0f, 0));
    model.materials.push_back(Colour(1.0f, 1.0f, 1.0f));
    model.materials[0].albedoTexture = "Models/gone.glb#*0";
    // One raw texel, blue, as the importer hands them over (BGRA).
    model.embeddedImages.push_back({1, 1, {255, 0, 0, 255}});
    const std::vector<uint8_t> image = RenderModelThumbnail(model, 32);
    ASSERT_FALSE(image.empty());
    const std::array<uint8_t, 4> centre = Pixel(image, 32, 16, 16);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    EXPECT_GT(centre[2], 150);
}

TEST(ModelThumbnailTest, TheExtensionRuleNamesTheFilesKind) {
    const std::pair<const char*, const char*> cases[] = {
        {"Assets/Rock.PNG", ".png"}, {"a/b.c/file", ""}, {".gitignore", ""}, {"x", ""}, {"name.", "."}, {"..", ""},
        {"C:\\Models\\Tree.FBX", ".fbx"}, {"shot.jpg:Zone.Identifier", ".jpg"}, {"archive.tar.GZ", ".gz"}, {"", ""}};
    for (const auto& [path, extension] : cases) EXPECT_EQ(LowerExtension(path), extension) << path;
}

TEST(ModelThumbnailTest, FilesGiveAPictureByTheirKind) {
    test::TempFolder dir{"model_thumbnail"};
    const std::string obj = (dir.Path() / "tri.OBJ").string();
    std::ofstream(obj) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    EXPECT_EQ(MakeFileThumbnail(obj, 24).size(), 24u * 24u * 4u);
    const std::string text = (dir.Path() / "notes.txt").string();
    std::ofstream(text) << "hello";
    EXPECT_TRUE(MakeFileThumbnail(text, 24).empty());
    // Not a picture at all, whatever its name says.
    const std::string fake = (dir.Path() / "fake.png").string();
    std::ofstream(fake) << "not an image";
    EXPECT_TRUE(MakeFileThumbnail(fake, 24).empty());
    EXPECT_TRUE(MakeFileThumbnail((dir.Path() / "gone.glb").string(), 24).empty());
}

}  // namespace
}  // namespace zorv::editor
