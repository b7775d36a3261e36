// What the ray-tracing instance gathering does for the path tracer: the
// material overrides and texture switches in every record, the largest
// dispersion of the frame, and the emissive-triangle list built from
// emissive instances while mesh lights are on.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "rhi/Renderer.h"
#include "rhi/private/renderer/RayTracingInstances.h"

namespace zorv::rhi {
namespace {

// Each test edits these members and calls Gather again. The inputs hold pointers to pt, emitters
// and maxDispersion, and the triangle callback reads the vectors through this, so a change to any
// of them is seen by the next gather without wiring the inputs anew.
class PathTracerGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        addresses.fill(0);
        addresses[0] = 0x1000;
        addresses[3] = 0x3000;  // a slot without a CPU copy
        inputs.blasAddress = addresses;
        // Texture id 7 resolves to slot 5 and other ids to slot 0, so a 5 in a record proves that
        // the id went through this lookup.
        inputs.textureSlot = [](uint32_t id) { return id == 7 ? 5u : 0u; };
        inputs.pathTracer = &pt;
        // Four different numbers, so a switch that lands in the wrong field shows up: 11 is
        // expected in textureSlot, 12 in extra2.w, 13 in extra3.x and 14 in extra3.y.
        inputs.builtinTextureSlots = {11, 12, 13, 14};
        inputs.emitters = &emitters;
        inputs.maxDispersion = &maxDispersion;
        // Slot 0: a unit quad in the xy plane, two triangles of area 0.5.
        inputs.slotTriangles = [this](uint32_t slot, std::span<const glm::vec3>& p, std::span<const uint32_t>& i,
                                      std::span<const glm::vec2>& t) {
            // Slot 3 has an address but gets false here, so its instance still counts as a record
            // while offering no triangles.
            if (slot != 0) return false;
            // The spans view the fixture's vectors and copy nothing, so they hold only until a
            // vector is reassigned or grows.
            p = positions;
            i = indices;
            t = uvs;
            return true;
        };
    }
    // A negative material leaves materialIndex at the default of FrameInstance, which stands for
    // an instance without a material.
    void Add(uint32_t mesh, int32_t material, const glm::mat4& world = glm::mat4(1.0f)) {
        FrameInstance& i = view.instances.emplace_back();
        i.meshID = mesh;
        i.world = world;
        if (material >= 0) i.materialIndex = uint32_t(material);
    }
    uint32_t Gather() { return GatherRayTracingInstances(view, settings, inputs, *out); }

    std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    std::vector<glm::vec2> uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::array<uint64_t, kMeshSlotCount> addresses{};
    PathTracerSettings pt;
    PTEmissiveList emitters;
    // Starting at -1 makes the first dispersion check fail if the gather never writes the value.
    float maxDispersion = -1.0f;
    RayTracingGatherInputs inputs;
    FrameView view;
    RendererSettings settings;
    std::unique_ptr<RayTracingFrameInstances> out = std::make_unique<RayTracingFrameInstances>();
};

// Three gathers over the same two instances: per-entity values, then all overrides on, then off
// again. Record 0 has no material and record 1 has one, which shows whether an override depends on
// a material being there.
TEST_F(PathTracerGatherTest, OverridesAndTextureSwitchesReachEveryRecord) {
    MaterialParamsComponent m;
    m.clearcoat = 0.3f;
    m.dispersion = 0.02f;
    m.baseColorTexture = 7;
    m.normalTexture = 7;
    view.materials.push_back(m);
    Add(0, -1);
    Add(0, 0);
    ASSERT_EQ(Gather(), 2u);
    EXPECT_EQ(out->materials[1].textureSlot, 5u);
    // The clearcoat travels in the fourth component of the base colour.
    EXPECT_FLOAT_EQ(out->materials[1].baseColor.w, 0.3f);
    EXPECT_FLOAT_EQ(maxDispersion, 0.02f);

    pt.albedoTexMode = 1;
    pt.emissiveTexMode = 1;
    pt.normalTexMode = 1;
    pt.ormMapMode = 1;
    pt.clearcoatOverride = 0.0f;  // 0 counts as an override
    pt.thinFilmOverride = 300.0f;
    pt.anisoOverride = 0.25f;
    pt.sssOverride = 0.5f;
    pt.hairOverride = 20.0f;
    pt.clothOverride = 0.4f;
    pt.eyeOverride = 0.01f;
    pt.dispersionOverride = 0.07f;
    ASSERT_EQ(Gather(), 2u);
    // Both records must be identical in these fields, since the overrides and switches also reach
    // the instance without a material.
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const RTInstanceMaterial& r = out->materials[i];
        EXPECT_EQ(r.textureSlot, 11u);
        EXPECT_EQ(r.extra2.w, 12.0f);
        EXPECT_EQ(r.extra3.x, 13.0f);
        EXPECT_EQ(r.extra3.y, 14.0f);
        EXPECT_EQ(r.baseColor.w, 0.0f);
        // The order inside extra is thin film, anisotropy, subsurface and hair.
        EXPECT_EQ(r.extra, glm::vec4(300.0f, 0.25f, 0.5f, 20.0f));
        EXPECT_EQ(r.extra2.x, 0.4f);
        EXPECT_EQ(r.extra2.y, 0.01f);
        EXPECT_EQ(r.extra2.z, 0.07f);
    }
    // The override replaces the material's 0.02 in the frame maximum as well as in the records.
    EXPECT_FLOAT_EQ(maxDispersion, 0.07f);

    // "off" (-1) restores the per-entity values.
    pt = PathTracerSettings{};
    // pt was assigned in place, so inputs.pathTracer still points at it.
    ASSERT_EQ(Gather(), 2u);
    EXPECT_EQ(out->materials[1].textureSlot, 5u);
    EXPECT_FLOAT_EQ(out->materials[1].baseColor.w, 0.3f);
    EXPECT_FLOAT_EQ(out->materials[0].extra2.z, 0.0f);
    // The maximum falls from 0.07 back to 0.02, so it is worked out afresh in each gather and not
    // carried over.
    EXPECT_FLOAT_EQ(maxDispersion, 0.02f);
}

