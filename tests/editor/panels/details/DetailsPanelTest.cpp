// The Details window drawn and clicked: the name field and its limits, the
// layer combo, the sections and the add-component menu, the component
// clipboard's paste rules and log lines; then in the running editor, where a
// gesture is one undoable "Edit Properties" step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "editor/panels/details/ComponentDescriptorRegistry.h"
#include "editor/panels/details/ComponentTypes.h"
#include "editor/panels/details/DetailsPanel.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/commands/EntityEditCommand.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// The window alone, over a world of the test's own.
class DetailsDraw : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        entity = world.CreateEntity();
        world.AddComponent(entity, Transform{});
    }
    void Step() {
        Frame([&] {
            gui.Begin("Details", {0.0f, 0.0f, 420.0f, 600.0f});
            panel.DrawEntity(layers, world, entity, gui);
            gui.End();
        });
    }
    const ui::TextCmd* Find(const std::string& text) {
        const std::vector<const ui::TextCmd*> texts = Texts();
        for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
            if ((*it)->text == text) return *it;
        }
        return nullptr;
    }
    // The first text reading so: a section's header comes before its inspector's labels.
    const ui::TextCmd* FindFirst(const std::string& text) {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return t;
        }
        return nullptr;
    }
    std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (const ui::TextCmd* t : Texts()) out.push_back(t->text);
        return out;
    }
    bool Click(const std::string& text, float dx = 3.0f) {
        Step();
        const ui::TextCmd* t = Find(text);
        if (!t) return false;
        MoveMouse(t->position.x + dx, t->position.y + t->size * 0.5f);
        Step();
        Press();
        Step();
        Release();
        Step();
        Step();  // a popup the click opened shows from the next frame
        return true;
    }
    // Focuses the name field (left of the id text), types and presses Enter.
    void TypeName(const std::string& text) {
        Step();
        const ui::TextCmd* id = Find("ID: " + std::to_string(entity.index));
        ASSERT_NE(id, nullptr);
        MoveMouse(30.0f, id->position.y + id->size * 0.5f);
        Step();
        Press();
        Step();
        Release();
        Step();
        next.text = text;
        Step();
        Key(ui::GuiKey::Enter);
        Step();
    }

    core::World world;
    EntityID entity;
    DetailsPanel panel;
    const EditorLayers* layers = nullptr;
};

TEST_F(DetailsDraw, WithoutASelectionOnlyTheNoteIsDrawn) {
    entity = {};
    Step();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"Details", "No entity selected"})) << "the window's title and the note";
}

TEST_F(DetailsDraw, AnUnnamedEntityShowsItsIndexAndKeepsNoTypedName) {
    while (entity.index < 7) {
        entity = world.CreateEntity();
        world.AddComponent(entity, Transform{});
    }
    ASSERT_EQ(entity.index, 7u);
    Step();
    EXPECT_NE(Find("Entity_7"), nullptr);
    const std::string before = EntityStateText(world, entity);
    TypeName("Hero");
    EXPECT_FALSE(world.HasComponent<NameComponent>(entity));
    EXPECT_EQ(EntityStateText(world, entity), before);
}

TEST_F(DetailsDraw, ACommittedNameKeepsItsFirst63Characters) {
    world.AddComponent(entity, NameComponent{});
    const std::string typed(100, 'n');
    TypeName(typed);
    EXPECT_EQ(std::string(world.GetComponent<NameComponent>(entity).name), typed.substr(0, 63));
}

TEST_F(DetailsDraw, APrefabInstanceNamesItsPrefab) {
    Step();
    EXPECT_EQ(Find("Prefab: Prefabs/crate.zorvprefab"), nullptr);
    PrefabComponent prefab;
    std::strcpy(prefab.path, "Prefabs/crate.zorvprefab");
    world.AddComponent(entity, prefab);
    Step();
    EXPECT_NE(Find("Prefab: Prefabs/crate.zorvprefab"), nullptr);
}

