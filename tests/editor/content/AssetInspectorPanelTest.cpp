// The Asset Inspector's cache of the files under "Assets" and its Size Map
// and Audit tabs: what the walk lists and skips, the filter, the sort headers,
// the total (without sizes that could not be read, shown "?") and the byte
// sizes as the tab prints them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/content/AssetInspectorPanel.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/panels/ByteSize.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/content/UnreadableSizeFile.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Formats through a stack buffer and returns a copy, so the cases can compare whole strings with
// the byte count beside them. FormatByteSize cuts its text to the buffer, so the buffer has to
// stay longer than the longest text expected here.
std::string Bytes(uint64_t n) {
    char text[160];
    FormatByteSize(n, text, sizeof(text));
    return text;
}

TEST(AssetInspectorByteSize, OneDecimalInUnitsOf1024UpToGigabytes) {
    struct Case {
        uint64_t bytes;
        const char* shown;
    };
    // The cases stand at the unit borders: 1023 is still bytes and 1024 is the first KB, while
    // 1536 / 1024 gives 1.5. Gigabytes are the last unit, so 5 << 40 bytes become 5 * 1024 =
    // 5120.0 GB. The ull suffix is needed because these shifts do not fit a 32-bit int.
    const Case cases[] = {{0, "0.0 B"},           {1023, "1023.0 B"},          {1024, "1.0 KB"},
                          {1536, "1.5 KB"},       {1048576, "1.0 MB"},         {(5ull << 30), "5.0 GB"},
                          {(5ull << 40), "5120.0 GB"}};
    for (const Case& c : cases) EXPECT_EQ(Bytes(c.bytes), c.shown) << c.bytes;
    // Five bytes hold four characters and the terminator, so "1.5 KB" ends after the blank.
    char small[5];
    FormatByteSize(1536, small, sizeof(small));
    EXPECT_STREQ(small, "1.5 ") << "cut to the buffer, terminated";
}

// Draws the panel's tabs without the rest of the editor and reads the result back from the drawn
// texts. The tests write files with Put, walk them with RebuildCache, draw, and then compare Rows
// and TotalShown.
class AssetInspectorFrames : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 1000.0f;
        height = 900.0f;
    }
    // The parent folders are made first because opening a file for writing does not create them.
    // Only the length of the content matters to the tests, which compare it with the size column.
    static void Put(const std::string& path, std::size_t bytes) {
        fs::create_directories(fs::path(path).parent_path());
        test::WriteTextFile(path, std::string(bytes, 'x'));
    }
    void DrawSizeMap() {
        Frame([&] {
            gui.Begin("Asset Inspector", {0.0f, 0.0f, width, height}, 1 | 2);
            panel.DrawSizeMap(gui);
            gui.End();
        });
    }
    // The rows as drawn: each path with the two texts after it.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        const std::vector<const ui::TextCmd*> texts = Texts();
        // The bound is written as i + 2 < size() because size() - 2 would wrap around to a huge
        // number when fewer than two texts were drawn.
        for (std::size_t i = 0; i + 2 < texts.size(); ++i) {
            if (texts[i]->text.rfind("Assets/", 0) != 0) continue;
            // This relies on the panel drawing path, extension and size one after the other, as in
            // "Assets/notes", "-", "1.0 B". A text put between them would shift what the tests
            // compare.
            rows.push_back(texts[i]->text + " " + texts[i + 1]->text + " " + texts[i + 2]->text);
            // Together with the loop's own ++i this moves on by three texts, to the one after the
            // size.
            i += 2;
        }
        return rows;
    }
    // The value is taken as the text drawn directly after "Total:". The fallback is no possible
    // size text, so a missing total fails the comparison instead of reading past the end.
    std::string TotalShown() const {
        const std::vector<const ui::TextCmd*> texts = Texts();
        for (std::size_t i = 0; i + 1 < texts.size(); ++i)
            if (texts[i]->text == "Total:") return texts[i + 1]->text;
        return "(no total)";
    }
    void ClickHeader(const std::string& label) {
        const ui::TextCmd* header = FindText(label);
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line. It does keep the null header from being dereferenced below.
        ASSERT_NE(header, nullptr) << label;
        ClickOn(*header, [&] { DrawSizeMap(); });
        DrawSizeMap();  // the click lands after the list and its header were drawn
    }

    // Members are constructed in this order and destroyed in reverse, so the temporary folder is
    // there before the log and the panel and outlives both.
    test::InTemporaryFolder cwd{"asset_inspector"};
    test::CapturedLog log;
    AssetInspectorPanel panel;
};

