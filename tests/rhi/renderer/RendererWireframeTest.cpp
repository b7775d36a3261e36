// The wireframe overlay: r.wireframe draws every visible mesh once more in
// green lines, also those the scene leaves out for their layer.

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"

namespace zorv::test {
namespace {

// Pixels clearly greener than red and blue: only the overlay's lines are.
size_t GreenPixels(const Image& image) {
    size_t n = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            if (p[1] > p[0] + 40 && p[1] > p[2] + 40) ++n;
        }
    }
    return n;
}

TEST_F(RendererTest, WireframeOverlayDrawsVisibleMeshesWhateverTheirLayer) {
    ASSERT_TRUE(InitRenderer());
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    EXPECT_EQ(console.Execute("r.taa 0"), "r.taa = 0");
    const glm::vec3 eye(0.0f, 2.5f, -8.0f), target(0.0f, 0.5f, 0.0f);
    core::World world;
    const EntityID cube = AddShape(world, 0, target, {0.9f, 0.9f, 0.9f, 1.0f}, 2.0f);
    world.AddComponent(cube, LayerComponent{3});
    renderer->settings.visibleLayerMask = ~(1u << 3);

    EXPECT_EQ(console.Execute("r.wireframe"), "r.wireframe = 0");
    EXPECT_EQ(GreenPixels(Render(world, eye, target)), 0u);
    EXPECT_EQ(renderer->lastFrameInstanceCount, 0u);

    struct Case {
        const char* what;
        bool meshVisible;
        bool expectLines;
    };
    const Case cases[] = {
        {"hidden mesh", false, false},
        {"visible mesh on a hidden layer", true, true},
    };
    EXPECT_EQ(console.Execute("r.wireframe yes"), "r.wireframe = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.GetComponent<MeshComponent>(cube).visible = c.meshVisible;
        const size_t green = GreenPixels(Render(world, eye, target));
        if (c.expectLines) {
            EXPECT_GT(green, 50u);
        } else {
            EXPECT_EQ(green, 0u);
        }
        // The overlay is no scene instance.
        EXPECT_EQ(renderer->lastFrameInstanceCount, 0u);
    }
    EXPECT_EQ(console.Execute("r.wireframe 0"), "r.wireframe = 0");
    EXPECT_EQ(GreenPixels(Render(world, eye, target)), 0u);
}

}  // namespace
}  // namespace zorv::test
