// The swap-chain capture's crop and downscale rules at their edges: crops
// too small or outside the image are ignored, a width limit at or above the
// image's keeps its size, and each of them writes the whole frame opaque;
// a request drops the earlier picture until a frame takes the new one.

#include <cstring>
#include <filesystem>

#include <stb_image.h>

#include "RendererTestSupport.h"

using namespace zorv;
using namespace zorv::test;

TEST_F(RendererTest, CropsAndWidthLimitsThatDoNotApplyKeepTheWholeFrame) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    AddShape(world, 2, {0.0f, 1.0f, 0.0f}, {0.2f, 0.8f, 0.3f, 1.0f}, 2.0f);
    const Image frame = Render(world, {0.0f, 2.0f, -6.0f}, {0.0f, 1.0f, 0.0f});
    ASSERT_EQ(frame.width, kTestWidth);
    struct Case {
        const char* name;
        glm::vec4 crop;
        uint32_t maxWidth;
    };
    const Case cases[] = {
        {"a 1 x 1 crop", {10.0f, 10.0f, 1.0f, 1.0f}, 0},
        {"a crop outside the image", {1000.0f, 1000.0f, 50.0f, 50.0f}, 0},
        {"a crop reaching in from the left by one pixel", {-50.0f, 0.0f, 51.0f, 40.0f}, 0},
        {"a width limit equal to the width", {0.0f, 0.0f, 0.0f, 0.0f}, kTestWidth},
        {"a width limit above the width", {0.0f, 0.0f, 0.0f, 0.0f}, 4 * kTestWidth},
    };
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zorv_capture_edges.png";
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        ASSERT_TRUE(renderer->CaptureSwapchainToPNG(path.string(), c.crop, c.maxWidth)) << c.name;
        int w = 0, h = 0, n = 0;
        unsigned char* decoded = stbi_load(path.string().c_str(), &w, &h, &n, 4);
        ASSERT_NE(decoded, nullptr) << c.name;
        EXPECT_EQ(uint32_t(w), kTestWidth) << c.name;
        EXPECT_EQ(uint32_t(h), kTestHeight) << c.name;
        bool opaque = true, sameColour = true;
        for (size_t i = 0; i < size_t(w) * h * 4; i += 4) {
            opaque = opaque && decoded[i + 3] == 255;
            sameColour = sameColour && std::memcmp(decoded + i, frame.rgba.data() + i, 3) == 0;
        }
        EXPECT_TRUE(opaque) << c.name;
        EXPECT_TRUE(sameColour) << c.name;
        stbi_image_free(decoded);
    }
    std::filesystem::remove(path);
}

// A capture asked for but never taken (the frame did not run) must not hand
// back the picture of the frame before it.
TEST_F(RendererTest, ACaptureRequestDropsTheEarlierPicture) {
    ASSERT_TRUE(InitRenderer());
    core::World world;
    AddShape(world, 2, {0.0f, 1.0f, 0.0f}, {0.2f, 0.8f, 0.3f, 1.0f}, 2.0f);
    (void)Render(world, {0.0f, 2.0f, -6.0f}, {0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(renderer->HasCapturedFrame());
    renderer->RequestFrameCapture();
    EXPECT_FALSE(renderer->HasCapturedFrame());
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "zorv_capture_stale.png";
    std::filesystem::remove(path);
    EXPECT_FALSE(renderer->CaptureSwapchainToPNG(path.string()));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The next frame takes the capture again.
    (void)Render(world, {0.0f, 2.0f, -6.0f}, {0.0f, 1.0f, 0.0f}, 1);
    EXPECT_TRUE(renderer->HasCapturedFrame());
}
