// The content browser's folder tree, root and pack bar, and the collections
// file: each on folders made in a scratch folder that is the current one.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "asset/AssetRegistry.h"
#include "editor/panels/content/BrowserReferenceSearch.h"
#include "editor/panels/content/CollectionsPanel.h"
#include "editor/panels/content/ContentBrowser.h"
#include "project/ProjectManager.h"
#include "editor/shell/asseteditors/UniqueAssetPath.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"
#include "tests/core/ReadOnlyFolder.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/ProjectScratchFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first, because an ofstream does not create them and would fail without
// a word. Binary mode keeps the bytes as given, which the byte-for-byte comparisons further down
// rely on. The stream is a temporary, so the file is flushed and closed before Write returns, and
// an existing file is replaced.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The title and author go into the JSON unescaped, so a quote or backslash in either would make
// the manifest invalid. An empty author gives an empty credits list, not a credit with an empty
// name.
std::string PackJson(const std::string& title, const std::string& author = "Ann Vale") {
    return R"({"format": 1, "id": "rock-pack", "title": ")" + title +
           R"(", "version": "1.2.0", "kind": "props", "license": "cc0-1.0", "credits": [)" +
           (author.empty() ? std::string() : R"({"files": "Meshes/*", "author": ")" + author + R"(", "license": "cc0-1.0"})") +
           "]}";
}

// Looks one level down only and compares names exactly. The result points into the children of the
// node passed in, so the caller has to keep that tree in a variable for as long as it uses the
// pointer. Null means no direct child has the name.
const ContentBrowserFolderNode* Child(const ContentBrowserFolderNode& node, const std::string& name) {
    for (const ContentBrowserFolderNode& child : node.children)
        if (child.name == name) return &child;
    return nullptr;
}

// Each test gets a fresh fixture and with it a fresh browser. The browser member is constructed
// before SetUp runs, that is before the scratch folder becomes the current one, while the test
// bodies run inside the scratch folder and can use relative paths such as Assets/.
class BrowserFolders : public ::testing::Test {
protected:
    // Entering the scratch folder has to come first: XDG_DATA_HOME is built from the current path,
    // and in the other order deleted items would land in a folder outside the scratch folder.
    void SetUp() override {
        scratch.Enter("zorv_browser_");
        // Deleted items go to the Recycle Bin: one inside the scratch folder.
        if (const char* data = std::getenv("XDG_DATA_HOME")) previousDataHome = data;
        ::setenv("XDG_DATA_HOME", (fs::current_path() / "data").c_str(), 1);
    }
    // The environment belongs to the whole process, so the earlier value is put back for the tests
    // that follow. A variable that was not set before is unset again, which is not the same as
    // setting it to an empty string.
    void TearDown() override {
        if (previousDataHome) ::setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        scratch.Leave();
    }
    // ScanFolderTree fills in the children of a node whose name and path the caller has set. The
    // paths passed here end in a slash, so filename() is empty and the root node has no name; the
    // tests therefore look at the children and not at the root's name.
    ContentBrowserFolderNode Scan(const std::string& path) {
        ContentBrowserFolderNode node;
        node.name = fs::path(path).filename().string();
        node.path = path;
        browser.ScanFolderTree(node);
        return node;
    }
    test::ProjectScratchFolder scratch;
    // Empty when the variable was not set at all, as opposed to set to an empty text.
    std::optional<std::string> previousDataHome;
    ContentBrowser browser;
};

TEST_F(BrowserFolders, ChildrenAreSortedByteWiseWithPathsBelowTheirParent) {
    // The inner folder makes create_directories build two levels in one call. The names are made
    // out of order and differ in case: by bytes 'A' (65) comes before 'a' (97) and 'b' (98),
    // whereas an order that ignores case could not tell the first two apart.
    for (const char* name : {"b", "A", "a"}) fs::create_directories(fs::path("Assets") / name / "inner");
    Write("Assets/file.txt", "not a folder");
    const ContentBrowserFolderNode tree = Scan("Assets/");
    ASSERT_EQ(tree.children.size(), 3u);
    EXPECT_EQ(tree.children[0].name, "A");
    EXPECT_EQ(tree.children[1].name, "a");
    EXPECT_EQ(tree.children[2].name, "b");
    EXPECT_EQ(tree.children[1].path, "Assets/a/");
    ASSERT_EQ(tree.children[1].children.size(), 1u);
    EXPECT_EQ(tree.children[1].children[0].path, "Assets/a/inner/");
    // A folder that does not exist gives a node without children, not an exception.
    EXPECT_TRUE(Scan("Missing/").children.empty());
}

TEST_F(BrowserFolders, FoldersInsideAPacksFolderAreLabelledByTheirManifest) {
    struct Case {
        const char* parent;
        const char* manifest;  // null: no pack.json
        const char* label;
    };
    // The table keeps c_str() pointers into these two strings, so they have to be named variables
    // that outlive it.
    const std::string titled = PackJson("Rock Pack");
    const std::string untitled = PackJson("");
    const Case cases[] = {
        {"Packs", titled.c_str(), "Rock Pack"},
        {"Packs", untitled.c_str(), "Rocks"},
        {"Packs", "{ not json", "Rocks"},
        {"Packs", nullptr, ""},
        {"packs", titled.c_str(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parent) + " / " + (c.manifest ? c.manifest : "no manifest"));
        // Starts each case from nothing, so that a manifest written for the case before cannot
        // supply the label.
        fs::remove_all("Assets");
        fs::create_directories(fs::path("Assets") / c.parent / "Rocks");
        if (c.manifest) Write(fs::path("Assets") / c.parent / "Rocks" / "pack.json", c.manifest);
        const ContentBrowserFolderNode tree = Scan("Assets/");
        const ContentBrowserFolderNode* packs = Child(tree, c.parent);
        ASSERT_NE(packs, nullptr);
        const ContentBrowserFolderNode* rocks = Child(*packs, "Rocks");
        ASSERT_NE(rocks, nullptr);
        EXPECT_EQ(rocks->packTitle, c.label);
        // The label belongs to the pack's folder; the Packs folder around it stays without one.
        EXPECT_EQ(packs->packTitle, "");
    }
}

TEST_F(BrowserFolders, LinkedFoldersAreNotFollowedAndDeepTreesAreCut) {
    fs::create_directories("Assets/Meshes/Rocks");
    // A loop back to the root, and a link out of the project.
    fs::create_directory_symlink(fs::absolute("Assets"), "Assets/Meshes/Rocks/loop");
    // Following this link would walk the whole file system of the machine.
    fs::create_directory_symlink("/", "Assets/outside");
    test::CapturedLog log;
    const ContentBrowserFolderNode tree = Scan("Assets/");
    // Meshes is the one child: the link named outside is left out altogether, not shown as an
    // empty folder.
    ASSERT_EQ(tree.children.size(), 1u);
    const ContentBrowserFolderNode* rocks = Child(tree.children[0], "Rocks");
    ASSERT_NE(rocks, nullptr);
    EXPECT_TRUE(rocks->children.empty());
    // Had the loop been followed, the scan would have run down to the depth limit and logged the
    // cut. No such line shows that the links themselves were skipped and the limit did not merely
    // end the walk.
    EXPECT_EQ(log.Count("was cut"), 0u);

    fs::path deep = "Deep";
    // Ten levels more than the limit: with a limit of 48 this makes 58 nested folders, of which 48
    // may show up in the tree.
    for (int i = 0; i < ContentBrowser::kMaxFolderDepth + 10; ++i) deep /= "d";
    fs::create_directories(deep);
    const ContentBrowserFolderNode cut = Scan("Deep/");
    int depth = 0;
    // Every level holds a single folder, so following the first child visits the whole chain, and
    // depth ends as the number of levels below the root node.
    for (const ContentBrowserFolderNode* node = &cut; !node->children.empty(); node = &node->children[0]) ++depth;
    EXPECT_EQ(depth, ContentBrowser::kMaxFolderDepth);
    // One line for the whole scan, not one for each folder. The text holds the limit as a number,
    // so a change of kMaxFolderDepth has to be made here too, although the check above follows the
    // constant by itself.
    EXPECT_EQ(log.Count("Content Browser: the folder tree of Deep/ was cut at 48 levels"), 1u);
}

TEST_F(BrowserFolders, TheRootFollowsTheOpenProject) {
    EXPECT_EQ(browser.RootFolder(), "Assets/");
    EXPECT_EQ(browser.CurrentFolder(), "Assets/");
    // A new browser has listed nothing yet and so starts out asking for a scan.
    EXPECT_TRUE(browser.RescanRequested());
    EXPECT_EQ(browser.ThumbnailSize(), 80.0f);
    EXPECT_EQ(browser.FolderPaneWidth(), 180.0f);
    // With no project open the root stays at its default.
    browser.SyncRootToProject();
    EXPECT_EQ(browser.RootFolder(), "Assets/");

    Write("projects/MyGame/MyGame.zorvproj", R"({"name": "MyGame", "settings": {}})");
    fs::create_directories("projects/MyGame/Assets");
    // The project file is named through scratch.root, yet the browser's root comes out relative to
    // the working folder, as projects/MyGame/. The project is opened before the sync because
    // SyncRootToProject reads the project that is open at that moment.
    ASSERT_TRUE(ProjectManager::Get().OpenProject((scratch.root / "projects/MyGame/MyGame.zorvproj").string()));
    browser.SyncRootToProject();
    EXPECT_EQ(browser.RootFolder(), "projects/MyGame/");
    EXPECT_EQ(browser.CurrentFolder(), "projects/MyGame/");
    // Refresh carries out the pending scan and clears the request. That matters below: a sync that
    // wrongly reset the root would raise the request again, and this can be seen only if it was
    // down before.
    browser.Refresh();
    ASSERT_FALSE(browser.RescanRequested());
    EXPECT_NE(Child(browser.FolderTree(), "Assets"), nullptr);
    ASSERT_TRUE(browser.NavigateTo("projects/MyGame/Assets"));
    browser.SyncRootToProject();  // the same project: nothing changes
    EXPECT_FALSE(browser.RescanRequested());
    EXPECT_EQ(browser.CurrentFolder(), "projects/MyGame/Assets/");
    EXPECT_FALSE(browser.NavigateTo("projects/Other/")) << "only folders under the root";
    // The text begins with the root's path but the ".." leads out of it, so comparing beginnings
    // without resolving the path would let it through.
    EXPECT_FALSE(browser.NavigateTo("projects/MyGame/../Other/"));

    // Closing the project tests the way back to Assets/, and it also cleans up: the ProjectManager
    // is one object for the whole process, and a project left open would shift the root in later
    // tests.
    ProjectManager::Get().Close();
    browser.SyncRootToProject();
    EXPECT_EQ(browser.RootFolder(), "Assets/");
    EXPECT_TRUE(browser.RescanRequested());
}

// Only real folders inside the root are shown: named from the working folder,
// from the root or absolutely; links, files, missing folders and climbs out are refused.
TEST_F(BrowserFolders, NavigateToShowsOnlyRealFoldersInsideTheRoot) {
    fs::create_directories("Assets/Models/Props");
    fs::create_directories("Elsewhere");
    Write("Assets/readme.txt", "r");
    fs::create_directory_symlink(fs::absolute("Assets/Models"), "Assets/Shortcut");
    // A folder named absolutely stays absolute as the current folder, which is why the expected
    // texts below are built from this string.
    const std::string absolute = fs::absolute("Assets/Models").string();
    struct Case {
        std::string folder;
        bool shown;
        std::string current;  // the current folder afterwards
    };
    // The cases share one browser and depend on their order. A refusal leaves the current folder
    // as it was, so every refused row expects the folder of the last accepted one, here the
    // absolute path. A new accepted row put in between would change what the rows after it have to
    // expect.
    const Case cases[] = {
        {"Assets/Models", true, "Assets/Models/"},
        {"Models/Props", true, "Assets/Models/Props/"},  // relative to the root
        {"Assets\\Models\\Props\\", true, "Assets/Models/Props/"},
        {absolute, true, absolute + "/"},
        {"Assets/Missing", false, absolute + "/"},
        {"Elsewhere", false, absolute + "/"},
        {"Assets/../Elsewhere", false, absolute + "/"},
        {"Assets/Models/../..", false, absolute + "/"},
        {"Assets/Shortcut", false, absolute + "/"},
        {"Assets/Shortcut/", false, absolute + "/"},
        {"Assets/readme.txt", false, absolute + "/"},
        {"", true, "Assets/"},  // the root itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(browser.NavigateTo(c.folder), c.shown);
        EXPECT_EQ(browser.CurrentFolder(), c.current);
    }
}

// An id without words of its own comes back unchanged, so "mit" shows as "mit" and an empty id as
// nothing.
TEST(LicenceNames, KnownIdsHaveWordsAndOthersShowAsThemselves) {
    const std::pair<const char*, const char*> cases[] = {
        {"zorvengine-content-1.0", "ZorvEngine Content License"},
        {"cc0-1.0", "CC0 (public domain)"},
        {"cc-by-4.0", "CC BY 4.0 - credit the authors"},
        {"mit", "mit"},
        {"", ""},
    };
    for (const auto& [id, words] : cases) EXPECT_EQ(LicenceDisplayName(id), words) << id;
}

// The collections file, read from the current folder.
class CollectionsFile : public ::testing::Test {
protected:
    // Constructed with the fixture and so before the test body, which lets the tests name the
    // relative path Editor/collections.json.
    test::InTemporaryFolder cwd{"collections"};
    // Stands for the list already in memory before a load. Finding "Kept" afterwards means that
    // the load left the list alone.
    const std::vector<AssetCollection> kept{{"Kept", {"Assets/a.png"}}};
};

// Two kinds of trouble are told apart. A file that does not read as a whole leaves the list as it
// was, while a single value of the wrong type is dropped and everything around it is read. A
// collection whose name was dropped stays in the list under an empty name.
TEST_F(CollectionsFile, ReadsWhatItCanAndKeepsTheListOnErrors) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        std::vector<std::string> names;
        std::vector<size_t> assetCounts;
        const char* logged;  // empty: nothing
    };
    // The 40 opening and 40 closing brackets balance, so the text is valid JSON and only the
    // nesting limit can refuse it. Both this string and the next have to outlive the table, which
    // holds pointers into them.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    // Asks for 1048577 values, one more than the 1048576 named in the expected message.
    const std::string flood = test::JsonArrayOfValues((1u << 20) + 1);
    const Case cases[] = {
        {"missing file", nullptr, {"Kept"}, {1}, ""},
        // A value of another type is left out alone; the rest is read.
        {"an asset of another type", R"({"collections": [{"name": "Props", "assets": ["Assets/rock.mesh", 7]}]})",
         {"Props"}, {1}, "Collections Editor/collections.json: an asset path is not a string; that value is left out, the rest is read"},
        {"a name of another type", R"({"collections": [{"name": 5, "assets": ["Assets/a.png"]}]})", {""}, {1},
         "Collections Editor/collections.json: a collection's name is not a string; that value is left out"},
        {"assets that are not a list", R"({"collections": [{"name": "Props", "assets": "Assets/a.png"}]})", {"Props"}, {0},
         "Collections Editor/collections.json: a collection's assets are not a list; that value is left out"},
        {"missing name", R"({"collections": [{"assets": []}]})", {""}, {0}, "Loaded 1 collection(s)"},
        {"root is an array", "[1, 2]", {"Kept"}, {1}, "Failed to parse Editor/collections.json: it is not a JSON object"},
        {"not JSON", "{ nope", {"Kept"}, {1}, "Failed to parse Editor/collections.json: "},
        {"too deep", deep.c_str(), {"Kept"}, {1}, "Failed to parse Editor/collections.json: it nests deeper"},
        {"more values than collections hold", flood.c_str(), {"Kept"}, {1},
         "Failed to parse Editor/collections.json: it holds more than 1048576 values"},
        {"element not an object", R"({"collections": [{"name": "First"}, 3, {"name": "Late"}]})", {"First", "Late"}, {0, 0},
         "Collections Editor/collections.json: a collection is not an object; that value is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes both the file and the damaged copy of the case before; a copy left behind would
        // satisfy the check for collections.damaged.json in a case that made none.
        fs::remove_all("Editor");
        if (c.text) Write("Editor/collections.json", c.text);
        // Loading works on a copy, so each case starts from the same list. A load that succeeds
        // replaces the contents and does not add to them: after the Props file the names are just
        // "Props", without "Kept".
        std::vector<AssetCollection> list = kept;
        test::CapturedLog log;
        CollectionsPanel::LoadCollections(list);
        std::vector<std::string> names;
        std::vector<size_t> counts;
        for (const AssetCollection& collection : list) {
            names.push_back(collection.name);
            counts.push_back(collection.assets.size());
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(counts, c.assetCounts);
        // Tests the first character: an empty text begins with its terminator and counts as false.
        // The missing file, which has such a text, must then leave no line that mentions
        // collections.json, since a project without collections is no error.
        if (*c.logged) EXPECT_EQ(log.Count(c.logged), 1u);
        else EXPECT_EQ(log.Count("collections.json"), 0u);
        // A file that did not read is kept aside byte for byte, and a save then writes a new one.
        const bool damaged = c.text && c.names == std::vector<std::string>{"Kept"};
        // Damaged means that there was a file and the list still holds just "Kept". That covers
        // the array at the root, the text that is not JSON, the deep nesting and the flood of
        // values. The missing file also leaves "Kept", but it has no text and so nothing to set
        // aside.
        EXPECT_EQ(fs::exists("Editor/collections.damaged.json"), damaged);
        if (!damaged) continue;
        EXPECT_EQ(test::ReadTextFile("Editor/collections.damaged.json"), c.text);
        EXPECT_TRUE(log.Has("Collections Editor/collections.json does not read whole ("));
        // The load has already moved the bad file away, so the save finds the name free and
        // succeeds. The comparison after it shows that saving does not touch the copy that was
        // kept.
        ASSERT_TRUE(CollectionsPanel::SaveCollections(list));
        EXPECT_EQ(test::ReadTextFile("Editor/collections.damaged.json"), c.text);
    }
}

// A damaged file that cannot be moved aside is not saved over.
TEST_F(CollectionsFile, ASaveLeavesADamagedFileThatCannotBeMovedAside) {
    // The comma before the closing brace makes this invalid JSON, while the name in it is still
    // worth rescuing by hand.
    Write("Editor/collections.json", R"({"collections": [{"name": "Props",}]})");
    test::CapturedLog log;
    {
        // The block limits the lock to the save itself; the file is read back after the lock has
        // gone out of scope.
        test::ReadOnlyFolder locked("Editor");
        // Moving the file aside needs a new entry in Editor. Where a read-only folder takes one
        // all the same, the move would work and the refusal could not be brought about, so the
        // test is skipped.
        if (!locked.Refuses()) GTEST_SKIP() << "this file system lets a read-only folder take new entries";
        EXPECT_FALSE(CollectionsPanel::SaveCollections(kept));
    }
    EXPECT_EQ(test::ReadTextFile("Editor/collections.json"), R"({"collections": [{"name": "Props",}]})");
    EXPECT_TRUE(log.Has("Failed to save collections to Editor/collections.json: the file there does not read"));
}

// AddCollection and AddAsset return the reason for a refusal, and an empty text when the entry was
// added. That is why success is compared with "" and the refusals ask only for some text, without
// fixing its words.
TEST_F(CollectionsFile, SavedCollectionsLoadBackAndTypedNamesAreChecked) {
    CollectionsPanel panel;
    EXPECT_EQ(panel.AddCollection("Props"), "");
    EXPECT_NE(panel.AddCollection("Props"), "") << "names are unique";
    EXPECT_NE(panel.AddCollection(""), "");
    // The next two names are refused for their form and not for a clash: one is 300 characters
    // long, the other contains a tab.
    EXPECT_NE(panel.AddCollection(std::string(300, 'x')), "");
    EXPECT_NE(panel.AddCollection("tab\there"), "");
    EXPECT_EQ(panel.AddAsset("Props", "Assets/Meshes/rock.mesh"), "");
    EXPECT_NE(panel.AddAsset("Props", "../outside.mesh"), "") << "an asset lies inside the project";
    EXPECT_NE(panel.AddAsset("Props", "/etc/passwd"), "");
    // An asset can be added only to a collection that exists; naming an unknown one does not
    // create it.
    EXPECT_NE(panel.AddAsset("Nope", "Assets/a.png"), "");
    ASSERT_TRUE(CollectionsPanel::SaveCollections(panel.Collections()));
    // Starts empty, so whatever it holds after the load came from the file. One collection with
    // one asset shows that none of the refused entries was kept.
    std::vector<AssetCollection> loaded;
    CollectionsPanel::LoadCollections(loaded);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, "Props");
    EXPECT_EQ(loaded[0].assets, std::vector<std::string>{"Assets/Meshes/rock.mesh"});
}

// The browser drawn in the editor: the pack bar over a pack's folder and its credits popup.
class ContentBrowserWindow : public frames::EditorFrames {
protected:
    // As a member it is constructed after the EditorFrames base but before SetUp and the test body
    // run, so both of those see the temporary folder as the current one.
    test::InTemporaryFolder cwd{"browser_window"};
};

TEST_F(ContentBrowserWindow, ThePackBarNamesThePackAndItsCreditsPopupListsThem) {
    Write("Assets/Packs/Rocks/pack.json", PackJson("Rock Pack"));
    Write("Assets/Packs/Rocks/Meshes/boulder.mesh", "m");
    Write("Assets/Packs/Plain/pack.json", PackJson("Plain Pack", ""));
    auto* browser = app->Registry().FindPanelAs<ContentBrowser>("Content Browser");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(app->ShowPanel("Content Browser", "Details"));
    Step();
    // Whole where the pane has room, else the folder's name, "..." and the label's end.
    const std::string packLabel = "Rocks  (pack: Rock Pack)";
    bool labelled = false;
    for (const ui::TextCmd* t : Texts()) {
        const std::string& s = t->text;
        const size_t dots = s.find("...");
        const std::string end = dots == std::string::npos ? std::string() : s.substr(dots + 3);
        // A shortened label keeps its beginning and its end. "Rocks...ock Pack)" has its dots at
        // position 5, which leaves "ock Pack)", and the full label ends with that. An empty end
        // has to be ruled out, because every string ends with the empty string and a bare
        // "Rocks..." would pass without showing anything of the pack.
        labelled |= s == packLabel || (s.rfind("Rocks...", 0) == 0 && !end.empty() && packLabel.ends_with(end));
    }
    EXPECT_TRUE(labelled) << "the Folders pane labels the pack";
    // The browser still shows its root here, and a label in the tree alone does not bring up the
    // bar.
    EXPECT_EQ(FindText("Asset pack: Rock Pack 1.2.0"), nullptr) << "no bar outside a pack";

    ASSERT_TRUE(ClickFirstText("Meshes"));
    EXPECT_EQ(browser->CurrentFolder(), "Assets/Packs/Rocks/Meshes/");
    Step();
    // The current folder is Meshes, inside the pack, and not the pack's own folder: the bar shows
    // for folders further down as well.
    EXPECT_NE(FindText("Asset pack: Rock Pack 1.2.0"), nullptr);
    // Joins the readable name of the pack's licence with the author taken from its single credit.
    EXPECT_NE(FindText("CC0 (public domain)  -  by Ann Vale"), nullptr);
    EXPECT_NE(FindText("  boulder.mesh"), nullptr) << "a file row of the table";
    ASSERT_TRUE(ClickText("Credits"));
    // A popup sized to its rows is measured unseen in its first frame.
    Step();
    Step();
    for (const char* line : {"Rock Pack (rock-pack)", "Licence: CC0 (public domain)", "Meshes/*: Ann Vale - CC0 (public domain)",
                             "Packaged games list these credits in THIRD_PARTY_NOTICES.md.",
                             "You can change this pack's files: it is part of your project now."})
        EXPECT_NE(FindText(line), nullptr) << line;

    // The Plain pack was written with an empty author, so its credits list is empty and the part
    // with "by" has to disappear from the bar.
    ASSERT_TRUE(browser->NavigateTo("Assets/Packs/Plain/"));
    Step();
    EXPECT_NE(FindText("Asset pack: Plain Pack 1.2.0"), nullptr);
    EXPECT_NE(FindText("CC0 (public domain)"), nullptr) << "without an author only the licence shows";
    // The console command reports the same title and licence as the bar, with " | " between the
    // parts, and with nothing after "credits:" for a pack that has none.
    EXPECT_EQ(frames::Console("editor.content.folders pack"), "Asset pack: Plain Pack 1.2.0 | CC0 (public domain) | credits:");
}

// The confirmation drawn over the browser and answered with its buttons: the
// item goes to this test's Recycle Bin, the selection and the view follow.
TEST_F(ContentBrowserWindow, DeletionAsksThenMovesTheItemToTheRecycleBinAndTheViewFollows) {
    auto* browser = app->Registry().FindPanelAs<ContentBrowser>("Content Browser");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(app->ShowPanel("Content Browser", "Details"));
    // The freedesktop trash keeps deleted items in Trash/files below the data home, which for this
    // test is the data folder under root.
    const fs::path trash = root / "data" / "Trash" / "files";
    struct Case {
        const char* item;
        bool folder;
        const char* showing;   // the folder the browser shows before
        const char* selected;  // the selection before
        const char* question;
        const char* button;  // "Cancel" leaves everything
        const char* showingAfter;
        const char* selectedAfter;
    };
    // The cases run in this order on one set of files. Chair, lamp and Old are deleted for good,
    // desk survives through Cancel, and the last case then removes Props with what is left in it.
    // Deleting something other than the selected item keeps the selection. If the folder on show
    // goes too, the view climbs to the nearest one left: with Old deleted, Assets/Props/Old/Deep/
    // becomes Assets/Props/.
    const std::vector<Case> cases = {
        {"Assets/Props/chair.txt", false, "Assets/Props/", "Assets/Props/chair.txt", "Delete Assets/Props/chair.txt?",
         "Move to Bin", "Assets/Props/", ""},
        {"Assets/Props/lamp.txt", false, "Assets/Props/", "Assets/Props/desk.txt", "Delete Assets/Props/lamp.txt?",
         "Move to Bin", "Assets/Props/", "Assets/Props/desk.txt"},
        {"Assets/Props/Old", true, "Assets/Props/Old/Deep/", "", "Delete the folder Assets/Props/Old and everything in it?",
         "Move to Bin", "Assets/Props/", ""},
        {"Assets/Props/desk.txt", false, "Assets/Props/", "Assets/Props/desk.txt", "Delete Assets/Props/desk.txt?", "Cancel",
         "Assets/Props/", "Assets/Props/desk.txt"},
        {"Assets/Props", true, "Assets/Props/", "", "Delete the folder Assets/Props and everything in it?", "Move to Bin",
         "Assets/", ""},
    };
    Write("Assets/Props/chair.txt", "c");
    Write("Assets/Props/lamp.txt", "l");
    Write("Assets/Props/desk.txt", "d");
    Write("Assets/Props/Old/Deep/crate.txt", "o");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(browser->NavigateTo(c.showing));
        // An empty path clears the selection, so nothing is carried over from the case before.
        browser->Select(c.selected);
        browser->StartDelete(c.item, c.folder);
        // Two frames pass before the dialog's texts are looked for, as with the credits popup.
        Step();
        Step();
        EXPECT_NE(FindText(c.question), nullptr);
        EXPECT_NE(FindText("It goes to the Recycle Bin, where you can restore it."), nullptr);
        EXPECT_NE(FindText("Scenes and other assets that use it are not changed."), nullptr);
        ASSERT_TRUE(ClickText(c.button));
        Step();
        const bool cancelled = std::string(c.button) == "Cancel";
        EXPECT_EQ(fs::exists(c.item), cancelled);
        // The item is looked up in the bin by its last name alone. This works because no two cases
        // share one, so nothing left by an earlier case can be mistaken for it.
        EXPECT_EQ(fs::exists(trash / fs::path(c.item).filename()), !cancelled);
        EXPECT_EQ(browser->CurrentFolder(), c.showingAfter);
        EXPECT_EQ(browser->SelectedPath(), c.selectedAfter);
        EXPECT_FALSE(browser->DeleteRequested());
        EXPECT_EQ(FindText(c.question), nullptr) << "the dialog closed";
    }
    // Old was moved in the third case, before Props itself went, so it lies in the bin as an item
    // of its own and not inside Props.
    EXPECT_TRUE(fs::exists(trash / "Old" / "Deep" / "crate.txt")) << "a folder goes with its contents";
}

TEST_F(ContentBrowserWindow, AProjectInTheWorkingFolderShowsAsItsNameNotAsAnAbsolutePath) {
    // The project file lies directly in the working folder. The browser's root is absolute in this
    // arrangement, unlike the project in a subfolder, whose root stayed relative.
    Write(fs::current_path() / "MyGame.zorvproj", R"({"name": "MyGame", "settings": {}})");
    Write("Assets/readme.txt", "r");
    ASSERT_TRUE(ProjectManager::Get().OpenProject((fs::current_path() / "MyGame.zorvproj").string()));
    ASSERT_TRUE(app->ShowPanel("Content Browser", "Details"));
    Step();
    auto* browser = app->Registry().FindPanelAs<ContentBrowser>("Content Browser");
    ASSERT_NE(browser, nullptr);
    const std::string absolute = browser->RootFolder();
    EXPECT_TRUE(absolute.starts_with("/")) << absolute;
    EXPECT_EQ(FindText(absolute), nullptr) << "the path changes with the machine; the name does not";
    ASSERT_NE(FindText("MyGame/"), nullptr);
    // The root already ends in a slash, so the subfolder is appended without one.
    ASSERT_TRUE(browser->NavigateTo(absolute + "Assets/"));
    Step();
    EXPECT_NE(FindText("MyGame/Assets/"), nullptr);
    EXPECT_NE(FindText("  readme.txt"), nullptr) << "a file row of the table";
    // The open project is shared by the whole process and is closed so that later tests start
    // without one.
    ProjectManager::Get().Close();
}

// The listing of the current folder, its order, the views' filters and the
// navigation rules, on folders made in the scratch folder.
class BrowserListing : public BrowserFolders {
protected:
    // Folders get a slash at the end, so a comparison checks the kind of each entry along with its
    // place in the order. Filters play no part in this list.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const BrowserEntry& entry : browser.Entries()) names.push_back(entry.name + (entry.isDirectory ? "/" : ""));
        return names;
    }
    // VisibleEntries hands out pointers to entries, so the names are copied into a list that does
    // not depend on them.
    std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (const BrowserEntry* entry : browser.VisibleEntries()) names.push_back(entry->name);
        return names;
    }
};

TEST_F(BrowserListing, FoldersComeFirstThenByteOrderWithTheParentRowBelowTheRoot) {
    for (const char* folder : {"Assets/Models/!old", "Assets/Models/Props", "Assets/Models/.hidden"}) fs::create_directories(folder);
    for (const char* file : {"Assets/Models/a", "Assets/Models/B", "Assets/Models/.gitignore", "Assets/Models/rock.PNG"})
        Write(file, "x");
    browser.Refresh();
    EXPECT_EQ(Names(), std::vector<std::string>{"Models/"}) << "no parent row at the root";
    ASSERT_TRUE(browser.NavigateTo("Assets/Models/"));
    browser.Refresh();
    // The parent row is sorted like any other folder and is not pinned to the top: '!' (33) comes
    // before '.' (46), so "!old" precedes "..", and ".hidden" follows because 'h' is greater than
    // '.'. The files start over in the same byte order, capitals before small letters, and names
    // that begin with a dot are listed.
    EXPECT_EQ(Names(), (std::vector<std::string>{"!old/", "../", ".hidden/", "Props/", ".gitignore", "B", "a", "rock.PNG"}));
    // A folder that went away lists nothing, not even "..".
    ASSERT_TRUE(browser.NavigateTo("Assets/Models/Props/"));
    // Takes away the folder on show together with its parent, so there is nothing left to lead
    // back to.
    fs::remove_all("Assets/Models");
    browser.Refresh();
    EXPECT_TRUE(Names().empty());
}

TEST_F(BrowserListing, TypeFilterAndSearchNarrowTheFilesButKeepFoldersAndTheParentRow) {
    fs::create_directories("Assets/Level/Rocks");
    for (const char* file : {"Assets/Level/Rock.OBJ", "Assets/Level/rock.png", "Assets/Level/main.lua", "Assets/Level/Tree.fbx"})
        Write(file, "x");
    ASSERT_TRUE(browser.NavigateTo("Assets/Level/"));
    browser.Refresh();
    struct Case {
        int filter;
        const char* search;
        std::vector<std::string> shown;
    };
    // Filter and search both have to let a file through: mesh together with "rock" leaves Rock.OBJ
    // but not Tree.fbx. Case is ignored in the search text and in the extensions. The last row
    // picks a type that no file here has, and the folders remain.
    const Case cases[] = {
        {0, "", {"..", "Rocks", "Rock.OBJ", "Tree.fbx", "main.lua", "rock.png"}},
        {1, "", {"..", "Rocks", "Rock.OBJ", "Tree.fbx"}},
        {2, "", {"..", "Rocks", "rock.png"}},
        {5, "", {"..", "Rocks", "main.lua"}},
        {0, "ROCK", {"..", "Rocks", "Rock.OBJ", "rock.png"}},
        {1, "rock", {"..", "Rocks", "Rock.OBJ"}},
        {7, "", {"..", "Rocks"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ContentBrowser::kTypeFilters[static_cast<size_t>(c.filter)]) + " / " + c.search);
        // Each case sets both the filter and the search, so nothing lingers from the one before.
        // There is no Refresh in between: both work on the listing that was already read.
        browser.SetTypeFilter(c.filter);
        browser.SetSearchText(c.search);
        EXPECT_EQ(Shown(), c.shown);
    }
}

// Each filter passes one display type; what the registry calls a mesh is a
// mesh whatever its name, and "All", folders and an unknown index pass.
TEST_F(BrowserListing, TheTypeFilterFollowsTheDisplayTypeAndEachTypeHasItsColour) {
    struct Case {
        int filter;
        uint8_t passes;
    };
    // The place in the filter list is not the type's number. Filter 3 passes type 8, which is
    // Material, and filter 7 passes type 3, which is Shader, so a new filter or type needs its
    // pair added here.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 8}, {4, 4}, {5, 6}, {6, 7}, {7, 3}};
    for (const Case& c : cases) {
        // Runs beyond the types that have a filter, so that 0, 9 and 10, among others, are shown
        // to pass none of the seven.
        for (uint8_t type = 0; type <= 10; ++type) {
            SCOPED_TRACE(std::to_string(c.filter) + " / " + std::to_string(type));
            EXPECT_EQ(ContentBrowser::PassesTypeFilter(c.filter, type, false), type == c.passes);
            EXPECT_TRUE(ContentBrowser::PassesTypeFilter(c.filter, type, true));
            EXPECT_TRUE(ContentBrowser::PassesTypeFilter(0, type, false));
            // An index after the last filter behaves like "All" and hides nothing.
            EXPECT_TRUE(ContentBrowser::PassesTypeFilter(8, type, false));
        }
    }
    struct Colour {
        uint8_t type;
        bool folder;
        ui::Color rgba;
    };
    // The folder flag outweighs the type, so type 7 as a folder has the folder colour and not its
    // own. Types without a colour, here 9 and 200, share the grey of type 0.
    const Colour colours[] = {
        {0, true, {0.3f, 0.5f, 0.9f, 1.0f}},  {7, true, {0.3f, 0.5f, 0.9f, 1.0f}},  {1, false, {0.2f, 0.7f, 0.6f, 1.0f}},
        {2, false, {0.3f, 0.7f, 0.3f, 1.0f}}, {3, false, {0.4f, 0.6f, 0.9f, 1.0f}}, {4, false, {0.9f, 0.5f, 0.2f, 1.0f}},
        {5, false, {0.9f, 0.4f, 0.6f, 1.0f}}, {6, false, {0.6f, 0.3f, 0.8f, 1.0f}}, {7, false, {0.8f, 0.7f, 0.2f, 1.0f}},
        {8, false, {0.8f, 0.3f, 0.3f, 1.0f}}, {0, false, {0.5f, 0.5f, 0.5f, 1.0f}}, {9, false, {0.5f, 0.5f, 0.5f, 1.0f}},
        {200, false, {0.5f, 0.5f, 0.5f, 1.0f}},
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(std::to_string(c.type) + (c.folder ? " folder" : ""));
        const ui::Color got = ContentBrowser::TypeColor(c.type, c.folder);
        // The four channels are compared as one array, exactly and without tolerance.
        EXPECT_EQ((std::array<float, 4>{got.r, got.g, got.b, got.a}), (std::array<float, 4>{c.rgba.r, c.rgba.g, c.rgba.b, c.rgba.a}));
    }

    fs::create_directories("Assets/Level");
    for (const char* file : {"Assets/Level/hull.part", "Assets/Level/Main.json", "Assets/Level/notes.txt"}) Write(file, "x");
    // The extension .part says nothing about the type, so hull.part can pass the mesh filter only
    // through this record. Main.json has no record and passes the scene filter by its extension.
    asset::AssetRecord record;
    record.id = {0x6001, 0x77};
    record.type = asset::AssetType::StaticMesh;
    record.projectPath = "Assets/Level/hull.part";
    ASSERT_TRUE(asset::AssetRegistry::Get().Register(record));
    ASSERT_TRUE(browser.NavigateTo("Assets/Level/"));
    browser.Refresh();
    browser.SetTypeFilter(1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"..", "hull.part"}));
    browser.SetTypeFilter(6);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"..", "Main.json"}));
    // The registry is shared by the whole process; a record left in it would give its type to the
    // same path in another test.
    asset::AssetRegistry::Get().Unregister(record.id);
}

TEST_F(BrowserListing, ParentFolderNeverLeavesTheRoot) {
    struct Case {
        const char* path;
        const char* parent;
    };
    // The answer comes from the text alone, as most of these folders do not exist. A slash at the
    // end makes no difference to the input, and the result carries one. The root is its own
    // parent, while a path outside the root gets its ordinary parent.
    const Case cases[] = {
        {"Assets/Models/Props/", "Assets/Models/"},
        {"Assets/Models/", "Assets/"},
        {"Assets/", "Assets/"},
        {"Assets", "Assets/"},
        {"Assets/Models/Props", "Assets/Models/"},
        {"Other/Deep/Path/", "Other/Deep/"},
        {"/Models/x/", "/Models/"},
    };
    for (const Case& c : cases) EXPECT_EQ(browser.ParentFolder(c.path), c.parent) << c.path;
    fs::create_directories("Assets/Models/Props");
    ASSERT_TRUE(browser.NavigateTo("Assets/Models/Props/"));
    browser.GoUp();
    EXPECT_EQ(browser.CurrentFolder(), "Assets/Models/");
    browser.GoUp();
    // The second step up reaches the root; this third one has nowhere left to go.
    browser.GoUp();
    EXPECT_EQ(browser.CurrentFolder(), "Assets/") << "Up at the root stays there";
}

TEST_F(BrowserListing, DeletionIsRefusedOutsideTheRootAndOnParentRows) {
    fs::create_directories("Assets/Models");
    Write("Keep/precious.txt", "keep");
    Write("Assets/Models/rock.png", "x");
    // Several of these name the root or a folder outside it in a roundabout way: Assets/Models/..
    // is Assets itself and Assets/../Keep is Keep. Keep really exists, so the refusal cannot come
    // from a missing folder.
    const std::vector<std::string> refused = {"Assets/Models/..", "Assets/..", "Assets/", "Assets", "Keep", "Assets/../Keep"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        // StartDelete takes any path and only notes the request. The check is made in
        // ConfirmDelete, which returns its outcome as text and clears the request even when it
        // refuses.
        browser.StartDelete(path, true);
        EXPECT_TRUE(browser.DeleteRequested());
        EXPECT_NE(browser.ConfirmDelete().find("refused to delete"), std::string::npos);
        EXPECT_FALSE(browser.DeleteRequested());
    }
    EXPECT_TRUE(fs::exists("Keep/precious.txt"));
    EXPECT_TRUE(fs::exists("Assets/Models/rock.png"));
    // A file asked for as a file is not taken for a folder, and the other way round.
    browser.StartDelete("Assets/Models", false);
    // Assets/Models lies inside the root, so this is not the refusal from above but a failure with
    // a message of its own: the path names a folder and a file was asked for.
    EXPECT_NE(browser.ConfirmDelete().find("failed to delete"), std::string::npos);
    EXPECT_TRUE(fs::exists("Assets/Models/rock.png"));
    browser.StartDelete("Assets/Models/rock.png", false);
    EXPECT_EQ(browser.ConfirmDelete(), "deleted Assets/Models/rock.png");
}

// The table's cells: a folder marked "> ", the registry's size and id for a
// registered file, the file's own size where the registry has none, and the unit edges.
TEST_F(BrowserListing, TableRowsShowTheRegistrysSizeElseTheFilesOwnAndIdOnlyForRegisteredFiles) {
    fs::create_directories("Assets/Level/Props");
    for (const char* file : {"Assets/Level/rock.obj", "Assets/Level/Stone.mat", "Assets/Level/loose.png", "Assets/Level/empty.obj"})
        Write(file, "x");
    // The record leaves its type unset, so the Mesh in the table comes from the extension .obj.
    asset::AssetRecord rock;
    rock.id = {0x0123456789abcdefull, 42};
    rock.projectPath = "Assets/Level/rock.obj";
    // The file on disk holds a single byte, so a cell of "1.0 KB" can only have come from the
    // record.
    rock.sizeBytes = 1024;
    asset::AssetRecord stone;
    stone.id = {0xfedcba9876543210ull, 1};
    stone.type = asset::AssetType::Material;
    stone.projectPath = "Assets/Level/Stone.mat";
    stone.sizeBytes = 1048576;
    asset::AssetRecord empty;
    empty.id = {0x1111222233334444ull, 7};
    empty.projectPath = "Assets/Level/empty.obj";
    // A recorded size of zero counts as unknown, and the row shows the one byte the file really
    // has.
    empty.sizeBytes = 0;
    asset::AssetRegistry& registry = asset::AssetRegistry::Get();
    for (const asset::AssetRecord* record : {&rock, &stone, &empty}) ASSERT_TRUE(registry.Register(*record));
    ASSERT_TRUE(browser.NavigateTo("Assets/Level/"));
    browser.Refresh();
    std::vector<std::string> cells;
    // An empty cell leaves nothing between two bars, so a folder reads "> Props|Folder||". The id
    // cell holds the first eight hex digits of the id's first half: 0x0123456789abcdef becomes
    // "01234567...".
    for (const ContentTableRow& row : browser.TableRows())
        cells.push_back(row.name + "|" + row.type + "|" + row.size + "|" + row.uuid);
    EXPECT_EQ(cells, (std::vector<std::string>{"> ..|Folder||", "> Props|Folder||", "  Stone.mat|Material|1.0 MB|fedcba98...",
                                               "  empty.obj|Mesh|1 B|11112222...", "  loose.png|Texture|1 B|",
                                               "  rock.obj|Mesh|1.0 KB|01234567..."}));
    // The table shows the filtered entries and not the whole listing: filter 3 leaves the material
    // and the two folder rows.
    browser.SetTypeFilter(3);
    cells.clear();
    for (const ContentTableRow& row : browser.TableRows()) cells.push_back(row.name);
    EXPECT_EQ(cells, (std::vector<std::string>{"> ..", "> Props", "  Stone.mat"}));
    for (const asset::AssetRecord* record : {&rock, &stone, &empty}) registry.Unregister(record->id);

    struct Size {
        uint64_t bytes;
        const char* text;
    };
    // The unit is chosen from the bytes before rounding. 1048575 is still below one MB, and
    // divided by 1024 it is 1023.999, which prints as "1024.0 KB". MB is the largest unit, so 5
    // shifted left by 40 shows as 5 times 1048576, or 5242880.0 MB.
    const Size sizes[] = {{0, "0 B"},           {1023, "1023 B"},         {1024, "1.0 KB"},
                          {1048575, "1024.0 KB"}, {1048576, "1.0 MB"}, {5ull << 40, "5242880.0 MB"}};
    for (const Size& size : sizes) EXPECT_EQ(ContentBrowser::FormatTableSize(size.bytes), size.text) << size.bytes;
    // Only an id with both halves zero counts as no id. With a zero in the first half alone the id
    // is real and shows as eight zeros.
    EXPECT_EQ(ContentBrowser::ShortAssetId(0, 0), "");
    EXPECT_EQ(ContentBrowser::ShortAssetId(0, 1), "00000000...");
}

// After a rename or move the current folder and the selection follow what
// lay under the moved path; a sibling whose name only begins the same does not.
TEST_F(BrowserListing, AMoveCarriesTheCurrentFolderAndTheSelectionThatLayUnderIt) {
    struct Case {
        const char* current;
        const char* selected;
        const char* from;
        const char* to;
        bool folder;
        const char* currentAfter;
        const char* selectedAfter;
    };
    // A folder's move applies to the path itself and to what follows it after a slash, so
    // Assets/Old/Deep moves along but Assets/Older does not. A file's move needs the whole path to
    // match, which leaves a.png.bak alone. Case counts too: Assets/old is not Assets/Old.
    const Case cases[] = {
        {"Assets/Old/", "Assets/Old/a.png", "Assets/Old", "Assets/New", true, "Assets/New/", "Assets/New/a.png"},
        {"Assets/Old/Deep/", "Assets/Old/Deep", "Assets/Old", "Assets/New", true, "Assets/New/Deep/", "Assets/New/Deep"},
        {"Assets/Older/", "Assets/Older/a.png", "Assets/Old", "Assets/New", true, "Assets/Older/", "Assets/Older/a.png"},
        {"Assets/", "Assets/a.png", "Assets/a.png", "Assets/b.png", false, "Assets/", "Assets/b.png"},
        {"Assets/", "Assets/a.png.bak", "Assets/a.png", "Assets/b.png", false, "Assets/", "Assets/a.png.bak"},
        {"Assets/old/", "Assets/old/a.png", "Assets/Old", "Assets/New", true, "Assets/old/", "Assets/old/a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " " + c.from);
        // Only the folder to be shown has to exist, for NavigateTo to accept it. Assets/New is not
        // made anywhere, so the new current folder and selection are worked out from the paths
        // alone and not looked up on disk.
        fs::create_directories(c.current);
        ASSERT_TRUE(browser.NavigateTo(c.current));
        browser.Select(c.selected);
        browser.OnAssetPathMoved(c.from, c.to, c.folder);
        EXPECT_EQ(browser.CurrentFolder(), c.currentAfter);
        EXPECT_EQ(browser.SelectedPath(), c.selectedAfter);
        EXPECT_TRUE(browser.RescanRequested());
    }
}

TEST_F(BrowserListing, ALaterDeleteRequestReplacesTheEarlierOne) {
    // None of these paths exists; a request is merely noted until it is confirmed. There is room
    // for one, and a later call replaces the path and the folder flag together.
    browser.StartDelete("Assets/One", true);
    browser.StartDelete("Assets/Two", true);
    EXPECT_TRUE(browser.DeleteRequested());
    EXPECT_EQ(browser.DeletePath(), "Assets/Two");
    EXPECT_TRUE(browser.DeleteIsFolder());
    browser.StartDelete("Assets/three.png", false);
    EXPECT_EQ(browser.DeletePath(), "Assets/three.png");
    EXPECT_FALSE(browser.DeleteIsFolder());
}

TEST_F(BrowserListing, TheParentRowsMenuHoldsOnlyOpen) {
    fs::create_directories("Assets/Models");
    const BrowserEntry parent{"..", true};
    const BrowserEntry folder{"Models", true};
    const BrowserEntry file{"rock.png", false};
    auto labels = [this](const BrowserEntry& entry, const std::string& path) {
        std::vector<std::string> out;
        // An item without an action is a separator and is written as "-", which lets the lists
        // below check the grouping as well as the order.
        for (const BrowserMenuItem& item : browser.EntryMenuItems(entry, path)) out.push_back(item.action ? item.label : "-");
        return out;
    };
    EXPECT_EQ(labels(parent, "Assets/Models/.."), std::vector<std::string>{"Open"});
    EXPECT_EQ(labels(folder, "Assets/Models"),
              (std::vector<std::string>{"Open", "New Subfolder", "-", "Rename...", "Find References", "Delete Folder..."}));
    const std::vector<std::string> fileItems = {"Open",     "-",              "Rename...", "Move to...", "Duplicate", "Delete...",
                                                "-",        "Reimport",       "Show in Folder", "-",    "Copy Path",
                                                "Find References"};
    EXPECT_EQ(labels(file, "Assets/rock.png"), fileItems);
    // A registered asset's id can be copied too.
    asset::AssetRecord record;
    record.id = {0x1234, 0xabcd};
    record.projectPath = "Assets/rock.png";
    ASSERT_TRUE(asset::AssetRegistry::Get().Register(record));
    std::vector<std::string> registered = fileItems;
    // end() - 1 inserts before the last item, so "Copy UUID" comes between "Copy Path" and "Find
    // References".
    registered.insert(registered.end() - 1, "Copy UUID");
    EXPECT_EQ(labels(file, "Assets/rock.png"), registered);
    asset::AssetRegistry::Get().Unregister(record.id);
}

// The types come from the asset registry's record, else from the file kind of the extension, in any case (RED2.PNG is a texture).
TEST(ContentBrowserTypes, DisplayTypesComeFromTheRegistryFirstThenTheExtensionInAnyCase) {
    struct Case {
        const char* name;
        bool folder;
        std::string_view type;
        int number;
    };
    const Case unregistered[] = {
        {"Rock.PNG", false, "Texture", 2},     {"rock.png", false, "Texture", 2}, {"archive.tar.gz", false, "File", 0},
        {"Readme", false, "File", 0},       {"Meshes.old", true, "Folder", 0}, {"ship.glb", false, "Mesh", 1},
        {"photo.jpeg", false, "Texture", 2}, {"car.gltf", false, "Mesh", 1},   {"crate.obj", false, "Mesh", 1},
        {"a.fbx", false, "Mesh", 1},        {"x.frag", false, "Shader", 3},    {"x.glsl", false, "Shader", 3},
        {"hit.wav", false, "Sound", 4},     {"hit.flac", false, "Sound", 4},   {"ai.lua", false, "Script", 6},
        {"tool.py", false, "Script", 6},    {"Main.json", false, "Scene", 7},  {"Main.scene", false, "Scene", 7},
        {"old.mat", false, "Material", 8},  {"a.material", false, "File", 0},  {"rock.png.bak", false, "File", 0},
        {"stats.zorvtable", false, "Data Table", 11},
        // Every extension of a kind is that kind's type, its second names included.
        {"sky.hdr", false, "Texture", 2},   {"x.hlsl", false, "Shader", 3},    {"a.verse", false, "Script", 6},
        {"stats.datatable", false, "Data Table", 11}, {"rig.skeleton", false, "Skeleton", 9}, {"notes.txt", false, "File", 0},
        {".lua", false, "Script", 6},       {"a.zorvmat", false, "Material", 8},   {"scene.json", true, "Folder", 0},
        // A kind the editor makes, which the engine gives no asset type, is named as the Create menu names it.
        {"door.zorvbp", false, "Blueprint", 0}, {"guard.zorvbt", false, "Behavior Tree", 13},
    };
    // The files are not created: without a record the name and the folder flag decide. Only the
    // last extension counts, so rock.png.bak is a plain File. A name that is nothing but an
    // extension, such as .lua, still has that type, and a folder is a Folder even when it is
    // called scene.json.
    for (const Case& c : unregistered) {
        const AssetDisplayType type = GetAssetTypeInfo(std::string("Assets/Types/") + c.name, c.name, c.folder);
        EXPECT_EQ(type.name, c.type) << c.name;
        EXPECT_EQ(type.number, c.number) << c.name;
    }
    // The registry's type wins over the name, and types beyond the short names take the engine's names.
    struct Registered {
        const char* name;
        asset::AssetType registryType;
        std::string_view type;
    };
    const Registered registered[] = {
        {"ship.glb", asset::AssetType::StaticMesh, "Mesh"},
        {"photo.jpeg", asset::AssetType::Texture, "Texture"},
        {"walk.anim", asset::AssetType::AnimationClip, "Anim"},
        {"rig.zorvskel", asset::AssetType::Skeleton, "Skeleton"},
        {"fall.zorvcurve", asset::AssetType::Curve, "Curve"},
        {"rock.png", asset::AssetType::Unknown, "Texture"},
    };
    uint64_t id = 0x5000;
    for (const Registered& r : registered) {
        asset::AssetRecord record;
        // Counting up gives each record an id of its own.
        record.id = {++id, 0x77};
        record.type = r.registryType;
        record.projectPath = std::string("Assets/Types/") + r.name;
        ASSERT_TRUE(asset::AssetRegistry::Get().Register(record));
        const AssetDisplayType type = GetAssetTypeInfo(record.projectPath, r.name, false);
        EXPECT_EQ(type.name, r.type) << r.name;
        // For a registered asset the display number is the enum's own value. A record of type
        // Unknown is the exception: it counts as saying nothing, and rock.png gets its type from
        // the extension, so its number is not compared with the enum.
        if (r.registryType != asset::AssetType::Unknown)
            EXPECT_EQ(type.number, static_cast<uint8_t>(r.registryType)) << r.name;
        // The browser's root may be absolute while imports register relative paths.
        const std::string absolute = (std::filesystem::current_path() / record.projectPath).generic_string();
        EXPECT_EQ(GetAssetTypeInfo(absolute, r.name, false).name, r.type) << absolute;
        EXPECT_EQ(GetAssetTypeInfo(record.projectPath, r.name, true).name, "Folder") << "a folder is never looked up";
        asset::AssetRegistry::Get().Unregister(record.id);
    }
}

TEST(UniqueAssetPath, TakesTheFirstFreeNameAndFallsBackToNew) {
    // There is no fixture here, so the temporary folder has to be entered before the first
    // relative path is used.
    test::InTemporaryFolder cwd{"unique"};
    fs::create_directories("Assets");
    Write("Assets/NewScript.lua", "");
    Write("Assets/NewScript_1.lua", "");
    // The target does not exist, so a check that follows links would take the name for free. The
    // link occupies it all the same, and the expected answer is Dangling_1.txt.
    fs::create_directory_symlink("missing-target", "Assets/Dangling.txt");
    struct Case {
        const char* folder;
        const char* base;
        const char* extension;
        const char* path;
    };
    // Any slashes or backslashes at the end of the folder are reduced to one slash. NewScript and
    // NewScript_1 are taken, so the answer is NewScript_2. In a folder that does not exist every
    // name is free, and the plain one is returned.
    const Case cases[] = {
        {"Assets/", "NewFolder", "", "Assets/NewFolder"},
        {"Assets//", "NewFolder", "", "Assets/NewFolder"},
        {"Assets\\", "NewFolder", "", "Assets/NewFolder"},
        {"Assets", "NewScript", ".lua", "Assets/NewScript_2.lua"},
        {"Assets", "Dangling", ".txt", "Assets/Dangling_1.txt"},
        {"Missing/Sub", "A", ".x", "Missing/Sub/A.x"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeUniqueAssetPath(c.folder, c.base, c.extension), c.path) << c.folder << c.base;
    fs::create_directories("Full");
    Write("Full/N", "");
    // Together with the bare N this takes every numbered name up to N_9999, so the search runs out
    // and falls back to "_new". The bound has to match the highest number MakeUniqueAssetPath
    // tries.
    for (int n = 1; n <= 9999; ++n) Write("Full/N_" + std::to_string(n), "");
    EXPECT_EQ(MakeUniqueAssetPath("Full/", "N", ""), "Full/N_new");
}

}  // namespace
}  // namespace zorv::editor

namespace zorv::editor {
namespace {

TEST(QuotedReferences, OnlyTheExactQuotedPathOrAQuotedPathInsideTheFolderCounts) {
    struct Case {
        const char* text;
        const char* path;
        bool folder;
        size_t count;
    };
    // A hit needs the same quote mark on both sides of the path: one opened with a double quote
    // and closed with a single one does not count, nor does one without its opening quote. Paths
    // inside a folder count only when the folder flag is set, and ModelsOld is not inside Models.
    // An empty path finds nothing.
    const Case cases[] = {
        {R"({"mesh": "Assets/rock.obj", "alt": 'Assets/rock.obj'})", "Assets/rock.obj", false, 2},
        {R"({"mesh": "Assets/rock.obj.meshsettings"})", "Assets/rock.obj", false, 0},
        {R"({"mesh": "x/Assets/rock.obj"})", "Assets/rock.obj", false, 0},
        {R"({"mesh": "Assets/rock.obj'})", "Assets/rock.obj", false, 0},
        {R"("Assets/Models/a.obj" "Assets/Models/b/c.png" "Assets/Models" "Assets/Models/")", "Assets/Models", true, 3},
        {R"("Assets/Models/a.obj")", "Assets/Models", false, 0},
        {R"("Assets/ModelsOld/a.obj")", "Assets/Models", true, 0},
        {"Assets/rock.obj\"", "Assets/rock.obj", false, 0},
        {"\"", "", false, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CountQuotedReferences(c.text, c.path, c.folder), c.count) << c.text;
}

// What a drop of an asset on a folder asks for: a move into it, unless the
// asset lies there already (either separator, a trailing one) or names no file.
TEST(ContentBrowserFolderDrop, ADropAsksToMoveIntoTheFolderUnlessTheAssetIsThere) {
    using Move = std::optional<std::pair<std::string, std::string>>;
    const struct {
        const char* source;
        const char* folder;
        Move move;
    } cases[] = {
        {"Assets/Textures/rock.png", "Assets/Models", Move{{"Assets/Textures/rock.png", "Assets/Models/rock.png"}}},
        {"Assets/Textures/rock.png", "Assets/Models/", Move{{"Assets/Textures/rock.png", "Assets/Models/rock.png"}}},
        {"Assets/Models/crate.json", "Assets/Models", std::nullopt},
        {"Assets/Models/crate.json", "Assets\\Models", std::nullopt},
        {"Assets/Models/crate.json", "Assets/Models/", std::nullopt},
        {"Assets/Models/crate.json", "Assets//Models", std::nullopt},
        {"Assets/Models/", "Assets/Other", std::nullopt},
        {"Assets/Models/..", "Assets/Other", std::nullopt},
        {"Assets/Models", "Assets/Other", Move{{"Assets/Models", "Assets/Other/Models"}}},
        {"Assets/rock.png", "", std::nullopt},
    };
    // No files are made, so the answer follows from the two paths alone. Assets\Models,
    // Assets//Models and Assets/Models/ all name the folder crate.json already lies in, so no move
    // results. A source ending in a slash or in ".." has no name to carry over, and neither does
    // an empty target folder give a move. A folder can be dropped like a file: Assets/Models onto
    // Assets/Other becomes Assets/Other/Models.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " onto " + c.folder);
        EXPECT_EQ(ContentBrowser::FolderDropMove(c.source, c.folder), c.move);
    }
}

}  // namespace
}  // namespace zorv::editor
