// The frame gathering of the top-level acceleration structure: which
// instances it keeps, the record it writes and the material it pairs with it.

#include <gtest/gtest.h>

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "rhi/Renderer.h"
#include "rhi/private/renderer/RayTracingInstances.h"

namespace zorv::rhi {
namespace {

// Holds the gather's inputs and its output. Both persist between calls to Gather within a test, so
// a test can change the view or the settings and gather again.
class RayTracingGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An address of 0 marks a slot without a bottom level, and the gather skips such
        // instances.
        addresses.fill(0);
        addresses[0] = 0x1000;   // cube
        addresses[2] = 0x2000;   // sphere
        addresses[40] = 0x4000;  // a runtime mesh
        inputs.blasAddress = addresses;
        // Texture id 7 resolves to slot 3, and every other id to 0, which stands for no slot.
        inputs.textureSlot = [](uint32_t id) { return id == 7 ? 3u : 0u; };
    }
    // The reference points into view.instances, and a later Add may move the storage, so use it at
    // once.
    FrameInstance& Add(uint32_t mesh, const glm::mat4& world = glm::mat4(1.0f)) {
        FrameInstance& i = view.instances.emplace_back();
        i.meshID = mesh;
        i.world = world;
        return i;
    }
    uint32_t Gather() { return GatherRayTracingInstances(view, settings, inputs, *out); }

    std::array<uint64_t, kMeshSlotCount> addresses{};
    RayTracingGatherInputs inputs;
    FrameView view;
    RendererSettings settings;
    std::unique_ptr<RayTracingFrameInstances> out = std::make_unique<RayTracingFrameInstances>();
};

TEST_F(RayTracingGatherTest, KeepsOnlyVisibleInstancesWithABottomLevel) {
    struct Case {
        const char* name;
        uint32_t mesh;
        uint32_t layer;
        uint32_t mask;
        bool kept;
    };
    // Each row after the first changes one thing about a kept instance. The last has layer 40 and
    // an empty mask: a 32-bit mask has no bit for it, so the layer must be range-checked before
    // any shift.
    const Case cases[] = {
        {"slot with a bottom level", 2, 0, 0xFFFFFFFFu, true},
        {"slot without one (dynamic or fewer than 3 indices)", 1, 0, 0xFFFFFFFFu, false},
        {"slot outside the table", kMeshSlotCount + 3, 0, 0xFFFFFFFFu, false},
        {"hidden layer", 2, 5, ~(1u << 5), false},
        {"layer above the mask's range is visible", 2, 40, 0u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so the instance of the previous case has to go first.
        view.instances.clear();
        settings.visibleLayerMask = c.mask;
        Add(c.mesh).layer = c.layer;
        EXPECT_EQ(Gather(), c.kept ? 1u : 0u);
    }
}

TEST_F(RayTracingGatherTest, WritesTheDeviceInstanceRecord) {
    // The scale applies first and the translation after it, so the offset stays (1, 2, 3) and is
    // not scaled.
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), {1.0f, 2.0f, 3.0f}), {2.0f, 4.0f, 8.0f});
    Add(1);  // no bottom level: skipped, so the next one is record 0
    Add(40, world);
    ASSERT_EQ(Gather(), 1u);
    const VkAccelerationStructureInstanceKHR& r = out->instances[0];
    // glm stores columns and the Vulkan record stores rows, so the gather has to transpose:
    // world[3] becomes the last column here.
    const float expected[3][4] = {{2, 0, 0, 1}, {0, 4, 0, 2}, {0, 0, 8, 3}};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) EXPECT_FLOAT_EQ(r.transform.matrix[row][col], expected[row][col]);
    }
    // The custom index is the mesh slot, not the position in the frame's list, which would be 1
    // here.
    EXPECT_EQ(r.instanceCustomIndex, 40u);
    // With all eight bits set, every ray with a nonzero cull mask can see the instance.
    EXPECT_EQ(r.mask, 0xFFu);
    EXPECT_EQ(r.instanceShaderBindingTableRecordOffset, 0u);
    EXPECT_EQ(r.flags, uint32_t(VK_GEOMETRY_INSTANCE_TRIANGLE_FACING_CULL_DISABLE_BIT_KHR));
    EXPECT_EQ(r.accelerationStructureReference, 0x4000u);
}

TEST_F(RayTracingGatherTest, ResolvedSlotDecidesTheStructure) {
    // A level-of-detail group that draws the cube for a sphere entity traces the cube.
    inputs.resolveSlot = [](const FrameInstance& i) { return i.meshID == 2 ? 0u : i.meshID; };
    // The resolved slot must drive both the custom index and the address. Using the entity's own
    // slot would give 2 and 0x2000.
    Add(2);
    ASSERT_EQ(Gather(), 1u);
    EXPECT_EQ(out->instances[0].instanceCustomIndex, 0u);
    EXPECT_EQ(out->instances[0].accelerationStructureReference, 0x1000u);
}

