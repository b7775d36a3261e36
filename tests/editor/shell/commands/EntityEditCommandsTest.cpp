// The entity edit commands through the command history: every execute, undo
// and redo leaves the world exactly as it was at that step (components,
// parent links, ids), and single-field writes touch only their bytes.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/CompositeCommand.h"
#include "editor/shell/commands/CreateEntityCommand.h"
#include "editor/shell/commands/DestroyEntityCommand.h"
#include "editor/shell/commands/PasteEntitiesCommand.h"
#include "editor/shell/commands/SetComponentFieldCommand.h"
#include "editor/shell/commands/TransformEntityCommand.h"
#include "tests/core/CapturedLog.h"
#include "world/ComponentReflection.h"
#include "world/Components.h"
#include "world/EntityJson.h"
#include "world/EntitySnapshot.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// Gives "-" for an invalid, dead or unnamed entity. The checks run in that order, so components
// are asked for only on a live entity, and a root's missing parent is handled without a special
// case.
std::string NameOf(core::World& w, EntityID e) {
    if (!e.IsValid() || !w.IsAlive(e) || !w.HasComponent<NameComponent>(e)) return "-";
    return std::string(core::TextOf(w.GetComponent<NameComponent>(e).name));
}

// The world as a document that ignores ids but not links: every named entity's
// components (blank paths too) and its parent's name, plus the entity count.
json Fingerprint(core::World& w) {
    json out = json::object();
    w.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        // An entity without a Transform is not serialised; it adds only its parent's name.
        json entity = w.HasComponent<Transform>(e) ? core::EntityToJson(w, e, true) : json::object();
        // A restored entity has a new id, so leaving ids in would make two otherwise equal worlds
        // compare unequal. The parent's name stands in for the link.
        entity.erase("id");
        entity.erase("parent");
        entity["parentName"] = NameOf(w, w.GetParent(e));
        // Each name holds an array, so entities sharing a name, such as a crate and its pasted
        // copy, are all kept.
        out[n.name].push_back(std::move(entity));
    });
    // The loop above visits named entities alone; the count also catches one without a name.
    out["count"] = w.GetEntityCount();
    return out;
}

class EntityEdits : public ::testing::Test {
protected:
    // Also called by the round-trip test after it empties the world, so every id member is
    // assigned afresh here.
    void SetUp() override {
        root = Make("Root", {0, 0, 0});
        crate = Make("Crate", {1, 2, 3});
        lid = Make("Lid", {1, 3, 3});
        hinge = Make("Hinge", {1, 3, 2});
        lamp = Make("Lamp", {4, 4, 4});
        // Together with the lamp's link at the end this gives Root with the children Crate and
        // Lamp, Lid under Crate, and Hinge under Lid.
        world.SetParent(crate, root);
        world.SetParent(lid, crate);
        world.SetParent(hinge, lid);
        PointLightComponent light;
        light.intensity = 3.5f;
        light.color = {0.2f, 0.4f, 0.6f};
        world.AddComponent(lamp, light);
        world.AddComponent(crate, SequenceComponent{});  // blank path: left out of scene files
        world.AddComponent(crate, ReplicatedComponent{41});
        // In order: meshID 7, materialID 9, visible false, useLightmap true. The field tests rely
        // on these values to notice a write that strays into a neighbour.
        world.AddComponent(lid, MeshComponent{7, 9, false, true});
        world.SetParent(lamp, root);
    }
    EntityID Make(const char* name, glm::vec3 position) {
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = position;
        t.scale = {2, 2, 2};
        world.AddComponent(e, t);
        NameComponent n;
        core::CopyText(n.name, name);
        world.AddComponent(e, n);
        return e;
    }
    EntityID Find(const char* name) {
        EntityID found;
        world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
            if (std::string(n.name) == name) found = e;
        });
        return found;
    }
    // Yields the text form that a ClipboardEntry carries: the entity with everything below it.
    std::string Tree(EntityID e) {
        return core::DumpDocument(core::SnapshotSubtree(world, e), -1);
    }

    core::World world;
    CommandHistory history;
    EntityID root, crate, lid, hinge, lamp;
};

