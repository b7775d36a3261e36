// The material words the meshlet resolve shades with: which maps fall back to
// the white texture and which stay absent, the texture transform, parallax
// (the material's own height map or r.pom's built-in one), the second layer
// and the transmission override.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "rhi/private/renderer/MeshletPass.h"
#include "world/Components.h"

namespace zorv::rhi {
namespace {

constexpr uint32_t kWhite = 3;
constexpr uint32_t kPomHeight = 9;

// Texture-table id n has bindless slot 100 + n; id 50 was never made resident.
MeshletMaterialContext Context(float pom = 0.0f, float transmissionOverride = -1.0f) {
    MeshletMaterialContext c;
    c.textureSlot = [](uint32_t id) { return id == 50 ? 0u : 100u + id; };
    c.defaultSlot = kWhite;
    c.pomDepthScale = pom;
    c.pomHeightSlot = kPomHeight;
    c.transmissionOverride = transmissionOverride;
    return c;
}

TEST(MeshletMaterialTest, WithoutMaterialEveryMapIsWhiteOrAbsentAndNothingMoves) {
    GpuMeshletInstance g;
    ApplyMeshletMaterial(g, nullptr, Context());
    EXPECT_EQ(g.extra, glm::vec4(0.0f, float(kWhite), 0.0f, float(kWhite)));
    EXPECT_EQ(g.detail2, glm::vec4(float(kWhite), 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(g.uvTransform, glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(g.uvTransform2, glm::vec4(0.0f));
    EXPECT_EQ(g.detail, glm::vec4(0.0f, 8.0f, 0.0f, 0.0f));
    EXPECT_EQ(g.baseColor.w, 0.0f);
    EXPECT_EQ(g.emissive.w, 0.0f);
}

TEST(MeshletMaterialTest, MaterialMapsAndTransformsReachTheirWords) {
    MaterialParamsComponent m;
    m.emissiveTexture = 1;
    m.normalTexture = 2;
    m.occlusionRoughnessMetallicTexture = 50;  // not resident: white
    m.detailTexture = 4;
    m.detailTiling = 6.0f;
    m.detailParams[0] = 5.0f;
    m.detailParams[1] = 20.0f;
    m.uvScale = {2.0f, 3.0f};
    m.uvOffset = {0.25f, 0.5f};
    m.uvRotation = 0.5f;
    m.detailAlbedoTexture = 5;
    m.triplanarBlend = 0.4f;
    m.triplanarSharpness = 4.0f;
    m.extraTextures[0] = 6;
    m.extraTextures[1] = 7;
    m.transmission = 1.0f;
    GpuMeshletInstance g;
    ApplyMeshletMaterial(g, &m, Context());
    EXPECT_EQ(g.extra, glm::vec4(1.0f, 101.0f, 102.0f, float(kWhite)));
    EXPECT_EQ(g.detail, glm::vec4(104.0f, 6.0f, 5.0f, 20.0f));
    EXPECT_EQ(g.uvTransform, glm::vec4(2.0f, 3.0f, 0.25f, 0.5f));
    EXPECT_EQ(g.uvTransform2, glm::vec4(0.5f, 105.0f, 0.4f, 4.0f));
    // No second-layer texture: no layer, whatever the amount says.
    EXPECT_EQ(g.detail2, glm::vec4(106.0f, 107.0f, 0.0f, 0.0f));
}

TEST(MeshletMaterialTest, ParallaxAndLayerFollowTheHeightMapAndRpom) {
    struct Case {
        const char* name;
        uint32_t heightTexture;
        float heightScale;
        float pom;
        float expectScale;
        float expectSlot;
    };
    const Case cases[] = {
        {"own map and scale", 8, 0.05f, 0.0f, 0.05f, 108.0f},
        {"own map wins over r.pom", 8, 0.05f, 0.2f, 0.05f, 108.0f},
        // A map without scale keeps the map (the layer blend reads it) but no parallax.
        {"map without scale", 8, 0.0f, 0.0f, 0.0f, 108.0f},
        {"scale without map", 0, 0.05f, 0.0f, 0.0f, 0.0f},
        {"map not resident", 50, 0.05f, 0.0f, 0.0f, 0.0f},
        {"r.pom alone", 0, 0.0f, 0.2f, 0.2f, float(kPomHeight)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialParamsComponent m;
        m.heightTexture = c.heightTexture;
        m.heightScale = c.heightScale;
        GpuMeshletInstance g;
        ApplyMeshletMaterial(g, &m, Context(c.pom));
        EXPECT_FLOAT_EQ(g.baseColor.w, c.expectScale);
        EXPECT_FLOAT_EQ(g.emissive.w, c.expectSlot);
    }
    MaterialParamsComponent layered;
    layered.extraTextures[2] = 7;
    layered.extraTextureParam = 0.6f;
    GpuMeshletInstance g;
    ApplyMeshletMaterial(g, &layered, Context());
    EXPECT_FLOAT_EQ(g.detail2.z, 107.0f);
    EXPECT_FLOAT_EQ(g.detail2.w, 0.6f);
}

TEST(MeshletMaterialTest, TransmissionOverrideReplacesTheMaterials) {
    MaterialParamsComponent m;
    m.transmission = 1.0f;
    for (const auto& [value, expected] : {std::pair{-1.0f, 1.0f}, std::pair{0.0f, 0.0f}, std::pair{0.8f, 0.8f}}) {
        GpuMeshletInstance g;
        ApplyMeshletMaterial(g, &m, Context(0.0f, value));
        EXPECT_FLOAT_EQ(g.extra.x, expected) << value;
    }
    GpuMeshletInstance g;
    ApplyMeshletMaterial(g, nullptr, Context(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(g.extra.x, 1.0f);
}

}  // namespace
}  // namespace zorv::rhi
