// In the running editor over the Sample project's Main scene: each component
// kind of the table is added to the selected crate from the Details window's
// add menu, one of its fields changed through the window's own widget with the
// mouse and keyboard, undone and redone through the editor's history, and the
// saved scene holds what was changed.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/panels/details/ComponentTypes.h"
#include "tests/editor/EditorFramesFixture.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

enum class Widget {
    Check,  // click the checkbox's caption
    Drag,   // press the field right of the label and move the mouse by `dx`
    Type,   // click the text field (on its hint), type `text`, press Enter and leave with Escape
    None,   // the section shows only text
};

struct Case {
    const char* kind;
    Widget widget;
    const char* target;  // the caption, the row's label or the field's hint
    float dx;
    const char* text;
    std::function<std::string(core::World&, EntityID)> read;  // the field as the world holds it
};

template <typename T, typename F>
std::function<std::string(core::World&, EntityID)> Field(F T::*member) {
    return [member](core::World& w, EntityID e) {
        const F& v = w.GetComponent<T>(e).*member;
        if constexpr (std::is_array_v<F>) return std::string(v);
        else return std::to_string(v);
    };
}

size_t RowOf(const char* kind, Widget widget) {
    size_t row = 0;
    // Two kinds share the title "Material": the one edited by typing is the asset.
    while (std::strcmp(kComponentTypes[row].name, kind) != 0 ||
           (std::strcmp(kind, "Material") == 0 && (row == 1) == (widget == Widget::Type)))
        ++row;
    return row;
}

class DetailsInspectorsEditor : public frames::EditorFrames {
protected:
    // The `occurrence`-th text reading `text`, counted from 1.
    const ui::TextCmd* FindNth(const std::string& text, int occurrence) {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text && --occurrence == 0) return t;
        return nullptr;
    }
    // The first text reading `text` drawn after `from`.
    const ui::TextCmd* FindAfter(const ui::TextCmd* from, const std::string& text) {
        bool seen = false;
        for (const ui::TextCmd* t : Texts()) {
            if (seen && ui::test::ShowsLabel(t->text, text)) return t;
            if (t == from) seen = true;
        }
        return nullptr;
    }
    // The field's own text on the row of `label`: the nearest text right of it.
    const ui::TextCmd* ValueOf(const ui::TextCmd* label) {
        const ui::TextCmd* best = nullptr;
        for (const ui::TextCmd* t : Texts()) {
            if (t == label || std::fabs(t->position.y - label->position.y) > 2.0f || t->position.x <= label->position.x)
                continue;
            if (!best || t->position.x < best->position.x) best = t;
        }
        return best;
    }
    // Scrolls the Details window until what `find` finds lies inside it on screen, and returns it then.
    const ui::TextCmd* Reach(const std::function<const ui::TextCmd*()>& find) {
        for (int tries = 0; tries < 4; ++tries) {
            Step();
            const ui::TextCmd* tab = FindNth("Details", 1);
            const ui::TextCmd* t = find();
            if (!tab || !t) return nullptr;
            const float top = tab->position.y + 40.0f, bottom = height - 30.0f;
            if (t->position.y > top && t->position.y + t->size < bottom) return t;
            MoveMouse(tab->position.x + 20.0f, (top + bottom) * 0.5f);
            next.mouseWheel = -(t->position.y - (top + bottom) * 0.5f) / 30.0f;
            Step();
            next.mouseWheel = 0.0f;
            for (int i = 0; i < 60; ++i) Step();
        }
        ADD_FAILURE() << "not brought into view";
        return nullptr;
    }
    // Opens "Add Component...", scrolls the list until the kind's entry is at its top and clicks it.
    void AddFromMenu(const char* kind) {
        const ui::TextCmd* button = Reach([&] { return FindNth("Add Component...", 1); });
        ASSERT_NE(button, nullptr);
        ClickAt(Middle(button));
        Step();
        // The menu is drawn last: its entry is the last text of the name, after any section's header.
        const auto entry = [&] {
            const ui::TextCmd* last = nullptr;
            for (const ui::TextCmd* t : Texts())
                if (t->text == kind) last = t;
            return last;
        };
        const ui::TextCmd* top = FindAfter(FindNth("Add Component...", 1), "Rendering");
        ASSERT_TRUE(top && entry()) << "the menu offers " << kind;
        if (entry()->position.y > top->position.y) {
            MoveMouse(top->position.x + 3.0f, top->position.y + 3.0f);
            next.mouseWheel = -(entry()->position.y - top->position.y) / 30.0f;
            Step();
            next.mouseWheel = 0.0f;
            for (int i = 0; i < 60; ++i) Step();
        }
        ClickAt(Middle(entry()));
        Step();
        Step();  // the gesture's step reaches the history
    }
    glm::vec2 Middle(const ui::TextCmd* t) { return {t->position.x + 3.0f, t->position.y + t->size * 0.5f}; }
    void DragBy(glm::vec2 p, float dx) {
        MoveMouse(p.x, p.y);
        Step();
        Press();
        Step();
        next.mouseDown[0] = 1;
        next.mouseDeltaX = dx;
        MoveMouse(p.x + dx, p.y);
        Step();
        next.mouseDeltaX = 0.0f;
        Release();
        Step();
    }
    // Sections with a title seen before in the table are found by how many of those the entity has.
    int HeaderOccurrence(size_t row, EntityID e) {
        int n = 1;
        for (size_t r = 0; r < row; ++r)
            n += std::strcmp(kComponentTypes[r].name, kComponentTypes[row].name) == 0 && kComponentTypes[r].has(world, e);
        return n;
    }
};

