// The collision generator in the editor, from "editor.tool collision": each
// kind fitted to a model, the entities it must leave out with their reasons,
// and one undo step that takes the colliders away.

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <fstream>
#include <map>
#include <string>

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/SceneEditing.h"
#include "editor/world/CollisionGeneratorWindow.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// Runs the generator through the editor console on entities built by hand, then reads the outcome
// from three places: the reply's count, the window's progress report and the components in the
// world. The console command works on the current selection, so a test makes its entity, selects
// it and only then sends the command. Model paths are relative, which is why the fixture moves the
// process into its own folder for the length of each test.
class CollisionFrames : public EditorFrames {
protected:
    // The old working directory is recorded before anything can fail, so TearDown has a path to
    // return to. The base SetUp must run before root is entered, and the model is written after
    // that so that "slab.obj" lands there.
    void SetUp() override {
        previous = fs::current_path();
        EditorFrames::SetUp();
        fs::current_path(root);
        // A model 2 wide, 1 high and 4 deep, standing on y = 0.
        std::ofstream("slab.obj") << "v -1 0 -2\nv 1 0 -2\nv 1 1 2\nv -1 1 2\nf 1 2 3\nf 1 3 4\n";
        window = app->Registry().FindWindowAs<CollisionGeneratorWindow>();
        ASSERT_NE(window, nullptr);
    }
    // The working directory belongs to the whole process, so it is put back before the base
    // teardown and does not carry over to later tests.
    void TearDown() override {
        fs::current_path(previous);
        EditorFrames::TearDown();
    }
    // A model path wins over meshId, which is read only when model is null; 0xFFFFFFFF then means
    // no mesh component at all. A negative motion adds no body. A body that is added starts with
    // convex shape id 7, a stale value that lets a test see whether generating resets it.
    EntityID Make(const char* name, uint32_t meshId, const char* model, glm::vec3 scale, int motion = -1) {
        const EntityID e = world.CreateEntity();
        NameComponent n;
        std::strncpy(n.name, name, sizeof(n.name) - 1);
        world.AddComponent(e, n);
        Transform t;
        t.scale = scale;
        world.AddComponent(e, t);
        if (model) {
            MeshAssetComponent asset;
            std::strncpy(asset.path, model, sizeof(asset.path) - 1);
            world.AddComponent(e, asset);
        } else if (meshId != 0xFFFFFFFFu) {
            world.AddComponent(e, MeshComponent{meshId, 0, true, true});
        }
        if (motion >= 0) {
            RigidBodyComponent body;
            body.motionType = static_cast<uint8_t>(motion);
            body.shape.convexShapeId = 7;
            world.AddComponent(e, body);
        }
        return e;
    }
    void SelectOnly(EntityID e) { app->Context().Editing().selection.Select(e); }

    fs::path previous;
    CollisionGeneratorWindow* window = nullptr;
};