TEST_F(PathTracerGatherTest, EmissiveInstancesBecomeWorldSpaceTrianglesWhileMeshLightsAreOn) {
    MaterialParamsComponent glowing;
    glowing.emissive = {2.0f, 1.0f, 0.5f};
    MaterialParamsComponent faint;
    faint.emissive = {0.00003f, 0.00003f, 0.00003f};  // summed below the threshold
    view.materials = {glowing, faint};
    // The scale applies before the translation: corner (1, 1, 0) becomes (2, 2, 0) and then (2, 7,
    // 0).
    const glm::mat4 moved = glm::scale(glm::translate(glm::mat4(1.0f), {0.0f, 5.0f, 0.0f}), glm::vec3(2.0f));
    Add(0, 0, moved);
    Add(0, 1);
    Add(0, -1);  // no material: not emissive
    Add(3, 0);   // emissive, but its slot keeps no triangles

    // The return value counts instance records, so the faint, material-less and triangle-less
    // instances are included.
    ASSERT_EQ(Gather(), 4u);
    EXPECT_EQ(emitters.count, 0u) << "mesh lights start off";

    pt.meshLightEnabled = true;
    ASSERT_EQ(Gather(), 4u);
    ASSERT_EQ(emitters.count, 2u);
    // Doubling both sides multiplies each area of 0.5 by four, giving 2 per triangle. Areas are
    // therefore measured after the world transform.
    EXPECT_FLOAT_EQ(emitters.totalArea, 4.0f);  // a 2 x 2 quad
    // The second triangle uses indices 0, 2, 3, so its corners are the quad's first, third and
    // fourth.
    const PTEmissiveTri& t = emitters.tris[1];
    EXPECT_EQ(glm::vec3(t.v0), glm::vec3(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(glm::vec3(t.v1), glm::vec3(2.0f, 7.0f, 0.0f));
    EXPECT_EQ(glm::vec3(t.v2), glm::vec3(0.0f, 7.0f, 0.0f));
    // The emissive colour is spread over the w components of the three corners.
    EXPECT_EQ(glm::vec3(t.v0.w, t.v1.w, t.v2.w), glm::vec3(2.0f, 1.0f, 0.5f));
    EXPECT_EQ(t.uv01, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    // The third corner's texture coordinate shares cdf with the running area, which sits in x.
    EXPECT_EQ(glm::vec2(t.cdf.y, t.cdf.z), glm::vec2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(emitters.tris[0].cdf.x, 2.0f);
    EXPECT_FLOAT_EQ(t.cdf.x, 4.0f);

    // Each frame starts empty; an index past the CPU copy is skipped, not read.
    indices = {0, 1, 9, 0, 2, 3};
    // Index 9 is past the four positions, so the first triangle is dropped, but the second of the
    // same mesh is still taken.
    ASSERT_EQ(Gather(), 4u);
    EXPECT_EQ(emitters.count, 1u);
    EXPECT_FLOAT_EQ(emitters.totalArea, 2.0f);
}

TEST_F(PathTracerGatherTest, TheEmissiveListStopsAtItsLimit) {
    MaterialParamsComponent glowing;
    glowing.emissive = glm::vec3(1.0f);
    view.materials = {glowing};
    for (int i = 0; i < 200; ++i) Add(0, 0);  // 400 triangles offered
    pt.meshLightEnabled = true;
    // A full emitter list does not stop the gathering: all 200 instances still get their records.
    ASSERT_EQ(Gather(), 200u);
    EXPECT_EQ(emitters.count, kPTMaxEmissiveTris);
    // Only the triangles kept add to the total, at 0.5 each, so the area stays in step with the
    // count.
    EXPECT_FLOAT_EQ(emitters.totalArea, 0.5f * kPTMaxEmissiveTris);
}

}  // namespace
}  // namespace zorv::rhi
