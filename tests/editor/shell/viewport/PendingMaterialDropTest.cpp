// The viewport's pending material drop: taken once, then empty; and which
// dropped files count as materials.

#include <gtest/gtest.h>

#include <string>

#include "editor/shell/viewport/PendingMaterialDrop.h"

namespace zorv::editor {
namespace {

// Fills a pending drop, takes it and checks that the values move to the caller while the source
// returns to its defaults, so one drop cannot be handled twice. A separate table checks which
// paths IsDroppableMaterial accepts.
TEST(PendingMaterialDrop, ASecondTakeInTheSameFrameGivesTheEmptyState) {
    PendingMaterialDrop pending;
    pending.path = "Materials/Stone.zorvmat";
    pending.origin = {1.0f, 2.0f, 3.0f};
    pending.direction = {0.0f, -1.0f, 0.0f};
    pending.hasRay = true;

    const PendingMaterialDrop first = TakePendingMaterialDrop(pending);
    EXPECT_EQ(first.path, "Materials/Stone.zorvmat");
    EXPECT_EQ(first.origin, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(first.direction, glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_TRUE(first.hasRay);

    // The braces are evaluated left to right: first a copy of what the first take left behind,
    // then the result of a second take.
    for (const PendingMaterialDrop& empty : {pending, TakePendingMaterialDrop(pending)}) {
        EXPECT_EQ(empty.path, "");
        EXPECT_EQ(empty.origin, glm::vec3(0.0f));
        EXPECT_EQ(empty.direction, glm::vec3(0.0f, 0.0f, -1.0f));
        EXPECT_FALSE(empty.hasRay);
    }
}

// The final extension decides, whatever its letter case; a bare "zorvmat" without a dot, a longer
// extension or a trailing ".bak" is refused.
TEST(PendingMaterialDrop, OnlyMaterialsAndInstancesAreTaken) {
    const std::pair<const char*, bool> cases[] = {
        {"a/Stone.zorvmat", true}, {"Red.matinst", true},      {"/abs/x y.zorvmat", true}, {"Stone.zorvmatfn", false},
        {"Stone.png", false},      {"zorvmat", false},         {"Stone.ZORVMAT", true},   {"", false},
        {"Stone.zorvmat.bak", false},
    };
    for (const auto& [path, taken] : cases) EXPECT_EQ(IsDroppableMaterial(path), taken) << path;
}

}  // namespace
}  // namespace zorv::editor