TEST_F(DetailsInspectorsEditor, EveryKindsWidgetEditsItsFieldWithUndoRedoAndTheSavedSceneHoldsIt) {
    // A docked window does not scroll by the wheel: a screen tall enough for every closed
    // section and the open one below them.
    height = 2000.0f;
    const std::string scene = (root / "Main.json").string();
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    ASSERT_EQ(frames::Console("editor.open " + scene).rfind("opened", 0), 0u);
    ASSERT_EQ(frames::Console("editor.select Crate"), "selected 1");
    const EntityID crate = Find("Crate");
    ASSERT_TRUE(world.IsAlive(crate));

    using W = Widget;
    const Case cases[] = {
        {"Mesh", W::Check, "Visible", 0, "", Field(&MeshComponent::visible)},
        {"Material", W::Drag, "Metallic", 40, "", Field(&MaterialParamsComponent::metallic)},
        {"Mesh Asset", W::Type, "Assets/Meshes/prop.glb", 0, "Assets/Meshes/crate.glb", Field(&MeshAssetComponent::path)},
        {"VFX", W::Type, "Assets/VFX/fire.zorvvfx", 0, "Assets/VFX/smoke.zorvvfx", Field(&VFXComponent::path)},
        {"Anim Blueprint", W::Type, "Assets/Characters/hero.zorvanimbp", 0, "Assets/Characters/crate.zorvanimbp",
         Field(&AnimBlueprintComponent::path)},
        {"Sequence Actor", W::Type, "Assets/Cinematics/intro.zorvseq", 0, "Assets/Cinematics/crate.zorvseq",
         Field(&SequenceComponent::path)},
        {"AI Controller", W::Type, "Assets/AI/guard.zorvbt", 0, "Assets/AI/crate.zorvbt",
         Field(&AIControllerComponent::behaviorTree)},
        {"Blueprint", W::Type, "Assets/Blueprints/door.zorvbp", 0, "Assets/Blueprints/crate.zorvbp",
         Field(&BlueprintComponent::path)},
        {"Material", W::Type, "Assets/Materials/stone.zorvmat", 0, "Assets/Materials/crate.zorvmat",
         Field(&MaterialComponent::path)},
        {"Camera", W::Check, "Orthographic", 0, "", Field(&CameraComponent::orthographic)},
        {"Particle Emitter", W::Check, "Active", 0, "", Field(&ParticleEmitterComponent::active)},
        {"Point Light", W::Drag, "Intensity", 30, "", Field(&PointLightComponent::intensity)},
        {"Directional Light", W::Check, "Cast Shadows", 0, "", Field(&DirectionalLightComponent::castShadows)},
        {"Spot Light", W::Check, "Cast Shadows", 0, "", Field(&SpotLightComponent::castShadows)},
        {"Area Light", W::Check, "Two Sided", 0, "", Field(&AreaLightComponent::twoSided)},
        {"Reflection Probe", W::Check, "Enabled", 0, "", Field(&ReflectionProbeComponent::enabled)},
        {"Audio Source", W::Check, "Looping", 0, "", Field(&AudioSourceComponent::looping)},
        {"Rigid Body / Collider", W::Check, "Is Trigger", 0, "", Field(&RigidBodyComponent::isTrigger)},
        {"Network Replicated", W::None, "", 0, "", Field(&ReplicatedComponent::networkId)},
        {"Lua Script", W::Type, "speed=2; range=6", 0, "speed=4", Field(&ScriptComponent::params)},
        {"Character", W::Drag, "Health", -30, "", Field(&CharacterComponent::health)},
        {"Interactable", W::Check, "Requires Key", 0, "", Field(&InteractableComponent::requiresKey)},
        {"Door", W::Drag, "Open Angle", 30, "", Field(&DoorComponent::openAngle)},
        {"Pickup", W::Drag, "Quantity", 30, "", Field(&PickupComponent::quantity)},
        {"Storm Volume", W::Drag, "Radius", 30, "", Field(&StormVolumeComponent::radius)},
    };
    static_assert(std::size(cases) == kComponentTypeCount, "a case per kind of the table");

    std::vector<std::string> edited;
    std::vector<bool> seenRow(kComponentTypeCount, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const size_t row = RowOf(c.kind, c.widget);
        ASSERT_FALSE(seenRow[row]) << "one case per row";
        seenRow[row] = true;
        if (!kComponentTypes[row].has(world, crate)) AddFromMenu(c.kind);
        ASSERT_TRUE(kComponentTypes[row].has(world, crate));
        const std::string before = c.read(world, crate);
        const size_t steps = app->History().GetUndoNames().size();
        const int occurrence = HeaderOccurrence(row, crate);
        const auto header = [&] { return FindNth(c.kind, occurrence); };
        ASSERT_NE(Reach(header), nullptr) << "no section";
        if (c.widget != W::None) {
            const ui::TextCmd* target = Reach([&] { return header() ? FindAfter(header(), c.target) : nullptr; });
            ASSERT_NE(target, nullptr) << "no " << c.target << " in the section";
            switch (c.widget) {
                case W::Check: ClickAt(Middle(target)); break;
                case W::Drag: {
                    const ui::TextCmd* value = ValueOf(target);
                    ASSERT_NE(value, nullptr) << "no field right of " << c.target;
                    DragBy(Middle(value), c.dx);
                    break;
                }
                case W::Type:
                    ClickAt(Middle(target));
                    next.text = c.text;
                    Step();
                    Key(ui::GuiKey::Enter);
                    Step();
                    // The field keeps the keyboard after Enter; Escape gives it up, which ends the edit.
                    Key(ui::GuiKey::Escape);
                    Step();
                    break;
                case W::None: break;
            }
            Step();
            Step();
            if (c.widget == W::Type) {
                EXPECT_EQ(c.read(world, crate), c.text);
            }
            EXPECT_NE(c.read(world, crate), before) << "the widget changed its field";
            ASSERT_EQ(app->History().GetUndoNames().size(), steps + 1) << "the edit is one step";
            // Also for a kind the scene leaves out while its path is blank: undo keeps the blank section.
            EXPECT_EQ(frames::Console("editor.undo"), "undone Edit Properties") << c.kind;
            EXPECT_EQ(c.read(world, crate), before) << c.kind;
            EXPECT_EQ(frames::Console("editor.redo"), "redone Edit Properties") << c.kind;
            EXPECT_NE(c.read(world, crate), before) << c.kind;
        }
        edited.push_back(c.read(world, crate));
        // Close the section so the next one's rows are in view.
        ASSERT_NE(Reach(header), nullptr);
        ClickAt(Middle(Reach(header)));
    }

    const std::string saved = (root / "edited.json").string();
    ASSERT_TRUE(app->Documents().SaveSceneTo(world, saved));
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, saved));
    Step();
    const EntityID loaded = Find("Crate");
    ASSERT_TRUE(world.IsAlive(loaded));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const size_t row = RowOf(c.kind, c.widget);
        ASSERT_TRUE(kComponentTypes[row].has(world, loaded)) << c.kind;
        EXPECT_EQ(c.read(world, loaded), edited[i]) << c.kind << ": saved as edited";
    }
}

}  // namespace
}  // namespace zorv::editor