TEST_F(RayTracingGatherTest, StopsAtTheInstanceLimitAndStartsEachFrameEmpty) {
    // Adds one instance too many, each with its own index as x. The last record's x then shows
    // that the first ones are kept in order and the extra one is dropped.
    for (uint32_t i = 0; i < kMaxRayTracingInstances + 1; ++i) {
        Add(2, glm::translate(glm::mat4(1.0f), {float(i), 0.0f, 0.0f}));
    }
    ASSERT_EQ(Gather(), kMaxRayTracingInstances);
    EXPECT_FLOAT_EQ(out->instances[kMaxRayTracingInstances - 1].transform.matrix[0][3],
                    float(kMaxRayTracingInstances - 1));
    view.instances.clear();
    // Gathers into the same output again, so a count left over from the full frame would show up
    // here.
    EXPECT_EQ(Gather(), 0u);
    EXPECT_EQ(out->count, 0u);
}

TEST_F(RayTracingGatherTest, MaterialRecordDefaultsCopiesAndOverrides) {
    Add(0);  // no material
    MaterialParamsComponent m;
    m.baseColor = {0.2f, 0.4f, 0.6f, 0.5f};
    m.clearcoat = 0.25f;
    m.metallic = 0.7f;
    m.roughness = 0.3f;
    m.transmission = 0.1f;
    m.emissive = {1.0f, 2.0f, 3.0f};
    m.ior = 1.33f;
    m.thinFilmThickness = 400.0f;
    m.anisotropy = 0.5f;
    m.subsurface = 0.6f;
    m.hair = 0.7f;
    m.cloth = 0.8f;
    m.eye = 0.9f;
    m.dispersion = 0.05f;
    m.baseColorTexture = 7;  // resolves to bindless slot 3
    m.emissiveTexture = 7;
    m.normalTexture = 9;  // no bindless slot
    m.occlusionRoughnessMetallicTexture = 7;
    view.materials.push_back(m);
    Add(0).materialIndex = 0;
    ASSERT_EQ(Gather(), 2u);

    // Material records run parallel to instance records: materials[i] belongs to instances[i].
    // Without a material the surface is white, non-metallic and half rough, with an index of
    // refraction of 1.5 in emissive.w.
    const RTInstanceMaterial& d = out->materials[0];
    EXPECT_EQ(d.baseColor, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(d.metallic, 0.0f);
    EXPECT_FLOAT_EQ(d.roughness, 0.5f);
    EXPECT_EQ(d.textureSlot, 0u);
    EXPECT_EQ(d.emissive, glm::vec4(0.0f, 0.0f, 0.0f, 1.5f));
    EXPECT_EQ(d.extra, glm::vec4(0.0f));

    const RTInstanceMaterial& c = out->materials[1];
    EXPECT_EQ(c.baseColor, glm::vec4(0.2f, 0.4f, 0.6f, 0.25f)) << "alpha is not traced; w holds the clearcoat";
    EXPECT_FLOAT_EQ(c.metallic, 0.7f);
    EXPECT_FLOAT_EQ(c.roughness, 0.3f);
    EXPECT_FLOAT_EQ(c.transmission, 0.1f);
    EXPECT_EQ(c.textureSlot, 3u);
    EXPECT_EQ(c.emissive, glm::vec4(1.0f, 2.0f, 3.0f, 1.33f));
    EXPECT_EQ(c.extra, glm::vec4(400.0f, 0.5f, 0.6f, 0.7f));
    // The 3.0 here and the one in extra3 are the slots of the emissive and the
    // occlusion-roughness-metallic textures, stored as floats. The normal texture has no slot and
    // leaves a 0.
    EXPECT_EQ(c.extra2, glm::vec4(0.8f, 0.9f, 0.05f, 3.0f));
    EXPECT_EQ(c.extra3, glm::vec4(0.0f, 3.0f, 0.0f, 0.0f));

    // The renderer's global overrides reach the traced materials as they reach the raster ones.
    settings.materialMetallic = 1.0f;
    settings.materialRoughness = 0.9f;
    settings.materialTransmission = 0.4f;
    settings.materialIor = 2.0f;
    // The emissive override has a switch of its own; the four settings above take effect through
    // their values alone.
    settings.materialEmissiveOverrideEnabled = true;
    settings.materialEmissiveOverride = {0.5f, 0.0f, 0.0f};
    ASSERT_EQ(Gather(), 2u);
    // The overrides also reach record 0, which has no material and started from the defaults.
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const RTInstanceMaterial& o = out->materials[i];
        EXPECT_FLOAT_EQ(o.metallic, 1.0f);
        EXPECT_FLOAT_EQ(o.roughness, 0.9f);
        EXPECT_FLOAT_EQ(o.transmission, 0.4f);
        // Only the colour comes from the emissive override; w still carries the index of
        // refraction, here the overridden 2.0.
        EXPECT_EQ(o.emissive, glm::vec4(0.5f, 0.0f, 0.0f, 2.0f));
    }
}

}  // namespace
}  // namespace zorv::rhi
