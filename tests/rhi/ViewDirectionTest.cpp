// Yaw and pitch to the direction a camera looks along, and the free camera's
// view built from it: the camera looks at the point one step along it.

#include <gtest/gtest.h>

#include <numbers>

#include "rhi/FrameView.h"
#include "rhi/ViewDirection.h"

namespace zorv::rhi {
namespace {

TEST(ViewDirectionTest, YawTurnsAboutUpAndAPositivePitchLooksDown) {
    struct Case {
        float yaw, pitch;
        glm::vec3 forward;
    };
    const float half = std::numbers::pi_v<float> / 2.0f;
    const Case cases[] = {{0.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
                          {half, 0.0f, {1.0f, 0.0f, 0.0f}},
                          {0.0f, half, {0.0f, -1.0f, 0.0f}},
                          {-half, -0.5f, {-std::cos(0.5f), std::sin(0.5f), 0.0f}}};
    for (const Case& c : cases) {
        const glm::vec3 f = ForwardFromYawPitch(c.yaw, c.pitch);
        EXPECT_NEAR(f.x, c.forward.x, 1e-6f) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(f.y, c.forward.y, 1e-6f) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(f.z, c.forward.z, 1e-6f) << c.yaw << " " << c.pitch;
    }
    // The free camera's view centres the point it looks at.
    const FreeCamera camera{{1.0f, 2.0f, 3.0f}, 0.7f, 0.3f, 60.0f};
    const glm::vec4 ahead = MakeFreeFrameCamera(camera, 1.0f).viewProjection *
                            glm::vec4(camera.position + 5.0f * ForwardFromYawPitch(camera.yaw, camera.pitch), 1.0f);
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace zorv::rhi