TEST_F(AssetInspectorFrames, TheWalkListsRegularFilesOnlyWithLowerCaseExtensions) {
    // With no "Assets" folder the walk still counts as done: cached is set and the list is empty.
    panel.RebuildCache();
    EXPECT_TRUE(panel.cached);
    EXPECT_TRUE(panel.entries.empty());
    EXPECT_FALSE(log.Has("Asset Inspector: cached")) << "no Assets folder, no line";

    // The path keeps the case it has on disk while the extension is stored in lower case. README
    // has no dot, so its extension is the empty string.
    Put("Assets/Textures/Wall.PNG", 10);
    Put("Assets/README", 3);
    Put("Outside/linked/hidden.png", 4);
    fs::create_directories("Assets/Empty");
    // The link targets are built from cwd.Folder() because a relative target would be resolved
    // from "Assets", where the links lie, and not from the working folder.
    fs::create_directory_symlink(cwd.Folder() / "Outside/linked", "Assets/Link");
    fs::create_symlink(cwd.Folder() / "Outside/linked/hidden.png", "Assets/alias.png");
    panel.RebuildCache();
    std::vector<std::string> listed;
    for (const AssetInspectorEntry& e : panel.entries)
        listed.push_back(e.path + "|" + e.extension + "|" + std::to_string(e.size));
    // A directory walk has no guaranteed order, so the list is sorted before it is compared.
    // Capitals sort before small letters in byte order, which puts "README" and "Textures" ahead
    // of "alias.png".
    std::sort(listed.begin(), listed.end());
    // A link to a file is a regular file to the walk; the linked folder is not entered.
    EXPECT_EQ(listed, (std::vector<std::string>{"Assets/README||3", "Assets/Textures/Wall.PNG|.png|10",
                                                "Assets/alias.png|.png|4"}));
    EXPECT_TRUE(log.Has("Asset Inspector: cached 3 entries")) << log.Dump();
}

