// Named dock layouts: the file-name rule, saving into the layouts folder,
// listing it, and loading (a bad or missing file leaves the layout in use,
// retired and unknown windows are left out).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/shell/app/EditorApp.h"
#include "editor/shell/app/RetiredPanelNames.h"
#include "ui/DockSpace.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;
namespace fs = std::filesystem;

TEST(LayoutFileName, EndsInLayoutJsonExactlyOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mine", "Mine.layout.json"},
        {"Mine.json", "Mine.layout.json"},
        {"Mine.layout.json", "Mine.layout.json"},
        {"dir/Mine.txt", "dir/Mine.txt.layout.json"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(EditorApp::LayoutFileName(in), out) << in;
}

TEST_F(EditorFrames, LayoutsAreSavedListedAndLoadedAndBadFilesChangeNothing) {
    Step();
    const fs::path folder = root / "Quarnel" / "Layouts";
    EXPECT_EQ(Console("editor.layout list"), "no saved layouts");
    EXPECT_EQ(Console("editor.layout save Wide.json"), "saved " + (folder / "Wide.layout.json").string());
    EXPECT_EQ(app->StatusText(), "Layout saved: " + (folder / "Wide.layout.json").string());
    // Another one without the Details window; a subfolder's file is not listed.
    app->Dock().RemovePanel("Details");
    EXPECT_EQ(Console("editor.layout save Bare"), "saved " + (folder / "Bare.layout.json").string());
    fs::create_directories(folder / "old");
    std::ofstream(folder / "old" / "Hidden.layout.json") << "{}";
    EXPECT_EQ(Console("editor.layout list"), (folder / "Bare.layout.json").string() + ", " + (folder / "Wide.layout.json").string());

    EXPECT_EQ(Console("editor.layout load Wide"), "loaded " + (folder / "Wide.layout.json").string());
    EXPECT_TRUE(app->Dock().HasPanel("Details"));

    const fs::path junk = root / "junk.layout.json";
    std::ofstream(junk) << "not a layout";
    EXPECT_EQ(Console("editor.layout load " + junk.string()), "not loaded: " + junk.string());
    EXPECT_EQ(app->Toasts().back().text, "Not a layout file: " + junk.string());
    EXPECT_TRUE(app->Dock().HasPanel("Details")) << "the layout in use stays";
    EXPECT_EQ(Console("editor.layout load Gone"), "not loaded: " + (folder / "Gone.layout.json").string());
    EXPECT_EQ(app->Toasts().back().text, "Layout not found: " + (folder / "Gone.layout.json").string());
    EXPECT_TRUE(app->Dock().HasPanel("World Outliner"));

    // A layout file that cannot be written is a failure toast.
    fs::create_directories(folder / "Blocked.layout.json");
    EXPECT_EQ(Console("editor.layout save Blocked"), "not saved: " + (folder / "Blocked.layout.json").string());
    EXPECT_EQ(app->Toasts().back().text, "Could not write " + (folder / "Blocked.layout.json").string());
}

}  // namespace
}  // namespace zorv::editor

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

// A saved layout with extra tabs docked beside "Details".
std::string LayoutWithTabsBesideDetails(const std::vector<std::string>& tabs) {
    ui::DockSpace dock;
    dock.CreateDefaultLayout();
    for (const std::string& tab : tabs) dock.AddPanel("Details", tab);
    return dock.SaveLayout();
}

std::string Nested(int depth) {
    std::string node = R"({"id": 0, "split": 0, "panels": ["Details"]})";
    for (int i = 0; i < depth; ++i) node = R"({"id": 0, "split": 1, "splitRatio": 0.5, "child0": )" + node + R"(, "child1": {"panels": ["Console"]}})";
    return R"({"root": )" + node + "}";
}

