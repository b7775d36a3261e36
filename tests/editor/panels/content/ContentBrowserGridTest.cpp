// The content browser drawn in the editor: grid tiles in their type's colour
// with the name wrapped under them, the folder tree's arrows (open, folded,
// none for a leaf) and pack labels, and the pack the current folder belongs
// to, found by climbing at most 16 folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/panels/content/ContentBrowser.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using ui::DrawCommandKind;
using ui::FillRoundedRectCmd;
using ui::LineCmd;
using ui::TextCmd;

// Lets a test name a deep path such as Assets/Packs/Forest/pack.json in one call, with its folders
// made on the way.
void Write(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Version, licence, category and author are fixed, and the summary test at the end expects exactly
// these values. The id and the title go into the JSON without escaping, so they must not hold
// quotes or backslashes.
std::string Manifest(const std::string& id, const std::string& title) {
    return R"({"format": 1, "id": ")" + id + R"(", "title": ")" + title +
           R"(", "version": "2.0.0", "kind": "props", "license": "cc0-1.0", "category": "nature",)"
           R"( "credits": [{"files": "*", "author": "Ann Vale", "source": "own work"}]})";
}

// Compares the four channels, alpha included, with a small tolerance instead of exact floats.
bool SameColour(const ui::Color& a, const ui::Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

// Fixture that reads the drawn frame: its helpers pick tiles, texts and arrow strokes out of the
// draw commands by size and position. They see the latest frame, so a test has to Step after a
// change before it asks them.
class BrowserDrawing : public frames::EditorFrames {
protected:
    // The base has to run first, since it sets up the app used here. A fatal failure in SetUp
    // keeps the test body from running, so the tests can use the browser pointer without checking
    // it.
    void SetUp() override {
        frames::EditorFrames::SetUp();
        browser = app->Registry().FindPanelAs<ContentBrowser>("Content Browser");
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(app->ShowPanel("Content Browser", "Details"));
    }
    // The square tiles drawn this frame at the browser's thumbnail size.
    std::vector<FillRoundedRectCmd> Tiles() const {
        std::vector<FillRoundedRectCmd> tiles;
        // The size is asked of the browser and not written down, so the helper follows the
        // thumbnail setting.
        const float side = browser->ThumbnailSize();
        for (const ui::DrawCommand& c : gui.drawList.commands) {
            // Square corners come out as a plain fill.
            FillRoundedRectCmd r;
            if (c.Kind() == DrawCommandKind::FillRoundedRect) r = c.As<FillRoundedRectCmd>();
            else if (c.Kind() == DrawCommandKind::FillRect) r = {c.As<ui::FillRectCmd>().rect, c.As<ui::FillRectCmd>().color};
            else continue;
            // Size alone decides, so another square of the same side would be taken too. The tests
            // allow for that by asking for at least as many tiles as files and by matching names.
            if (std::abs(r.rect.w - side) < 0.01f && std::abs(r.rect.h - side) < 0.01f) tiles.push_back(r);
        }
        return tiles;
    }
    // The texts drawn under a tile, top to bottom.
    std::vector<std::string> TextsUnder(const ui::Rect& tile) const {
        // A text belongs to the tile if it starts within its width, with half a pixel to spare on
        // the left, and less than 150 pixels below it. That may reach the names of the next row,
        // so callers compare the start of the joined lines.
        std::vector<std::string> lines;
        for (const TextCmd* t : Texts()) {
            const bool column = t->position.x >= tile.x - 0.5f && t->position.x < tile.x + tile.w;
            const bool below = t->position.y >= tile.y + tile.h && t->position.y < tile.y + tile.h + 150.0f;
            if (column && below) lines.push_back(t->text);
        }
        return lines;
    }
    // A text of the Folders pane (the toolbar's crumbs and the listing name folders too).
    const TextCmd* TreeText(const std::string& text) const {
        for (const TextCmd* t : Texts())
            if (ui::test::ShowsLabel(t->text, text) && t->position.x < browser->FolderPaneWidth() && t->position.y > 450.0f) return t;
        return nullptr;
    }
    // A pack folder's node: "<name>  (pack: <title>)" whole, or where the pane is too narrow, the
    // name, "..." and the label's end.
    const TextCmd* PackNodeText(const std::string& name, const std::string& title) const {
        const std::string whole = name + "  (pack: " + title + ")";
        if (const TextCmd* t = TreeText(whole)) return t;
        for (const TextCmd* t : Texts()) {
            const std::string& s = t->text;
            if (s.rfind(name + "...", 0) != 0 || t->position.x >= browser->FolderPaneWidth()) continue;
            // For "Forest...est Kit)" this leaves "est Kit)", which must be how the whole label
            // ends. An empty rest is turned down, because every string ends with it.
            const std::string end = s.substr(name.size() + 3);
            if (!end.empty() && whole.ends_with(end)) return t;
        }
        return nullptr;
    }
    // The tree arrow left of a node's text: its two strokes, or none for a leaf.
    std::vector<LineCmd> ArrowOf(const TextCmd& label) const {
        // An arrow is known by its stroke width of 1.5, by starting 3 to 13 pixels left of the
        // text, and by lying within one text height of the text's middle. Strokes come back in
        // drawing order.
        std::vector<LineCmd> strokes;
        for (const ui::DrawCommand& c : gui.drawList.commands) {
            if (c.Kind() != DrawCommandKind::Line) continue;
            const LineCmd& l = c.As<LineCmd>();
            const bool left = l.from.x >= label.position.x - 13.0f && l.from.x <= label.position.x - 3.0f;
            const bool level = std::abs(l.from.y - (label.position.y + label.size * 0.5f)) < label.size;
            if (l.thickness == 1.5f && left && level) strokes.push_back(l);
        }
        return strokes;
    }
    test::InTemporaryFolder cwd{"browser_drawing"};
    // Belongs to the app's registry; the fixture merely borrows it.
    ContentBrowser* browser = nullptr;
};

TEST_F(BrowserDrawing, GridTilesTakeTheirTypesColourAndWrapLongNamesUnderThem) {
    const std::string longName = "a_rather_long_sound_file_name_for_the_grid.wav";
    Write("Assets/Rock.obj", "o rock\n");
    Write("Assets/door.lua", "return {}\n");
    Write("Assets/notes.txt", "n");
    Write("Assets/" + longName, "RIFF");
    fs::create_directories("Assets/Props");
    // The reply gives the size of 80 that Tiles then looks for.
    EXPECT_EQ(frames::Console("editor.content view grid"), "view grid (thumbnail size 80)");
    Step();
    Step();
    struct Case {
        std::string name;
        ui::Color colour;
    } cases[] = {
        {"Props", {0.3f, 0.5f, 0.9f, 1.0f}},  {"Rock.obj", {0.2f, 0.7f, 0.6f, 1.0f}},
        {"door.lua", {0.6f, 0.3f, 0.8f, 1.0f}}, {"notes.txt", {0.5f, 0.5f, 0.5f, 1.0f}},
        {longName, {0.9f, 0.5f, 0.2f, 1.0f}},
    };
    const std::vector<FillRoundedRectCmd> tiles = Tiles();
    // Other squares of this size may be drawn, so more is fine and fewer is not.
    ASSERT_GE(tiles.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FillRoundedRectCmd* tile = nullptr;
        for (const FillRoundedRectCmd& t : tiles) {
            std::string joined;
            for (const std::string& line : TextsUnder(t.rect)) joined += line;
            // The name may be spread over several lines, so they are joined first. Matching the
            // start ignores any text further down in the same column.
            if (joined.rfind(c.name, 0) == 0) tile = &t;
        }
        ASSERT_NE(tile, nullptr) << "a tile with the name under it";
        EXPECT_TRUE(SameColour(tile->color, c.colour));
    }
    // The long name is broken into lines no wider than the tile; together they spell it.
    for (const FillRoundedRectCmd& t : tiles) {
        const std::vector<std::string> lines = TextsUnder(t.rect);
        if (lines.empty() || lines.front().rfind("a_rather", 0) != 0) continue;
        // The name is far wider than a tile of 80 pixels, so it has to wrap more than once.
        ASSERT_GE(lines.size(), 3u);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(gui.CalcTextSize(line).x, t.rect.w + 0.01f) << line;
            joined += line;
        }
        // The lines are joined with nothing between them: a break may neither drop a character nor
        // add a hyphen.
        EXPECT_EQ(joined.substr(0, longName.size()), longName);
    }
    // A click on a tile selects its file; a double click on a folder's goes in.
    const FillRoundedRectCmd* props = nullptr;
    // Props is the one folder here, so its colour is enough to find its tile. The tiles are
    // copies, so the pointer outlives the frames the clicks run.
    for (const FillRoundedRectCmd& t : tiles)
        if (SameColour(t.color, {0.3f, 0.5f, 0.9f, 1.0f})) props = &t;
    ASSERT_NE(props, nullptr);
    const glm::vec2 centre(props->rect.x + props->rect.w * 0.5f, props->rect.y + props->rect.h * 0.5f);
    // The first click selects and does not enter; the second, at the same point, makes it a double
    // click. The table view differs: there one click opens a folder.
    ClickAt(centre);
    EXPECT_EQ(browser->SelectedPath(), "Assets/Props");
    ClickAt(centre);
    Step();
    EXPECT_EQ(browser->CurrentFolder(), "Assets/Props/") << "two clicks within 0.3 s open the folder";
}

