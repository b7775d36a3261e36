// The composite pass's Radiant, meshlet and AO debug views on the device: the
// distance-field inset of each volume, the full-screen views that replace the
// picture, and the stand-ins a device without the feature shows; every view
// after the targets were made again at a new render scale; all with zero
// validation messages.

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "RendererTestSupport.h"
#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/MeshletPass.h"
#include "rhi/private/renderer/RTVisibilityPass.h"
#include "rhi/private/renderer/RadiantGIPass.h"
#include "rhi/private/vulkan/vulkan_device.h"

using namespace zorv;
using namespace zorv::test;

namespace {

const glm::vec3 kEye{0.0f, 2.0f, -6.0f};
const glm::vec3 kTarget{0.0f, 0.0f, 0.0f};

bool RichDevice() {
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    return device && std::string(device) == "rich";
}

// A cube standing on a floor at the origin.
void FillScene(core::World& world) {
    AddShape(world, 0, {0.0f, 0.5f, 0.0f}, {0.8f, 0.4f, 0.3f, 1.0f});
    AddShape(world, 1, {0.0f, 0.0f, 0.0f}, {0.7f, 0.7f, 0.7f, 1.0f}, 12.0f);
}

struct Rgb {
    int r, g, b;
};
Rgb PixelAt(const Image& image, double u, double v) {
    const uint8_t* p = image.At(uint32_t(u * image.width), uint32_t(v * image.height));
    return {p[0], p[1], p[2]};
}

class CompositeDebugViewsTest : public RendererTest {
protected:
    bool Start() {
        if (!InitRenderer()) return false;
        // Frames compared with each other must not blend their predecessors in.
        renderer->settings.taaEnabled = false;
        renderer->settings.fxaaEnabled = false;
        FillScene(world);
        return true;
    }
    Image View(uint32_t viz, int frames = 2) {
        renderer->settings.radiantSDFVizMesh = viz;
        return Render(world, kEye, kTarget, frames);
    }
    static std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    core::World world;
};

TEST_F(CompositeDebugViewsTest, TheInsetShowsASliceOfTheChosenDistanceVolume) {
    ASSERT_TRUE(Start());
    enum class Centre { Inside, Surface, Far };
    struct Case {
        uint32_t viz;
        bool radiant;  // the global volume is rebuilt only while the Radiant passes run
        const char* volume;
        Centre centre;
    };
    const Case cases[] = {
        {1, false, "cube", Centre::Inside},
        {2, false, "plane", Centre::Surface},
        {3, false, "sphere", Centre::Inside},
        {4, false, "cylinder", Centre::Inside},
        // Before any rebuild the volume holds "nothing nearer than 100".
        {5, false, "global before a rebuild", Centre::Far},
        // The cube stands on the floor at the world's centre.
        {5, true, "global", Centre::Surface},
    };
    std::array<Image, std::size(cases)> insets;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.volume);
        renderer->settings.radiantIndirectEnabled = c.radiant;
        const Image scene = View(0);
        insets[i] = View(c.viz);
        ASSERT_EQ(insets[i].width, scene.width);
        // Inset: uv (0.01, 0.74) to (0.26, 0.99); outside it the picture is untouched.
        const uint32_t x0 = uint32_t(0.27 * scene.width), y1 = uint32_t(0.73 * scene.height);
        EXPECT_LT(MeanDifference(insets[i], scene, x0, 0, scene.width, scene.height), 1.0);
        EXPECT_LT(MeanDifference(insets[i], scene, 0, 0, scene.width, y1), 1.0);
        EXPECT_GT(MeanDifference(insets[i], scene), 1.0);
        // The inset's centre is the volume's centre.
        const Rgb centre = PixelAt(insets[i], 0.135, 0.865);
        switch (c.centre) {
            case Centre::Inside: EXPECT_GT(centre.b, centre.r + 60); break;
            case Centre::Surface: EXPECT_GT(std::min({centre.r, centre.g, centre.b}), 240); break;
            case Centre::Far: EXPECT_GT(centre.r, centre.b); break;
        }
        // The slice's corner lies outside every shape: red over blue.
        const Rgb corner = PixelAt(insets[i], 0.015, 0.985);
        EXPECT_GT(corner.r, corner.b);
    }
    // Each volume draws its own slice.
    const uint32_t w = insets[0].width, h = insets[0].height;
    for (size_t i = 0; i < insets.size(); ++i) {
        for (size_t j = i + 1; j < insets.size(); ++j) {
            EXPECT_GT(MeanDifference(insets[i], insets[j], uint32_t(0.02 * w), uint32_t(0.75 * h), uint32_t(0.25 * w),
                                     uint32_t(0.98 * h)),
                      0.1)
                << cases[i].volume << " vs " << cases[j].volume;
        }
    }
}

