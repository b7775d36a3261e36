// The command history's stacks, bound and counter, and the entity commands it
// holds (destroy with restore under the parent, transforms, composites).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/CompositeCommand.h"
#include "editor/shell/commands/DestroyEntityCommand.h"
#include "editor/shell/commands/EntityEditCommand.h"
#include "editor/shell/commands/TransformEntityCommand.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Appends its name to a shared trace on Execute ("+") and Undo ("-").
class TraceCommand final : public EditorCommand {
public:
    // The trace is held by reference, so the vector has to outlive the command and any history
    // that owns it; the tests declare it before the history for that reason.
    TraceCommand(std::string name, std::vector<std::string>& trace) : m_name(std::move(name)), m_trace(trace) {}
    void Execute() override { m_trace.push_back("+" + m_name); }
    void Undo() override { m_trace.push_back("-" + m_name); }
    std::string GetName() const override { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>& m_trace;
};

// The expected counter values are a running sum: Execute, Record, Undo and Redo each add one when
// they have a command to act on, and nothing else does.
TEST(CommandHistory, KeepsTheNewest128AndEveryStepMovesTheCounter) {
    std::vector<std::string> trace;
    CommandHistory history;
    // Runs commands "0" to "128", one more than the history keeps, so "0" falls off the old end
    // while the counter still reaches 129.
    for (int i = 0; i < 129; ++i) history.Execute(std::make_unique<TraceCommand>(std::to_string(i), trace));
    EXPECT_EQ(history.UndoCount(), 128u);
    // Names are listed newest first, which puts "128" at the front and the oldest survivor, "1",
    // at the back.
    EXPECT_EQ(history.GetUndoNames().front(), "128");
    EXPECT_EQ(history.GetUndoNames().back(), "1");
    EXPECT_EQ(history.ChangeCounter(), 129u);

    history.Undo();
    history.Undo();
    // The redo list starts with the command that Redo would run next: "127" was undone last, so it
    // comes before "128".
    EXPECT_EQ(history.GetRedoNames(), (std::vector<std::string>{"127", "128"}));
    history.Redo();
    // 129 executes, two undos and one redo make 132.
    EXPECT_EQ(history.ChangeCounter(), 132u);
    EXPECT_EQ(trace.back(), "+127");

    // A new edit after an undo drops the redo stack; Clear keeps the counter.
    history.Record(std::make_unique<TraceCommand>("recorded", trace));
    // "128" was still waiting to be redone here; recording a new command discards it.
    EXPECT_EQ(history.RedoCount(), 0u);
    EXPECT_EQ(trace.back(), "+127");  // Record does not run the command
    history.Clear();
    EXPECT_EQ(history.UndoCount() + history.RedoCount(), 0u);
    // 132 plus the one Record. Clear empties both stacks without adding a step or resetting the
    // count.
    EXPECT_EQ(history.ChangeCounter(), 133u);
    history.Undo();  // empty: silent
    history.Redo();
    // A null command is ignored too: the check below covers all three calls, so none of them may
    // move the counter.
    history.Execute(nullptr);
    EXPECT_EQ(history.ChangeCounter(), 133u);
}

// A later part may build on what an earlier one did, so the undo has to start from the last part.
TEST(CommandHistory, ACompositeUndoesItsPartsBackwards) {
    std::vector<std::string> trace;
    auto composite = MakeCompositeCommand("Both");
    // The parts are added before the composite is moved into the history, because the local
    // pointer is empty after that.
    composite->Add(std::make_unique<TraceCommand>("a", trace));
    composite->Add(std::make_unique<TraceCommand>("b", trace));
    CommandHistory history;
    history.Execute(std::move(composite));
    history.Undo();
    EXPECT_EQ(trace, (std::vector<std::string>{"+a", "+b", "-b", "-a"}));
}

// The world is declared before the history and so is destroyed after it; commands still on the
// stacks never outlast the world they were built with.
class EntityCommands : public ::testing::Test {
protected:
    EntityID Make(const char* name, glm::vec3 position) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = position;
        world.AddComponent(e, t);
        NameComponent n;
        // The copy is bounded by the array size, so a longer name would be cut and still end in a
        // terminator.
        std::snprintf(n.name, sizeof(n.name), "%s", name);
        world.AddComponent(e, n);
        return e;
    }
    // Returns a default EntityID when no name matches, which the tests detect with IsValid. With
    // duplicate names the last one visited wins.
    EntityID Find(const char* name) {
        EntityID found;
        world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
            if (std::string(n.name) == name) found = e;
        });
        return found;
    }
    core::World world;
    CommandHistory history;
};

