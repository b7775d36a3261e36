// The async-compute submission plan: batches of consecutive same-queue passes
// in dependency order (smallest ready id first), semaphore edges only across
// queues and each pair once, and the empty plan for graphs that cannot run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rhi/AsyncComputePlan.h"

namespace zorv::test {
namespace {

using rhi::BuildSubmissionPlan;
using rhi::kAsyncComputeQueue;
using rhi::kGraphicsQueue;
using rhi::PassGraph;
using rhi::PassNode;
using rhi::SemaphoreEdge;
using rhi::SubmissionPlan;

constexpr uint8_t G = kGraphicsQueue;
constexpr uint8_t A = kAsyncComputeQueue;

struct Node {
    uint8_t queue;
    std::vector<uint32_t> dependsOn;
};

PassGraph MakeGraph(const std::vector<Node>& nodes) {
    PassGraph graph;
    for (const Node& n : nodes) {
        PassNode node;
        node.queue = n.queue;
        node.dependsOn = n.dependsOn;
        graph.AddPass(std::move(node));
    }
    return graph;
}

struct Batch {
    uint8_t queue;
    std::vector<uint32_t> passIds;
};

void ExpectPlan(const SubmissionPlan& plan, const std::vector<Batch>& batches, const std::vector<SemaphoreEdge>& edges) {
    ASSERT_EQ(plan.batches.size(), batches.size());
    for (size_t i = 0; i < batches.size(); ++i) {
        EXPECT_EQ(plan.batches[i].queue, batches[i].queue) << "batch " << i;
        EXPECT_EQ(plan.batches[i].passIds, batches[i].passIds) << "batch " << i;
    }
    EXPECT_EQ(plan.edges, edges);
}

TEST(AsyncComputePlanTest, AddPassNumbersThePassesInOrder) {
    PassGraph graph;
    PassNode node;
    node.id = 42;  // overwritten
    EXPECT_EQ(graph.AddPass(node), 0u);
    EXPECT_EQ(graph.AddPass(node), 1u);
    ASSERT_EQ(graph.passes.size(), 2u);
    EXPECT_EQ(graph.passes[1].id, 1u);
    EXPECT_EQ(graph.nextId, 2u);
}

TEST(AsyncComputePlanTest, AsyncComputeKindsAreTwoToFive) {
    for (uint32_t kind = 0; kind < 256; ++kind) {
        EXPECT_EQ(rhi::IsAsyncComputeKind(static_cast<uint8_t>(kind)), kind >= 2 && kind <= 5) << kind;
    }
}

TEST(AsyncComputePlanTest, PlansFollowTheGraph) {
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        std::vector<Batch> batches;
        std::vector<SemaphoreEdge> edges;
    };
    const Case cases[] = {
        // The frame r.async reports: the pairs from passes 3 and 4 repeat those
        // of pass 2, and the join's dependency on pass 1 stays on one queue.
        {"frame",
         {{G, {}}, {G, {0}}, {A, {0}}, {A, {0}}, {A, {0}}, {G, {1, 2, 3, 4}}, {G, {5}}, {G, {6}}},
         {{G, {0, 1}}, {A, {2, 3, 4}}, {G, {5, 6, 7}}},
         {{0, 1}, {1, 2}}},
        {"independent passes alternate queues", {{G, {}}, {A, {}}, {G, {}}, {A, {}}},
         {{G, {0}}, {A, {1}}, {G, {2}}, {A, {3}}}, {}},
        {"single pass", {{A, {}}}, {{A, {0}}}, {}},
        {"one queue", {{G, {}}, {G, {0}}, {G, {0, 1}}, {G, {2}}}, {{G, {0, 1, 2, 3}}}, {}},
        // Same-queue runs split by the other queue are not merged; a dependency
        // listed twice still gives one edge.
        {"split runs", {{A, {}}, {G, {0, 0}}, {A, {1}}, {A, {0}}}, {{A, {0}}, {G, {1}}, {A, {2, 3}}},
         {{0, 1}, {1, 2}}},
        // Added in the reverse of their order: dependencies decide, not insertion.
        {"reverse insertion", {{G, {1}}, {A, {2}}, {G, {}}}, {{G, {2}}, {A, {1}}, {G, {0}}}, {{1, 2}, {0, 1}}},
        // Pass 2 is ready with 1 and runs after it: the smaller id first.
        {"smallest ready id first", {{A, {}}, {G, {0}}, {A, {0}}}, {{A, {0}}, {G, {1}}, {A, {2}}}, {{0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPlan(BuildSubmissionPlan(MakeGraph(c.nodes)), c.batches, c.edges);
    }
}

TEST(AsyncComputePlanTest, TiesGoToTheSmallerIdWhateverTheInsertionOrder) {
    PassGraph graph = MakeGraph({{G, {}}, {A, {}}, {G, {}}});
    // Ids 0..2 inserted as 2, 0, 1: all three are ready at once.
    std::rotate(graph.passes.begin(), graph.passes.begin() + 2, graph.passes.end());
    ASSERT_EQ(graph.passes.front().id, 2u);
    ExpectPlan(BuildSubmissionPlan(graph), {{G, {0}}, {A, {1}}, {G, {2}}}, {});
}

TEST(AsyncComputePlanTest, GraphsThatCannotRunGiveTheEmptyPlan) {
    struct Case {
        const char* name;
        std::vector<Node> nodes;
    };
    const Case cases[] = {
        {"empty graph", {}},
        {"unknown dependency", {{G, {}}, {A, {7}}}},
        {"depends on itself", {{G, {}}, {A, {1}}}},
        {"cycle", {{G, {2}}, {A, {0}}, {G, {1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SubmissionPlan plan = BuildSubmissionPlan(MakeGraph(c.nodes));
        EXPECT_TRUE(plan.batches.empty());
        EXPECT_TRUE(plan.edges.empty());
    }
}

}  // namespace
}  // namespace zorv::test
