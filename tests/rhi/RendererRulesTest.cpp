// The renderer's rules that need no device: resolution setters, pre-rotated
// rectangles, mesh bounds and the runtime-mesh range, ambient harmonics and
// the half-float encoding.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "RhiTestSupport.h"
#include "rhi/private/renderer/RendererCore.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/AmbientHarmonics.h"
#include "rhi/private/renderer/PrimitiveShapes.h"

using namespace zorv;
using namespace zorv::rhi;

namespace {

// Stands in for a real swap chain where the renderer asks for rotation and extent. The other
// methods give fixed answers and touch no window or device.
class FakeSwapchain final : public IRHISwapchain {
public:
    FakeSwapchain(uint32_t rotation, Extent2D extent) : m_rotation(rotation), m_extent(extent) {}
    bool AcquireNextImage(uint64_t) override { return true; }
    bool Present() override { return true; }
    void Resize(uint32_t, uint32_t) override {}
    Format GetFormat() const override { return Format::B8G8R8A8_SRGB; }
    Extent2D GetExtent() const override { return m_extent; }
    // Counted in quarter turns, 0 to 3.
    uint32_t GetRotation() const override { return m_rotation; }
    uint32_t GetImageCount() const override { return 3; }
    uint32_t GetCurrentImageIndex() const override { return 0; }

private:
    uint32_t m_rotation;
    Extent2D m_extent;
};

}  // namespace

TEST(RendererRulesTest, ShadowResolutionRoundsToAPowerOfTwoBeforeInitialize) {
    struct Case {
        uint32_t requested;
        uint32_t stored;
    };
    // Requests go up to the next power of two and stay within 256 to 4096: 100 becomes 256 and
    // 3000 becomes 4096. 4097 would round to 8192 and is held at 4096, and 0 ends at the lower
    // bound.
    for (const Case& c : {Case{0, 256}, Case{100, 256}, Case{2048, 2048}, Case{3000, 4096}, Case{4097, 4096},
                          Case{9000, 4096}}) {
        RendererCore r;
        r.SetShadowMapResolution(c.requested);
        EXPECT_EQ(r.settings.shadowMapResolution, c.stored) << c.requested;
    }
    test::LogCapture log;
    RendererCore r;
    r.SetShadowMapResolution(512);
    // The flag is set by hand so the guard can be tested without a device. The refused call must
    // leave 512 in place and log the value that was asked for.
    r.initialized = true;  // as after Initialize
    r.SetShadowMapResolution(1024);
    r.initialized = false;
    EXPECT_EQ(r.settings.shadowMapResolution, 512u);
    EXPECT_TRUE(log.Contains("SetShadowMapResolution(1024) ignored: call before Initialize()"));
    // These sizes follow another rule: 4 is raised to 16, while 300 is kept and not rounded to a
    // power of two.
    r.SetLocalShadowResolutions(4, 300);
    EXPECT_EQ(r.settings.spotShadowTileSize, 16u);
    EXPECT_EQ(r.settings.pointShadowFaceSize, 300u);
}

TEST(RendererRulesTest, PreRotatedRectanglesFollowTheQuarterTurns) {
    struct Case {
        uint32_t rotation;
        VkRect2D in;
        VkRect2D out;
    };
    // The size before the turn. After one or three quarter turns the target is 1080 wide and 2400
    // high.
    const Extent2D display{2400, 1080};
    // One turn maps x to 1080 - y - height, so 1080 - 0 - 50 = 1030, and width and height swap.
    // Three turns map y to 2400 - x - width, so 2400 - 0 - 100 = 2300. A half turn of the full
    // screen gives the same rectangle back.
    const Case cases[] = {
        {0, {{10, 20}, {100, 50}}, {{10, 20}, {100, 50}}},
        {1, {{0, 0}, {100, 50}}, {{1030, 0}, {50, 100}}},
        {2, {{0, 0}, {2400, 1080}}, {{0, 0}, {2400, 1080}}},
        {3, {{0, 0}, {100, 50}}, {{0, 2300}, {50, 100}}},
    };
    for (const Case& c : cases) {
        RendererCore r;
        r.swapchain = std::make_unique<FakeSwapchain>(c.rotation, display);
        const VkRect2D s = r.TransformScissor(c.in);
        EXPECT_EQ(s.offset.x, c.out.offset.x) << c.rotation;
        EXPECT_EQ(s.offset.y, c.out.offset.y) << c.rotation;
        EXPECT_EQ(s.extent.width, c.out.extent.width) << c.rotation;
        EXPECT_EQ(s.extent.height, c.out.extent.height) << c.rotation;
        // The viewport has to turn exactly as the scissor does, or drawing would be clipped
        // against the wrong area. The depth range must come through unchanged.
        const VkViewport v = r.TransformViewport({float(c.in.offset.x), float(c.in.offset.y),
                                                  float(c.in.extent.width), float(c.in.extent.height), 0.0f, 1.0f});
        EXPECT_EQ(v.x, float(c.out.offset.x));
        EXPECT_EQ(v.width, float(c.out.extent.width));
        EXPECT_EQ(v.minDepth, 0.0f);
        EXPECT_EQ(v.maxDepth, 1.0f);
    }
    // Without a swap chain there is no rotation to read, and the rectangle passes through as it
    // is.
    RendererCore none;
    const VkRect2D in{{5, 6}, {7, 8}};
    EXPECT_EQ(none.TransformScissor(in).offset.x, 5);
}