TEST_F(CollisionFrames, EachKindFitsTheMeshOrSaysWhyNot) {
    struct Case {
        const char* word;
        const char* entity;
        int32_t count;
        uint8_t shape;
        glm::vec3 half, offset;
        float radius;
        const char* line;
    };
    // Slab spans 2 x 1 x 4 and is scaled by (2, -1.5, 1), giving 4 x 1.5 x 4 and half sizes 2,
    // 0.75, 2. The mirrored axis counts by its magnitude, so the centre at 0.5 goes to 0.5 * 1.5 =
    // 0.75, not -0.75. The sphere's radius is the largest half size, 2, not the half diagonal.
    // Shape fields that a kind does not fit are expected to stay at 0.5, or at 0 for the offset.
    const Case cases[] = {
        {"box", "Slab", 1, shape_type::Box, {2.0f, 0.75f, 2.0f}, {0, 0.75f, 0}, 0.5f, "Slab: box 4.00 x 1.50 x 4.00 m"},
        {"sphere", "Slab", 1, shape_type::Sphere, {0.5f, 0.5f, 0.5f}, {0, 0.75f, 0}, 2.0f, "Slab: sphere r 2.00 m"},
        {"hull", "Slab", 1, shape_type::ConvexHull, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, 0.5f, "Slab: convex hull from its model"},
        {"exact", "Slab", 1, shape_type::Exact, {0.5f, 0.5f, 0.5f}, {0, 0, 0}, 0.5f, "Slab: exact triangles from its model"},
        {"exact", "Falling", 0, 0, {}, {}, 0, "Falling: an exact collider cannot be Dynamic; use Convex Hull"},
        {"box", "Ghost", 0, 0, {}, {}, 0, "Ghost: its model did not load"},
        {"box", "Empty", 0, 0, {}, {}, 0, "Empty: no mesh"},
        // Built-in meshes take their box from the renderer; there is none here.
        {"box", "Cube", 0, 0, {}, {}, 0, "Cube: no mesh"},
    };
    // Every round adds five new entities beside those of earlier rounds, so names repeat in the
    // world; byName holds only this round's ids, and just one of them is selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " on " + c.entity);
        const EntityID cube = Make("Cube", 0, nullptr, {2.0f, -3.0f, 1.0f});
        const EntityID slab = Make("Slab", 0, "slab.obj", {2.0f, -1.5f, 1.0f});
        const EntityID falling = Make("Falling", 0, "slab.obj", {1, 1, 1}, motion_type::Dynamic);
        const EntityID ghost = Make("Ghost", 0, "missing.obj", {1, 1, 1});
        const EntityID empty = Make("Empty", 0xFFFFFFFFu, nullptr, {1, 1, 1});
        const std::map<std::string, EntityID> byName = {{"Cube", cube},   {"Slab", slab},   {"Falling", falling},
                                                        {"Ghost", ghost}, {"Empty", empty}};
        const EntityID e = byName.at(c.entity);
        SelectOnly(e);
        const size_t undoBefore = app->Edits().UndoCount();
        EXPECT_EQ(Console(std::string("editor.tool collision ") + c.word), "colliders " + std::to_string(c.count));
        const BuildProgress& report = window->Progress();
        // Successful fits are reported in the log and refusals in the errors, so the expected
        // count decides which list must hold the line.
        const std::vector<std::string> lines =
            c.count ? std::vector<std::string>(report.log.begin(), report.log.end()) : report.errors;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << (lines.empty() ? "" : lines.front());
        EXPECT_EQ(report.success, c.count > 0);
        if (c.count == 0) {
            EXPECT_EQ(app->Edits().UndoCount(), undoBefore) << "nothing changed, nothing to undo";
            // Falling was made with a body of its own, so having one proves nothing there; the
            // others must not have gained one.
            if (e != falling) {
                EXPECT_FALSE(world.HasComponent<RigidBodyComponent>(e));
            }
            continue;
        }
        ASSERT_TRUE(world.HasComponent<RigidBodyComponent>(e));
        // This reference points at the component that the Undo below removes, so all checks on
        // body have to come before it.
        const RigidBodyComponent& body = world.GetComponent<RigidBodyComponent>(e);
        EXPECT_EQ(body.motionType, motion_type::Static);
        EXPECT_EQ(body.layer, physics_layer::Environment);
        EXPECT_EQ(body.shape.type, c.shape);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(body.shape.half[i], c.half[i], 1e-5f);
            EXPECT_NEAR(body.shape.offset[i], c.offset[i], 1e-5f);
        }
        EXPECT_NEAR(body.shape.radius, c.radius, 1e-5f);
        EXPECT_EQ(body.shape.exactShapeId, kNoHandle32);
        EXPECT_TRUE(world.HasComponent<PhysicsBodyTag>(e));
        ASSERT_EQ(app->Edits().UndoCount(), undoBefore + 1);
        EXPECT_EQ(report.title.rfind("Collision Generator: ", 0), 0u);
        // 21 is the length of "Collision Generator: ", checked just above, so the undo name
        // carries the rest of the title in brackets.
        EXPECT_EQ(app->Edits().GetUndoNames().front(), "Generate Collision (" + report.title.substr(21) + ")");
        app->Undo();
        EXPECT_FALSE(world.HasComponent<RigidBodyComponent>(e)) << "undo takes the added body away";
    }
}

TEST_F(CollisionFrames, AnExistingBodyKeepsItsMotionAndAnEmptySelectionGeneratesNothing) {
    const EntityID kinematic = Make("Lift", 0, "slab.obj", {1, 1, 1}, motion_type::Kinematic);
    SelectOnly(kinematic);
    EXPECT_EQ(Console("editor.tool collision box"), "colliders 1");
    const RigidBodyComponent& body = world.GetComponent<RigidBodyComponent>(kinematic);
    EXPECT_EQ(body.motionType, motion_type::Kinematic);
    EXPECT_EQ(body.shape.convexShapeId, kNoHandle32) << "the cached shape is built again";
    // An empty selection is a valid request with a count of 0, unlike an unknown kind, which gets
    // a message instead. The earlier run made one collider, so the status must have been replaced.
    app->Context().Editing().selection.Clear();
    EXPECT_EQ(Console("editor.tool collision sphere"), "colliders 0");
    EXPECT_FALSE(window->Progress().success);
    EXPECT_EQ(window->Progress().status, "0 collider(s) generated") << "the window tells the same count";
    EXPECT_EQ(Console("editor.tool collision capsule"), "unknown collision kind capsule");
    EXPECT_EQ(Console("editor.tool collision Box"), "unknown collision kind Box") << "kinds are compared exactly";
    EXPECT_EQ(Console("editor.tool merge").rfind("merge failed", 0), 0u) << "the merge word still reaches Merge Meshes";
}

}  // namespace
}  // namespace zorv::editor
