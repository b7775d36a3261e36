// The content browser's folder tree, root and pack bar, and the collections
// file: each on folders made in a scratch folder that is the current one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/panels/CollectionsPanel.h"
#include "editor/panels/ContentBrowser.h"
#include "editor/project/ProjectManager.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/ProjectScratchFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed by the end of the statement and a
// scan on the next line already sees it. Binary mode keeps the bytes exactly as given.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Title and author are pasted in without JSON escaping, so neither may hold a quote or a
// backslash. An empty author leaves the credits array empty, while an empty title still writes the
// key with an empty value.
std::string PackJson(const std::string& title, const std::string& author = "Ann Vale") {
    return R"({"format": 1, "id": "rock-pack", "title": ")" + title +
           R"(", "version": "1.2.0", "kind": "props", "license": "cc0-1.0", "credits": [)" +
           (author.empty() ? std::string() : R"({"files": "Meshes/*", "author": ")" + author + R"(", "license": "cc0-1.0"})") +
           "]}";
}

// Looks at direct children only and returns the first match, or null. The pointer leads into the
// node's own vector, so the tree must outlive it; callers check for null with ASSERT_NE before
// they use it.
const ContentBrowserFolderNode* Child(const ContentBrowserFolderNode& node, const std::string& name) {
    for (const ContentBrowserFolderNode& child : node.children)
        if (child.name == name) return &child;
    return nullptr;
}

// Drives a ContentBrowser directly, without an editor window. Its paths are relative, so SetUp has
// to enter the scratch folder before a test writes or scans anything.
class BrowserFolders : public ::testing::Test {
protected:
    void SetUp() override { scratch.Enter("zorv_browser_"); }
    void TearDown() override { scratch.Leave(); }
    // ScanFolderTree builds on the path set here, so that has to be filled in first. The paths
    // passed in end with a slash, for which filename() is empty; the root's name is therefore
    // empty and the tests look only at what lies below it.
    ContentBrowserFolderNode Scan(const std::string& path) {
        ContentBrowserFolderNode node;
        node.name = fs::path(path).filename().string();
        node.path = path;
        browser.ScanFolderTree(node);
        return node;
    }
    test::ProjectScratchFolder scratch;
    ContentBrowser browser;
};

// Byte order puts "A" (65) before "a" (97) before "b" (98), whereas the folders are made in the
// order b, A, a. "A" and "a" have to be two folders, so this needs a file system that tells case
// apart.
TEST_F(BrowserFolders, ChildrenAreSortedByteWiseWithPathsBelowTheirParent) {
    for (const char* name : {"b", "A", "a"}) fs::create_directories(fs::path("Assets") / name / "inner");
    // A plain file must not become a node: the count below stays at three.
    Write("Assets/file.txt", "not a folder");
    const ContentBrowserFolderNode tree = Scan("Assets/");
    ASSERT_EQ(tree.children.size(), 3u);
    EXPECT_EQ(tree.children[0].name, "A");
    EXPECT_EQ(tree.children[1].name, "a");
    EXPECT_EQ(tree.children[2].name, "b");
    EXPECT_EQ(tree.children[1].path, "Assets/a/");
    ASSERT_EQ(tree.children[1].children.size(), 1u);
    EXPECT_EQ(tree.children[1].children[0].path, "Assets/a/inner/");
    // A folder that does not exist yields a node without children instead of an exception.
    EXPECT_TRUE(Scan("Missing/").children.empty());
}

// A label needs a pack.json in a folder directly inside one spelled "Packs". The manifest's title
// is used when there is one; an empty title or text that does not parse falls back to the folder's
// name, "Rocks". Without a manifest, or under "packs" in lower case, the label stays empty.
TEST_F(BrowserFolders, FoldersInsideAPacksFolderAreLabelledByTheirManifest) {
    struct Case {
        const char* parent;
        const char* manifest;  // null: no pack.json
        const char* label;
    };
    // The table below keeps c_str() pointers into these two strings, so they have to be named
    // variables that live as long as it does.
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
        // Four rows share the parent "Packs". Without this, the pack.json of the third row would
        // still be there for the row that expects no manifest.
        fs::remove_all("Assets");
        fs::create_directories(fs::path("Assets") / c.parent / "Rocks");
        if (c.manifest) Write(fs::path("Assets") / c.parent / "Rocks" / "pack.json", c.manifest);
        const ContentBrowserFolderNode tree = Scan("Assets/");
        const ContentBrowserFolderNode* packs = Child(tree, c.parent);
        ASSERT_NE(packs, nullptr);
        const ContentBrowserFolderNode* rocks = Child(*packs, "Rocks");
        ASSERT_NE(rocks, nullptr);
        EXPECT_EQ(rocks->packTitle, c.label);
        // The label belongs to the pack's folder, not to the folder that holds the packs.
        EXPECT_EQ(packs->packTitle, "");
    }
}

// Checks two separate guards: symbolic links are left out of the tree altogether, and real folders
// are followed only down to kMaxFolderDepth.
TEST_F(BrowserFolders, LinkedFoldersAreNotFollowedAndDeepTreesAreCut) {
    fs::create_directories("Assets/Meshes/Rocks");
    // A loop back to the root, and a link out of the project.
    fs::create_directory_symlink(fs::absolute("Assets"), "Assets/Meshes/Rocks/loop");
    // Following this link would walk the machine's whole file system.
    fs::create_directory_symlink("/", "Assets/outside");
    test::CapturedLog log;
    const ContentBrowserFolderNode tree = Scan("Assets/");
    // Only "Meshes" is left: a link is not even listed as a childless node.
    ASSERT_EQ(tree.children.size(), 1u);
    const ContentBrowserFolderNode* rocks = Child(tree.children[0], "Rocks");
    ASSERT_NE(rocks, nullptr);
    EXPECT_TRUE(rocks->children.empty());
    // If the loop had been followed, the scan would have ended only at the depth limit and logged
    // the cut. No such line means that the link itself was skipped.
    EXPECT_EQ(log.Count("was cut"), 0u);

    fs::path deep = "Deep";
    // Ten levels more than the scan may take, so the cut is certain to happen.
    for (int i = 0; i < ContentBrowser::kMaxFolderDepth + 10; ++i) deep /= "d";
    fs::create_directories(deep);
    const ContentBrowserFolderNode cut = Scan("Deep/");
    int depth = 0;
    // Each level has at most one child, so following children[0] and counting the steps gives the
    // depth of the scanned tree, the root not counted.
    for (const ContentBrowserFolderNode* node = &cut; !node->children.empty(); node = &node->children[0]) ++depth;
    EXPECT_EQ(depth, ContentBrowser::kMaxFolderDepth);
    // The 48 is written out here while the loop above uses the constant, so a change of
    // kMaxFolderDepth has to be made in this text too.
    EXPECT_EQ(log.Count("Content Browser: the folder tree of Deep/ was cut at 48 levels"), 1u);
}

// Follows one browser through no project, an opened project, the same project again and a closed
// one. SyncRootToProject is what picks up each change; opening or closing alone is not checked to
// move the root.
TEST_F(BrowserFolders, TheRootFollowsTheOpenProject) {
    EXPECT_EQ(browser.RootFolder(), "Assets/");
    EXPECT_EQ(browser.CurrentFolder(), "Assets/");
    EXPECT_TRUE(browser.RescanRequested());
    EXPECT_EQ(browser.ThumbnailSize(), 80.0f);
    EXPECT_EQ(browser.FolderPaneWidth(), 180.0f);
    // Without an open project the sync keeps the default root.
    browser.SyncRootToProject();
    EXPECT_EQ(browser.RootFolder(), "Assets/");

    Write("projects/MyGame/MyGame.zorvproj", R"({"name": "MyGame", "settings": {}})");
    fs::create_directories("projects/MyGame/Assets");
    ASSERT_TRUE(ProjectManager::Get().OpenProject((scratch.root / "projects/MyGame/MyGame.zorvproj").string()));
    browser.SyncRootToProject();
    // The project was opened by a path built on scratch.root, yet the root comes back relative to
    // the current folder because the project lies below it.
    EXPECT_EQ(browser.RootFolder(), "projects/MyGame/");
    EXPECT_EQ(browser.CurrentFolder(), "projects/MyGame/");
    // Refresh carries out the pending scan and clears the request. The request must be off here,
    // or the check after the second sync could not tell whether that sync had asked for a new
    // scan.
    browser.Refresh();
    ASSERT_FALSE(browser.RescanRequested());
    EXPECT_NE(Child(browser.FolderTree(), "Assets"), nullptr);
    // The path is given without its final slash; CurrentFolder reports it with one.
    ASSERT_TRUE(browser.NavigateTo("projects/MyGame/Assets"));
    browser.SyncRootToProject();  // the same project: nothing changes
    EXPECT_FALSE(browser.RescanRequested());
    EXPECT_EQ(browser.CurrentFolder(), "projects/MyGame/Assets/");
    EXPECT_FALSE(browser.NavigateTo("projects/Other/")) << "only folders under the root";
    // This path starts with the root's own text, so comparing prefixes alone would accept it; the
    // ".." has to be resolved or refused.
    EXPECT_FALSE(browser.NavigateTo("projects/MyGame/../Other/"));

    // The project manager is one shared object that outlives this test, so closing also keeps the
    // project from staying open for the next one.
    ProjectManager::Get().Close();
    browser.SyncRootToProject();
    EXPECT_EQ(browser.RootFolder(), "Assets/");
    EXPECT_TRUE(browser.RescanRequested());
}

// An id without a display name of its own comes back unchanged, which covers "mit" as well as the
// empty id.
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
    test::InTemporaryFolder cwd{"collections"};
    // The list each load starts from. A result that still reads "Kept" shows that the load left
    // the list alone; any other result shows that it was replaced.
    const std::vector<AssetCollection> kept{{"Kept", {"Assets/a.png"}}};
};

// A missing file and text that fails to parse leave the list as it was. A root that is valid JSON
// but an array counts as a file with no collections and empties the list. An element of the wrong
// type ends the load but keeps those before it: "First" stays and "Late" is not reached.
TEST_F(CollectionsFile, ReadsWhatItCanAndKeepsTheListOnErrors) {
    struct Case {
        const char* name;
        const char* text;  // null: no file
        std::vector<std::string> names;
        std::vector<size_t> assetCounts;
        const char* logged;  // empty: nothing
    };
    // The brackets balance, so this is valid JSON and only the nesting limit can reject it.
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const Case cases[] = {
        {"missing file", nullptr, {"Kept"}, {1}, ""},
        {"strings taken, others skipped", R"({"collections": [{"name": "Props", "assets": ["Assets/rock.mesh", 7]}]})",
         {"Props"}, {1}, "Loaded 1 collection(s) from Editor/collections.json"},
        {"missing name", R"({"collections": [{"assets": []}]})", {""}, {0}, "Loaded 1 collection(s)"},
        {"root is an array", "[1, 2]", {}, {}, "Loaded 0 collection(s) from Editor/collections.json"},
        {"not JSON", "{ nope", {"Kept"}, {1}, "Failed to parse Editor/collections.json: "},
        {"too deep", deep.c_str(), {"Kept"}, {1}, "Failed to parse Editor/collections.json: it nests deeper"},
        {"element not an object", R"({"collections": [{"name": "First"}, 3, {"name": "Late"}]})", {"First"}, {0},
         "Failed to parse Editor/collections.json: a collection is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("Editor");
        if (c.text) Write("Editor/collections.json", c.text);
        // The loader changes the list in place, so each row gets its own copy.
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
        // An empty expected text means silence: then no line may mention the file at all.
        if (*c.logged) EXPECT_EQ(log.Count(c.logged), 1u);
        else EXPECT_EQ(log.Count("collections.json"), 0u);
    }
}

// AddCollection and AddAsset return an empty string on success and a non-empty one on refusal, so
// EXPECT_NE with "" means "refused".
TEST_F(CollectionsFile, SavedCollectionsLoadBackAndTypedNamesAreChecked) {
    CollectionsPanel panel;
    EXPECT_EQ(panel.AddCollection("Props"), "");
    EXPECT_NE(panel.AddCollection("Props"), "") << "names are unique";
    EXPECT_NE(panel.AddCollection(""), "");
    EXPECT_NE(panel.AddCollection(std::string(300, 'x')), "");
    EXPECT_NE(panel.AddCollection("tab\there"), "");
    // No such file is made in this test, so the path is accepted for its form and not because the
    // asset exists.
    EXPECT_EQ(panel.AddAsset("Props", "Assets/Meshes/rock.mesh"), "");
    EXPECT_NE(panel.AddAsset("Props", "../outside.mesh"), "") << "an asset lies inside the project";
    EXPECT_NE(panel.AddAsset("Props", "/etc/passwd"), "");
    // Here the path is fine and the collection is what is unknown.
    EXPECT_NE(panel.AddAsset("Nope", "Assets/a.png"), "");
    ASSERT_TRUE(CollectionsPanel::SaveCollections(panel.Collections()));
    // Starts empty, so whatever it holds afterwards came from the file. A size of one also shows
    // that the refused names left nothing behind.
    std::vector<AssetCollection> loaded;
    CollectionsPanel::LoadCollections(loaded);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].name, "Props");
    EXPECT_EQ(loaded[0].assets, std::vector<std::string>{"Assets/Meshes/rock.mesh"});
}

// The browser drawn in the editor: the pack bar over a pack's folder and its credits popup.
class ContentBrowserWindow : public frames::EditorFrames {
protected:
    // The browser's default root, "Assets/", is relative, so the files a test writes and those the
    // panel lists meet in this folder.
    test::InTemporaryFolder cwd{"browser_window"};
};

TEST_F(ContentBrowserWindow, ThePackBarNamesThePackAndItsCreditsPopupListsThem) {
    // The packs are written before the panel is shown, so its first scan already finds them.
    Write("Assets/Packs/Rocks/pack.json", PackJson("Rock Pack"));
    Write("Assets/Packs/Rocks/Meshes/boulder.mesh", "m");
    Write("Assets/Packs/Plain/pack.json", PackJson("Plain Pack", ""));
    auto* browser = app->Registry().FindPanelAs<ContentBrowser>("Content Browser");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(app->ShowPanel("Content Browser", "Details"));
    Step();
    EXPECT_NE(FindText("Rocks  [Rock Pack]"), nullptr) << "the Folders pane labels the pack";
    EXPECT_EQ(FindText("Asset pack: Rock Pack 1.2.0"), nullptr) << "no bar outside a pack";

    // The click helper runs the frames that handle the click, so CurrentFolder has already
    // changed; the Step after it draws the bar for the new folder.
    ASSERT_TRUE(ClickFirstText("Meshes"));
    EXPECT_EQ(browser->CurrentFolder(), "Assets/Packs/Rocks/Meshes/");
    Step();
    // The current folder is Meshes, one level below the pack.json: the bar belongs to the pack
    // that encloses the folder.
    EXPECT_NE(FindText("Asset pack: Rock Pack 1.2.0"), nullptr);
    EXPECT_NE(FindText("CC0 (public domain)  -  by Ann Vale"), nullptr);
    EXPECT_NE(FindText("boulder.mesh"), nullptr);
    ASSERT_TRUE(ClickText("Credits"));
    Step();
    for (const char* line : {"Rock Pack (rock-pack)", "Licence: CC0 (public domain)", "Meshes/*: Ann Vale - CC0 (public domain)",
                             "Packaged games list these credits in THIRD_PARTY_NOTICES.md.",
                             "You can change this pack's files: it is part of your project now."})
        EXPECT_NE(FindText(line), nullptr) << line;

    // This pack was written with an empty author and so has no credits entry, which is why nothing
    // follows "credits:" in the console reply below.
    ASSERT_TRUE(browser->NavigateTo("Assets/Packs/Plain/"));
    Step();
    EXPECT_NE(FindText("Asset pack: Plain Pack 1.2.0"), nullptr);
    EXPECT_NE(FindText("CC0 (public domain)"), nullptr) << "without an author only the licence shows";
    EXPECT_EQ(frames::Console("editor.content.folders pack"), "Asset pack: Plain Pack 1.2.0 | CC0 (public domain) | credits:");
}

// A project file directly in the current folder gives an absolute root, unlike the project in a
// subfolder in TheRootFollowsTheOpenProject. The window then puts the project's name in place of
// that path.
TEST_F(ContentBrowserWindow, AProjectInTheWorkingFolderShowsAsItsNameNotAsAnAbsolutePath) {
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
    // Navigation still takes the real path; "MyGame/Assets/" is only how it is shown.
    ASSERT_TRUE(browser->NavigateTo(absolute + "Assets/"));
    Step();
    EXPECT_NE(FindText("MyGame/Assets/"), nullptr);
    EXPECT_NE(FindText("readme.txt"), nullptr);
    // The project manager is shared, so the project is closed before its temporary folder goes
    // away.
    ProjectManager::Get().Close();
}

}  // namespace
}  // namespace zorv::editor