TEST_F(AssetInspectorFrames, FilterSortAndTotalAsDrawn) {
    Put("Assets/Textures/a.png", 3000);
    Put("Assets/Models/car.obj", 2048);
    Put("Assets/Models/texmap.bin", 100);
    Put("Assets/notes", 1);
    panel.RebuildCache();
    DrawSizeMap();
    // The sum is 3000 + 2048 + 100 + 1 = 5149 bytes, and 5149 / 1024 = 5.03. The total comes from
    // the exact sizes, not from the rounded texts in the rows.
    EXPECT_EQ(TotalShown(), "5.0 KB");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Assets/Textures/a.png .png 2.9 KB", "Assets/Models/car.obj .obj 2.0 KB",
                                                "Assets/Models/texmap.bin .bin 100.0 B", "Assets/notes - 1.0 B"}));
    // Size is the sort column from the start, largest first. The "v" marks descending order, and a
    // header without a mark is not the one sorted by.
    EXPECT_NE(FindText("Size v"), nullptr);
    EXPECT_NE(FindText("Path"), nullptr);

    struct Case {
        const char* click;  // header label as drawn before the click
        const char* shownAfter;
        std::vector<std::string> firstAndLast;
    };
    // The cases share one panel and depend on their order, as each click starts from the sorting
    // the last one left. A click on the current column turns the direction round; a click on
    // another column starts it descending. For "Ext v" that gives .png, .obj, .bin and last the
    // file without an extension.
    const Case cases[] = {
        {"Size v", "Size ^", {"Assets/notes", "Assets/Textures/a.png"}},
        {"Path", "Path v", {"Assets/notes", "Assets/Models/car.obj"}},
        {"Path v", "Path ^", {"Assets/Models/car.obj", "Assets/notes"}},
        {"Ext", "Ext v", {"Assets/Textures/a.png", "Assets/notes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        ClickHeader(c.click);
        EXPECT_NE(FindText(c.shownAfter), nullptr);
        const std::vector<std::string> rows = Rows();
        // Checked with ASSERT because front() and back() below need a row to exist.
        ASSERT_EQ(rows.size(), 4u);
        // Cutting at the first blank leaves the path, which works because no path in this test
        // contains one.
        EXPECT_EQ(rows.front().substr(0, rows.front().find(' ')), c.firstAndLast[0]);
        EXPECT_EQ(rows.back().substr(0, rows.back().find(' ')), c.firstAndLast[1]);
    }

    // Case is ignored on both sides, and only the rows shown count.
    std::snprintf(panel.filter, sizeof(panel.filter), "%s", "TEX");
    // No RebuildCache is needed after a change to the filter: it is applied to the cached entries
    // when the tab is drawn.
    DrawSizeMap();
    // The filter looks at the whole path and not just the file name: a.png is found through its
    // folder "Textures", texmap.bin through its own name. Their 3000 + 100 = 3100 bytes make the
    // 3.0 KB below.
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(TotalShown(), "3.0 KB");
    std::snprintf(panel.filter, sizeof(panel.filter), "%s", "nothing");
    DrawSizeMap();
    EXPECT_TRUE(Rows().empty());
    // With no row left the total is still drawn, as zero.
    EXPECT_EQ(TotalShown(), "0.0 B");
}

TEST_F(AssetInspectorFrames, ASizeThatCannotBeReadShowsAQuestionMarkAndStaysOutOfTheTotal) {
    Put("Assets/a.bin", 2048);
    const test::UnreadableSizeFile deep(cwd.Folder(), "Assets", ".bin");
    // The rest of the test means nothing without the special file, so it stops here if the file
    // could not be made.
    ASSERT_TRUE(deep.Made());
    panel.RebuildCache();
    // A file whose size cannot be read is still listed; only its size is unknown.
    ASSERT_EQ(panel.entries.size(), 2u);
    DrawSizeMap();
    EXPECT_EQ(TotalShown(), "2.0 KB") << "an unknown size is not all bits of a size";
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], deep.RelativePath() + " .bin ?") << "the largest by value, but shown as unknown";
    EXPECT_EQ(rows[1], "Assets/a.bin .bin 2.0 KB");
}

