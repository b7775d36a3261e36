// The terrain on a device: the landscape handed in the frame view drawn and
// uploaded once until marked dirty, splat maps that release what they
// replace, r.terrain.test building its landscape once per switch-on, and the
// test landscape's heights and layer weights.

#include <cmath>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "core/MemoryTracker.h"
#include "rhi/assets/Heightmap.h"
#include "rhi/assets/MeshData.h"
#include "rhi/private/renderer/TerrainPass.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{16.0f, 14.0f, -6.0f};
// 16 is the middle of the points 0 to 32 in a 33-point row, so the camera looks down at the centre
// of the flat landscapes.
const glm::vec3 kTarget{16.0f, 0.0f, 16.0f};

uint64_t LiveTextureBytes() {
    for (const core::MemoryTagStats& s : core::MemoryTracker::Instance().GetTagStats()) {
        if (s.tag == "RHI/Texture") return s.liveBytes;
    }
    // Without a texture tag there is nothing to count, so callers can subtract or compare without
    // a special case.
    return 0;
}

// A flat 33 x 33 landscape at the given height, every point on one layer.
rhi::Heightmap FlatLandscape(float height, uint32_t layer) {
    rhi::Heightmap map;
    map.Resize(33, 33, 1.0f, height);
    // All four weights of a point are written, the zeros too, so the result does not depend on
    // what Resize puts there.
    for (uint32_t z = 0; z < 33; ++z)
        for (uint32_t x = 0; x < 33; ++x)
            for (uint32_t l = 0; l < 4; ++l) map.SetLayerWeight(x, z, l, l == layer ? 1.0f : 0.0f);
    return map;
}

// Draws a landscape handed in through the frame view over an otherwise empty world, so differences
// between two pictures come from the terrain.
class TerrainTest : public RendererTest {
protected:
    Image RenderView(const rhi::MeshData* terrain, int frames = 2) {
        // Frames are compared pixel by pixel: no jitter or history carried between them.
        renderer->settings.taaEnabled = false;
        core::World world;
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        rhi::FrameView view = TestFrameView(world, kEye, kTarget, aspect);
        // The view holds only a pointer, so the mesh has to outlive the frames drawn here.
        view.terrain = terrain;
        Image image;
        for (int i = 0; i < frames; ++i) {
            // The request comes before BeginFrame of the last frame, so the picture shows the
            // state after the earlier frames have run.
            if (i == frames - 1) renderer->RequestFrameCapture();
            renderer->BeginFrame();
            renderer->DrawScene(view);
            renderer->EndFrame();
        }
        EXPECT_TRUE(renderer->ReadCapturedFrame(image.rgba, image.width, image.height));
        return image;
    }
    // The log belongs to the whole process and may hold lines from earlier tests, so callers
    // compare the count with one taken before.
    size_t Uploads() const { return RendererEnvironment::Get().Log().Count("Terrain mesh uploaded: "); }
};

TEST(TestLandscape, HeightsAndLayerWeightsFollowTheGrid) {
    const rhi::Heightmap map = rhi::BuildTestLandscapeHeightmap();
    ASSERT_EQ(map.cellsX, rhi::kTestLandscapeSide);
    ASSERT_EQ(map.cellsZ, rhi::kTestLandscapeSide);
    EXPECT_NEAR(map.GetHeight(0, 0), 0.9 * std::sin(1.3) * std::sin(0.7) + 2.0, 1e-4);
    // The formula above gives 0.9 * 0.9636 * 0.6442 + 2 = 2.5587; the literal pins the value
    // independently of the formula.
    EXPECT_NEAR(map.GetHeight(0, 0), 2.5587, 1e-4);
    // The four weights share each point: snow on the peaks, the rest split between the others.
    for (const uint32_t x : {0u, 7u, 64u, 100u, 128u}) {
        for (const uint32_t z : {0u, 31u, 90u, 128u}) {
            float sum = 0.0f;
            for (uint32_t l = 0; l < 4; ++l) sum += map.GetLayerWeight(x, z, l);
            EXPECT_NEAR(sum, 1.0f, 1e-4f) << x << "," << z;
            const float h = map.GetHeight(x, z);
            // Snow starts at height 3.9 and is complete from about 4.73: a height of 4.4 gives
            // 0.6, and the 2.5587 at the corner is clamped to 0.
            EXPECT_NEAR(map.GetLayerWeight(x, z, 3), std::clamp((h - 3.9f) * 1.2f, 0.0f, 1.0f), 1e-5f);
        }
    }
}