// The second undo matters as much as the first: it runs after the redo, when destroyed or pasted
// entities have been replaced by others.
TEST_F(EntityEdits, EveryCommandRoundTripsTheWorldThroughUndoAndRedo) {
    const core::ReflectedType* light = core::FindReflectedComponentType("PointLightComponent");
    ASSERT_NE(light, nullptr);
    // Cases hold factories, not commands, because the ids change with each fresh world. The
    // lambdas capture by reference and so read the members as they are when called.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<EditorCommand>()> make;
    };
    const std::vector<Case> cases = {
        {"Create Entity", [&] { return std::make_unique<CreateEntityCommand>(world); }},
        {"Destroy Entity", [&] { return std::make_unique<DestroyEntityCommand>(world, crate); }},
        {"Paste Entities",
         [&] {
             // One record names a parent and the other has none, so both ways of placing a pasted
             // tree are undone and redone.
             std::vector<ClipboardEntry> records = {{Tree(crate), root}, {Tree(lamp), EntityID{}}};
             return std::make_unique<PasteEntitiesCommand>(world, std::move(records), glm::vec3(1, 0, 0));
         }},
        {"Transform Entity",
         [&] {
             Transform after = world.GetComponent<Transform>(lid);
             after.position = {9, 9, 9};
             // With w first, this is a half turn about the Y axis, so the case changes rotation
             // along with position.
             after.rotation = glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
             return std::make_unique<TransformEntityCommand>(world, lid, world.GetComponent<Transform>(lid), after);
         }},
        {"Set PointLightComponent.intensity",
         [&] {
             // This local ends with the lambda, before the command is executed, so the bytes have
             // to be taken by the constructor.
             const float value = 12.0f;
             return std::make_unique<SetComponentFieldCommand>(world, lamp, *light, "intensity", &value);
         }},
        {"Delete Entities",
         [&] {
             auto composite = std::make_unique<CompositeCommand>("Delete Entities");
             // The hinge and the lamp sit in separate branches, so neither destroy removes the
             // other's target.
             composite->Add(std::make_unique<DestroyEntityCommand>(world, hinge));
             composite->Add(std::make_unique<DestroyEntityCommand>(world, lamp));
             return composite;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same tree, whatever the previous command left behind.
        world.DestroyAllEntities();
        SetUp();
        const json before = Fingerprint(world);
        const EntityID untouchedRoot = root;
        std::unique_ptr<EditorCommand> command = c.make();
        EXPECT_EQ(command->GetName(), c.name);
        history.Execute(std::move(command));
        const json done = Fingerprint(world);
        // Guards the comparisons that follow: a command that did nothing would pass all of them.
        EXPECT_NE(done, before);

        history.Undo();
        EXPECT_EQ(Fingerprint(world), before);
        // Entities the command never destroyed keep their ids; restored ones are alive under their old parents.
        EXPECT_EQ(Find("Root"), untouchedRoot);
        EXPECT_TRUE(world.IsAlive(Find("Crate")));
        EXPECT_EQ(world.GetParent(Find("Lid")), Find("Crate"));
        EXPECT_EQ(world.GetParent(Find("Hinge")), Find("Lid"));
        EXPECT_EQ(world.GetParent(Find("Lamp")), Find("Root"));

        history.Redo();
        // A redo may create entities with other ids than the first run did; the fingerprint leaves
        // ids out, so the two results still match.
        EXPECT_EQ(Fingerprint(world), done);
        history.Undo();
        EXPECT_EQ(Fingerprint(world), before);
        // These commands refer to entities that the next round destroys, so they must not stay on
        // the stacks.
        history.Clear();
    }
}

TEST_F(EntityEdits, DestroyUndoRestoresBlankPathsAndReplicationIds) {
    history.Execute(std::make_unique<DestroyEntityCommand>(world, crate));
    EXPECT_FALSE(world.IsAlive(crate));
    EXPECT_FALSE(world.IsAlive(lid));
    EXPECT_FALSE(world.IsAlive(hinge));
    history.Undo();
    const EntityID restored = Find("Crate");
    ASSERT_TRUE(world.IsAlive(restored));
    EXPECT_NE(restored, crate) << "a restored entity is a new one";
    // The blank sequence component would be lost if the snapshot followed the rule for scene
    // files; its presence here shows that it does not.
    ASSERT_TRUE(world.HasComponent<SequenceComponent>(restored));
    EXPECT_EQ(world.GetComponent<ReplicatedComponent>(restored).networkId, 41u);
    const MeshComponent& mesh = world.GetComponent<MeshComponent>(Find("Lid"));
    EXPECT_EQ(mesh.meshID, 7u);
    EXPECT_FALSE(mesh.visible);
}

TEST_F(EntityEdits, PasteSkipsTextThatIsNotJsonAndShiftsOnlyThePosition) {
    // The middle record is cut-off JSON, placed between two good ones to show that a bad record
    // does not stop those after it.
    std::vector<ClipboardEntry> records = {{Tree(lamp), EntityID{}}, {"{\"entities\": [", EntityID{}}, {Tree(lid), crate}};
    auto command = std::make_unique<PasteEntitiesCommand>(world, std::move(records), glm::vec3(1, 0, 0));
    // Ownership passes to the history below. The reference stays usable because undo and redo move
    // the command between the stacks without destroying it.
    PasteEntitiesCommand& paste = *command;
    EXPECT_EQ(paste.GetName(), "Paste Entities");
    history.Execute(std::move(command));
    // The skipped record leaves no gap, so index 1 is the lid, from the third record.
    ASSERT_EQ(paste.Created().size(), 2u);
    const Transform& a = world.GetComponent<Transform>(paste.Created()[0]);
    const Transform& b = world.GetComponent<Transform>(paste.Created()[1]);
    // The offset (1, 0, 0) turns the lamp's (4, 4, 4) into (5, 4, 4) and the lid's (1, 3, 3) into
    // (2, 3, 3).
    EXPECT_EQ(a.position, glm::vec3(5, 4, 4));
    EXPECT_EQ(b.position, glm::vec3(2, 3, 3));
    EXPECT_EQ(a.scale, glm::vec3(2, 2, 2));
    EXPECT_EQ(b.rotation, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(world.GetParent(paste.Created()[1]), crate);
    EXPECT_EQ(NameOf(world, world.GetChildren(paste.Created()[1]).at(0)), "Hinge") << "the pasted tree keeps its child";
    // A copy, because the redo fills the command's own list with new ids.
    const std::vector<EntityID> first = paste.Created();
    history.Undo();
    history.Redo();
    ASSERT_EQ(paste.Created().size(), 2u);
    for (EntityID e : first) EXPECT_FALSE(world.IsAlive(e));
    EXPECT_NE(paste.Created(), first);

    // A parent that died since the copy leaves the paste where instantiation put it.
    world.DestroyEntity(lamp);
    // The recorded parent is the lamp, dead by now. A single record also gives the singular name.
    PasteEntitiesCommand orphan(world, {{Tree(hinge), lamp}}, glm::vec3(0));
    EXPECT_EQ(orphan.GetName(), "Paste Entity");
    orphan.Execute();
    ASSERT_EQ(orphan.Created().size(), 1u);
    EXPECT_FALSE(world.GetParent(orphan.Created()[0]).IsValid());
}

TEST_F(EntityEdits, SetFieldWritesOnlyTheFieldsBytesWhereverTheComponentLives) {
    const core::ReflectedType* meshType = core::FindReflectedComponentType("MeshComponent");
    ASSERT_NE(meshType, nullptr);
    // The lid's mesh starts out invisible, so writing true is a real change.
    const bool visible = true;
    history.Execute(std::make_unique<SetComponentFieldCommand>(world, lid, *meshType, "visible", &visible));
    // Reads the other fields as well: 7, 9 and the lightmap flag must come through the one-field
    // write unchanged.
    MeshComponent mesh = world.GetComponent<MeshComponent>(lid);
    EXPECT_TRUE(mesh.visible);
    EXPECT_TRUE(mesh.useLightmap);
    EXPECT_EQ(mesh.meshID, 7u);
    EXPECT_EQ(mesh.materialID, 9u);
    EXPECT_EQ(history.GetUndoNames().front(), "Set MeshComponent.visible");

    // The component moves to another archetype; undo and redo follow it.
    world.AddComponent(lid, CameraComponent{});
    // An address remembered from Execute would be stale now, so each step has to find the
    // component through the entity again.
    history.Undo();
    EXPECT_FALSE(world.GetComponent<MeshComponent>(lid).visible);
    history.Redo();
    EXPECT_TRUE(world.GetComponent<MeshComponent>(lid).visible);

    // Gone: nothing is written anywhere, with a warning.
    test::CapturedLog log;
    // The set command is still on the undo stack after the redo, so the next Undo runs with no
    // mesh to write to.
    world.RemoveComponent<MeshComponent>(lid);
    const core::ReflectedType* cameraType = core::FindReflectedComponentType("CameraComponent");
    const CameraComponent camera = world.GetComponent<CameraComponent>(lid);
    history.Undo();
    // The bytes of the component still on the entity are compared, as that is where a misplaced
    // write could show.
    EXPECT_EQ(std::memcmp(&world.GetComponent<CameraComponent>(lid), &camera, sizeof camera), 0);
    EXPECT_TRUE(log.Contains("no longer has a MeshComponent")) << log.Dump();

    // An unknown field writes nothing.
    const float value = 99.0f;
    SetComponentFieldCommand unknown(world, lid, *cameraType, "Fov", &value);
    unknown.Execute();
    unknown.Undo();
    EXPECT_EQ(std::memcmp(&world.GetComponent<CameraComponent>(lid), &camera, sizeof camera), 0);
}

TEST_F(EntityEdits, ATransformOfAnEntityDestroyedSinceDoesNothing) {
    Transform after;
    after.position = {7, 7, 7};
    // The starting transform has to be read here, while the hinge is still alive.
    TransformEntityCommand move(world, hinge, world.GetComponent<Transform>(hinge), after);
    world.DestroyEntity(hinge);
    // Taken after the destroy, so the check is that neither step brings the hinge back or touches
    // another entity.
    const json before = Fingerprint(world);
    move.Execute();
    move.Undo();
    EXPECT_EQ(Fingerprint(world), before);
}

TEST_F(EntityEdits, CreateMakesANewEntityOnEveryRedoAndLogsEachStep) {
    test::CapturedLog log;
    auto command = std::make_unique<CreateEntityCommand>(world);
    // The new id is known only to the command, so a reference is kept to ask for it after the
    // history takes ownership.
    const CreateEntityCommand& create = *command;
    const uint32_t count = world.GetEntityCount();
    history.Execute(std::move(command));
    const EntityID first = create.Entity();
    EXPECT_TRUE(world.IsAlive(first));
    EXPECT_EQ(world.GetEntityCount(), count + 1);
    history.Undo();
    EXPECT_FALSE(world.IsAlive(first));
    history.Redo();
    EXPECT_TRUE(world.IsAlive(create.Entity()));
    EXPECT_NE(create.Entity(), first);
    // Built from the first id, so the two log checks concern the first Execute and its Undo, not
    // the redo.
    const std::string id = "(index=" + std::to_string(first.index) + ", gen=" + std::to_string(first.generation) + ")";
    EXPECT_TRUE(log.Contains("Created entity " + id)) << log.Dump();
    EXPECT_TRUE(log.Contains("Undo: destroyed entity " + id)) << log.Dump();
}

TEST(ReflectedType, FindFieldComparesWholeNamesCaseSensitively) {
    // "size" appears at offsets 0 and 12 and the first must win. The field with an empty name
    // shows that "" is matched like other names.
    core::ReflectedType type{"Probe", {{"size", 0, 4}, {"", 4, 4}, {"Size", 8, 4}, {"size", 12, 4}}, {}};
    struct Case {
        const char* name;
        int expectedOffset;  // -1: none
    } cases[] = {{"size", 0}, {"Size", 8}, {"", 4}, {"SIZE", -1}, {"siz", -1}, {"sizes", -1}};
    for (const Case& c : cases) {
        const core::ReflectedField* field = type.FindField(c.name);
        if (c.expectedOffset < 0) {
            EXPECT_EQ(field, nullptr) << c.name;
        } else {
            ASSERT_NE(field, nullptr) << c.name;
            EXPECT_EQ(field->offset, static_cast<uint64_t>(c.expectedOffset)) << c.name;
        }
    }
    // Without an unnamed field, an empty name finds nothing; it does not match as a prefix of "a".
    core::ReflectedType unnamed{"Plain", {{"a", 0, 4}}, {}};
    EXPECT_EQ(unnamed.FindField(""), nullptr);
    // The editor's own table describes fields that lie inside their components.
    for (const core::ReflectedType& t : core::ReflectedComponentTypes())
        for (const core::ReflectedField& f : t.fields) EXPECT_GT(f.size, 0u) << t.name << "." << f.name;
}

}  // namespace
}  // namespace zorv::editor