// The gap shows in the numbers: 430 / 100 would be 4 columns without it and is 3, and 1000 / 40
// would be 25 and is 20. A width that is too small, zero or negative still gives 1, so the count
// can be divided by.
TEST(ContentBrowserGrid, ColumnsAreTheWidthOverTheTileAndItsGapAtLeastOne) {
    struct Case {
        float width, tile;
        int columns;
    } cases[] = {{430.0f, 100.0f, 3}, {50.0f, 100.0f, 1}, {0.0f, 40.0f, 1}, {1000.0f, 40.0f, 20}, {-5.0f, 80.0f, 1}};
    for (const Case& c : cases) EXPECT_EQ(ContentBrowser::GridColumns(c.width, c.tile), c.columns) << c.width << " / " << c.tile;
}

TEST_F(BrowserDrawing, TreeNodesWithChildrenHaveArrowsThatFoldAndPackFoldersCarryTheirPacksName) {
    // Gives Models a child, so it has something to fold, while Props has no subfolder and stays a
    // leaf.
    Write("Assets/Models/Props/crate.obj", "o crate\n");
    Write("Assets/Packs/Forest/pack.json", Manifest("forest", "Forest Kit"));
    Step();
    Step();
    const TextCmd* models = TreeText("Models");
    const TextCmd* props = TreeText("Props");
    ASSERT_NE(models, nullptr);
    ASSERT_NE(props, nullptr) << "a folder with children starts open";
    // Copies of the strokes, taken before the click below redraws the tree.
    const std::vector<LineCmd> open = ArrowOf(*models);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_GT(open[0].to.y, open[0].from.y) << "an open node's arrow points down";
    EXPECT_TRUE(ArrowOf(*props).empty()) << "a leaf shows no arrow";
    EXPECT_NE(PackNodeText("Forest", "Forest Kit"), nullptr);

    ASSERT_TRUE(ClickFirstText("Models"));
    Step();
    EXPECT_EQ(browser->CurrentFolder(), "Assets/Models/") << "a click on the node shows its folder";
    EXPECT_EQ(TreeText("Props"), nullptr) << "and folds it";
    // Looked up again, as the earlier text belongs to a frame that is gone.
    models = TreeText("Models");
    ASSERT_NE(models, nullptr);
    const std::vector<LineCmd> folded = ArrowOf(*models);
    ASSERT_EQ(folded.size(), 2u);
    EXPECT_GT(folded[0].to.x, folded[0].from.x + 3.0f) << "a folded node's arrow points right";
}

