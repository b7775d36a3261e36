// The demo enemies' brain: the tree and blackboard the demo project ships,
// ticked for one enemy as the AI system does, through patrol, chase, search
// and back to patrol; and which enemies the crowd still steers.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ai/BehaviorTree.h"
#include "ai/BehaviorTreeFile.h"
#include "ai/Blackboard.h"
#include "ai/Perception.h"
#include "game/demo/DemoEnemies.h"
#include "tests/game/demo/DemoTestSupport.h"

namespace zorv::game::test {
namespace {

const std::string kProject = std::string(ZORV_TEST_FIXTURES) + "/../../projects/DemoGame/";

class DemoEnemyBrain : public DemoGameFixture {
protected:
    void Build(EntityID agent) {
        nlohmann::json tree, board;
        ASSERT_TRUE(ai::ReadJsonDocument(kProject + kEnemyTreePath, tree));
        ASSERT_TRUE(ai::ReadJsonDocument(kProject + kEnemyBlackboardPath, board));
        std::string error;
        brain = ai::BuildBehaviorTree(tree, &error);
        EXPECT_EQ(error, "");
        ASSERT_NE(brain->root, nullptr);
        EXPECT_EQ(ai::LoadBlackboardJson(board, blackboard), 1u);
        context.blackboard = &blackboard;
        context.entity = agent;
        context.world = &world;
        context.deltaTime = 1.0f / 60.0f;
    }
    void Tick(int steps) {
        for (int i = 0; i < steps; ++i) brain->Tick(context);
    }
    uint8_t Awareness(EntityID e) { return world.GetComponent<PerceptionComponent>(e).awareness; }

    std::unique_ptr<ai::BehaviorTree> brain;
    ai::Blackboard blackboard;
    ai::BehaviorTreeContext context;
};

TEST_F(DemoEnemyBrain, PatrolsThenChasesWhatItSeesThenSearchesAndForgets) {
    const EntityID enemy = Named("Enemy_1"), player = game->GetPlayer();
    const AIControllerComponent& controller = world.GetComponent<AIControllerComponent>(enemy);
    EXPECT_STREQ(controller.behaviorTree, kEnemyTreePath);
    EXPECT_STREQ(controller.blackboard, kEnemyBlackboardPath);
    const PerceptionComponent& senses = world.GetComponent<PerceptionComponent>(enemy);
    EXPECT_FLOAT_EQ(senses.sightRadius, 20.0f);
    EXPECT_FLOAT_EQ(senses.sightAngle, 120.0f);
    EXPECT_FLOAT_EQ(senses.hearingRadius, 15.0f);
    Build(enemy);
    EXPECT_EQ(log.Count("is not registered"), 0u);

    // The player far off: it starts its patrol round its post, wherever the patrol turns it.
    TransformOf(player).position = glm::vec3(-200.0f, 1.0f, -200.0f);
    const glm::vec3 post = TransformOf(enemy).position;
    Tick(1);
    EXPECT_EQ(Awareness(enemy), ai::awareness::Unaware);
    EXPECT_EQ(log.Count("] patrolling"), 1u);
    ASSERT_TRUE(blackboard.GetVec3("home"));
    EXPECT_EQ(*blackboard.GetVec3("home"), post);
    ASSERT_TRUE(blackboard.GetVec3("patrolPoint"));
    Tick(30);
    const float walked = glm::distance(post, TransformOf(enemy).position);
    EXPECT_LE(walked, 1.5f * 31.0f / 60.0f + 1e-3f);

    // The player 8 m ahead of it, where it looks: seen, and chased at 3 m/s.
    const Transform& body = TransformOf(enemy);
    const glm::vec3 ahead = body.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    TransformOf(player).position = body.position + ahead * 8.0f;
    Tick(2);
    EXPECT_EQ(Awareness(enemy), ai::awareness::Detected);
    EXPECT_EQ(log.Count("Perception: Enemy_1 is now Detected (was Unaware)"), 1u) << log.Dump();
    EXPECT_EQ(log.Count("] chasing the player"), 1u);
    ASSERT_TRUE(blackboard.GetEntity("target"));
    EXPECT_EQ(*blackboard.GetEntity("target"), player);
    const float before = glm::distance(TransformOf(enemy).position, TransformOf(player).position);
    Tick(30);
    EXPECT_NEAR(before - glm::distance(TransformOf(enemy).position, TransformOf(player).position), 1.5f, 0.05f);

    // Out of sight and hearing: lost, searched for where it was seen, then forgotten.
    const glm::vec3 seenAt = TransformOf(player).position;
    TransformOf(player).position = TransformOf(enemy).position - ahead * 40.0f;
    Tick(2);
    EXPECT_EQ(Awareness(enemy), ai::awareness::Lost);
    EXPECT_EQ(log.Count("] lost the player; searching where it was"), 1u);
    EXPECT_EQ(*blackboard.GetVec3("lastKnown"), seenAt);
    Tick(static_cast<int>(ai::kForgetSeconds * 60.0f) + 2);
    EXPECT_EQ(Awareness(enemy), ai::awareness::Unaware);
    EXPECT_EQ(log.Count("] patrolling"), 2u);
}

TEST_F(DemoGameFixture, TheCrowdSteersOnlyEnemiesWithoutABuiltTree) {
    const EntityID enemy = Named("Enemy_0");
    EXPECT_FALSE(WalksByTree(world, enemy));  // no AI system has built it yet
    world.GetComponent<AIControllerComponent>(enemy).treeSlot = 0;
    EXPECT_TRUE(WalksByTree(world, enemy));
    const glm::vec3 before = TransformOf(enemy).position;
    Steps(30);
    EXPECT_EQ(TransformOf(enemy).position, before);
    world.GetComponent<AIControllerComponent>(enemy).active = false;
    EXPECT_FALSE(WalksByTree(world, enemy));
    Steps(30);
    EXPECT_NE(TransformOf(enemy).position, before);
}

}  // namespace
}  // namespace zorv::game::test
