/*
 * Exercises camera selection, blending and shake through Update, which picks the highest active
 * priority and then writes outPosition, outRotation and outFov. The first selection jumps, and
 * later changes blend from the previous camera over one second. Many tests therefore call Update
 * once to settle on a camera before adding a stronger one. Shake acts on the current camera, so it
 * too needs an earlier Update.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/CameraManager.h"

namespace {

using zorv::gameplay::CameraEntry;
using zorv::gameplay::CameraManager;
using zorv::gameplay::kNoCamera;

CameraEntry Entry(int32_t priority, glm::vec3 position = glm::vec3(0.0f), float fov = 60.0f) {
    CameraEntry e;
    e.priority = priority;
    e.position = position;
    e.fov = fov;
    return e;
}

TEST(CameraManager, HighestActivePriorityWinsAndTiesGoToTheLowerIndex) {
    CameraManager m;
    EXPECT_EQ(m.AddCamera(Entry(0)), 0u);
    EXPECT_EQ(m.AddCamera(Entry(100, {1, 0, 0})), 1u);
    EXPECT_EQ(m.AddCamera(Entry(50)), 2u);
    EXPECT_EQ(m.AddCamera(Entry(100, {3, 0, 0})), 3u);
    m.Update(0.016f);
    EXPECT_EQ(m.current, 1u);
    EXPECT_EQ(m.outPosition, glm::vec3(1, 0, 0));  // first selection jumps

    // Index 3 had lost the tie at 100 to index 1; one point more makes it win outright and starts
    // a blend between x 1 and x 3.
    m.SetPriority(3, 101);
    m.Update(0.5f);
    EXPECT_EQ(m.current, 3u);
    EXPECT_EQ(m.previous, 1u);
    // Smoothstep at half the transition is a half: the midpoint.
    EXPECT_NEAR(m.outPosition.x, 2.0f, 1e-5f);
    m.Update(0.5f);
    EXPECT_NEAR(m.outPosition.x, 3.0f, 1e-5f);
}

TEST(CameraManager, SmoothstepAtAQuarterAndFieldOfViewBlend) {
    CameraManager m;
    m.AddCamera(Entry(10, {0, 0, 0}, 40.0f));
    m.Update(0.1f);
    m.AddCamera(Entry(20, {8, 0, 0}, 80.0f));
    // This one call both selects the new camera and advances the blend by 0.25. Smoothstep gives
    // 3·0.0625 - 2·0.015625 = 0.15625, so x is 1.25 and the field of view 46.25.
    m.Update(0.25f);
    EXPECT_NEAR(m.outPosition.x, 8.0f * 0.15625f, 1e-5f);
    EXPECT_NEAR(m.outFov, 40.0f + 40.0f * 0.15625f, 1e-4f);
}

TEST(CameraManager, RotationsBlendAlongTheShorterArc) {
    CameraManager m;
    CameraEntry a = Entry(10);
    a.rotation = glm::angleAxis(glm::radians(10.0f), glm::vec3(0, 1, 0));
    CameraEntry b = Entry(20);
    // -10 degrees stored with all four signs flipped: the same turn, a negative dot product.
    const glm::quat minus10 = glm::angleAxis(glm::radians(-10.0f), glm::vec3(0, 1, 0));
    // A quaternion and its negation describe the same turn. Blending these two without flipping
    // one sign would go the long way round, so this input reaches the case that the blend has to
    // correct.
    b.rotation = glm::quat(-minus10.w, -minus10.x, -minus10.y, -minus10.z);
    m.AddCamera(a);
    m.Update(0.0f);
    m.AddCamera(b);
    m.smoothBlend = false;
    m.Update(0.5f);
    // The absolute value of w makes the angle the same for either sign of the result.
    const float angle = glm::degrees(2.0f * std::acos(std::fabs(m.outRotation.w)));
    EXPECT_NEAR(angle, 0.0f, 0.01f);  // halfway between +10 and -10 degrees, not through 180
}

TEST(CameraManager, NoActiveEntryKeepsTheLastOutput) {
    CameraManager m;
    m.AddCamera(Entry(5, {2, 3, 4}, 70.0f));
    m.Update(0.1f);
    m.cameras[0].active = false;
    // Moves the inactive camera so that a manager still reading from it would show 9, 9, 9 instead
    // of the kept output.
    m.cameras[0].position = {9, 9, 9};
    m.Update(0.1f);
    EXPECT_EQ(m.current, kNoCamera);
    EXPECT_EQ(m.GetActiveCamera(), nullptr);
    EXPECT_EQ(m.outPosition, glm::vec3(2, 3, 4));
    EXPECT_EQ(m.outFov, 70.0f);
}

TEST(CameraManager, NeverSelectsTheFloorPriority) {
    CameraManager m;
    // This priority is the floor that the search starts from, and a camera must be strictly above
    // it to be chosen.
    m.AddCamera(Entry(-999999));
    m.Update(0.1f);
    EXPECT_EQ(m.current, kNoCamera);
}

TEST(CameraManager, ShakeFadesAndEnds) {
    CameraManager m;
    m.AddCamera(Entry(1));
    m.Update(0.0f);
    m.Shake(1.0f, 1.0f, 10.0f);
    float expected = 1.0f;
    float elapsed = 0.0f;
    // Repeats the fade step by step, because the factor depends on the time elapsed so far: each
    // frame multiplies by (1 - elapsed) to the power 2·dt. Halfway through, the intensity is about
    // 0.73.
    for (int i = 0; i < 30; ++i) {
        m.Update(1.0f / 60.0f);
        elapsed += 1.0f / 60.0f;
        expected *= std::pow(1.0f - elapsed, (1.0f / 60.0f) * 2.0f);
    }
    EXPECT_NEAR(m.cameras[0].shakeIntensity, expected, 1e-4f);
    EXPECT_NE(m.outPosition, glm::vec3(0.0f));
    // 70 frames in total pass the 1 s duration. The shake then clears its own fields, and the
    // output returns exactly to the camera's position with no offset left over.
    for (int i = 0; i < 40; ++i) m.Update(1.0f / 60.0f);
    EXPECT_EQ(m.cameras[0].shakeIntensity, 0.0f);
    EXPECT_EQ(m.cameras[0].shakeDuration, 0.0f);
    EXPECT_EQ(m.outPosition, glm::vec3(0.0f));
}

TEST(CameraManager, OutOfRangeIndicesAreIgnored) {
    CameraManager m;
    m.AddCamera(Entry(1));
    m.SetPriority(7, 50);
    m.RemoveCamera(7);
    EXPECT_EQ(m.GetCamera(7), nullptr);
    EXPECT_EQ(m.cameras.size(), 1u);
    m.Shake(1, 1, 1);  // nothing is current yet
    EXPECT_EQ(m.cameras[0].shakeDuration, 0.0f);
}

}  // namespace