TEST_F(AssetInspectorFrames, RescanSeesNewFilesAndTheAuditCountsByExtension) {
    Put("Assets/a.png", 10);
    panel.RebuildCache();
    // Both files are written after the walk, so the next draw must still show the single cached
    // row.
    Put("Assets/b.PNG", 20);
    Put("Assets/c", 5);
    DrawSizeMap();
    EXPECT_EQ(Rows().size(), 1u) << "the cache is not walked again by itself";
    // In contrast to ClickHeader no extra frame is drawn here: the rescanned rows are already in
    // the last frame that ClickOn drew.
    ClickOn(*FindText("Rescan"), [&] { DrawSizeMap(); });
    EXPECT_EQ(Rows().size(), 3u);

    Frame([&] {
        gui.Begin("Asset Inspector", {0.0f, 0.0f, width, height}, 1 | 2);
        panel.DrawAudit(gui);
        gui.End();
    });
    std::vector<std::string> lines;
    for (const ui::TextCmd* t : Texts()) lines.push_back(t->text);
    // A row of the audit is one text with padded columns, the first 16 characters wide, so the
    // blanks are part of the comparison. a.png and b.PNG fall into one group because the stored
    // extension is in lower case, giving 10 + 20 = 30 bytes.
    EXPECT_NE(std::find(lines.begin(), lines.end(), ".png            2 files   30.0 B"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "(none)          1 files   5.0 B"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Total files: 3"), lines.end());
}


// The References tab over the process-wide graph: boxes per column, the edge
// colours by direction, refocusing by a click, panning and "Clear Graph".
class AssetInspectorReferences : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 1200.0f;
        height = 700.0f;
        // The graph is shared by the whole process. Assets left by another test would change the
        // counts and which asset comes first, so it is emptied both before and after each test.
        AssetReferenceGraph::Instance().Clear();
    }
    void TearDown() override { AssetReferenceGraph::Instance().Clear(); }
    void Draw() {
        Frame([&] {
            gui.Begin("Asset Inspector", {0.0f, 0.0f, width, height}, 1 | 2);
            panel.DrawReferences(gui);
            gui.End();
        });
    }
    // The edges: lines in one of the two edge colours.
    std::vector<const ui::LineCmd*> Edges() const {
        std::vector<const ui::LineCmd*> out;
        for (auto& c : gui.drawList.commands) {
            if (c.Kind() != ui::DrawCommandKind::Line) continue;
            const ui::LineCmd& line = c.As<ui::LineCmd>();
            // Both edge colours share green 0.7, alpha 0.9 and thickness 1.5, which tells them
            // from other lines. Red is left out of the filter on purpose, since it is what
            // separates incoming (0.95) from outgoing (0.6). The pointers lead into the draw list,
            // so the tests call Edges again after each Draw.
            if (line.thickness == 1.5f && line.color.a == 0.9f && line.color.g == 0.7f) out.push_back(&line);
        }
        return out;
    }
    AssetInspectorPanel panel;
};

TEST_F(AssetInspectorReferences, InstanceAndParentStandOnEitherSideOfTheFocus) {
    // One call yields two assets in the graph, since the referenced material is counted although
    // it has no references of its own.
    AssetReferenceGraph::Instance().SetReferences("Assets/rock.matinst", {"Assets/Stone.zorvmat"});
    Draw();
    // 'S' comes before 'r' in byte order, so the material is the first focus and the instance that
    // refers to it is drawn on its left.
    EXPECT_EQ(panel.referencesFocus, "Assets/Stone.zorvmat") << "the first asset in byte order";
    ASSERT_NE(FindText("2 assets in graph"), nullptr);
    const ui::TextCmd* instance = FindText("rock.matinst");
    const ui::TextCmd* material = FindText("Stone.zorvmat");
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->position.x - instance->position.x, 280.0f) << "the instance one column left";
    std::vector<const ui::LineCmd*> lines = Edges();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->color.r, 0.95f) << "an incoming edge is orange";

    // A click on the instance's box makes it the focus: the parent moves to the right.
    ClickOn(*instance, [&] { Draw(); });
    EXPECT_EQ(panel.referencesFocus, "Assets/rock.matinst");
    // The texts belong to the frame they were drawn in, so both are looked up again after the
    // click.
    instance = FindText("rock.matinst");
    material = FindText("Stone.zorvmat");
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(material, nullptr);
    // The distance is the same 280 as before, but the columns have changed: instance and material
    // stood at -1 and 0, and now stand at 0 and 1.
    EXPECT_FLOAT_EQ(material->position.x - instance->position.x, 280.0f);
    lines = Edges();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->color.r, 0.6f) << "an outgoing edge is blue";
    // The label starts 8 px inside its box and the box is 240 px wide, so the edge leaves from the
    // right side of the focus's box.
    EXPECT_FLOAT_EQ(lines[0]->from.x, instance->position.x - 8.0f + 240.0f);

    // A middle-button drag moves the drawing; the release ends it.
    const float before = instance->position.x;
    MoveMouse(600.0f, 400.0f);
    // Down is the held state and pressed marks the frame in which it began. The press gets a frame
    // of its own without movement, and only the next frame drags by 30 px.
    next.mouseDown[2] = next.mousePressed[2] = 1;
    Draw();
    next.mouseDeltaX = 30.0f;
    next.mouseDeltaY = 0.0f;
    Draw();
    next.mouseDeltaX = 0.0f;
    next.mouseDown[2] = 0;
    next.mouseReleased[2] = 1;
    Draw();
    // The button is up by now, so these 50 px must not be added: the pan stays at 30.
    next.mouseDeltaX = 50.0f;
    Draw();
    EXPECT_FALSE(panel.referencesPanning);
    EXPECT_FLOAT_EQ(panel.referencesPan[0], 30.0f);
    ASSERT_NE(FindText("rock.matinst"), nullptr);
    EXPECT_FLOAT_EQ(FindText("rock.matinst")->position.x, before + 30.0f);
    // The movement is set back to zero so the clicks that follow do not carry it along.
    next.mouseDeltaX = 0.0f;

    // The 100 px button may shorten its label with the test font.
    ASSERT_TRUE(ClickFirstMatching([](const ui::TextCmd& t) { return t.text.rfind("Clear Gra", 0) == 0; }, [&] { Draw(); }));
    // Clearing empties the shared graph as well as the panel's focus; the message for an empty
    // graph is looked for in a newly drawn frame.
    EXPECT_TRUE(AssetReferenceGraph::Instance().GetAllAssets().empty());
    EXPECT_TRUE(panel.referencesFocus.empty());
    Draw();
    EXPECT_NE(FindText("Reference graph is empty."), nullptr);
}