TEST(RendererRulesTest, MeshBoundsAndTheRuntimeRangeWithoutADevice) {
    test::LogCapture log;
    RendererCore r;
    glm::vec3 mn, mx;
    // Low mesh ids have known bounds even though nothing was uploaded. Id 600 below lies outside
    // the slot range and gets a wide box of 50 units each way.
    r.MeshLocalBounds(1, mn, mx);
    EXPECT_EQ(mn, glm::vec3(-0.5f, -0.01f, -0.5f));
    EXPECT_EQ(mx, glm::vec3(0.5f, 0.01f, 0.5f));
    r.MeshLocalBounds(8, mn, mx);
    EXPECT_EQ(mx, glm::vec3(2.2f, 3.2f, 2.2f));
    r.MeshLocalBounds(600, mn, mx);
    EXPECT_EQ(mn, glm::vec3(-50.0f));
    // A dynamic slot's box grows to twice its size plus one unit.
    r.meshes[20].hasGeometry = true;
    r.meshes[20].dynamic = true;
    // The box is centred on 1 with size 2. Twice the size plus one is 5, so it reaches 2.5 either
    // side of the centre: 1 - 2.5 = -1.5 and 1 + 2.5 = 3.5.
    r.meshes[20].boundsMin = glm::vec3(0.0f);
    r.meshes[20].boundsMax = glm::vec3(2.0f);
    r.MeshLocalBounds(20, mn, mx);
    EXPECT_EQ(mn, glm::vec3(-1.5f));
    EXPECT_EQ(mx, glm::vec3(3.5f));

    // Without a device the upload fails; the slot is tried again next time.
    EXPECT_EQ(r.AllocateRuntimeMesh(MeshData::CreateCube(1.0f), false), kInvalidId);
    EXPECT_TRUE(log.Contains("AllocateRuntimeMesh: UploadMesh(9) failed"));
    // The counter moves on success alone; otherwise each failed upload would use up a slot for
    // good.
    EXPECT_EQ(r.nextRuntimeMesh, 9u);
    // Setting the counter to the end imitates a full range: slots 9 to 568 make 569 - 9 = 560.
    r.nextRuntimeMesh = kMeshSlotCount;
    EXPECT_EQ(r.AllocateRuntimeMesh(MeshData::CreateCube(1.0f), false), kInvalidId);
    EXPECT_TRUE(log.Contains("AllocateRuntimeMesh: runtime mesh range exhausted (560 slots used)"));
    // Id 8 is the last one below the runtime range, so this checks the lower edge.
    EXPECT_FALSE(r.UpdateRuntimeMesh(8, MeshData::CreateCube(1.0f)));
    EXPECT_TRUE(log.Contains("UpdateRuntimeMesh: meshID 8 not in runtime range [9,569)"));
    EXPECT_EQ(r.CreateTexture(4, 4, nullptr, 0), 0u);
    // 569 is the first id past the range and must answer 0 rather than index beyond the slots.
    EXPECT_EQ(r.MeshIndexCount(569), 0u);
}

