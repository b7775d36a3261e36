// The async-compute submission plan: which queue each pass goes to and which
// batches wait on which.

#include <gtest/gtest.h>

#include "RhiTestSupport.h"
#include "rhi/AsyncComputePlan.h"

namespace zorv::test {
namespace {

using rhi::AsyncComputeEdge;
using rhi::AsyncComputePlan;
using rhi::SubmitQueue;

// The frame shape r.async reports: A, four passes on A, a join, then a chain of two.
AsyncComputePlan SamplePlan() {
    AsyncComputePlan plan;
    const uint32_t a = plan.AddPass(0);
    std::vector<uint32_t> middle;
    for (uint32_t kind : {1u, 2u, 3u, 4u}) middle.push_back(plan.AddPass(kind, {a}));
    const uint32_t join = plan.AddPass(6, middle);
    plan.AddPass(8, {plan.AddPass(7, {join})});
    return plan;
}

TEST(AsyncComputePlanTest, SamplePlanSplitsTheComputeKindsIntoOneAsyncBatch) {
    AsyncComputePlan plan = SamplePlan();
    plan.Build(true);
    ASSERT_EQ(plan.Batches().size(), 3u);
    EXPECT_EQ(plan.AsyncBatchCount(), 1u);
    EXPECT_EQ(plan.Batches()[0].queue, SubmitQueue::Graphics);
    EXPECT_EQ(plan.Batches()[0].passes, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(plan.Batches()[1].queue, SubmitQueue::AsyncCompute);
    EXPECT_EQ(plan.Batches()[1].passes, (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_EQ(plan.Batches()[2].passes, (std::vector<uint32_t>{5, 6, 7}));
    // The join depends on batch 0 too, but the graphics queue orders that itself.
    EXPECT_EQ(plan.Edges(), (std::vector<AsyncComputeEdge>{{0, 1}, {1, 2}}));

    // Built again without the queue: one graphics batch and no semaphores.
    plan.Build(false);
    ASSERT_EQ(plan.Batches().size(), 1u);
    EXPECT_EQ(plan.AsyncBatchCount(), 0u);
    EXPECT_EQ(plan.Batches()[0].passes.size(), 8u);
    EXPECT_TRUE(plan.Edges().empty());
}

TEST(AsyncComputePlanTest, QueueOfEachKindAndDependencyRules) {
    struct Case {
        uint32_t kind;
        bool async;
    };
    const Case kinds[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false}, {9, false}};
    for (const Case& c : kinds) EXPECT_EQ(AsyncComputePlan::IsAsyncCapable(c.kind), c.async) << c.kind;

    LogCapture log;
    AsyncComputePlan plan;
    EXPECT_EQ(plan.AddPass(2, {0}), AsyncComputePlan::kInvalidPass);  // itself
    EXPECT_TRUE(log.Contains("AsyncComputePlan: pass 0 (kind 2) depends on pass 0, which is not added yet"));
    // The refused pass took no id.
    EXPECT_EQ(plan.AddPass(2), 0u);
    EXPECT_EQ(plan.AddPass(2, {5}), AsyncComputePlan::kInvalidPass);
    // Two async passes apart, with graphics between: two async batches, each edge once.
    EXPECT_EQ(plan.AddPass(0, {0, 0}), 1u);
    EXPECT_EQ(plan.AddPass(3, {1}), 2u);
    plan.Build(true);
    ASSERT_EQ(plan.Batches().size(), 3u);
    EXPECT_EQ(plan.AsyncBatchCount(), 2u);
    EXPECT_EQ(plan.Edges(), (std::vector<AsyncComputeEdge>{{0, 1}, {1, 2}}));

    AsyncComputePlan empty;
    empty.Build(true);
    EXPECT_TRUE(empty.Batches().empty());
}

}  // namespace
}  // namespace zorv::test
