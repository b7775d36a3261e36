// An editor screen's preview is rendered in its own rectangle at that
// rectangle's size: the frame view keeps the preview's camera as it is (no
// squeeze into a window-sized picture) and draws its mesh alone.

#include <gtest/gtest.h>

#include "app/engine/GameViewport.h"
#include "app/render/MeshPreviewView.h"

namespace zorv::app {
namespace {

TEST(MeshPreviewViewTest, ThePreviewKeepsItsOwnCameraAndDrawsItsMeshAlone) {
    rhi::MeshPreviewRequest preview;
    preview.enabled = true;
    preview.meshId = 7;
    preview.materialId = 3;
    preview.rect = {312.0f, 40.0f, 316.0f, 492.0f};
    preview.projection = glm::mat4(2.0f);
    preview.projection[3][3] = 1.0f;
    preview.view[3] = glm::vec4(0.0f, 0.0f, 5.0f, 1.0f);
    const rhi::FrameView view = MakeMeshPreviewFrameView(preview);
    ASSERT_EQ(view.instances.size(), 1u);
    EXPECT_EQ(view.instances[0].meshID, 7u);
    ASSERT_NE(view.MaterialOf(view.instances[0]), nullptr);
    EXPECT_EQ(view.MaterialOf(view.instances[0])->baseColorTexture, 3u);
    EXPECT_EQ(view.camera.projection, preview.projection);
    EXPECT_EQ(view.camera.viewProjection, preview.projection * preview.view);
    // An untextured request draws without a texture, not with texture "none".
    preview.materialId = rhi::kNoPreviewId;
    EXPECT_EQ(MakeMeshPreviewFrameView(preview).materials.at(0).baseColorTexture, 0u);
}

TEST(MeshPreviewViewTest, TheSceneAspectIsTheShownRectanglesElseTheWindows) {
    struct Case {
        ViewportRect view;
        int32_t w, h;
        float aspect;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 800.0f, 600.0f}, 1920, 1080, 4.0f / 3.0f},  // an 800 x 600 viewport in a 1080p window
        {{312.0f, 40.0f, 316.0f, 492.0f}, 960, 540, 316.0f / 492.0f},
        {{10.0f, 10.0f, 1.0f, 400.0f}, 1600, 900, 16.0f / 9.0f},  // a pixel-wide panel: the window's
        {{}, 1280, 1024, 1.25f},
        {{}, 0, 0, 16.0f / 9.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(SceneAspect(c.view, c.w, c.h), c.aspect) << c.view.width << " x " << c.view.height;
}

}  // namespace
}  // namespace zorv::app