TEST_F(CompositeDebugViewsTest, FullScreenViewsReplaceThePictureAndTheInset) {
    ASSERT_TRUE(Start());
    renderer->settings.radiantIndirectEnabled = true;
    const Image scene = View(0);
    const Image inset = View(4);
    struct Case {
        uint32_t viz;
        const char* view;
    };
    const Case cases[] = {{6, "ray march"}, {7, "probe irradiance"}, {8, "upsampled probes"}, {9, "surface cache"}};
    std::array<Image, 4> views;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].view);
        views[i] = View(cases[i].viz);
        EXPECT_GT(MeanDifference(views[i], scene), 4.0);
        // No inset over a full-screen view.
        const uint32_t w = scene.width, h = scene.height;
        EXPECT_GT(MeanDifference(views[i], inset, uint32_t(0.02 * w), uint32_t(0.75 * h), uint32_t(0.25 * w),
                                 uint32_t(0.98 * h)),
                  2.0);
        EXPECT_GT(views[i].Luma(0, 0, w, h), 1.0) << "a view of light is not black";
    }
    for (size_t i = 0; i < views.size(); ++i) {
        for (size_t j = i + 1; j < views.size(); ++j) {
            EXPECT_GT(MeanDifference(views[i], views[j]), 1.0) << cases[i].view << " vs " << cases[j].view;
        }
    }
    // Ray march: the rays towards the cube hit it, the rays above the horizon see the sky.
    const Image& march = views[0];
    const Rgb hit = PixelAt(march, 0.5, 0.55);
    const Rgb sky = PixelAt(march, 0.5, 0.05);
    EXPECT_GT(std::abs(hit.r - sky.r) + std::abs(hit.g - sky.g) + std::abs(hit.b - sky.b), 20);

    // Surface cache: a 6 x 4 grid; row 0 holds the cube's six cards, lit in
    // the middle third where the card rays meet the cube and black where they
    // miss. The card seen from below gets only the sky under the horizon.
    const Image& cards = views[3];
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE("cube face " + std::to_string(face));
        const double u0 = face / 6.0;
        const Rgb centre = PixelAt(cards, u0 + 0.5 / 6.0, 0.5 / 4.0);
        const Rgb corner = PixelAt(cards, u0 + 0.05 / 6.0, 0.05 / 4.0);
        if (face != 3) {
            EXPECT_GT(centre.r + centre.g + centre.b, 30);
        }
        EXPECT_LT(corner.r + corner.g + corner.b, 6);
    }
}

TEST_F(CompositeDebugViewsTest, VisibilityViewHashesTheMeshletIdsOrShowsNoInstance) {
    ASSERT_TRUE(Start());
    const bool meshlets = renderer->meshlets->Ready();
    if (RichDevice()) {
        EXPECT_TRUE(meshlets);
    }
    Run("r.meshlet_demo 1");
    renderer->settings.radiantSDFVizMesh = 10;
    // Far enough back to see the whole demo grid.
    const Image view = Render(world, {0.0f, 6.0f, -14.0f}, kTarget);
    if (meshlets) {
        // The nine demo shapes break into many meshlets, each its own colour, on black.
        EXPECT_GT(view.DistinctColours(), 8u);
        const Rgb corner = PixelAt(view, 0.01, 0.01);
        EXPECT_EQ(corner.r + corner.g + corner.b, 0);
    } else {
        // Nothing draws into the buffer here: it holds no instance, black everywhere.
        EXPECT_EQ(view.DistinctColours(), 1u);
        EXPECT_LT(view.Luma(0, 0, view.width, view.height), 0.5);
    }
    Run("r.meshlet_demo 0");
}

TEST_F(CompositeDebugViewsTest, AmbientOcclusionViewNeedsTheTraceAndItsSwitch) {
    ASSERT_TRUE(Start());
    const bool traced = renderer->rtVisibility->ao.ready;
    if (RichDevice()) {
        EXPECT_TRUE(traced);
    }
    const Image scene = View(0);
    // The switch alone shows nothing.
    renderer->settings.rtaoViz = true;
    EXPECT_LT(MeanDifference(View(0), scene), 1.0);
    renderer->settings.rtaoEnabled = true;
    const Image ao = View(0, 4);
    EXPECT_GT(MeanDifference(ao, scene), 4.0);
    bool grey = true;
    for (size_t i = 0; i < ao.rgba.size(); i += 4) {
        grey = grey && std::abs(ao.rgba[i] - ao.rgba[i + 1]) <= 1 && std::abs(ao.rgba[i] - ao.rgba[i + 2]) <= 1;
    }
    EXPECT_TRUE(grey) << "the mask is shown as grey";
    if (traced) {
        // The cube darkens the floor next to it; open floor and sky stay unoccluded.
        EXPECT_GT(ao.DistinctColours(), 2u);
        EXPECT_GT(PixelAt(ao, 0.5, 0.05).r, 240);
    } else {
        // The stand-in is unoccluded everywhere.
        EXPECT_GT(ao.Luma(0, 0, ao.width, ao.height), 250.0);
    }
}

TEST_F(CompositeDebugViewsTest, ViewsFollowTheTargetsMadeAgainAtANewRenderScale) {
    ASSERT_TRUE(Start());
    renderer->settings.radiantIndirectEnabled = true;
    renderer->settings.rtaoEnabled = true;
    Run("r.meshlet_demo 1");
    const Image before = View(8);
    // The probe, upsample, visibility and AO images are all made again; with
    // the upscaler on the composite reads its mirror sets.
    Run("r.upscale 1");
    EXPECT_EQ(Run("r.renderScale 0.5"), "r.renderScale = 0.500000");
    for (uint32_t viz : {3u, 8u, 10u}) {
        SCOPED_TRACE(viz);
        const Image after = View(viz);
        ASSERT_EQ(after.width, before.width);
        if (viz == 3) {
            EXPECT_GT(PixelAt(after, 0.135, 0.865).b, PixelAt(after, 0.135, 0.865).r + 60);
        }
        if (viz == 8) {
            EXPECT_GT(after.Luma(0, 0, after.width, after.height), 1.0);
        }
    }
    renderer->settings.radiantSDFVizMesh = 0;
    renderer->settings.rtaoViz = true;
    (void)Render(world, kEye, kTarget, 2);
    Run("r.renderScale 1");
    Run("r.upscale 0");
    Run("r.meshlet_demo 0");
    renderer->device->WaitIdle();
}

}  // namespace
