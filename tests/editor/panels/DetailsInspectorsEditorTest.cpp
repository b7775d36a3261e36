// In the running editor over the Sample project's Main scene: each component
// kind is added to the selected crate, one of its fields changed through the
// Details window's own widget with the mouse, undone and redone through the
// editor's history, and the saved scene holds what was changed.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/panels/ComponentTypes.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

class DetailsInspectorsEditor : public frames::EditorFrames {
protected:
    // The first text reading `text` drawn after the first one reading `after`.
    const ui::TextCmd* FindAfter(const std::string& after, const std::string& text) {
        bool seen = false;
        for (const ui::TextCmd* t : Texts()) {
            if (seen && t->text == text) return t;
            if (t->text == after) seen = true;
        }
        return nullptr;
    }
    void ClickOn(const ui::TextCmd* t) { ClickAt({t->position.x + 3.0f, t->position.y + t->size * 0.5f}); }
};

// A checkbox toggles from its caption; `read` gives the field as the world holds it.
struct Case {
    const char* kind;
    const char* checkbox;
    std::function<bool(core::World&, EntityID)> read;
    bool inSnapshot;  // the entity's snapshot, and so the history and the saved scene, holds the field
};

TEST_F(DetailsInspectorsEditor, EveryKindsWidgetEditsItsFieldWithUndoRedoAndTheSavedSceneHoldsIt) {
    const std::string scene = (root / "Main.json").string();
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    ASSERT_EQ(frames::Console("editor.open " + scene).rfind("opened", 0), 0u);
    ASSERT_EQ(frames::Console("editor.select Crate"), "selected 1");
    const EntityID crate = Find("Crate");
    ASSERT_TRUE(world.IsAlive(crate));

    const Case cases[] = {
        {"Mesh", "Visible", [](core::World& w, EntityID e) { return w.GetComponent<MeshComponent>(e).visible; }, true},
        {"Camera", "Orthographic",
         [](core::World& w, EntityID e) { return w.GetComponent<CameraComponent>(e).orthographic; }, true},
        {"Directional Light", "Cast Shadows",
         [](core::World& w, EntityID e) { return w.GetComponent<DirectionalLightComponent>(e).castShadows; }, true},
        {"Spot Light", "Cast Shadows",
         [](core::World& w, EntityID e) { return w.GetComponent<SpotLightComponent>(e).castShadows; }, true},
        {"Audio Source", "Looping",
         [](core::World& w, EntityID e) { return w.GetComponent<AudioSourceComponent>(e).looping; }, true},
        {"Rigid Body / Collider", "Is Trigger",
         [](core::World& w, EntityID e) { return w.GetComponent<RigidBodyComponent>(e).isTrigger; }, true},
        {"Lua Script", "Enabled", [](core::World& w, EntityID e) { return w.GetComponent<ScriptComponent>(e).enabled; },
         true},
        // Saved only with a path: at the defaults the snapshot leaves the section out.
        {"AI Controller", "Active",
         [](core::World& w, EntityID e) { return w.GetComponent<AIControllerComponent>(e).active; }, false},
    };

    // Sections are open at first: close the crate's own but the mesh's, which the first case edits.
    for (const char* header : {"Transform", "Material"}) {
        Step();
        const ui::TextCmd* t = nullptr;
        for (const ui::TextCmd* c : Texts())
            if (!t && c->text == header) t = c;
        ASSERT_NE(t, nullptr) << header;
        ClickOn(t);
    }

    std::vector<bool> edited;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        size_t row = 0;
        while (std::strcmp(kComponentTypes[row].name, c.kind) != 0) ++row;
        if (!kComponentTypes[row].has(world, crate)) kComponentTypes[row].addDefault(world, crate);
        Step();
        Step();
        const bool before = c.read(world, crate);
        const size_t steps = app->History().GetUndoNames().size();
        Step();
        std::string header = c.kind;
        const ui::TextCmd* box = FindAfter(header, c.checkbox);
        ASSERT_NE(box, nullptr) << "no " << c.checkbox << " in the section";
        ClickOn(box);
        Step();
        Step();
        EXPECT_NE(c.read(world, crate), before) << "the widget changed its field";
        if (c.inSnapshot) {
            ASSERT_EQ(app->History().GetUndoNames().size(), steps + 1);
            EXPECT_EQ(frames::Console("editor.undo"), "undone Edit Properties");
            EXPECT_EQ(c.read(world, crate), before);
            EXPECT_EQ(frames::Console("editor.redo"), "redone Edit Properties");
            EXPECT_NE(c.read(world, crate), before);
        }
        edited.push_back(c.read(world, crate));
        // Close the section so the next one's rows are in view.
        Step();
        const ui::TextCmd* t = nullptr;
        for (const ui::TextCmd* h : Texts())
            if (!t && h->text == header) t = h;
        ASSERT_NE(t, nullptr);
        ClickOn(t);
    }

    const std::string saved = (root / "edited.json").string();
    ASSERT_TRUE(app->SaveSceneTo(world, saved));
    ASSERT_TRUE(app->LoadSceneFile(world, saved));
    Step();
    const EntityID loaded = Find("Crate");
    ASSERT_TRUE(world.IsAlive(loaded));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        if (!c.inSnapshot) continue;
        size_t row = 0;
        while (std::strcmp(kComponentTypes[row].name, c.kind) != 0) ++row;
        ASSERT_TRUE(kComponentTypes[row].has(world, loaded)) << c.kind;
        EXPECT_EQ(c.read(world, loaded), edited[i]) << c.kind << ": saved as edited";
    }
}

}  // namespace
}  // namespace zorv::editor
