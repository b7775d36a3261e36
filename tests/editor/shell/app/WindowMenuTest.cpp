// The Window menu: built from the dock windows' registrations, every dock window
// once under its submenu, and what a click on an entry does to the dock tree.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

struct ExpectedRow {
    std::string_view section;
    std::string_view panel;
    std::string_view anchor;
};

// The Window menu as the editor has always shown it, submenu by submenu.
constexpr ExpectedRow kExpectedRows[] = {
    {"Viewports", "Viewport", "Viewport"},
    {"General", "World Outliner", "World Outliner"},
    {"General", "Details", "Details"},
    {"General", "Content Browser", "Content Browser"},
    {"General", "Console", "Console"},
    {"General", "Place Actors", "World Outliner"},
    {"General", "World Settings", "Details"},
    {"General", "Layers", "Details"},
    {"General", "Modes", "World Outliner"},
    {"General", "Collections", "Content Browser"},
    {"General", "Asset Inspector", "Content Browser"},
    {"General", "Class Viewer", "Content Browser"},
    {"General", "Find in Blueprints", "Console"},
    {"Animation", "Motion Matching", "Details"},
    {"Level Tools", "Landscape", "Details"},
    {"Level Tools", "Foliage", "Details"},
    {"Level Tools", "PCG", "Details"},
    {"Level Tools", "World Cells", "Details"},
    {"Scripting", "Script Console", "Console"},
    {"Scripting", "Python", "Console"},
    {"Scripting", "Verse", "Console"},
    {"Scripting", "Live Coding", "Details"},
    {"Game Services", "Online", "Details"},
    {"Game Services", "Save Inspector", "Details"},
    {"Game Services", "Telemetry", "Console"},
    {"Game Services", "Localization Dashboard", "Console"},
    {"Game Services", "DLC Manifest", "Details"},
    {"Debug", "Profiler", "Details"},
    {"Debug", "Trace Viewer", "Console"},
    {"Debug", "Audio Debug", "Details"},
    {"Debug", "Gameplay Debugger", "Details"},
    {"Debug", "Visual Logger", "Console"},
    {"Debug", "Widget Reflector", "Details"},
    {"Debug", "Message Log", "Console"},
    {"Debug", "Output Log", "Console"},
    {"Debug", "Particle Debugger", "Console"},
    {"Debug", "Pixel Inspector", "Details"},
    {"Debug", "Blueprint Debugger", "Console"},
    {"Debug", "Memory Profiler", "Console"},
    {"Debug", "Network Profiler", "Console"},
    {"Debug", "Texture Streaming", "Details"},
    {"Debug", "Mobile Preview", "Details"},
    {"Debug", "Editor Utility Widget", "Details"},
    {"Debug", "Source Control", "Console"},
    {"Utility", "Undo History", "Details"},
    {"Utility", "Merge Actors", "Details"},
    {"Utility", "Take Recorder", "Console"},
    {"Utility", "Bookmarks", "Details"},
};
constexpr std::string_view kExpectedSections[] = {"Viewports", "General",   "Visual Editors", "Systems", "Animation",
                                                  "Level Tools", "Scripting", "Game Services",  "Debug",   "Utility"};
// The rows a submenu draws after its windows: the asset editors each opens on a new document.
const std::map<std::string_view, std::vector<std::string>> kExpectedExtras = {
    {"Visual Editors",
     {"Material Editor", "Blueprint Editor", "Static Mesh Editor", "Curve Editor", "Texture Editor", "Material Instance Editor",
      "Skeleton Editor", "Data Table Editor", "UI Widget Designer", "Posekit (Anim Blueprint)", "Sequencer (Level Sequence)",
      "Material Function", "Sound Cue", "SynthSounds", "VFX Module", "VFX Emitter", "VFX System", "Mesh Modeling",
      "Physical Material"}},
    {"Systems", {"Audio Mixer", "AI Blackboard", "Behavior Tree"}},
    {"Utility", {"Command Palette"}}};

