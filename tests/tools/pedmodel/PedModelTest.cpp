// The pedestrian model the build writes for the Pellmoor sample, read the way
// the game reads it: the model importer, then the project's motion library
// and clip details over it. Every bone the matcher, the traversal analysis and
// the locomotion adjustment look for is there, the locomotion clips move at
// their speeds, and each traversal clip is measured as the move the game's
// probe would ask for.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "anim/MotionLibrary.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ModelLoader.h"
#include "tools/pedmodel/PedModel.h"

namespace zorv::tools {
namespace {

namespace fs = std::filesystem;

std::string ProjectText(const char* file) {
    const std::optional<std::string> text =
        platform::ReadRegularFile(std::string(ZORV_PELLMOOR_PROJECT_DIR) + "/assets/" + file);
    return text ? *text : std::string();
}

class PedModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("zorv_pedmodel_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        std::ofstream(folder / "ped.glb", std::ios::binary) << BuildPedModelGlb();
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(PedModelTest, TheBuildsModelIsTheRiggedHumanoidTheProjectsMotionLibraryMatches) {
    EXPECT_EQ(BuildPedModelGlb(), BuildPedModelGlb());  // the build's output does not change from run to run

    rhi::ModelData model = rhi::LoadModel((folder / "ped.glb").string());
    ASSERT_TRUE(model.loaded);
    ASSERT_TRUE(model.hasSkeleton);
    EXPECT_EQ(model.skeleton.boneCount, 22u);
    ASSERT_EQ(model.meshes.size(), 1u);
    EXPECT_TRUE(model.meshes[0].skinned);
    EXPECT_EQ(model.meshes[0].mesh.vertices.size(), 22u * 24u);  // a box per bone: every bone moves vertices

    anim::MotionLibrarySettings settings;
    std::string error;
    ASSERT_TRUE(anim::ParseMotionLibrarySettings(ProjectText("ped.motionlib.json"), settings, &error)) << error;
    const std::string details = ProjectText("ped.clips.json");
    ASSERT_FALSE(details.empty());
    anim::MotionLibrary library;
    ASSERT_TRUE(library.Build(settings, model.skeleton, std::move(model.clips), details, &error)) << error;
    EXPECT_EQ(library.clips.size(), 9u);
    EXPECT_EQ(library.matched, 9);
    EXPECT_EQ(library.rootMotion, 9);
    EXPECT_TRUE(library.missing.empty());

    // The turn of the spine and the head's look-at need these besides the legs.
    const anim::BipedBoneMap& b = library.biped;
    EXPECT_TRUE(anim::HasLegs(b));
    for (const int32_t bone : {b.spine_01, b.spine_02, b.spine_03, b.neck_01, b.head, b.ball_l, b.ball_r})
        EXPECT_GE(bone, 0);

    // Ground speed of the root over each locomotion clip.
    const struct {
        const char* clip;
        float speed;
    } locomotion[] = {{"idle", 0.0f}, {"walk", 1.4f}, {"run", 3.5f}, {"turn_left", 0.9f}, {"turn_right", 0.9f}};
    for (const auto& row : locomotion) {
        SCOPED_TRACE(row.clip);
        const auto it = std::find_if(library.clips.begin(), library.clips.end(),
                                     [&](const anim::AnimClip& c) { return c.name == row.clip; });
        ASSERT_NE(it, library.clips.end());
        ASSERT_FALSE(it->rootMotion.empty());
        const glm::vec3 moved = it->rootMotion.back().translation;
        EXPECT_NEAR(glm::length(glm::vec2(moved.x, moved.z)) / it->duration, row.speed, 0.15f);
    }

    // Each kind once, within the heights the game's probe sorts obstacles into
    // (step over up to 0.5 m, jump over up to 1.1 m, climb 0.6-2 m, drop 0.6-3 m),
    // with a run-up the selection can line up with the obstacle.
    const struct {
        anim::TraversalKind kind;
        const char* clip;
        float lowest, highest;
    } moves[] = {{anim::TraversalKind::StepOver, "vault", 0.2f, 0.5f},
                 {anim::TraversalKind::JumpOver, "jump_over", 0.5f, 1.1f},
                 {anim::TraversalKind::ClimbUp, "climb_up", 0.6f, 2.0f},
                 {anim::TraversalKind::DropDown, "drop_down", 0.6f, 3.0f}};
    ASSERT_EQ(library.traversalClips.size(), std::size(moves));
    for (size_t i = 0; i < std::size(moves); ++i) {
        SCOPED_TRACE(moves[i].clip);
        const anim::TraversalClip& t = library.traversalClips[i];
        EXPECT_EQ(t.kind, moves[i].kind);
        EXPECT_EQ(library.clips[t.clipIndex].name, moves[i].clip);
        EXPECT_GE(t.height, moves[i].lowest);
        EXPECT_LE(t.height, moves[i].highest);
        EXPECT_GT(t.obstacleDistance, 0.5f);
        EXPECT_LT(t.takeoff, t.land);
    }
}

}  // namespace
}  // namespace zorv::tools
