/*
 * Builds one input mapping context from a project's binding rows and registers it with the input
 * system. Rows are grouped by name into actions and axes, and doubtful sources are logged.
 * Applying again works through the shared pointer the caller holds, which is how the earlier
 * context is found and replaced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/project/ProjectInput.h"
#include "platform/Input.h"
#include "platform/InputMappingContext.h"
#include "tests/core/CapturedLog.h"

namespace {

using zorv::app::ApplyProjectInput;
using zorv::app::BuildProjectInputContext;
using zorv::editor::ProjectInputBinding;
using zorv::platform::InputMappingContext;

TEST(ProjectInput, RowsOfOneNameJoinAndKeepTheirFirstOrder) {
    zorv::test::CapturedLog log;
    // Move has two axis rows and one action row, so it appears once in each list. Jump's action
    // row comes before Move's, which puts Jump first. Bad has only an unknown source and is left
    // out, so two actions remain.
    const std::vector<ProjectInputBinding> rows = {
        {"Move", true, "W", 1.0f},        {"Jump", false, "Space", 1.0f}, {"Move", true, "S", -1.0f},
        {"Move", false, "Mouse:Left", 1.0f}, {"Look", true, "PadAxis:RightX", 1.0f}, {"Bad", false, "NoSuchKey", 1.0f},
        {"Look", true, "padaxis:RightY", 2.0f},
    };
    const auto context = BuildProjectInputContext(rows);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetName(), "Project");
    ASSERT_EQ(context->GetActions().size(), 2u);
    EXPECT_EQ(context->GetActions()[0].name, "Jump");
    EXPECT_EQ(context->GetActions()[1].name, "Move");
    ASSERT_EQ(context->GetAxes().size(), 2u);
    const auto& move = context->GetAxes()[0];
    EXPECT_EQ(move.name, "Move");
    ASSERT_EQ(move.bindings.size(), 2u);
    EXPECT_EQ(move.bindings[1].scale, -1.0f);
    // No row sets the dead zone or the saturation, so these are the values an axis gets by itself.
    EXPECT_FLOAT_EQ(move.deadZone, 0.1f);
    EXPECT_FLOAT_EQ(move.saturation, 0.9f);
    // The prefix is matched without regard to case: "padaxis:RightY" is bound like
    // "PadAxis:RightX".
    EXPECT_EQ(context->GetAxes()[1].bindings.size(), 2u);
    EXPECT_EQ(log.Count("Project input 'Bad': unknown source 'NoSuchKey'"), 1u);
    EXPECT_EQ(log.Count("pad button"), 0u);
}

TEST(ProjectInput, PadButtonOnAnAxisWarnsAndIsKept) {
    zorv::test::CapturedLog log;
    const auto context = BuildProjectInputContext({{"Throttle", true, "Pad:A", 1.0f}});
    ASSERT_TRUE(context);
    ASSERT_EQ(context->GetAxes().size(), 1u);
    EXPECT_EQ(context->GetAxes()[0].bindings.size(), 1u);
    EXPECT_EQ(log.Count("Project axis 'Throttle': 'Pad:A' is a pad button, not an axis"), 1u);
}

// Applying again replaces the context; no rows take the defaults only without a game module.
TEST(ProjectInput, ApplyReplacesTheRegisteredContext) {
    zorv::test::CapturedLog log;
    zorv::platform::Input input;
    // Carries the current context from one call to the next.
    std::shared_ptr<InputMappingContext> held;
    ApplyProjectInput(input, held, {{"Jump", false, "Space", 1.0f}}, false);
    ASSERT_TRUE(held);
    EXPECT_EQ(log.Count("Project input: 1 actions, 0 axes"), 1u);

    ApplyProjectInput(input, held, {}, false);
    ASSERT_TRUE(held);
    // With no rows and no game module the defaults come in: 5 actions and 4 axes.
    EXPECT_EQ(log.Count("Project input: 5 actions, 4 axes"), 1u);
    // Still one context, so the one with Jump was removed and not just added to.
    ASSERT_EQ(input.GetMappingContexts().size(), 1u);
    EXPECT_EQ(input.GetMappingContexts()[0], held);

    // With a game module, no rows means no context: the old one is taken out and held is emptied.
    ApplyProjectInput(input, held, {}, true);
    EXPECT_FALSE(held);
    EXPECT_TRUE(input.GetMappingContexts().empty());
}

}  // namespace