TEST_F(DetailsDraw, TheLayerComboNeedsALayerTableAndAddsTheChosenLayer) {
    Step();
    EXPECT_EQ(Find("Layer"), nullptr);
    EditorLayers table;
    layers = &table;
    Step();
    ASSERT_NE(Find("Layer"), nullptr);
    ASSERT_TRUE(Click("Default"));
    ASSERT_TRUE(Click("Layer 3"));
    ASSERT_TRUE(world.HasComponent<LayerComponent>(entity));
    EXPECT_EQ(world.GetComponent<LayerComponent>(entity).layer, 3u);
}

// Sections follow the table's order whatever order the components came in;
// the menu offers the others under their headings and adds the chosen one.
TEST_F(DetailsDraw, SectionsFollowTheTableAndTheMenuAddsAMissingKind) {
    world.AddComponent(entity, CharacterComponent{});
    world.AddComponent(entity, MeshComponent{});
    Step();
    const std::vector<std::string> drawn = Drawn();
    const auto at = [&](const std::string& text) { return std::find(drawn.begin(), drawn.end(), text) - drawn.begin(); };
    EXPECT_LT(at("Transform"), at("Mesh"));
    EXPECT_LT(at("Mesh"), at("Character"));
    EXPECT_LT(at("Character"), at("Add Component..."));
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "VFX"), 0);

    ASSERT_TRUE(Click("Add Component..."));
    const std::vector<std::string> menu = Drawn();
    EXPECT_EQ(std::count(menu.begin(), menu.end(), "Lighting"), 1);
    EXPECT_EQ(std::count(menu.begin(), menu.end(), "Rendering"), 2) << "the heading comes again after Animation and the others";
    EXPECT_EQ(std::count(menu.begin(), menu.end(), "Character"), 1) << "only the section, not a menu entry";
    ASSERT_TRUE(Click("VFX"));
    ASSERT_TRUE(world.HasComponent<VFXComponent>(entity));
    EXPECT_EQ(world.GetComponent<VFXComponent>(entity).instance, kNoHandle32);
    EXPECT_EQ(Find("Mesh Asset"), nullptr) << "the menu closed";

    // The last entries are reached by scrolling the list.
    ASSERT_TRUE(Click("Add Component..."));
    const ui::TextCmd* first = Find("Mesh Asset");
    ASSERT_NE(first, nullptr);
    MoveMouse(first->position.x + 3.0f, first->position.y);
    next.mouseWheel = -40.0f;
    Step();
    next.mouseWheel = 0.0f;
    for (int i = 0; i < 60; ++i) Step();
    ASSERT_TRUE(Click("Storm Volume"));
    EXPECT_TRUE(world.HasComponent<StormVolumeComponent>(entity));
}

// The section's buttons sit at the right end of its header: the gear 44 from
// the window's right edge and the remove button beside it.
TEST_F(DetailsDraw, TheGearMenuResetsAndTheRemoveButtonRemovesAfterTheSectionsAreDrawn) {
    world.AddComponent(entity, MeshComponent{});
    world.AddComponent(entity, CharacterComponent{});
    world.GetComponent<CharacterComponent>(entity).health = 5.0f;
    Step();
    const auto clickOnRow = [&](const char* header, float x) {
        const ui::TextCmd* t = FindFirst(header);
        ASSERT_NE(t, nullptr) << header;
        MoveMouse(x, t->position.y + t->size * 0.5f);
        Step();
        Press();
        Step();
        Release();
    };
    const float gearX = 420.0f - 2.0f * gui.style.windowPaddingX - 44.0f + 7.0f;
    clickOnRow("Character", gearX);
    Step();
    Step();
    Step();  // the menu opens the frame after the click, is laid out unseen at its rows' size, then shown
    ASSERT_NE(Find("Reset to Defaults"), nullptr);
    ASSERT_TRUE(Click("Reset to Defaults"));
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(entity).health, 100.0f);
    EXPECT_EQ(Find("Remove Component"), nullptr) << "the menu closed";

    clickOnRow("Mesh", gearX + 14.0f + 8.0f + gui.style.sameLineSpacing);  // an icon button is its icon and 8 more
    Step();  // the frame of the click
    const std::vector<std::string> drawn = Drawn();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "Mesh"), drawn.end()) << "still drawn in the frame of its removal";
    EXPECT_FALSE(world.HasComponent<MeshComponent>(entity));
    EXPECT_TRUE(world.HasComponent<CharacterComponent>(entity));
    Step();
    EXPECT_EQ(Find("Mesh"), nullptr) << "neither the section nor its inspector";
}