TEST_F(EditorFrames, TheWindowMenuListsEveryDockWindowOnceBesideItsAnchorInTheMenusOrder) {
    std::vector<ExpectedRow> rows;
    std::map<std::string_view, int> listed;
    for (const WindowMenuItem& item : app->Registry().WindowMenuItems()) {
        rows.push_back({WindowMenuSectionTitle(item.section), item.panel, item.anchor});
        ++listed[item.panel];
    }
    ASSERT_EQ(rows.size(), std::size(kExpectedRows));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].section, kExpectedRows[i].section) << i;
        EXPECT_EQ(rows[i].panel, kExpectedRows[i].panel) << i;
        EXPECT_EQ(rows[i].anchor, kExpectedRows[i].anchor) << rows[i].panel;
    }
    const std::vector<std::string>& windows = app->Registry().DockWindowNames();
    EXPECT_EQ(windows.size(), std::size(kExpectedRows));
    for (const std::string& name : windows) EXPECT_EQ(listed[name], 1) << name;
}

// Each submenu as drawn: its windows top to bottom, then the entries the tools put there.
TEST_F(EditorFrames, TheWindowMenuDrawsEachSubmenuWithItsWindowsInOrder) {
    Step();
    ASSERT_TRUE(ClickText("Window"));
    Step();  // a menu lays out unseen in its first frame and shows from the next
    // The submenus stand top to bottom in their order.
    float previousY = -1.0f;
    for (std::string_view title : kExpectedSections) {
        const ui::TextCmd* row = nullptr;
        for (const ui::TextCmd* t : Texts())
            if (t->text == title) row = t;
        ASSERT_NE(row, nullptr) << title;
        EXPECT_GT(row->position.y, previousY) << title;
        previousY = row->position.y;
    }
    for (std::string_view title : kExpectedSections) {
        ASSERT_TRUE(ClickText(std::string(title))) << title;
        Step();
        // The open submenu's labels follow its row in the Window popup, drawn further right.
        const std::vector<const ui::TextCmd*> texts = Texts();
        size_t at = texts.size();
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i]->text == title) at = i;
        ASSERT_LT(at, texts.size()) << title;
        const ui::TextCmd& row = *texts[at];
        std::vector<std::string> drawn;
        for (size_t i = at + 1; i < texts.size() && texts[i]->position.x > row.position.x + 1.0f; ++i)
            if (texts[i]->size == row.size) drawn.push_back(texts[i]->text);
        std::vector<std::string> expected;
        for (const ExpectedRow& r : kExpectedRows)
            if (r.section == title) expected.emplace_back(r.panel);
        if (const auto extras = kExpectedExtras.find(title); extras != kExpectedExtras.end())
            expected.insert(expected.end(), extras->second.begin(), extras->second.end());
        EXPECT_EQ(drawn, expected) << title;
    }

    // A click on a closed window docks it beside its anchor.
    ASSERT_TRUE(app->Dock().HasPanel("World Outliner"));
    ASSERT_FALSE(app->Dock().HasPanel("Place Actors"));
    ASSERT_TRUE(ClickText("General"));
    Step();
    ASSERT_TRUE(ClickText("Place Actors"));
    ASSERT_TRUE(app->Dock().HasPanel("Place Actors"));
    Step();
    EXPECT_EQ(app->Dock().GetPanelRect("Place Actors").rect.x, app->Dock().GetPanelRect("World Outliner").rect.x);
    EXPECT_EQ(app->Dock().GetPanelRect("Place Actors").rect.y, app->Dock().GetPanelRect("World Outliner").rect.y);
}

