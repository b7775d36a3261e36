// The aerial table follows every input it is made from: after a change, a frame
// draws what a renderer that saw the new inputs from its start draws.

#include <functional>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"

namespace zorv::test {
namespace {

const glm::vec3 kEye{0.0f, 2.0f, -6.0f};
const glm::vec3 kTarget{0.0f, 0.5f, 0.0f};

// Ground and a few shapes under a thick, short haze, so the aerial table shows in every pixel.
void HazyScene(rhi::RendererCore& r, core::World& world) {
    r.settings.groundPlaneEnabled = true;
    r.settings.taaEnabled = false;  // no history: one renderer's frame can be set against another's
    r.settings.aerialDensity = 3000.0f;
    r.settings.aerialMaxDistance = 100.0f;
    r.settings.sunDirection = glm::vec3(0.3f, 1.0f, 0.5f);
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {0.8f, 0.3f, 0.2f, 1.0f});
    AddShape(world, 0, {-2.5f, 0.5f, 3.0f}, {0.2f, 0.6f, 0.9f, 1.0f});
    AddShape(world, 0, {2.0f, 0.5f, 6.0f}, {0.9f, 0.9f, 0.3f, 1.0f});
}

struct Change {
    const char* name;
    std::function<void(rhi::RendererSettings&)> settings;
    glm::vec3 eyeOffset{0.0f};
};

}  // namespace

// A frame after any input of the haze changed matches the frame of a renderer
// that saw the new inputs from its start; frames before the change stood still.
TEST_F(RendererTest, TheAerialTableFollowsEveryInputAfterStandingStill) {
    const Change changes[] = {
        {"sun moved", [](rhi::RendererSettings& s) { s.sunDirection = glm::vec3(-0.8f, 0.25f, 0.2f); }},
        {"sun dimmed", [](rhi::RendererSettings& s) { s.sunIntensity = 0.8f; }},
        {"density", [](rhi::RendererSettings& s) { s.aerialDensity = 600.0f; }},
        {"max distance", [](rhi::RendererSettings& s) { s.aerialMaxDistance = 20.0f; }},
        {"camera moved", [](rhi::RendererSettings&) {}, glm::vec3(1.5f, 1.0f, -2.0f)},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        const glm::vec3 eye = kEye + change.eyeOffset;
        Image still, kept;
        {
            ASSERT_TRUE(InitRenderer());
            core::World world;
            HazyScene(*renderer, world);
            const Image first = Render(world, kEye, kTarget, 2);
            still = Render(world, kEye, kTarget, 3);
            // Nothing moved: the same picture.
            EXPECT_EQ(MeanDifference(first, still), 0.0);
            change.settings(renderer->settings);
            // The table of a frame is made from the previous frame's camera: two frames.
            kept = Render(world, eye, kTarget, 2);
            renderer->Shutdown();
        }
        renderer = std::make_unique<rhi::RendererCore>();
        renderer->enableValidation = true;
        ASSERT_TRUE(InitRenderer());
        core::World world;
        HazyScene(*renderer, world);
        change.settings(renderer->settings);
        const Image fresh = Render(world, eye, kTarget, 2);
        renderer->Shutdown();
        renderer = std::make_unique<rhi::RendererCore>();
        renderer->enableValidation = true;

        ASSERT_FALSE(fresh.rgba.empty());
        EXPECT_GT(MeanDifference(still, fresh), 0.1) << "the change does not show; the test would see no stale table";
        EXPECT_LT(MeanDifference(kept, fresh), 0.01);
    }
}

}  // namespace zorv::test