TEST_F(TerrainTest, TheFrameViewsLandscapeIsUploadedOnceUntilMarkedDirty) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->terrain->IsReady());
    EXPECT_TRUE(Log().Contains("Terrain pipeline created (RVT feedback active)"));
    const Image bare = RenderView(nullptr);

    const rhi::Heightmap low = FlatLandscape(1.0f, 0);
    const rhi::MeshData lowMesh = low.BuildMesh();
    const std::vector<uint8_t> grass = low.BuildSplatmapRGBA8();
    ASSERT_TRUE(renderer->SetTerrainSplatmap(grass.data(), low.cellsX, low.cellsZ));
    const size_t before = Uploads();
    const Image drawn = RenderView(&lowMesh);
    // RenderView draws two frames, so a single new line also shows that the second frame reused
    // the uploaded mesh.
    EXPECT_EQ(Uploads(), before + 1);
    EXPECT_EQ(renderer->terrain->vertexCount, 33u * 33u);
    // The landscape covers the lower half of the view in green.
    size_t changed = 0, green = 0;
    for (size_t i = 0; i < bare.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d += std::abs(int(drawn.rgba[i + c]) - int(bare.rgba[i + c]));
        // The differences of red, green and blue are summed, so 20 + 15 + 10 = 45 counts as
        // changed although no channel moved far.
        if (d > 40) ++changed;
        if (drawn.rgba[i + 1] > drawn.rgba[i] + 20 && drawn.rgba[i + 1] > drawn.rgba[i + 2] + 20) ++green;
    }
    // The byte count divided by 4 is the number of pixels, and a fifth of them must differ: more
    // than 11520 at 320 x 180.
    EXPECT_GT(changed, bare.rgba.size() / 4 / 5);
    EXPECT_GT(green, bare.rgba.size() / 4 / 5);

    // Another mesh without MarkTerrainDirty: the first one is drawn again.
    const rhi::MeshData highMesh = FlatLandscape(6.0f, 0).BuildMesh();
    const Image same = RenderView(&highMesh);
    EXPECT_EQ(Uploads(), before + 1);
    // The mesh passed in lies at height 6, so byte equality with the picture at height 1 proves
    // that its contents were not looked at.
    EXPECT_TRUE(same.rgba == drawn.rgba);
    renderer->MarkTerrainDirty();
    const Image raised = RenderView(&highMesh);
    EXPECT_EQ(Uploads(), before + 2);
    EXPECT_FALSE(raised.rgba == drawn.rgba);
}

TEST_F(TerrainTest, ASplatMapReleasesTheOneItReplacesAndARefusedOneKeepsIt) {
    const uint64_t unstarted = LiveTextureBytes();
    ASSERT_TRUE(InitRenderer());
    // The renderer has textures of its own once started, so splat maps are counted from here and
    // the shutdown from the snapshot before.
    const uint64_t base = LiveTextureBytes();
    const rhi::Heightmap grassMap = FlatLandscape(1.0f, 0);
    const rhi::Heightmap snowMap = FlatLandscape(1.0f, 3);
    const rhi::MeshData mesh = grassMap.BuildMesh();
    const std::vector<uint8_t> grass = grassMap.BuildSplatmapRGBA8();
    const std::vector<uint8_t> snow = snowMap.BuildSplatmapRGBA8();
    // One level of four bytes a point, 4356 bytes, so the exact checks below also rule out extra
    // mip levels.
    const uint64_t one = 33ull * 33ull * 4ull;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(renderer->SetTerrainSplatmap(grass.data(), 33, 33));
        // If replaced maps stayed alive, the second pass would already read base + 2 * one.
        EXPECT_EQ(LiveTextureBytes(), base + one) << "after " << i + 1 << " splat maps";
    }
    const Image green = RenderView(&mesh);
    ASSERT_TRUE(renderer->SetTerrainSplatmap(snow.data(), 33, 33));
    EXPECT_EQ(LiveTextureBytes(), base + one);
    const Image white = RenderView(&mesh);
    // The patch is 20 x 10 pixels in the middle of the lower part of the picture, where the
    // landscape is in view.
    const uint32_t cx = green.width / 2, y0 = green.height * 3 / 4;
    EXPECT_GT(green.Mean(cx - 10, y0, cx + 10, y0 + 10, 1), green.Mean(cx - 10, y0, cx + 10, y0 + 10, 2) + 20);
    // Grass is low in blue and snow is not, so a rise in blue on the same patch shows the new map
    // in use.
    EXPECT_GT(white.Mean(cx - 10, y0, cx + 10, y0 + 10, 2), green.Mean(cx - 10, y0, cx + 10, y0 + 10, 2) + 40);

    // Refused: nothing, or an empty image; the snow map stays.
    EXPECT_FALSE(renderer->SetTerrainSplatmap(nullptr, 33, 33));
    EXPECT_FALSE(renderer->SetTerrainSplatmap(snow.data(), 0, 33));
    EXPECT_TRUE(Log().Contains("SetTerrainSplatmap: empty splat map (0x33) refused"));
    EXPECT_TRUE(renderer->terrain->HasSplatmap());
    EXPECT_TRUE(RenderView(&mesh).rgba == white.rgba);
    renderer->Shutdown();
    EXPECT_EQ(LiveTextureBytes(), unstarted);
}

TEST_F(TerrainTest, TheTestLandscapeIsBuiltOncePerSwitchOn) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The text is a prefix of the log line; 129 * 129 gives the 16641 vertices.
    auto builds = [&] { return Log().Count("r.terrain.test - built 129x129 test landscape (16641 verts"); };
    const size_t before = builds();
    const Image bare = RenderView(nullptr);
    EXPECT_EQ(console.Execute("r.terrain.test"), "r.terrain.test = 0");
    EXPECT_EQ(console.Execute("r.terrain.test 1"), "r.terrain.test = 1");
    const Image first = RenderView(nullptr);
    EXPECT_EQ(builds(), before + 1);
    EXPECT_FALSE(first.rgba == bare.rgba);
    // Setting 1 while it is already on is no new switch-on, so the landscape is kept.
    EXPECT_EQ(console.Execute("r.terrain.test 1"), "r.terrain.test = 1");
    (void)RenderView(nullptr);
    EXPECT_EQ(builds(), before + 1);
    EXPECT_EQ(console.Execute("r.terrain.test 0"), "r.terrain.test = 0");
    EXPECT_TRUE(RenderView(nullptr).rgba == bare.rgba);
    EXPECT_EQ(console.Execute("r.terrain.test 1"), "r.terrain.test = 1");
    EXPECT_TRUE(RenderView(nullptr).rgba == first.rgba);
    // Switching off and on builds a second time, and the equal picture above shows that the build
    // gives the same result again.
    EXPECT_EQ(builds(), before + 2);
}

}  // namespace
