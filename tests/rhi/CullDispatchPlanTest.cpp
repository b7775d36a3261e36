// The per-slot cull dispatches: one per slot with candidates, in slot order,
// 64 candidates a workgroup.

#include <gtest/gtest.h>

#include "rhi/private/renderer/CullPass.h"
#include "rhi/private/renderer/RendererGpuTypes.h"

namespace zorv::test {
namespace {

TEST(CullDispatchPlanTest, OneDispatchPerSlotWithCandidates) {
    struct Slot {
        uint32_t slot;
        uint32_t candidates;
        uint32_t firstInstance;
    };
    // Slot 0 empty, then 1, 64, 65 and 129 candidates; the last slot of the table counts too.
    const Slot slots[] = {{0, 0, 0}, {2, 1, 0}, {3, 64, 1}, {7, 65, 65}, {568, 129, 130}};
    std::vector<rhi::DrawIndexedIndirectCommand> commands(rhi::kMeshSlotCount);
    std::vector<uint32_t> counts(rhi::kMeshSlotCount, 0);
    for (const Slot& s : slots) {
        commands[s.slot].firstInstance = s.firstInstance;
        counts[s.slot] = s.candidates;
    }
    const std::vector<rhi::CullDispatch> plan = rhi::PlanCullDispatches(commands, counts);
    struct Expected {
        uint32_t slot, base, count, visibleBase, groups;
    };
    const Expected expected[] = {{2, 0, 1, 0, 1}, {3, 1, 64, 1, 1}, {7, 65, 65, 65, 2}, {568, 130, 129, 130, 3}};
    ASSERT_EQ(plan.size(), std::size(expected));
    for (size_t i = 0; i < plan.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(expected[i].slot));
        EXPECT_EQ(plan[i].slot, expected[i].slot);
        EXPECT_EQ(plan[i].candidateBase, expected[i].base);
        EXPECT_EQ(plan[i].candidateCount, expected[i].count);
        EXPECT_EQ(plan[i].visibleBase, expected[i].visibleBase);
        EXPECT_EQ(plan[i].groups, expected[i].groups);
    }
    // No candidates anywhere: nothing to dispatch.
    EXPECT_TRUE(rhi::PlanCullDispatches(commands, std::vector<uint32_t>(rhi::kMeshSlotCount, 0)).empty());
}

}  // namespace
}  // namespace zorv::test