TEST_F(DetailsDraw, AnEntityWithEveryKindHasNoBuiltInMenuEntries) {
    for (const ComponentTypeEntry& kind : kComponentTypes) kind.addDefault(world, entity);
    Step();
    const std::vector<std::string> closed = Drawn();
    ASSERT_TRUE(Click("Add Component..."));
    const std::vector<std::string> open = Drawn();
    for (const ComponentTypeEntry& kind : kComponentTypes) {
        EXPECT_EQ(std::count(open.begin(), open.end(), kind.name), std::count(closed.begin(), closed.end(), kind.name))
            << kind.name << ": the open menu adds no entry";
        EXPECT_GE(std::count(closed.begin(), closed.end(), kind.name), std::strcmp(kind.name, "Material") == 0 ? 2 : 1)
            << kind.name << ": its section";
    }
}

// A registered descriptor is offered under its own heading, gets a section
// after the built-in kinds with its inspector, and its remove button removes it.
struct Gust {
    float strength = 1.0f;
};

TEST_F(DetailsDraw, ARegisteredDescriptorIsAddedDrawnAfterTheBuiltInKindsAndRemoved) {
    ComponentDescriptor gust;
    gust.name = "Test Gust";
    gust.category = "Weather Tests";
    gust.has = [](core::World& w, EntityID e) { return w.HasComponent<Gust>(e); };
    gust.add = [](core::World& w, EntityID e) { w.AddComponent(e, Gust{}); };
    gust.remove = [](core::World& w, EntityID e) { w.RemoveComponent<Gust>(e); };
    gust.drawInspector = [](core::World&, EntityID, ui::Gui& g) { g.Text("gust body"); };
    ComponentDescriptorRegistry::Instance().Register(gust);
    // With every built-in kind present the menu holds only the descriptors.
    for (const ComponentTypeEntry& kind : kComponentTypes) kind.addDefault(world, entity);

    ASSERT_TRUE(Click("Add Component..."));
    const std::vector<std::string> menu = Drawn();
    EXPECT_EQ(std::count(menu.begin(), menu.end(), "Weather Tests"), 1) << "its heading";
    ASSERT_TRUE(Click("Test Gust"));
    ASSERT_TRUE(world.HasComponent<Gust>(entity));

    Step();
    const std::vector<std::string> drawn = Drawn();
    const auto at = [&](const std::string& text) { return std::find(drawn.begin(), drawn.end(), text) - drawn.begin(); };
    ASSERT_LT(at("Test Gust"), static_cast<std::ptrdiff_t>(drawn.size()));
    EXPECT_LT(at("Storm Volume"), at("Test Gust")) << "after the last built-in section";
    EXPECT_EQ(at("gust body"), at("Test Gust") + 1) << "the open section shows its inspector";
    EXPECT_LT(at("gust body"), at("Add Component..."));

    const ui::TextCmd* header = Find("Test Gust");
    ASSERT_NE(header, nullptr);
    // The remove button sits 22 from the right end of the header row.
    MoveMouse(420.0f - 2.0f * gui.style.windowPaddingX - 22.0f + 7.0f, header->position.y + header->size * 0.5f);
    Step();
    Press();
    Step();
    Release();
    Step();
    EXPECT_FALSE(world.HasComponent<Gust>(entity));
    EXPECT_TRUE(world.HasComponent<StormVolumeComponent>(entity)) << "only the descriptor's component goes";
}

