// The split-sum table as the scene reads it: with the probes on, a smooth
// surface's probe specular depends on what lighting-set binding 2 holds, and
// putting the table back restores the picture; with the probes off nothing
// reads it.

#include <cstdlib>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/AtmospherePass.h"
#include "rhi/private/renderer/BrdfLutPass.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

class BrdfLutSceneTest : public RendererTest {
protected:
    std::string Exec(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    // Binding 2 of the lighting set: the table, or the sky view (what it holds before the table exists).
    void BindTable(bool table) {
        vkDeviceWaitIdle(renderer->vk->device);
        const rhi::detail::ImageWrite w =
            table ? rhi::detail::ImageWrite{2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, renderer->brdfLut->lut.view,
                                            renderer->brdfLut->sampler, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}
                  : rhi::detail::ImageWrite{2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
                                            renderer->atmosphere->skyViewLut.view, renderer->atmosphere->sampler,
                                            VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        rhi::detail::WriteImages(renderer->vk, renderer->lightingSet, {w});
    }

    // Largest per-channel difference over the centre of the frame, where the cube sits.
    static int CentreDelta(const Image& a, const Image& b) {
        int worst = 0;
        for (uint32_t y = a.height / 3; y < a.height * 2 / 3; ++y)
            for (uint32_t x = a.width / 3; x < a.width * 2 / 3; ++x)
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])));
        return worst;
    }
};

}  // namespace

TEST_F(BrdfLutSceneTest, ProbeSpecularReadsTheTableAndOtherPathsDoNot) {
    ASSERT_TRUE(InitRenderer());
    ASSERT_TRUE(renderer->brdfLut->IsReady());
    renderer->settings.taaEnabled = false;
    core::World world;
    // A smooth white dielectric cube filling the view's centre, its probe at its centre.
    const EntityID cube = AddShape(world, 0, {0.0f, 1.0f, 0.0f}, {0.9f, 0.9f, 0.9f, 1.0f}, 2.0f);
    world.GetComponent<MaterialParamsComponent>(cube).roughness = 0.1f;
    Exec("r.reflection.probe.pos 0 0 1 0");
    Exec("r.reflection.probe.radius 0 20");
    const glm::vec3 eye(2.5f, 2.5f, -4.0f), target(0.0f, 1.0f, 0.0f);

    struct Case {
        const char* probes;
        bool tableMatters;
    };
    for (const Case c : {Case{"r.reflection.probe 1", true}, Case{"r.reflection.probe 0", false}}) {
        Exec(c.probes);
        BindTable(true);
        const Image withTable = Render(world, eye, target, 4);
        BindTable(false);
        const Image withSky = Render(world, eye, target, 2);
        BindTable(true);
        const Image restored = Render(world, eye, target, 2);
        ASSERT_EQ(withTable.width, withSky.width);
        EXPECT_LE(CentreDelta(withTable, restored), 2) << c.probes;
        if (c.tableMatters)
            EXPECT_GE(CentreDelta(withTable, withSky), 12) << c.probes << ": the probe specular ignores binding 2";
        else
            EXPECT_LE(CentreDelta(withTable, withSky), 2) << c.probes << ": a path without probes reads binding 2";
    }
}