// A screen row opens its asset editor on a new document and shows that editor's page.
TEST_F(EditorFrames, EachScreenRowOfTheWindowMenuShowsItsAssetEditor) {
    using M = EditorUiMode;
    struct Row {
        const char* section;
        const char* label;
        uint8_t mode;
    };
    const Row rows[] = {
        {"Visual Editors", "Material Editor", uint8_t(M::Material)},
        {"Visual Editors", "Blueprint Editor", uint8_t(M::Blueprint)},
        {"Visual Editors", "Static Mesh Editor", uint8_t(M::StaticMesh)},
        {"Visual Editors", "Curve Editor", uint8_t(M::Curve)},
        {"Visual Editors", "Texture Editor", 10},
        {"Visual Editors", "Material Instance Editor", uint8_t(M::MaterialInstance)},
        {"Visual Editors", "Skeleton Editor", uint8_t(M::Skeleton)},
        {"Visual Editors", "Data Table Editor", uint8_t(M::DataTable)},
        {"Visual Editors", "UI Widget Designer", uint8_t(M::WidgetDesigner)},
        {"Visual Editors", "Posekit (Anim Blueprint)", uint8_t(M::AnimBlueprint)},
        {"Visual Editors", "Sequencer (Level Sequence)", uint8_t(M::Sequencer)},
        {"Visual Editors", "Material Function", uint8_t(M::MaterialFunction)},
        {"Visual Editors", "Sound Cue", uint8_t(M::SoundCue)},
        {"Visual Editors", "SynthSounds", uint8_t(M::SynthSounds)},
        {"Visual Editors", "VFX Module", uint8_t(M::VfxModule)},
        {"Visual Editors", "VFX Emitter", uint8_t(M::VfxEmitter)},
        {"Visual Editors", "VFX System", uint8_t(M::VfxSystem)},
        {"Visual Editors", "Mesh Modeling", uint8_t(M::MeshModeling)},
        {"Visual Editors", "Physical Material", uint8_t(M::PhysicalMaterial)},
        {"Systems", "Audio Mixer", uint8_t(M::AudioMixer)},
        {"Systems", "AI Blackboard", uint8_t(M::Blackboard)},
        {"Systems", "Behavior Tree", uint8_t(M::BehaviorTree)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        app->Context().AssetEditors().uiMode = 0;
        Step();
        ASSERT_TRUE(ClickText("Window"));
        ASSERT_TRUE(ClickText(row.section));
        ASSERT_TRUE(ClickText(row.label));
        EXPECT_EQ(app->UiMode(), row.mode);
    }
}

class NamedPanel : public EditorPanel {
public:
    explicit NamedPanel(std::string name) : m_name(std::move(name)) {}
    std::string_view Name() const override { return m_name; }
    void Draw(EditorContext&, ui::Gui&, const ui::Rect&) override {}

private:
    std::string m_name;
};

// A registration's place orders the menu whatever the registration order, ties
// by name; a panel takes over a window listed without one; repeats are refused;
// a row after a window its submenu lacks, or in a loop, is left out with one log line.
TEST(WindowMenuRegistrations, OrderByPlaceAndRefuseRepeats) {
    zorv::test::CapturedLog log;
    EditorRegistry registry;
    using S = WindowMenuSection;
    const std::string layersPanelAt = "tests/editor/shell/app/WindowMenuTest.cpp:" + std::to_string(__LINE__ + 1);
    EXPECT_TRUE(registry.RegisterPanel(std::make_unique<NamedPanel>("Layers"), {{}, {S::General, "Details", "Details"}}));
    EXPECT_TRUE(registry.ListDockWindow("Bookmarks", {{}, {S::Utility, {}, "Details"}}));
    EXPECT_TRUE(registry.RegisterPanel(std::make_unique<NamedPanel>("Details"), {{}, {S::General, {}, "Details"}}));
    const std::string viewportListedAt = "tests/editor/shell/app/WindowMenuTest.cpp:" + std::to_string(__LINE__ + 1);
    EXPECT_TRUE(registry.ListDockWindow("Viewport", {{}, {S::Viewports, {}, "Viewport"}}));
    EXPECT_TRUE(registry.RegisterPanel(std::make_unique<NamedPanel>("Modes"), {{}, {S::General, "Details", "World Outliner"}}));
    // After a window of another submenu, and two that follow each other.
    EXPECT_TRUE(registry.RegisterPanel(std::make_unique<NamedPanel>("Foliage"), {{}, {S::LevelTools, "Details", "Details"}}));
    EXPECT_TRUE(registry.RegisterPanel(std::make_unique<NamedPanel>("World Cells"), {{}, {S::LevelTools, "Foliage", "Details"}}));
    EXPECT_TRUE(registry.RegisterPanel(std::make_unique<NamedPanel>("PCG"), {{}, {S::Debug, "Profiler", "Details"}}));
    EXPECT_TRUE(registry.RegisterPanel(std::make_unique<NamedPanel>("Profiler"), {{}, {S::Debug, "PCG", "Details"}}));

    // Each refusal names its own registration's place and the one that holds the name.
    const std::string viewportAt = "tests/editor/shell/app/WindowMenuTest.cpp:" + std::to_string(__LINE__ + 1);
    EXPECT_FALSE(registry.ListDockWindow("Viewport", {{}, {S::Debug, {}, "Viewport"}}));
    EXPECT_TRUE(log.Has("EditorRegistry: window 'Viewport' (" + viewportAt + ") not registered: the window at " + viewportListedAt +
                        " holds its name"))
        << log.Dump();
    const std::string layersAt = "tests/editor/shell/app/WindowMenuTest.cpp:" + std::to_string(__LINE__ + 1);
    EXPECT_FALSE(registry.ListDockWindow("Layers", {{}, {S::Debug, {}, "Details"}}));
    EXPECT_TRUE(log.Has("EditorRegistry: window 'Layers' (" + layersAt + ") not registered: the window at " + layersPanelAt +
                        " holds its name"))
        << log.Dump();
    const std::string namelessAt = "tests/editor/shell/app/WindowMenuTest.cpp:" + std::to_string(__LINE__ + 1);
    EXPECT_FALSE(registry.ListDockWindow("", {{}, {S::Debug, {}, "Details"}}));
    EXPECT_TRUE(log.Has("EditorRegistry: window (" + namelessAt + ") not registered: it has no name")) << log.Dump();

    // The panel for "Bookmarks" gives it a body and moves it to its own place.
    EXPECT_TRUE(registry.RegisterPanel(std::make_unique<NamedPanel>("Bookmarks"), {{}, {S::General, "Details", "Console"}}));
    EXPECT_NE(registry.FindPanel("Bookmarks"), nullptr);

    std::vector<std::string> rows;
    for (const WindowMenuItem& item : registry.WindowMenuItems())
        rows.push_back(std::string(WindowMenuSectionTitle(item.section)) + " " + item.panel + " (" + item.anchor + ")");
    EXPECT_EQ(rows, (std::vector<std::string>{"Viewports Viewport (Viewport)", "General Details (Details)",
                                              "General Bookmarks (Console)", "General Layers (Details)",
                                              "General Modes (World Outliner)"}));
    EXPECT_TRUE(log.Has("EditorRegistry: window 'Foliage' left out of Window > Level Tools: it follows 'Details', which no window "
                        "of that submenu is"));
    EXPECT_TRUE(log.Has("EditorRegistry: window 'World Cells' left out of Window > Level Tools: it follows 'Foliage', which is left out"));
    EXPECT_TRUE(log.Has("EditorRegistry: window 'PCG' left out of Window > Debug: it follows 'Profiler' in a loop"));
    EXPECT_TRUE(log.Has("EditorRegistry: window 'Profiler' left out of Window > Debug: it follows 'PCG' in a loop"));
    EXPECT_TRUE(log.Has("EditorRegistry: window 'Modes' docks beside 'World Outliner', which no dock window is: it opens in the "
                        "first leaf"));
    // Asked again, the order says nothing new.
    const size_t lines = log.Lines().size();
    (void)registry.WindowMenuItems();
    (void)registry.DockWindowNames();
    EXPECT_EQ(log.Lines().size(), lines);
}

// A menu entry names the entry of its menu and slot it follows, whichever
// registers first; entries naming none keep their registration order; a label
// taken in its menu and slot is refused; an entry after a label its menu lacks,
// or after one left out, is left out with one log line.
TEST(MenuEntryRegistrations, OrderByTheEntryEachFollows) {
    zorv::test::CapturedLog log;
    EditorRegistry registry;
    const auto add = [&registry](const char* menu, const char* slot, const char* label, const char* after) {
        EditorMenuEntry entry;
        entry.menu = menu;
        entry.slot = slot;
        entry.label = label;
        entry.after = after;
        registry.AddMenuEntry(std::move(entry));
    };
    add("Tools", "", "Palette", "Atlas");
    add("Tools", "", "Merge", "");
    add("Window", "Systems", "Mixer", "");
    add("Tools", "", "Atlas", "Lods");
    add("Tools", "", "Lods", "Merge");
    add("Tools", "", "Reports", "");
    add("Tools", "", "Orphan", "Nowhere");
    add("Tools", "", "Follower", "Orphan");
    add("Window", "Systems", "Blackboard", "Mixer");
    // The same label in another menu or slot is another entry; in its own, a repeat.
    add("Window", "", "Merge", "");
    add("Tools", "", "Atlas", "Merge");
    EXPECT_TRUE(log.Has("EditorRegistry: menu entry 'Atlas' of Tools not registered: registered before"));

    std::map<std::string, std::vector<std::string>> menus;
    for (const EditorMenuEntry& entry : registry.MenuEntries())
        menus[entry.menu + (entry.slot.empty() ? "" : " > " + entry.slot)].push_back(entry.label);
    EXPECT_EQ(menus["Tools"], (std::vector<std::string>{"Merge", "Lods", "Atlas", "Palette", "Reports"}));
    EXPECT_EQ(menus["Window > Systems"], (std::vector<std::string>{"Mixer", "Blackboard"}));
    EXPECT_EQ(menus["Window"], (std::vector<std::string>{"Merge"}));
    EXPECT_TRUE(log.Has("EditorRegistry: menu entry 'Orphan' left out of Tools: it follows 'Nowhere', which no entry of that menu is"));
    EXPECT_TRUE(log.Has("EditorRegistry: menu entry 'Follower' left out of Tools: it follows 'Orphan', which is left out"));
    const size_t lines = log.Lines().size();
    (void)registry.MenuEntries();
    EXPECT_EQ(log.Lines().size(), lines);
}

TEST_F(EditorFrames, AWindowEntryClosesADockedWindowAndDocksAClosedOneBesideItsAnchor) {
    Step();
    ui::DockSpace& dock = app->Dock();
    ASSERT_TRUE(dock.HasPanel("World Outliner"));
    app->TogglePanel("Place Actors", "World Outliner");
    Step();
    ASSERT_TRUE(dock.HasPanel("Place Actors"));
    const ui::DockPanelRect placed = dock.GetPanelRect("Place Actors");
    EXPECT_TRUE(placed.active) << "opened as the active tab";
    const ui::DockPanelRect outliner = dock.GetPanelRect("World Outliner");
    EXPECT_EQ(placed.rect.x, outliner.rect.x);
    EXPECT_EQ(placed.rect.y, outliner.rect.y);
    app->TogglePanel("Place Actors", "World Outliner");
    EXPECT_FALSE(dock.HasPanel("Place Actors"));
    // With the anchor closed the window goes to the first leaf.
    app->TogglePanel("World Outliner", "World Outliner");
    ASSERT_FALSE(dock.HasPanel("World Outliner"));
    app->TogglePanel("Place Actors", "World Outliner");
    EXPECT_TRUE(dock.HasPanel("Place Actors"));
}

}  // namespace
}  // namespace zorv::editor