// Paste takes the clipboard's kind from its source at the moment of pasting,
// onto any section's entity; the cases where nothing happens say nothing.
TEST(DetailsClipboard, PasteCopiesTheHeldKindAndLogsOnlyWhatItPasted) {
    const struct {
        const char* what;
        const char* kind;
        bool sameEntity;
        bool killSource;
        bool pasted;
    } cases[] = {{"a point light onto another entity", "Point Light", false, false, true},
                 {"onto the source itself", "Point Light", true, false, false},
                 {"from a source that is gone", "Point Light", false, true, false},
                 {"a kind that is never pasted", "Network Replicated", false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::test::LogLines log;
        core::World world;
        const EntityID source = world.CreateEntity(), target = world.CreateEntity();
        world.AddComponent(target, MeshComponent{});
        size_t row = 0;
        while (std::strcmp(kComponentTypes[row].name, c.kind) != 0) ++row;
        kComponentTypes[row].addDefault(world, source);
        DetailsPanel panel;
        EXPECT_FALSE(panel.PasteComponent(world, target)) << "an empty clipboard";
        panel.CopyComponent(source, row);
        EXPECT_EQ(panel.Clipboard().row, static_cast<int32_t>(row));
        if (c.killSource) world.DestroyEntity(source);
        const EntityID onto = c.sameEntity ? source : target;
        EXPECT_EQ(panel.PasteComponent(world, onto), c.pasted);
        if (!c.sameEntity) {
            EXPECT_EQ(kComponentTypes[row].has(world, target), c.pasted);
        }
        size_t copied = 0, pasted = 0;
        for (const auto& line : log.Lines()) {
            if (line.category != "Editor") continue;
            copied += line.message == "Copied " + std::string(c.kind) + " from entity " + std::to_string(source.Value());
            pasted += line.message == "Pasted " + std::string(c.kind) + " onto entity " + std::to_string(onto.Value());
        }
        EXPECT_EQ(copied, 1u);
        EXPECT_EQ(pasted, c.pasted ? 1u : 0u);
    }
}

// In the running editor: the window's clicks and the console's verbs each
// make one "Edit Properties" step that undo and redo replay.
class DetailsWindow : public frames::EditorFrames {
protected:
    DetailsPanel& Panel() {
        DetailsPanel* panel = app->Registry().FindPanelAs<DetailsPanel>("Details");
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    std::vector<std::string> Undos() { return app->History().GetUndoNames(); }
};

TEST_F(DetailsWindow, AComponentAddedFromTheMenuIsOneUndoStep) {
    ASSERT_EQ(frames::Console("editor.open " + scenePath).rfind("opened", 0), 0u);
    EXPECT_EQ(frames::Console("editor.select Crate"), "selected 1");
    const EntityID crate = Find("Crate");
    const size_t steps = Undos().size();
    ASSERT_TRUE(ClickText("Add Component..."));
    Step();
    // The lights are further down the list: scroll the light's row up to the list's top.
    // The list's own "Rendering" heading is the topmost in the light's column (the Details
    // window behind the popup may show the word too).
    const ui::TextCmd *top = nullptr, *light = nullptr;
    for (const ui::TextCmd* t : Texts())
        if (!light && t->text == "Point Light") light = t;
    ASSERT_TRUE(light);
    for (const ui::TextCmd* t : Texts())
        if (t->text == "Rendering" && std::abs(t->position.x - light->position.x) < 20.0f &&
            (!top || t->position.y < top->position.y))
            top = t;
    ASSERT_TRUE(top);
    const ui::Vec2 topAt = top->position, lightAt = light->position;
    MoveMouse(topAt.x + 3.0f, topAt.y + 3.0f);
    next.mouseWheel = -(lightAt.y - topAt.y) / 30.0f;
    Step();
    next.mouseWheel = 0.0f;
    for (int i = 0; i < 60; ++i) Step();
    ASSERT_TRUE(ClickText("Point Light"));
    Step();  // the gesture ends
    Step();  // and its step reaches the history
    EXPECT_TRUE(world.HasComponent<PointLightComponent>(crate));
    ASSERT_EQ(Undos().size(), steps + 1);
    EXPECT_EQ(Undos().front(), "Edit Properties");
    EXPECT_EQ(frames::Console("editor.undo"), "undone Edit Properties");
    EXPECT_FALSE(world.HasComponent<PointLightComponent>(crate));
    EXPECT_EQ(frames::Console("editor.redo"), "redone Edit Properties");
    EXPECT_TRUE(world.HasComponent<PointLightComponent>(crate));
}

// Bytes that are not UTF-8 in a name reach the window's per-frame state text
// without throwing out of the frame, and an edit of that entity still makes
// its undoable step.
TEST_F(DetailsWindow, ANameThatIsNotUtf8DoesNotThrowOutOfTheFrame) {
    ASSERT_EQ(frames::Console("editor.open " + scenePath).rfind("opened", 0), 0u);
    EXPECT_EQ(frames::Console("editor.select Crate"), "selected 1");
    const EntityID crate = Find("Crate");
    std::strcpy(world.GetComponent<NameComponent>(crate).name, "bad\xff\xfe name");
    EXPECT_NO_THROW(Step());
    EXPECT_NO_THROW(Step());
    EXPECT_STREQ(world.GetComponent<NameComponent>(crate).name, "bad\xff\xfe name") << "shown, not rewritten";
    const size_t steps = Undos().size();
    EXPECT_EQ(frames::Console("editor.details position 4 0 0"), "position set");
    EXPECT_EQ(Undos().size(), steps + 1);
    EXPECT_NO_THROW(frames::Console("editor.undo"));
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(crate).position.x, 0.0f);
}

TEST_F(DetailsWindow, WithTwoEntitiesSelectedThePrimaryOneIsShown) {
    ASSERT_EQ(frames::Console("editor.open " + scenePath).rfind("opened", 0), 0u);
    EXPECT_EQ(frames::Console("editor.select Crate Ground"), "selected 2");
    EXPECT_EQ(frames::Console("editor.details sections"), "Transform") << "the ground, selected last";
    Step();
    bool crateShown = false;
    for (const ui::TextCmd* t : Texts()) crateShown = crateShown || t->text == "Mesh";
    EXPECT_FALSE(crateShown);
}

TEST_F(DetailsWindow, TheConsoleVerbsActAsTheWidgetsDo) {
    ASSERT_EQ(frames::Console("editor.open " + scenePath).rfind("opened", 0), 0u);
    EXPECT_EQ(frames::Console("editor.details sections"), "nothing selected");
    EXPECT_EQ(frames::Console("editor.select Crate"), "selected 1");
    const EntityID crate = Find("Crate");
    const size_t steps = Undos().size();
    const struct {
        const char* line;
        const char* reply;  // empty: the usage
    } lines[] = {{"editor.details sections", "Transform, Mesh"},
                 {"editor.details add Character", "added Character"},
                 {"editor.details add Character", "cannot add Character"},
                 {"editor.details reset Door", "no section Door"},
                 {"editor.details rotation 0 90 0", "rotation set"},
                 {"editor.details position 1 2 x", ""},
                 {"editor.details layer 40", ""},
                 {"editor.details fly away", ""}};
    for (const auto& l : lines) {
        const std::string got = frames::Console(l.line);
        if (std::string(l.reply).empty()) {
            EXPECT_EQ(got.rfind("usage: editor.details", 0), 0u) << l.line << " -> " << got;
        } else {
            EXPECT_EQ(got, l.reply) << l.line;
        }
    }
    const glm::quat q = world.GetComponent<Transform>(crate).rotation;
    EXPECT_NEAR(q.x, 0.0f, 1e-4f);
    EXPECT_NEAR(q.y, 0.70711f, 1e-4f);
    EXPECT_NEAR(q.z, 0.0f, 1e-4f);
    EXPECT_NEAR(q.w, 0.70711f, 1e-4f);
    world.GetComponent<CharacterComponent>(crate).health = 5.0f;
    EXPECT_EQ(frames::Console("editor.details reset Character"), "reset Character");
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(crate).health, 100.0f);
    EXPECT_EQ(frames::Console("editor.details name Box"), "named Box");
    EXPECT_EQ(Undos().size(), steps + 4) << "add, rotate, reset and rename: one step each";
    EXPECT_EQ(frames::Console("editor.undo"), "undone Edit Properties");
    EXPECT_EQ(std::string(world.GetComponent<NameComponent>(crate).name), "Crate");
    EXPECT_EQ(frames::Console("editor.undo"), "undone Edit Properties");
    EXPECT_FLOAT_EQ(world.GetComponent<CharacterComponent>(crate).health, 5.0f);
    EXPECT_EQ(Panel().Clipboard().row, -1) << "nothing was copied";
}

}  // namespace
}  // namespace zorv::editor