TEST_F(EntityCommands, UndoingADestroyRestoresTheTreeUnderItsParentAndRedoDestroysItAgain) {
    const EntityID root = Make("Root", {0, 0, 0});
    const EntityID crate = Make("Crate", {1, 2, 3});
    const EntityID lid = Make("Lid", {1, 3, 3});
    ASSERT_TRUE(world.SetParent(crate, root));
    ASSERT_TRUE(world.SetParent(lid, crate));

    // Only the crate is named, yet the lid goes with it as its child: three entities become one,
    // the root.
    history.Execute(std::make_unique<DestroyEntityCommand>(world, crate));
    EXPECT_FALSE(world.IsAlive(crate));
    EXPECT_FALSE(world.IsAlive(lid));
    EXPECT_EQ(world.GetEntityCount(), 1u);

    history.Undo();
    // The lookup goes by name because the old `crate` id does not stand for the restored entity.
    const EntityID restored = Find("Crate");
    ASSERT_TRUE(restored.IsValid());
    EXPECT_EQ(world.GetParent(restored), root);
    EXPECT_EQ(world.GetComponent<Transform>(restored).position, glm::vec3(1, 2, 3));
    const EntityID restoredLid = Find("Lid");
    ASSERT_TRUE(restoredLid.IsValid());
    // The link inside the restored tree has to lead to the new crate, not to the id the lid was
    // parented to before.
    EXPECT_EQ(world.GetParent(restoredLid), restored);

    // The id given to the constructor is dead by now, so the redo must aim at the entities the
    // undo made; otherwise three would remain.
    history.Redo();
    EXPECT_FALSE(Find("Crate").IsValid());
    EXPECT_FALSE(Find("Lid").IsValid());
    EXPECT_EQ(world.GetEntityCount(), 1u);
}

TEST_F(EntityCommands, CommandsOnDeadEntitiesDoNothing) {
    const EntityID gone = Make("Gone", {0, 0, 0});
    world.DestroyEntity(gone);
    // The command is built after its target died. Its Execute has nothing to take away, so its
    // Undo must not bring an entity into being either.
    DestroyEntityCommand destroy(world, gone);
    destroy.Execute();
    destroy.Undo();
    EXPECT_EQ(world.GetEntityCount(), 0u);

    Transform after;
    after.position = {5, 5, 5};
    TransformEntityCommand move(world, gone, Transform{}, after);
    move.Execute();
    move.Undo();
    // Here the after text is an empty object; applying it must not create an entity to hold it.
    EntityEditCommand edit(world, gone, "Rename Entity", "", "{}");
    edit.Execute();
    EXPECT_EQ(world.GetEntityCount(), 0u);
}

TEST_F(EntityCommands, TransformAndPropertyEditsSwapTheirStates) {
    const EntityID e = Make("Box", {0, 0, 0});
    Transform after = world.GetComponent<Transform>(e);
    after.position = {2, 0, 0};
    // The command gets both states up front: Execute writes `after`, and Undo writes back the
    // transform read here.
    history.Execute(std::make_unique<TransformEntityCommand>(world, e, world.GetComponent<Transform>(e), after));
    EXPECT_EQ(world.GetComponent<Transform>(e).position, glm::vec3(2, 0, 0));
    history.Undo();
    EXPECT_EQ(world.GetComponent<Transform>(e).position, glm::vec3(0, 0, 0));

    // The text has to be taken before the two direct edits below, since it is what the undo
    // applies.
    const std::string before = EntityStateText(world, e);
    std::snprintf(world.GetComponent<NameComponent>(e).name, sizeof(NameComponent::name), "%s", "Renamed");
    world.AddComponent(e, MeshComponent{});
    // The edits are already in the world, so the command is recorded, not executed. The after text
    // is read at this point and includes the new mesh.
    history.Record(std::make_unique<EntityEditCommand>(world, e, "Edit Properties", before, EntityStateText(world, e)));
    history.Undo();
    EXPECT_STREQ(world.GetComponent<NameComponent>(e).name, "Box");
    EXPECT_FALSE(world.HasComponent<MeshComponent>(e));  // a component the edit added goes again
    history.Redo();
    EXPECT_STREQ(world.GetComponent<NameComponent>(e).name, "Renamed");
    EXPECT_TRUE(world.HasComponent<MeshComponent>(e));
}