TEST_F(AssetInspectorReferences, AGoneFocusFallsBackToTheFirstAssetAndTheConsoleReportsTheColumns) {
    // The three calls build the chain a.matinst -> b.matinst -> m.zorvmat -> t.png, so the graph
    // has four assets.
    AssetReferenceGraph::Instance().SetReferences("Assets/b.matinst", {"Assets/m.zorvmat"});
    AssetReferenceGraph::Instance().SetReferences("Assets/m.zorvmat", {"Assets/t.png"});
    AssetReferenceGraph::Instance().SetReferences("Assets/a.matinst", {"Assets/b.matinst"});
    EXPECT_EQ(panel.ConsoleCommands().at(0).name, "editor.inspector");
    auto run = [&](std::vector<std::string> args) { return panel.RunCommand(args); };
    struct Case {
        std::vector<std::string> args;
        std::string reply;
    };
    // Negative columns hold assets that refer to the focus, positive ones those it refers to, and
    // the listing reaches two columns to a side. From a.matinst, t.png would be column 3 and is
    // left out; from m.zorvmat it is column 1. A path that is not in the graph falls back to the
    // first asset without an error. The cases run in order on one panel, so "clear" must come just
    // before the last one.
    const Case cases[] = {
        {{"references"}, "4 assets in graph; focus Assets/a.matinst | 0: Assets/a.matinst | 1: Assets/b.matinst | 2: Assets/m.zorvmat"},
        {{"references", "focus", "Assets/m.zorvmat"},
         "4 assets in graph; focus Assets/m.zorvmat | -2: Assets/a.matinst | -1: Assets/b.matinst | 0: Assets/m.zorvmat | 1: "
         "Assets/t.png"},
        {{"references", "focus", "Assets/not", "there"},
         "4 assets in graph; focus Assets/a.matinst | 0: Assets/a.matinst | 1: Assets/b.matinst | 2: Assets/m.zorvmat"},
        {{"references", "sideways"}, "usage: editor.inspector references [focus <path>] | clear"},
        {{"tab", "References"}, "showing References"},
        {{"references", "clear"}, "graph cleared"},
        {{"references"}, "Reference graph is empty."},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.args), c.reply) << c.args.back();
}

}  // namespace
}  // namespace zorv::editor
