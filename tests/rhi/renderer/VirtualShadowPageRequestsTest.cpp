// The virtual shadow map's page requests read back from the device: the
// pages under visible ground are requested and pages of ground behind the
// camera are not; a view of the sky requests nothing; on a sparse atlas the
// bound pages are exactly the requested ones.

#include <cstring>
#include <numeric>

#include "RendererTestSupport.h"
#include "rhi/private/renderer/VirtualShadowMapPass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

class VirtualShadowRequestTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(InitRenderer());
        renderer->settings.taaEnabled = false;
        renderer->settings.fogEnabled = false;
        ASSERT_TRUE(renderer->vsm->requests.Available());
        renderer->vsm->enabled = true;
    }

    // A 40 x 40 m ground slab with its top at y = 0 and a cube on it.
    static void BuildScene(core::World& world) {
        const EntityID ground = world.CreateEntity();
        Transform t;
        t.position = {0.0f, -0.05f, 0.0f};
        t.scale = {40.0f, 0.1f, 40.0f};
        world.AddComponent(ground, t);
        MeshComponent mesh;
        mesh.meshID = 0;
        world.AddComponent(ground, mesh);
        AddShape(world, 0, {0.0f, 0.5f, 2.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
    }

    // The level-0 page a world point falls in, as the lighting samples it.
    uint32_t LevelZeroPage(const glm::vec3& world) const {
        const rhi::VsmPageGrid grid = renderer->vsm->Grid();
        const glm::vec4 light = renderer->vsm->matrices[0] * glm::vec4(world, 1.0f);
        const glm::vec2 texel = (glm::vec2(light) / light.w * 0.5f + 0.5f) * float(rhi::kVSMTileSize);
        return uint32_t(texel.y) / grid.pageHeight * grid.pagesX + uint32_t(texel.x) / grid.pageWidth;
    }

    uint32_t Requested(uint32_t level) const {
        const rhi::VsmPageGrid grid = renderer->vsm->Grid();
        const auto& words = renderer->vsm->requests.latest;
        return uint32_t(std::count_if(words.begin() + level * grid.pagesPerTile,
                                      words.begin() + (level + 1) * grid.pagesPerTile,
                                      [](uint32_t w) { return w != 0; }));
    }
};

const glm::vec3 kEye{0.0f, 3.0f, -6.0f};

}  // namespace

TEST_F(VirtualShadowRequestTest, VisibleGroundIsRequestedAndGroundBehindTheCameraIsNot) {
    core::World world;
    BuildScene(world);
    (void)Render(world, kEye, {0.0f, 0.0f, 2.0f}, 4);
    rhi::VirtualShadowMapPass& vsm = *renderer->vsm;
    ASSERT_TRUE(vsm.requests.latestValid) << "no finished frame's requests were read back";
    const rhi::VsmPageGrid grid = vsm.Grid();
    ASSERT_EQ(vsm.requests.latest.size(), size_t(rhi::kVSMLevels) * grid.pagesPerTile);

    // Ground in the middle of the picture, 8.5 m away: level 0 (25 m).
    const uint32_t seen = LevelZeroPage({0.0f, 0.0f, 1.0f});
    EXPECT_NE(vsm.requests.latest[seen], 0u) << "page " << seen << " under visible ground";
    // Ground 14 m behind the camera, inside level 0 but out of view.
    const uint32_t behind = LevelZeroPage({0.0f, 0.0f, -20.0f});
    ASSERT_NE(behind, seen);
    EXPECT_EQ(vsm.requests.latest[behind], 0u) << "page " << behind << " behind the camera";
    // The view covers a part of level 0, not all of it.
    EXPECT_GT(Requested(0), 0u);
    EXPECT_LT(Requested(0), grid.pagesPerTile / 2);
    EXPECT_EQ(vsm.requests.requestedPerLevel[0], Requested(0));

    if (vsm.sparseActive) {
        // Every requested page is bound and nothing else.
        uint32_t total = 0;
        for (uint32_t level = 0; level < rhi::kVSMLevels; ++level) total += Requested(level);
        EXPECT_EQ(vsm.pages.MappedCount(), total);
        EXPECT_NE(vsm.pages.PhysicalOf(0, seen), rhi::VirtualShadowPageTable::kNoPage);
        EXPECT_EQ(vsm.pages.PhysicalOf(0, behind), rhi::VirtualShadowPageTable::kNoPage);
        EXPECT_EQ(vsm.boundPerLevel[0], Requested(0));
    }
}

TEST_F(VirtualShadowRequestTest, ASkyOnlyViewRequestsNoPage) {
    core::World world;
    BuildScene(world);
    (void)Render(world, {0.0f, 3.0f, 0.0f}, {0.0f, 100.0f, 1.0f}, 4);
    rhi::VirtualShadowMapPass& vsm = *renderer->vsm;
    ASSERT_TRUE(vsm.requests.latestValid);
    const auto& words = vsm.requests.latest;
    EXPECT_EQ(std::accumulate(words.begin(), words.end(), 0u), 0u);
    if (vsm.sparseActive) EXPECT_EQ(vsm.pages.MappedCount(), 0u);
}

TEST_F(VirtualShadowRequestTest, DebugThumbnailShowsTheAtlasInGreyInTheLowerRight) {
    core::World world;
    BuildScene(world);
    const glm::vec3 target{0.0f, 0.0f, 2.0f};
    const Image plain = Render(world, kEye, target, 3);
    renderer->settings.vsmDebugEnabled = true;
    const Image inset = Render(world, kEye, target, 3);
    ASSERT_EQ(plain.width, inset.width);
    ASSERT_EQ(plain.height, inset.height);
    const uint32_t w = inset.width, h = inset.height;
    size_t changedOutside = 0, coloured = 0, levels = 0;
    std::vector<bool> seen(256, false);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
            const uint8_t* p = inset.At(x, y);
            // A pixel's own margin on both sides of the inset's border.
            const bool in = u > 0.745f && u < 0.985f && v > 0.745f && v < 0.985f;
            const bool out = u < 0.735f || v < 0.735f;
            if (out && std::memcmp(p, plain.At(x, y), 3) != 0) ++changedOutside;
            if (!in) continue;
            if (p[0] != p[1] || p[1] != p[2]) ++coloured;
            if (!seen[p[0]]) {
                seen[p[0]] = true;
                ++levels;
            }
        }
    }
    EXPECT_EQ(changedOutside, 0u) << "the thumbnail leaves the rest of the picture alone";
    EXPECT_EQ(coloured, 0u) << "the atlas is shown in grey";
    // Cleared far plane and the casters' depths: more than one grey.
    EXPECT_GT(levels, 1u);
}
