// Named dock layouts: the file-name rule, saving into the layouts folder,
// listing it, and loading (a bad or missing file leaves the layout in use).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/shell/EditorApp.h"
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