// Retired and unknown windows are left out and everything else stays; a file
// that is not a layout, too large or too deep, changes nothing and says why.
TEST_F(EditorFrames, LoadingALayoutDropsRetiredWindowsAndRefusesHostileFiles) {
    Step();
    struct Case {
        const char* name;
        std::string text;  // empty: the path is a folder
        bool loads;
        std::vector<std::string> detailsLeaf;  // the tabs beside "Details" after a load
        const char* logLine;                  // a line the load writes, or null
    };
    const std::vector<Case> cases = {
        {"retired", LayoutWithTabsBesideDetails({"HLOD Outliner", "Shatter"}), true, {"Details", "Profiler"}, nullptr},
        {"unknown", LayoutWithTabsBesideDetails({"Undo History", "No Such Window"}), true, {"Details", "Profiler", "Undo History"},
         "left out 1 window(s) this editor does not have"},
        {"all retired", R"({"root": {"id": 0, "split": 0, "panels": ["HLOD", "WP Outliner"]}})", false, {},
         "it docks no window this editor has"},
        {"garbage", "\x01\x02 not json {{{", false, {}, "refused: not a dock layout"},
        {"a scene", R"({"version": 2, "entities": []})", false, {}, "refused: not a dock layout"},
        {"deep arrays", std::string(200000, '[') + std::string(200000, ']'), false, {}, "refused: not a dock layout"},
        {"too deep", Nested(200), false, {}, "nested deeper than"},
        {"too large", std::string(2u << 20, ' ') + "{}", false, {}, "refused: larger than"},
        {"a folder", "", false, {}, "refused: not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->Dock().CreateDefaultLayout();
        app->Dock().AddPanel("Details", "Take Recorder");
        const fs::path path = root / (std::string(c.name) + ".layout.json");
        if (c.text.empty()) fs::create_directories(path);
        else std::ofstream(path, std::ios::binary) << c.text;
        test::CapturedLog log;
        EXPECT_EQ(app->LoadLayout(path.string(), false), c.loads);
        if (c.logLine) EXPECT_TRUE(log.Has(c.logLine));
        if (c.loads) {
            EXPECT_EQ(app->StatusText(), "Layout loaded: " + path.string());
            const ui::DockNode* leaf = app->Dock().panelLeaves.at("Details");
            EXPECT_EQ(leaf->panels, c.detailsLeaf);
            EXPECT_TRUE(app->Dock().HasPanel("World Outliner"));
            for (std::string_view retired : RetiredPanelNames) EXPECT_FALSE(app->Dock().HasPanel(retired));
        } else {
            EXPECT_EQ(app->Toasts().back().text, "Not a layout file: " + path.string());
            EXPECT_TRUE(app->Dock().HasPanel("Take Recorder")) << "the layout in use stays";
        }
    }
}

// The quiet load at start-up: a hostile file gives the default layout and a log line, no toast.
TEST_F(EditorFrames, AStartUpLayoutThatIsRefusedGivesTheDefaultLayout) {
    app.reset();
    fs::create_directories(root / "Quarnel");
    std::ofstream(root / "Quarnel" / "editor_dock_layout.json") << Nested(200);
    test::CapturedLog log;
    StartEditor();
    Step();
    EXPECT_TRUE(log.Has("DockSpace: default layout created"));
    EXPECT_TRUE(log.Has("refused: not a dock layout"));
    EXPECT_TRUE(app->Toasts().empty());
    EXPECT_TRUE(app->Dock().HasPanel("Viewport"));

    // A saved layout with a retired window comes back without it at the next start.
    app.reset();
    std::ofstream(root / "Quarnel" / "editor_dock_layout.json") << LayoutWithTabsBesideDetails({"Shatter", "Layers"});
    StartEditor();
    Step();
    EXPECT_FALSE(app->Dock().HasPanel("Shatter"));
    EXPECT_TRUE(app->Dock().HasPanel("Layers"));
    EXPECT_TRUE(app->Toasts().empty());
}

// Shutdown writes the layout and makes the layouts folder only when there is
// a layout, once however often it is called, and leaves no undo history.
TEST_F(EditorFrames, ShutdownWritesTheLayoutOnceAndOnlyWhenThereIsOne) {
    const fs::path folder = root / "Quarnel";
    test::CapturedLog log;
    app->Shutdown();
    EXPECT_TRUE(fs::exists(folder / "editor_layout_prefs.json"));
    EXPECT_FALSE(fs::exists(folder / "editor_dock_layout.json"));
    EXPECT_FALSE(fs::exists(folder / "Layouts"));

    StartEditor();
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    Console("editor.select Crate");
    Console("editor.translate 1 0 0");
    ASSERT_EQ(app->History().UndoCount(), 1u);
    log.Clear();
    app->Shutdown();
    app->Shutdown();
    EXPECT_TRUE(fs::exists(folder / "editor_dock_layout.json"));
    EXPECT_TRUE(fs::is_directory(folder / "Layouts"));
    EXPECT_EQ(log.Count("EditorApp shut down"), 1u);
    EXPECT_EQ(app->History().UndoCount(), 0u);
}

}  // namespace
}  // namespace zorv::editor
