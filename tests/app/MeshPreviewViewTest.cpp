// An editor screen's preview drawn across the whole window lands exactly in
// its rectangle: the squeezed projection maps the preview's own clip-space
// corners onto the rectangle's corners in the window.

#include <gtest/gtest.h>

#include "app/MeshPreviewView.h"

namespace zorv::app {
namespace {

TEST(MeshPreviewViewTest, ThePreviewsCornersLandOnItsRectangle) {
    MeshPreviewView preview;
    preview.meshId = 7;
    preview.textureId = 3;
    preview.rect = {312.0f, 40.0f, 316.0f, 492.0f};
    preview.projection = glm::mat4(1.0f);
    const rhi::FrameView view = MakeMeshPreviewFrameView(preview, 960.0f, 540.0f);
    ASSERT_EQ(view.instances.size(), 1u);
    EXPECT_EQ(view.instances[0].meshID, 7u);
    ASSERT_NE(view.MaterialOf(view.instances[0]), nullptr);
    EXPECT_EQ(view.MaterialOf(view.instances[0])->baseColorTexture, 3u);

    struct Corner {
        float ndcX, ndcY;     // in the preview
        float pixelX, pixelY;  // in the window
    };
    const Corner corners[] = {{-1.0f, -1.0f, 312.0f, 40.0f}, {1.0f, 1.0f, 628.0f, 532.0f}, {0.0f, 0.0f, 470.0f, 286.0f}};
    for (const Corner& c : corners) {
        // A point with w = 2 shows the mapping holds before the divide too.
        const glm::vec4 clip = view.camera.viewProjection * glm::vec4(c.ndcX * 2.0f, c.ndcY * 2.0f, 1.0f, 2.0f);
        EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * 960.0f, c.pixelX, 1e-3f);
        EXPECT_NEAR((clip.y / clip.w + 1.0f) * 0.5f * 540.0f, c.pixelY, 1e-3f);
    }
    // An empty rectangle leaves the projection as it is.
    preview.rect = {};
    EXPECT_EQ(MakeMeshPreviewFrameView(preview, 960.0f, 540.0f).camera.projection, glm::mat4(1.0f));
}

}  // namespace
}  // namespace zorv::app
