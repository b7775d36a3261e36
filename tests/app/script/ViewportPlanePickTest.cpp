/*
 * Checks that a window point is turned into the spot where its ray meets a horizontal plane. Each
 * test builds view-projection matrices with CameraLookingAt() and passes them to
 * PickHorizontalPlane() with a viewport rectangle, a point and a plane height. The result says
 * whether there is a hit, and the last argument receives it. One test covers hits, the other
 * refusals.
 */
#include "app/script/ViewportPlanePick.h"

#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace {

using zorv::app::PickHorizontalPlane;
using zorv::app::ViewportRect;

glm::mat4 CameraLookingAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    glm::mat4 projection = glm::perspectiveLH_ZO(glm::radians(60.0f), 16.0f / 9.0f, 0.1f, 1000.0f);
    // Negating this term flips Y, giving a clip space in which Y points down, as in Vulkan.
    projection[1][1] *= -1.0f;
    return projection * glm::lookAtLH(eye, target, up);
}

// The window point at the centre of a viewport that does not start at the
// window's corner, so the origin offset is part of every case.
constexpr ViewportRect kView{100.0f, 50.0f, 1280.0f, 720.0f};
constexpr float kCentreX = 100.0f + 640.0f, kCentreY = 50.0f + 360.0f;

TEST(ViewportPlanePick, TheRayThroughTheCentreMeetsThePlaneWhereTheCameraLooks) {
    struct Case {
        const char* name;
        glm::vec3 eye, target, up;
        float planeHeight;
        glm::vec3 expected;
    };
    // The centre ray runs from eye through target, so the expected point is where that line
    // reaches planeHeight: from (3, 10, -4) straight down to height 2 is (3, 2, -4). Vertical
    // views take Z as up, since lookAt needs an up that is not parallel to the view direction.
    const Case cases[] = {
        {"straight down onto a raised plane", {3, 10, -4}, {3, 0, -4}, {0, 0, 1}, 2.0f, {3, 2, -4}},
        {"oblique onto the ground", {0, 5, -10}, {0, 0, 0}, {0, 1, 0}, 0.0f, {0, 0, 0}},
        {"from below, looking up at a ceiling", {1, -3, 0}, {1, 4, 0}, {0, 0, 1}, 4.0f, {1, 4, 0}},
    };
    for (const Case& c : cases) {
        glm::vec3 hit{};
        ASSERT_TRUE(PickHorizontalPlane(kView, CameraLookingAt(c.eye, c.target, c.up), kCentreX, kCentreY,
                                        c.planeHeight, hit))
            << c.name;
        EXPECT_NEAR(hit.x, c.expected.x, 1e-2f) << c.name;
        EXPECT_NEAR(hit.y, c.expected.y, 1e-4f) << c.name;
        EXPECT_NEAR(hit.z, c.expected.z, 1e-2f) << c.name;
    }
}

TEST(ViewportPlanePick, NoPointForRaysThatCannotMeetThePlaneOrAViewThatIsNotThere) {
    // A marker value, so the last check can show that refusals leave the output untouched.
    glm::vec3 hit{7, 7, 7};
    const glm::mat4 level = CameraLookingAt({0, 2, 0}, {0, 2, 10}, {0, 1, 0});
    EXPECT_FALSE(PickHorizontalPlane(kView, level, kCentreX, kCentreY, 0.0f, hit)) << "parallel to the plane";
    const glm::mat4 up = CameraLookingAt({0, 2, 0}, {0, 12, 0.01f}, {0, 0, 1});
    EXPECT_FALSE(PickHorizontalPlane(kView, up, kCentreX, kCentreY, 0.0f, hit)) << "pointing away";
    const glm::mat4 down = CameraLookingAt({0, 10, 0}, {0, 0, 0.01f}, {0, 0, 1});
    // This camera does face the plane, so the empty rectangle is the only reason to refuse.
    EXPECT_FALSE(PickHorizontalPlane({0, 0, 0, 720}, down, 0, 0, 0.0f, hit)) << "no width";
    EXPECT_FALSE(PickHorizontalPlane({0, 0, 1280, 0}, down, 0, 0, 0.0f, hit)) << "no height";
    // Before the first rendered frame the matrix is the identity: near and far share a height.
    EXPECT_FALSE(PickHorizontalPlane(kView, glm::mat4(1.0f), kCentreX, kCentreY, 0.0f, hit)) << "identity";
    EXPECT_EQ(hit, glm::vec3(7, 7, 7));
}

}  // namespace