// A component added with a blank path is left out of scene files; undoing its
// first path edit must leave it blank, not remove it, and redo brings the path back.
TEST_F(EntityCommands, UndoingTheFirstPathEditKeepsTheBlankComponent) {
    // The accessors hide the component type behind plain functions, so one loop can go through
    // components that share no base class.
    struct Case {
        const char* kind;
        std::function<void(EntityID)> add;
        std::function<char*(EntityID)> path;
        std::function<bool(EntityID)> has;
    };
    // The component type and the array length are deduced from the member pointer, so a new case
    // needs just a name and a field.
    const auto kind = [this]<typename C, size_t N>(const char* name, char (C::*field)[N]) {
        // Each accessor fetches the component again on every call, so no pointer is kept across an
        // undo or redo that may rebuild it.
        return Case{name, [this](EntityID e) { world.AddComponent(e, C{}); },
                    [this, field](EntityID e) { return &(world.GetComponent<C>(e).*field)[0]; },
                    [this](EntityID e) { return world.HasComponent<C>(e); }};
    };
    const std::vector<Case> cases = {
        kind("MeshAsset", &MeshAssetComponent::path),     kind("Material", &MaterialComponent::path),
        kind("AnimBlueprint", &AnimBlueprintComponent::path), kind("Blueprint", &BlueprintComponent::path),
        kind("VFX", &VFXComponent::path),                 kind("Sequence", &SequenceComponent::path),
        kind("AIController", &AIControllerComponent::behaviorTree), kind("prefab", &PrefabComponent::path),
    };
    for (const Case& c : cases) {
        const EntityID e = Make(c.kind, {0, 0, 0});
        c.add(e);
        // The before text must mention the component although its path is blank. Without that, the
        // undo could not tell it from a component the edit had added, and would remove it.
        const std::string before = EntityStateText(world, e);
        // The accessor yields a bare pointer, so the size is spelled out: 14 characters and the
        // terminator fit in 16.
        std::snprintf(c.path(e), 16, "%s", "Assets/x.asset");
        history.Record(std::make_unique<EntityEditCommand>(world, e, "Edit Properties", before, EntityStateText(world, e)));
        history.Undo();
        // Stops the test here when the component is gone, because the next line reads its path.
        ASSERT_TRUE(c.has(e)) << c.kind << ": the blank component stays";
        EXPECT_STREQ(c.path(e), "") << c.kind;
        history.Redo();
        ASSERT_TRUE(c.has(e)) << c.kind;
        EXPECT_STREQ(c.path(e), "Assets/x.asset") << c.kind;
    }
    // A blank name is kept too.
    const EntityID e = Make("", {0, 0, 0});
    world.GetComponent<NameComponent>(e).name[0] = '\0';
    const std::string before = EntityStateText(world, e);
    std::snprintf(world.GetComponent<NameComponent>(e).name, sizeof(NameComponent::name), "%s", "Named");
    history.Record(std::make_unique<EntityEditCommand>(world, e, "Rename Entity", before, EntityStateText(world, e)));
    history.Undo();
    ASSERT_TRUE(world.HasComponent<NameComponent>(e));
    EXPECT_STREQ(world.GetComponent<NameComponent>(e).name, "");
}

}  // namespace
}  // namespace zorv::editor
