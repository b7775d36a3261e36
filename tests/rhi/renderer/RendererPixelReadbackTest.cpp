// Pixel readback of a known draw: a large red cube in front of the camera
// answers with its colour, its face normal, its depth and a world position on
// its front face, two frames after the request; the sky answers with no
// geometry; requests outside 0..1 read the edge pixels.

#include "RendererTestSupport.h"
#include "rhi/private/renderer/PixelReadback.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 1.0f, -6.0f};
const glm::vec3 kTarget{0.0f, 1.0f, 0.0f};

class PixelReadbackTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(InitRenderer());
        // A 4 m cube centred 1 m up: its front face is the plane z = -2.
        AddShape(world, 0, {0.0f, 1.0f, 0.0f}, {0.9f, 0.05f, 0.05f, 1.0f}, 4.0f);
        const float aspect = float(renderer->displayWidth) / float(std::max(1u, renderer->displayHeight));
        view = TestFrameView(world, kEye, kTarget, aspect);
    }
    void Frame() {
        renderer->BeginFrame();
        renderer->DrawScene(view);
        renderer->EndFrame();
    }
    // Requests the pixel before a frame and returns the result two frames on.
    rhi::PixelReadbackResult ReadPixel(float u, float v) {
        renderer->pixelReadback->Request(u, v);
        Frame();
        const uint64_t requestedIn = renderer->pixelReadback->frameCounter;
        Frame();
        EXPECT_NE(renderer->pixelReadback->result.frame, requestedIn) << "answered one frame early";
        Frame();
        const rhi::PixelReadbackResult r = renderer->pixelReadback->result;
        EXPECT_TRUE(r.valid);
        EXPECT_EQ(r.frame, requestedIn);
        return r;
    }

    core::World world;
    rhi::FrameView view;
};

TEST_F(PixelReadbackTest, TheCentreOfAKnownDrawReadsBackItsSurface) {
    Frame();
    const rhi::PixelReadbackResult r = ReadPixel(0.5f, 0.5f);
    EXPECT_EQ(r.pixelX, renderer->renderWidth / 2);
    EXPECT_EQ(r.pixelY, renderer->renderHeight / 2);
    // Lit red: red well above green and blue, in linear HDR.
    EXPECT_GT(r.color.r, 0.05f);
    EXPECT_GT(r.color.r, 2.0f * r.color.g);
    EXPECT_GT(r.color.r, 2.0f * r.color.b);
    EXPECT_TRUE(r.hasGeometry);
    EXPECT_GT(r.depth, 0.0f);
    EXPECT_LT(r.depth, 1.0f);
    // The front face, facing the camera.
    EXPECT_NEAR(r.worldPosition.z, -2.0f, 0.05f);
    EXPECT_NEAR(r.worldPosition.x, 0.0f, 0.1f);
    EXPECT_NEAR(r.worldPosition.y, 1.0f, 0.1f);
    EXPECT_TRUE(r.hasNormal);
    EXPECT_LT(r.normal.z, -0.9f);
    EXPECT_NEAR(glm::length(r.normal), 1.0f, 1e-3f);
}

TEST_F(PixelReadbackTest, TheSkyHasNoGeometryAndEdgesClampButReportTheRequest) {
    Frame();
    const rhi::PixelReadbackResult sky = ReadPixel(0.5f, 0.01f);
    EXPECT_FALSE(sky.hasGeometry);
    EXPECT_EQ(sky.worldPosition, glm::vec3(0.0f));
    EXPECT_GT(sky.color.b, 0.0f);

    struct Case {
        float u, v;
        uint32_t x, y;
    };
    const uint32_t w = renderer->renderWidth, h = renderer->renderHeight;
    const Case cases[] = {{1.0f, 1.0f, w - 1, h - 1}, {-0.5f, 0.0f, 0, 0}, {2.0f, -3.0f, w - 1, 0}};
    for (const Case& c : cases) {
        const rhi::PixelReadbackResult r = ReadPixel(c.u, c.v);
        EXPECT_EQ(r.pixelX, c.x) << c.u;
        EXPECT_EQ(r.pixelY, c.y) << c.v;
        EXPECT_EQ(r.u, c.u);
        EXPECT_EQ(r.v, c.v);
    }
    // No clamp orders a NaN: it is taken as 0 rather than cast to a pixel index.
    const rhi::PixelReadbackResult nan = ReadPixel(std::nanf(""), 1.0f);
    EXPECT_EQ(nan.pixelX, 0u);
    EXPECT_EQ(nan.pixelY, h - 1);
    EXPECT_EQ(nan.u, 0.0f);
    // A request is answered once: without a new one the result stays.
    const uint64_t last = renderer->pixelReadback->result.frame;
    Frame();
    Frame();
    EXPECT_EQ(renderer->pixelReadback->result.frame, last);
    EXPECT_FALSE(renderer->pixelReadback->IsRequestPending());
}

}  // namespace