// Needs no editor: a browser object alone, working in the temporary folder, is enough to find
// packs.
class PackClimb : public ::testing::Test {
protected:
    // The pack folder the browser finds over `folder`, or "" for none.
    std::string PackOver(const std::string& folder) {
        // A new browser for each folder, so no pack from an earlier case can carry over. The
        // second Refresh follows the move, so that PackInfo is read for the new folder.
        ContentBrowser browser;
        browser.Refresh();
        // Differs from "", so a mistyped or missing folder fails even in the cases that expect no
        // pack.
        if (!browser.NavigateTo(folder)) return "(not navigable)";
        browser.Refresh();
        return browser.PackInfo().empty() ? std::string() : browser.PackInfo().front().folder;
    }
    test::InTemporaryFolder cwd{"pack_climb"};
};

TEST_F(PackClimb, TheNearestPackFolderWithAManifestWithinSixteenLevelsIsThePack) {
    Write("Assets/Packs/ForestKit/pack.json", Manifest("forest", "Forest Kit"));
    fs::create_directories("Assets/Packs/ForestKit/Textures");
    std::string deep = "Assets/Packs/ForestKit/";
    // From the 15th "d" the climb looks at 15 such folders and then at ForestKit, the 16th. The
    // folder "e" made below sits one deeper, which puts ForestKit 17th and out of reach.
    for (int i = 0; i < 15; ++i) deep += "d/";
    fs::create_directories(deep + "e");
    // Writing a file below it turns "pack.json" into a folder: the name exists, yet it is no
    // manifest.
    Write("Assets/Packs/Folder/pack.json/inner.txt", "a folder named pack.json");
    Write("Assets/packs/Lower/pack.json", Manifest("lower", "Lower"));
    // A pack inside another one, both with a manifest, so that the climb has two to choose from.
    Write("Assets/Packs/Kit/Packs/Inner/pack.json", Manifest("inner", "Inner"));
    Write("Assets/Packs/Kit/pack.json", Manifest("kit", "Kit"));
    struct Case {
        std::string folder, pack;
    } cases[] = {
        {"Assets/Packs/ForestKit/Textures/", "Assets/Packs/ForestKit/"},
        {"Assets/Packs/ForestKit/", "Assets/Packs/ForestKit/"},
        {deep, "Assets/Packs/ForestKit/"},  // 15 levels below: the 16th folder looked at
        {deep + "e/", ""},                  // one more: beyond the climb
        {"Assets/Packs/Folder/", ""},       // "pack.json" is not a file
        {"Assets/packs/Lower/", ""},        // "Packs" is compared exactly
        {"Assets/Packs/Kit/Packs/Inner/", "Assets/Packs/Kit/Packs/Inner/"},  // the nearest wins
        {"Assets/", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PackOver(c.folder), c.pack) << c.folder;
}

TEST_F(PackClimb, ThePacksSummaryComesFromItsManifestEvenAFaultyOne) {
    Write("Assets/Packs/Rocks/pack.json", Manifest("rocks", "Rock Pack"));
    // The title is a number where a text belongs and there is no id. The summary then takes the
    // folder's name, "Odd", as the title.
    Write("Assets/Packs/Odd/pack.json", R"({"title": 5, "version": "1.0.0"})");
    ContentBrowser browser;
    browser.Refresh();
    ASSERT_TRUE(browser.NavigateTo("Assets/Packs/Rocks/"));
    browser.Refresh();
    ASSERT_EQ(browser.PackInfo().size(), 1u);
    const ContentPackInfo& rocks = browser.PackInfo().front();
    EXPECT_EQ(rocks.id, "rocks");
    EXPECT_EQ(rocks.title, "Rock Pack");
    EXPECT_EQ(rocks.version, "2.0.0");
    EXPECT_EQ(rocks.licence, "cc0-1.0");
    // Filled from the manifest's category, "nature"; the author below comes from the entry in its
    // credits.
    EXPECT_EQ(rocks.launcherIds, "nature");
    EXPECT_EQ(rocks.author, "Ann Vale");
    ASSERT_TRUE(browser.NavigateTo("Assets/Packs/Odd/"));
    browser.Refresh();
    ASSERT_EQ(browser.PackInfo().size(), 1u) << "a manifest with problems still names its pack";
    EXPECT_EQ(browser.PackInfo().front().title, "Odd");
    // Assets lies above the packs, so the entry for Odd has to go away and not linger.
    ASSERT_TRUE(browser.NavigateTo("Assets/"));
    browser.Refresh();
    EXPECT_TRUE(browser.PackInfo().empty()) << "the banner follows the current folder";
}

}  // namespace
}  // namespace zorv::editor