TEST(RendererRulesTest, AmbientFromSkyAndGround) {
    const glm::vec3 sky(0.25f, 0.45f, 0.95f), ground(0.1f, 0.08f, 0.06f);
    const AmbientCoefficients c = AmbientFromSkyAndGround(sky, ground);
    // The constant term comes from the average of both colours: blue gives 1.01 * 0.5 * 0.886227,
    // about 0.4475. The y term below uses half their difference: red gives 0.15 * 0.5 * 1.02333,
    // about 0.0767.
    EXPECT_NEAR(c[0].z, (0.95f + 0.06f) * 0.5f * 0.886227f, 1e-6f);
    EXPECT_NEAR(c[1].x, (0.25f - 0.1f) * 0.5f * 1.02333f, 1e-6f);
    // A sky-to-ground blend varies with height alone, so the remaining terms stay zero.
    for (int i = 2; i < 9; ++i) EXPECT_EQ(c[i], glm::vec4(0.0f));
    // Up sees more of the sky than down; a uniform colour has no y term.
    EXPECT_GT(EvaluateAmbient(c, {0, 1, 0}).z, EvaluateAmbient(c, {0, -1, 0}).z);
    EXPECT_EQ(AmbientFromSkyAndGround(sky, sky)[1], glm::vec4(0.0f));
    // Negative irradiance is clamped.
    AmbientCoefficients neg{};
    neg[1] = glm::vec4(-1.0f);
    EXPECT_EQ(EvaluateAmbient(neg, {0, 1, 0}), glm::vec3(0.0f));
}

TEST(RendererRulesTest, SkyEnvironmentAtTheHorizon) {
    const SkyEnvironment e = SkyEnvironmentForSun(0.0f);
    // At the horizon both values are in transition: day is already above zero while sunset is at
    // one half. With the sun overhead they reach 1 and 0.
    EXPECT_NEAR(e.day, 0.15625f, 1e-6f);
    EXPECT_NEAR(e.sunset, 0.5f, 1e-6f);
    const SkyEnvironment noon = SkyEnvironmentForSun(1.0f);
    EXPECT_FLOAT_EQ(noon.day, 1.0f);
    EXPECT_FLOAT_EQ(noon.sunset, 0.0f);
}

TEST(RendererRulesTest, HalfFloatEncoding) {
    struct Case {
        float value;
        uint16_t half;
    };
    const float inf = INFINITY;
    // Values too large for a half, infinity included, saturate at 0x7BFF (65504) instead of
    // becoming infinity. 1e-5 lies below the smallest normal half, about 6.1e-5, and becomes zero.
    // Negative zero keeps its sign bit, and 1 + 1/1024 sets just the last mantissa bit.
    const Case cases[] = {
        {0.0f, 0x0000},   {-0.0f, 0x8000},  {1.0f, 0x3C00},     {-2.0f, 0xC000},  {65504.0f, 0x7BFF},
        {65536.0f, 0x7BFF}, {inf, 0x7BFF}, {-inf, 0xFBFF},      {1e-5f, 0x0000},  {0.5f, 0x3800},
        {1.0009765625f, 0x3C01},
    };
    for (const Case& c : cases) EXPECT_EQ(FloatToHalf(c.value), c.half) << c.value;
    // The sign bit is masked off because the sign of a NaN is not part of the rule; the magnitude
    // has to be the largest finite half.
    EXPECT_EQ(FloatToHalf(NAN) & 0x7FFF, 0x7BFF);
}

TEST(RendererRulesTest, PrimitiveDistancesNamesAndColourPacking) {
    EXPECT_STREQ(PrimitiveSDFName(0), "cube");
    EXPECT_STREQ(PrimitiveSDFName(3), "cylinder");
    EXPECT_STREQ(PrimitiveSDFName(7), "?");
    EXPECT_STREQ(PrimitiveSDFName(-1), "?");
    struct Case {
        glm::vec3 p;
        float distance;
    };
    // The plane is a thin box reaching 0.5 in x and 0.01 in y. A point at y 1.01 is 1 away, the
    // centre is 0.01 inside, and the last point is 1 away on both axes, so its distance is the
    // square root of 2.
    for (const Case& c : {Case{{0.0f, 1.01f, 0.0f}, 1.0f}, Case{{0.0f, 0.0f, 0.0f}, -0.01f},
                          Case{{1.5f, 0.0f, 0.0f}, 1.0f}, Case{{1.5f, 1.01f, 0.0f}, std::sqrt(2.0f)}}) {
        EXPECT_NEAR(PlaneSDF(c.p), c.distance, 1e-5f) << c.p.x << "," << c.p.y;
    }
    EXPECT_FLOAT_EQ(SphereSDF({0.0f, 3.0f, 4.0f}, 0.5f), 4.5f);
    // Channels are clamped to 0..1, scaled by 255 and rounded, with red in the lowest byte: 1.2
    // gives 255, 0.5 gives 127.5 and so 128, and -1 gives 0.
    const uint32_t packed = PackColorRGBA8({1.2f, 0.5f, -1.0f, 1.0f});
    EXPECT_EQ(packed & 0xFFu, 255u);
    EXPECT_EQ((packed >> 8) & 0xFFu, 128u);
    EXPECT_EQ((packed >> 16) & 0xFFu, 0u);
    EXPECT_EQ(packed >> 24, 255u);
}
