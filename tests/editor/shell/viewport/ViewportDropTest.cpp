// Asset paths dropped on the level viewport, through the console path the UI
// drop shares: what each kind of file spawns, where, under which name, and
// that each drop is one "Drop Asset" step; a file the level has no use for, or
// a model that does not load, places nothing and says why (no step either).

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

#include "editor/shell/viewport/EditorCameraState.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;

// Drops run through the console command, so these tests cover its parsing and its reply as well as
// the spawning.
class ViewportDrop : public frames::EditorFrames {
protected:
    void SetUp() override {
        frames::EditorFrames::SetUp();
        // A failed assertion in SetUp keeps the test body from running, so no test goes on without
        // the loaded scene.
        ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
        Step();
    }
    std::string Drop(const std::string& path) {
        const ViewportRect& r = app->ViewportRectangle();
        // Half across and three quarters down the viewport: the point has to be low enough for its
        // ray to meet the ground, as the tests that expect a height of 0 rely on it.
        at = {r.x + r.width * 0.5f, r.y + r.height * 0.75f};
        return Console("editor.viewport drop asset " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + path);
    }
    glm::vec2 at{0.0f};
};

TEST_F(ViewportDrop, EachKindOfFileSpawnsItsEntityAtTheGroundPointAsOneStep) {
    // 70 characters are more than a name holds: the entity's name is cut to 63, while the path of
    // 7 + 70 + 4 = 81 bytes is still accepted.
    const std::string longStem(70, 's');
    fs::create_directories("Models");
    // The extension is in capitals to show that the kind of file is recognised in either case,
    // while the stored path keeps its spelling. A real model is needed because a drop that cannot
    // load it places nothing.
    fs::copy_file("/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb", "Models/Rock.GLB");
    // One triangle is enough of a model to load. The unnamed stream closes at the end of the
    // statement, so the file is fully written before the drop reads it.
    std::ofstream("Models/" + longStem + ".obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    struct Case {
        std::string path, name;
        // Runs after the name and position checks that all rows share, and looks at the components
        // particular to that kind of file.
        std::function<void(core::World&, EntityID)> check;
    } cases[] = {
        {"Models/Rock.GLB", "Rock",
         [](core::World& w, EntityID e) {
             EXPECT_EQ(core::TextOf(w.GetComponent<MeshAssetComponent>(e).path), "Models/Rock.GLB");
             // A dropped model gets material 1 and a white base colour, which leaves the
             // material's own colour unchanged when multiplied.
             EXPECT_EQ(w.GetComponent<MeshComponent>(e).materialID, 1u);
             EXPECT_EQ(w.GetComponent<MaterialParamsComponent>(e).baseColor, glm::vec4(1.0f));
         }},
        {"Sounds/wind.OGG", "wind",
         [](core::World& w, EntityID e) {
             EXPECT_EQ(core::TextOf(w.GetComponent<AudioSourceComponent>(e).clip), "Sounds/wind.OGG");
             EXPECT_TRUE(w.GetComponent<AudioSourceComponent>(e).playOnAdd);
         }},
        {"Scripts/door.lua", "door",
         [](core::World& w, EntityID e) { EXPECT_EQ(core::TextOf(w.GetComponent<ScriptComponent>(e).path), "Scripts/door.lua"); }},
        {"Models/" + longStem + ".obj", std::string(63, 's'),
         [](core::World& w, EntityID e) { EXPECT_TRUE(w.HasComponent<MeshAssetComponent>(e)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Taken anew for each row, since the step count is compared with the one just before the
        // drop.
        const size_t steps = app->History().UndoCount();
        EXPECT_EQ(Drop(c.path), "dropped " + c.path);
        // The drop selects what it spawned, which is how the test gets hold of the new entity.
        const EntityID e = app->Selection().Primary();
        ASSERT_TRUE(world.IsAlive(e));
        EXPECT_EQ(core::TextOf(world.GetComponent<NameComponent>(e).name), c.name);
        const glm::vec3 p = world.GetComponent<Transform>(e).position;
        EXPECT_NEAR(p.y, 0.0f, 1e-4f) << "on the ground under the drop point";
        c.check(world, e);
        // Stops the test if no step was recorded, because front() on an empty list of names is
        // undefined. The newest step stands first in that list.
        ASSERT_EQ(app->History().UndoCount(), steps + 1);
        EXPECT_EQ(app->History().GetUndoNames().front(), "Drop Asset");
        Console("editor.undo");
        EXPECT_FALSE(world.IsAlive(e)) << "one undo takes the drop back";
    }
}

// What the level has no use for, and what cannot come whole, places nothing:
// no entity, no undo step, and the reason on the status bar.
TEST_F(ViewportDrop, WhatTheLevelCannotUsePlacesNothingAndSaysWhy) {
    fs::create_directories("Models");
    // The extension passes for a model, so the refusal has to come from the loading and not from
    // the file's kind.
    std::ofstream("Models/Broken.glb") << "not a model";
    // The reason is only a part of the status text, so a loader's own message may follow the open
    // bracket. In a/b.c/readme the dot belongs to a folder and gives no extension. The long .obj
    // path has 7 + 200 + 4 = 211 bytes, over the limit of 191. Hull.MESH.XML is reported by its
    // double extension in small letters.
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {"a/b.c/readme", "it has no extension"},
        {"Docs/notes.pdf", ".pdf is no kind of file the editor knows"},
        {"Docs/notes", "it has no extension"},
        {std::string(70, 's') + ".png", "the level places no Image files"},
        {"Models/Broken.glb", "the model did not load ("},
        {"Models/Missing.obj", "the model did not load ("},
        {"Models/" + std::string(200, 'm') + ".obj", "its path is longer than the 191 bytes the level stores"},
        {"Ships/Hull.MESH.XML", "the level cannot draw .mesh.xml models"},
        {"Blueprints/Door.zorvbp", ""},  // nothing under the point and nothing selected: see the Blueprint case
    };
    for (const auto& c : cases) {
        // A row without a reason is not run; an empty text is found in every string, so the last
        // check would prove nothing for it.
        if (c.why.empty()) continue;
        SCOPED_TRACE(c.path);
        // Both counts are compared after the drop: an entity spawned and then removed again must
        // not leave an undo step behind either.
        const uint32_t before = world.GetEntityCount();
        const size_t steps = app->History().UndoCount();
        EXPECT_EQ(Drop(c.path), "nothing dropped: " + c.path);
        EXPECT_EQ(world.GetEntityCount(), before);
        EXPECT_EQ(app->History().UndoCount(), steps) << "no step for nothing";
        EXPECT_TRUE(app->StatusText().starts_with("Nothing placed for '" + c.path + "': ")) << app->StatusText();
        EXPECT_NE(app->StatusText().find(c.why), std::string::npos) << app->StatusText();
    }
}

TEST_F(ViewportDrop, APrefabLandsAtThePointWithItsChildrenAndABrokenOneRecordsNothing) {
    const fs::path prefab = root / "tower.prefab", broken = root / "broken.prefab";
    // The tower's stored position (9, 9, 9) must give way to the drop point, while its scale of 3
    // must survive. The flag names the tower as parent through its id, 0.
    std::ofstream(prefab) << R"({"entities": [
      {"id": 0, "Name": "Tower", "Transform": {"position": [9, 9, 9], "rotation": [1, 0, 0, 0], "scale": [3, 3, 3]}},
      {"id": 1, "Name": "Flag", "parent": 0, "Transform": {"position": [0, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})";
    // This is valid JSON with wrong types, a number for the name and a string for the Transform,
    // so the parser accepts it and the prefab itself must be refused.
    std::ofstream(broken) << R"({"entities": [{"id": 0, "Name": 12, "Transform": "no"}])";
    const size_t steps = app->History().UndoCount();
    EXPECT_EQ(Drop(broken.string()), "nothing dropped: " + broken.string());
    EXPECT_EQ(app->History().UndoCount(), steps) << "no empty undo step";

    EXPECT_EQ(Drop(prefab.string()), "dropped " + prefab.string());
    const EntityID tower = Find("Tower"), flag = Find("Flag");
    ASSERT_TRUE(world.IsAlive(tower));
    ASSERT_TRUE(world.IsAlive(flag));
    // The prefab's root becomes the primary, not the child that comes after it.
    EXPECT_EQ(app->Selection().Primary(), tower);
    EXPECT_NEAR(world.GetComponent<Transform>(tower).position.y, 0.0f, 1e-4f);
    EXPECT_EQ(world.GetComponent<Transform>(tower).scale, glm::vec3(3.0f)) << "the prefab keeps its scale";
    ASSERT_EQ(app->History().GetUndoNames().front(), "Drop Asset");
    Console("editor.undo");
    EXPECT_FALSE(world.IsAlive(tower));
    // The child has to go too, though the drop selected only its parent as primary.
    EXPECT_FALSE(world.IsAlive(flag)) << "the whole prefab goes in one step";
}

// Off the viewport (or looking at the sky) an asset lands 5 m in front of the
// camera, never below the ground, as a placed actor does.
TEST_F(ViewportDrop, AnAssetWithNoGroundUnderItLandsInFrontOfTheCamera) {
    // A reference to the editor's own camera, so the values set for each row are the ones the next
    // command uses.
    EditorCameraState& camera = app->Camera();
    // A positive pitch looks down and a negative one up.
    const struct {
        const char* name;
        glm::vec3 position;
        float pitch;
        bool overViewport;
    } cases[] = {
        {"off the viewport", {2.0f, 3.0f, -4.0f}, 0.3f, false},
        {"at the sky", {2.0f, 3.0f, -4.0f}, -1.2f, true},
        {"off the viewport, looking down from low", {1.0f, 0.5f, 0.0f}, 1.4f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        camera.position = c.position;
        camera.yaw = 0.0f;
        camera.pitch = c.pitch;
        const ViewportRect& r = app->ViewportRectangle();
        // Over the viewport means 2 pixels under its top edge, where the upturned camera sees only
        // sky. Otherwise the point lies 5 pixels left of and above the corner.
        const glm::vec2 point = c.overViewport ? glm::vec2(r.x + r.width * 0.5f, r.y + 2.0f) : glm::vec2(r.x - 5.0f, r.y - 5.0f);
        ASSERT_EQ(Console("editor.viewport drop asset " + std::to_string(point.x) + " " + std::to_string(point.y) + " Scripts/far.lua"),
                  "dropped Scripts/far.lua");
        const EntityID e = app->Selection().Primary();
        ASSERT_TRUE(world.IsAlive(e));
        glm::vec3 expected = c.position + 5.0f * camera.Forward();
        // In the last row the height would be 0.5 - 5 * sin(1.4), about -4.43, and is raised to 0.
        // Only the height changes: the entity keeps its z of 5 * cos(1.4), about 0.85, and does
        // not slide back along the view.
        expected.y = std::max(expected.y, 0.0f);
        const glm::vec3 p = world.GetComponent<Transform>(e).position;
        EXPECT_NEAR(p.x, expected.x, 1e-4f);
        EXPECT_NEAR(p.y, expected.y, 1e-4f);
        EXPECT_NEAR(p.z, expected.z, 1e-4f);
        // Removes the entity again, so each row drops into the same scene.
        Console("editor.undo");
    }
}

TEST_F(ViewportDrop, MalformedCommandsAndEmptyPayloadsSpawnNothing) {
    const uint32_t before = world.GetEntityCount();
    // In turn: no path, coordinates that are not numbers, a word other than asset, no subcommand,
    // and menu without its arguments.
    for (const char* line : {"editor.viewport drop asset 1 2", "editor.viewport drop asset x y Rock.glb",
                             "editor.viewport drop mesh 1 2 Rock.glb", "editor.viewport", "editor.viewport menu"}) {
        // rfind with position 0 looks only at the start of the reply, so the usage text must come
        // first and whatever follows it is free.
        EXPECT_EQ(Console(line).rfind("usage: editor.viewport", 0), 0u) << line;
    }
    // These two calls go past the console to the drop itself: an ASSET payload with an empty path
    // and a payload of another type are both refused.
    EXPECT_EQ(app->DropOnViewport(world, "ASSET", "", {10.0f, 10.0f}), false);
    EXPECT_EQ(app->DropOnViewport(world, "TEXTURE", "a.png", {10.0f, 10.0f}), false);
    EXPECT_EQ(world.GetEntityCount(), before);
}

}  // namespace
}  // namespace zorv::editor
