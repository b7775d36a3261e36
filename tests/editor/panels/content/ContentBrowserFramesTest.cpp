// The content browser inside the running editor shell, driven by its console
// commands: new assets of every kind under free names with their first
// contents, the context menu (".." offers nothing destructive, duplicate,
// delete with its confirmation, rename without overwriting), the Assets menu's
// walks, and the collections kept unsaved when their file cannot be written.

#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

// Reads in binary so that line ends and sizes compare byte for byte. A file that cannot be opened
// gives an empty string, so a comparison with non-empty text also proves that the file is there.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the folders on the way first; a bare name such as "Editor" has no parent path, and that
// step is skipped. An existing file is replaced. The stream is a temporary that closes at the end
// of the statement, so the bytes are on disk before the next console command runs.
void Write(const fs::path& path, const std::string& text) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Fixture for the tests below: the editor runs in a temporary folder that holds an empty Assets
// folder. Files are written straight to disk, the browser is driven through Console or through
// mouse and keys, and the result is read back from replies, drawn texts, toasts and the disk.
class BrowserFrames : public EditorFrames {
protected:
    void SetUp() override {
        EditorFrames::SetUp();
        fs::create_directories(cwd.Folder() / "Assets");
    }
    // Looks through the toasts the app holds now, so one raised by an earlier command still
    // counts. Text and kind must both match exactly: the tests expect kind 1 for a created asset
    // and 3 for a refusal or a failed check.
    bool Toasted(const std::string& text, int kind) const {
        for (const EditorToast& toast : app->Toasts())
            if (toast.text == text && toast.kind == kind) return true;
        return false;
    }
    // Constructed before SetUp runs, so the editor starts with this folder as the working one. The
    // relative "Assets/..." paths in the tests and the absolute ones built from cwd.Folder() name
    // the same files.
    test::InTemporaryFolder cwd{"browser_frames"};
};

// Creates each kind of the table twice, so the second file has to step aside for the first.
TEST_F(BrowserFrames, EveryKindIsCreatedUnderAFreeNameWithItsFirstContents) {
    for (const NewAssetKind& kind : GetNewAssetKinds()) {
        const std::string name = std::string(kind.defaultName);
        const std::string extension = std::string(kind.extension);
        SCOPED_TRACE(std::string(kind.displayName));
        // The first name is free, the second run finds it taken: Lua Script gives NewScript.lua,
        // then NewScript_1.lua. The extension in the table carries its own dot.
        for (const std::string& wanted : {name + extension, name + "_1" + extension}) {
            EXPECT_EQ(Console("editor.content create " + std::string(kind.displayName)), "created Assets/" + wanted);
            EXPECT_TRUE(fs::exists("Assets/" + wanted));
            EXPECT_EQ(app->StatusText(), "Created Assets/" + wanted);
            EXPECT_TRUE(Toasted("Created " + wanted, 1));
            // The contents are built from the name that was really used, without its extension:
            // "NewScript_1.lua" less the 4 characters of ".lua" is "NewScript_1". Passing the
            // default name would miss the number.
            const std::string stem = wanted.substr(0, wanted.size() - extension.size());
            const std::string content = NewAssetInitialContent(kind, stem);
            // A kind without first contents is checked for its existence alone.
            if (!content.empty()) EXPECT_EQ(Read("Assets/" + wanted), content);
        }
        Step();
    }
    // The first contents of the two kinds that have them.
    EXPECT_EQ(Read("Assets/NewScene.zorvscene"), "{\n  \"version\": 2,\n  \"entities\": []\n}\n");
    // The second script is read because its name has the number in it, which shows that the text
    // is made from the final name.
    const std::string script = Read("Assets/NewScript_1.lua");
    // 188 bytes: "-- " is 3, "NewScript_1" is 11, and the remaining 174 start with the line end
    // after the name. A change to the script template changes the last number.
    EXPECT_EQ(script.size(), 3u + 11u + 174u);
    EXPECT_EQ(script.substr(0, script.find('\n')), "-- NewScript_1");
    // The browser lists and selects what it made.
    EXPECT_NE(Console("editor.content list").find(" NewScript_1.lua"), std::string::npos);
}

// The number typed is an index into the table, so the order of the rows is part of what is checked
// here: adding or moving a kind means updating these numbers.
TEST_F(BrowserFrames, CreateByKindNumberListsTheTableAndRefusesNumbersPastIt) {
    const std::span<const NewAssetKind> kinds = GetNewAssetKinds();
    const std::string list = Console("editor.create");
    // rfind with position 0 can match at the very start alone, which makes it a "starts with"
    // test; the same form is used throughout these tests.
    EXPECT_EQ(list.rfind("0 Lua Script, 1 Scene, 2 Data Table, ", 0), 0u) << list;
    EXPECT_NE(list.find(", 6 Material Instance, "), std::string::npos);
    // With 21 rows this is "20 Editable Mesh", compared with the tail of the list, so no separator
    // may follow the last entry.
    const std::string last = std::to_string(kinds.size() - 1) + " " + std::string(kinds.back().displayName);
    EXPECT_EQ(list.substr(list.size() - last.size()), last);

    // Twenty-one rows in eight groups, each group's rows together.
    ASSERT_EQ(kinds.size(), 21u);
    EXPECT_EQ(kinds[16].displayName, "Level Sequence");
    EXPECT_EQ(kinds[20].displayName, "Editable Mesh");
    std::vector<std::string> groups;
    // A category is added when it differs from the one just before it, not when it is new. A group
    // split in two by a misplaced row would therefore appear twice and fail the comparison.
    for (const NewAssetKind& kind : kinds)
        if (groups.empty() || groups.back() != kind.category) groups.emplace_back(kind.category);
    EXPECT_EQ(groups, (std::vector<std::string>{"Basic", "Materials", "Effects", "AI", "Animation", "Audio", "UI", "Modeling"}));

    EXPECT_EQ(Console("editor.create 6"), "created Assets/NewMaterialInstance.matinst");
    EXPECT_TRUE(fs::exists("Assets/NewMaterialInstance.matinst"));
    // The first number past the end (21), one too large for 64 bits, a negative one, digits
    // followed by a letter, and no digits at all. The reply repeats the word as typed.
    for (const std::string word : {std::to_string(kinds.size()), std::string("99999999999999999999"), std::string("-1"),
                                   std::string("6x"), std::string("abc")}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(Console("editor.create " + word), "unknown kind " + word);
    }
    // Kind 6 was created once above, so reading "6x" as 6 would have left a second file with the
    // number 1.
    EXPECT_FALSE(fs::exists("Assets/NewMaterialInstance_1.matinst")) << "a refusal creates nothing";
}

TEST_F(BrowserFrames, CreationIntoAFolderThatCannotBeMadeIsReportedOnce) {
    // The folder from SetUp has to go first, since a file cannot be written under a name a folder
    // holds.
    fs::remove_all("Assets");
    Write("Assets", "a file where the folder should be");
    struct Case {
        const char* kind;
        const char* toast;
    };
    // The two kinds that have first contents fail while writing their file and name its path; the
    // Behavior Tree fails in its own creation and is named by its kind.
    const Case cases[] = {
        {"Lua Script", "Could not write Assets/NewScript.lua"},
        {"Scene", "Could not write Assets/NewScene.zorvscene"},
        {"Behavior Tree", "Could not create Behavior Tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Console(std::string("editor.assets create ") + c.kind), "created nothing");
        EXPECT_TRUE(Toasted(c.toast, 3));
    }
    // The file in the way must not be replaced or removed to make room for the folder.
    EXPECT_EQ(Read("Assets"), "a file where the folder should be");
    EXPECT_EQ(Console("editor.assets create Nonsense").rfind("no asset kind Nonsense", 0), 0u);
}

// Walks the same menu commands over ".." and then over a real folder, so the missing items are
// shown to depend on the row and not on the menu as a whole.
TEST_F(BrowserFrames, TheParentRowOffersNoDestructiveItem) {
    fs::create_directories("Assets/Models/Props");
    Write("Assets/Models/rock.png", "png");
    // The count covers files alone: rock.png is counted, the Props folder is not.
    ASSERT_EQ(Console("editor.content open Models"), "current folder Assets/Models/ (1 file(s))");
    ASSERT_EQ(Console("editor.content select .."), "selected Assets/Models/..");
    EXPECT_EQ(Console("editor.content menu"), "menu of Assets/Models/..: [Open]");
    // Asking for the item by name must fail too; leaving it out of the printed menu would not be
    // enough if "do" could still reach it. The folder behind ".." is Assets itself, with
    // everything in it.
    EXPECT_EQ(Console("editor.content do Delete Folder..."), "no item Delete Folder... in the menu of Assets/Models/..");
    EXPECT_EQ(Console("editor.content do Rename..."), "no item Rename... in the menu of Assets/Models/..");
    // Opening it goes to the parent folder itself, not to "Models/../".
    EXPECT_EQ(Console("editor.content do Open"), "current folder Assets/ (0 file(s))");
    EXPECT_TRUE(fs::is_directory("Assets/Models/Props"));

    // A real folder offers them, and its deletion asks first.
    ASSERT_EQ(Console("editor.content select Models"), "selected Assets/Models");
    EXPECT_EQ(Console("editor.content menu"),
              "menu of Assets/Models: [Open] [New Subfolder] - [Rename...] [Find References] [Delete Folder...]");
    // The item itself deletes nothing. It leaves a question open that a later confirm or cancel
    // answers, and a frame is drawn on either side of the cancel here.
    EXPECT_EQ(Console("editor.content do Delete Folder..."), "asks to delete Assets/Models (editor.content confirm | cancel)");
    Step();
    EXPECT_EQ(Console("editor.content cancel"), "cancelled");
    Step();
    EXPECT_TRUE(fs::exists("Assets/Models/rock.png"));
    // Cancelling keeps the selection, so the same item can be asked for again without another
    // select.
    EXPECT_EQ(Console("editor.content do Delete Folder..."), "asks to delete Assets/Models (editor.content confirm | cancel)");
    EXPECT_EQ(Console("editor.content confirm"), "deleted Assets/Models");
    EXPECT_FALSE(fs::exists("Assets/Models"));
    // The first confirm used up the question; a repeated one has nothing left to act on.
    EXPECT_EQ(Console("editor.content confirm"), "nothing asks for confirmation");
}

// Uses real mouse input instead of the console, since the menu has to act on the node under the
// pointer while the listing stays on Assets.
TEST_F(BrowserFrames, TheFolderTreeMenuOpensOnARightClickAndActsOnThatFolder) {
    fs::create_directories("Assets/Models/Props");
    Step();
    Step();
    // Takes one frame to hover, one with the right button (index 1) going down and one with it
    // coming up. Returns false when the text is not drawn, so the caller's ASSERT stops the test
    // before it looks for a menu.
    const auto rightClick = [this](const std::string& text) {
        const ui::TextCmd* t = FindText(text);
        if (!t) return false;
        MoveMouse(t->position.x + 3.0f, t->position.y + t->size * 0.5f);
        Step();
        next.mouseDown[1] = next.mousePressed[1] = 1;
        Step();
        next.mouseDown[1] = 0;
        next.mouseReleased[1] = 1;
        Step();
        return true;
    };
    ASSERT_TRUE(rightClick("Props")) << "the tree shows the nested folder";
    // One expectation for the three items: they have to be drawn in the same frame.
    EXPECT_TRUE(FindText("Rename Folder...") && FindText("Delete Folder...") && FindText("Show in Folder"));
    ASSERT_TRUE(ClickText("New Folder"));
    EXPECT_TRUE(fs::is_directory("Assets/Models/Props/NewFolder")) << "made in the folder clicked, not the listed one";
    // Assets is the folder being listed, so this is where the new folder would land if the menu
    // used the listing's folder.
    EXPECT_FALSE(fs::exists("Assets/NewFolder"));
    Step();
    EXPECT_NE(FindText("NewFolder"), nullptr) << "the tree is read again";

    // The root: neither rename nor delete.
    ASSERT_TRUE(rightClick("Assets/"));
    // Finding this item proves that the root's menu is open; without it the two absences below
    // would also hold with no menu at all.
    EXPECT_NE(FindText("New Folder"), nullptr);
    EXPECT_EQ(FindText("Rename Folder..."), nullptr);
    EXPECT_EQ(FindText("Delete Folder..."), nullptr);
}

// A file dragged from the listing and released over a folder moves into it: a
// folder of the tree or a folder row of the listing; ".." takes nothing.
TEST_F(BrowserFrames, AFileDroppedOnAFolderMovesIntoIt) {
    fs::create_directories("Assets/Other");
    fs::create_directories("Assets/Models");
    Write("Assets/crate.obj", "o crate");
    Write("Assets/Models/rock.obj", "o rock");
    Step();
    Step();
    // Press on the first text reading `what`, move over the last text reading `onto`, release.
    const auto drag = [this](const std::string& what, const std::string& onto) {
        const ui::TextCmd* from = FindText(what);
        if (!from) return false;
        // Aims a little inside the text from its left edge and at half its height, so the pointer
        // lands on the row itself.
        MoveMouse(from->position.x + 3.0f, from->position.y + from->size * 0.5f);
        Step();
        Press();
        Step();
        // The button stays down while the pointer first travels 17 pixels along the row (from +3
        // to +20) and a frame sees it. Only then does it head for the target, so the move is taken
        // as a drag and not as a click.
        next.mouseDown[0] = 1;
        MoveMouse(from->position.x + 20.0f, from->position.y + from->size * 0.5f);
        Step();
        const std::vector<const ui::TextCmd*> texts = Texts();
        const ui::TextCmd* to = nullptr;
        // The target is looked up in the middle of the drag, from what is drawn at that moment,
        // and the last exact match wins.
        for (const ui::TextCmd* t : texts) if (t->text == onto) to = t;
        if (!to) return false;
        MoveMouse(to->position.x + 3.0f, to->position.y + to->size * 0.5f);
        Step();
        Release();
        Step();
        Step();
        return true;
    };
    // Listing rows carry a prefix, two spaces for a file and "> " for a folder. "Other" without
    // one therefore matches the tree's node and not the folder row "> Other".
    ASSERT_TRUE(drag("  crate.obj", "Other")) << "the tree shows Other";
    EXPECT_TRUE(fs::exists("Assets/Other/crate.obj"));
    EXPECT_FALSE(fs::exists("Assets/crate.obj"));

    ASSERT_EQ(Console("editor.content open Models"), "current folder Assets/Models/ (1 file(s))");
    Step();
    // This time the target is a row of the listing. Had ".." been taken as a folder, the file
    // would have ended up in Assets, which the two checks below rule out.
    ASSERT_TRUE(drag("  rock.obj", "> .."));
    EXPECT_TRUE(fs::exists("Assets/Models/rock.obj")) << "a drop on the parent row moves nothing";
    EXPECT_FALSE(fs::exists("Assets/rock.obj"));
    ASSERT_TRUE(drag("  rock.obj", "Models")) << "dropped on its own folder: nothing to do";
    EXPECT_TRUE(fs::exists("Assets/Models/rock.obj"));
}

// The table view as drawn: an empty folder shows its one dim row, the header
// names the columns, a click on a folder row enters it, one on a file selects it.
TEST_F(BrowserFrames, TheTableViewEntersAFolderOnAClickAndSelectsAFile) {
    Step();
    Step();
    EXPECT_NE(FindText("(empty directory)"), nullptr);
    EXPECT_EQ(Console("editor.content table"), "0 row(s) in Assets/ | Name, Type, Size, UUID | (empty directory)");
    fs::create_directories("Assets/Props");
    Write("Assets/Props/crate.lua", "return {}");
    Write("Assets/rock.obj", "o rock");
    // The files were written behind the browser's back; going up at the root changes no folder but
    // makes the listing read the disk again.
    ASSERT_EQ(Console("editor.content up"), "current folder Assets/ (1 file(s))") << "Up at the root lists it again";
    // Cells are separated by commas and rows by bars. A folder has no size and neither row has a
    // UUID, so those cells stay blank; "o rock" is 6 bytes. The root has no ".." row.
    EXPECT_EQ(Console("editor.content table"),
              "2 row(s) in Assets/ | Name, Type, Size, UUID | > Props, Folder, ,  |   rock.obj, Mesh, 6 B, ");
    Step();
    Step();
    for (const char* text : {"Name", "Type", "Size", "UUID", "> Props", "  rock.obj", "Mesh", "Folder"})
        EXPECT_NE(FindText(text), nullptr) << text;
    EXPECT_EQ(FindText("(empty directory)"), nullptr);
    ASSERT_TRUE(ClickFirstText("  rock.obj"));
    EXPECT_EQ(Console("editor.content list"), "2 shown in Assets/: Props/ rock.obj");
    // The reply names the selected path, which is how the click is seen to have selected the file.
    EXPECT_EQ(Console("editor.content menu").rfind("menu of Assets/rock.obj:", 0), 0u) << Console("editor.content menu");
    ASSERT_TRUE(ClickFirstText("> Props"));
    Step();
    // Below the root the parent row comes first and is counted: ".." and crate.lua make 2 rows,
    // and "return {}" is 9 bytes.
    EXPECT_EQ(Console("editor.content table"),
              "2 row(s) in Assets/Props/ | Name, Type, Size, UUID | > .., Folder, ,  |   crate.lua, Script, 9 B, ");
}

// The rename dialog: Enter in its field renames; an empty name closes it and renames nothing.
TEST_F(BrowserFrames, TheRenameDialogTakesEnterAndAnEmptyNameRenamesNothing) {
    fs::create_directories("Assets/Textures");
    Write("Assets/Textures/rock.png", "png");
    Step();
    // Replaces the name in the open dialog and presses Enter. An ASSERT that fails in here leaves
    // the lambda alone; the test body then goes on to its own expectations.
    const auto typeAndEnter = [this](const std::string& name) {
        Step();
        Step();
        Step();
        // The dialog's hint is used as the sign that it is open.
        ASSERT_NE(FindText("Scenes, prefabs, scripts and assets that use it are updated."), nullptr);
        // The folder's name is drawn in more than one place, so the first match may be the tree's
        // node; the loop goes on to the last one.
        const ui::TextCmd* field = FindText("Textures");
        for (const ui::TextCmd* t : Texts())
            if (t->text == "Textures") field = t;  // the dialog's field is drawn last
        ASSERT_NE(field, nullptr);
        ClickOn(*field, [this] { Step(); });
        // End puts the cursor behind the last letter wherever the click landed, so that the
        // Backspaces below reach the whole name.
        Key(static_cast<int>(platform::KeyCode::End));
        Step();
        // Eight presses for the eight letters of "Textures", a frame for each. A longer folder
        // name in this test would need more.
        for (int i = 0; i < 8; ++i) {
            Key(static_cast<int>(platform::KeyCode::Backspace));
            Step();
        }
        // With an empty name nothing is typed and the field stays as the Backspaces left it.
        next.text = name;
        Step();
        Key(static_cast<int>(platform::KeyCode::Enter));
        Step();
        Step();
        Step();
    };
    ASSERT_EQ(Console("editor.content folder Assets/Textures/ do Rename Folder..."),
              "asks for a new name for Assets/Textures (editor.content rename <name> | cancel)");
    typeAndEnter("");
    EXPECT_TRUE(fs::is_directory("Assets/Textures")) << "an empty name renames nothing";
    EXPECT_EQ(FindText("Scenes, prefabs, scripts and assets that use it are updated."), nullptr) << "and closes the dialog";

    // The same question for the same folder shows that the empty answer left both the folder and
    // the dialog usable.
    ASSERT_EQ(Console("editor.content folder Assets/Textures/ do Rename Folder..."),
              "asks for a new name for Assets/Textures (editor.content rename <name> | cancel)");
    typeAndEnter("Tex");
    // The file inside went along with its folder.
    EXPECT_TRUE(fs::exists("Assets/Tex/rock.png"));
    EXPECT_FALSE(fs::exists("Assets/Textures"));
}

TEST_F(BrowserFrames, TheFolderTreeMenuReportsWhatItCouldNotDoAndRenamesCarryTheListing) {
    fs::create_directories("Assets/Models/Props");
    // The name New Folder wants is taken by a file. Unlike asset creation, which moves on to a
    // number, the command is expected to fail here.
    Write("Assets/Models/NewFolder", "a file where the folder would go");
    Write("Assets/Models/Props/crate.obj", "o crate");
    fs::create_directories("Assets/Other");
    Step();
    // Has to exist before the command below, whose log line it is to catch.
    test::CapturedLog log;
    EXPECT_EQ(Console("editor.content folder Assets/Models/ do New Folder"), "could not create a folder in Assets/Models/");
    EXPECT_TRUE(log.Contains("Content Browser: could not create folder Assets/Models/NewFolder"));
    EXPECT_EQ(Read("Assets/Models/NewFolder"), "a file where the folder would go");

    // Renamed while it is the listed folder: the listing follows it.
    ASSERT_EQ(Console("editor.content open Models"), "current folder Assets/Models/ (1 file(s))");
    // Goes into the folder that is about to be renamed, so the current folder's own path becomes
    // outdated.
    ASSERT_EQ(Console("editor.content open Props"), "current folder Assets/Models/Props/ (1 file(s))");
    ASSERT_EQ(Console("editor.content folder Assets/Models/Props/ do Rename Folder..."),
              "asks for a new name for Assets/Models/Props (editor.content rename <name> | cancel)");
    EXPECT_EQ(Console("editor.content rename Crates"), "moved Assets/Models/Props to Assets/Models/Crates");
    // No open or up in between: the listing moved to the new path by itself. The parent row is one
    // of the 2 shown.
    EXPECT_EQ(Console("editor.content list"), "2 shown in Assets/Models/Crates/: ../ crate.obj");
    // A name that climbs out of its folder: refused, the folder kept.
    ASSERT_EQ(Console("editor.content folder Assets/Models/Crates/ do Rename Folder..."),
              "asks for a new name for Assets/Models/Crates (editor.content rename <name> | cancel)");
    // From Assets/Models the name would lead to Assets/Other, a folder that exists.
    EXPECT_EQ(Console("editor.content rename ../Other").rfind("refused the name ../Other", 0), 0u);
    EXPECT_TRUE(fs::exists("Assets/Models/Crates/crate.obj"));
    struct Case {
        const char* line;
        const char* reply;
    };
    // Props is gone since its rename to Crates, NewFolder is a file and so no node of the tree,
    // and /etc/ lies outside it. The second line shows that a missing last slash is added. An
    // unknown item is reported with the folder's name, while a missing one gives the usage.
    const Case cases[] = {
        {"editor.content folder Assets/Models/Props/ menu", "no folder Assets/Models/Props/ in the tree"},
        {"editor.content folder Assets/Models/NewFolder menu", "no folder Assets/Models/NewFolder/ in the tree"},
        {"editor.content folder /etc/ menu", "no folder /etc/ in the tree"},
        {"editor.content folder Assets/ do Delete Folder...", "no item Delete Folder... in the menu of Assets/"},
        {"editor.content folder Assets/Other/ do Explode", "no item Explode in the menu of Assets/Other/"},
        {"editor.content folder Assets/Other/", "usage: editor.content folder <tree folder> menu | do <item>"},
        {"editor.content folder Assets/Other/ do", "usage: editor.content folder <tree folder> menu | do <item>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Console(c.line), c.reply) << c.line;
}

TEST_F(BrowserFrames, DuplicateAndRenameNeverOverwrite) {
    Write("Assets/rock.png", "rock");
    // Takes the first name Duplicate would choose, so the copy has to go on to rock_copy_1.png.
    Write("Assets/rock_copy.png", "older copy");
    Write("Assets/it's \"here\".txt", "quoted");
    ASSERT_EQ(Console("editor.content select rock.png"), "selected Assets/rock.png");
    EXPECT_EQ(Console("editor.content do Duplicate"), "duplicated Assets/rock.png as Assets/rock_copy_1.png");
    EXPECT_EQ(Read("Assets/rock_copy_1.png"), "rock");
    EXPECT_EQ(Read("Assets/rock_copy.png"), "older copy");
    EXPECT_EQ(Console("editor.content menu").rfind("menu of Assets/rock_copy_1.png:", 0), 0u) << "the copy is selected";

    // A rename onto an existing name is refused and both files stay whole.
    ASSERT_EQ(Console("editor.content select rock.png"), "selected Assets/rock.png");
    ASSERT_EQ(Console("editor.content do Rename..."), "asks for a new name for Assets/rock.png (editor.content rename <name> | cancel)");
    EXPECT_EQ(Console("editor.content rename rock_copy.png"),
              "could not move Assets/rock.png to Assets/rock_copy.png: Already exists: Assets/rock_copy.png");
    EXPECT_EQ(Read("Assets/rock.png"), "rock");
    EXPECT_EQ(Read("Assets/rock_copy.png"), "older copy");
    EXPECT_TRUE(Toasted("Already exists: Assets/rock_copy.png", 3));
    struct Case {
        const char* name;
        const char* reply;
    };
    // Two separate rules: the first name has a slash in it, while ".." has none and is turned down
    // for not being a file name.
    const Case refused[] = {
        {"../outside.png", "refused the name ../outside.png: the name holds '/', '\\' or a control character"},
        {"..", "refused the name ..: the name is not a file name"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Asked anew for each case; rock.png is still the selected file after a refusal, so it
        // needs no select.
        ASSERT_EQ(Console("editor.content do Rename...").rfind("asks for a new name", 0), 0u);
        EXPECT_EQ(Console(std::string("editor.content rename ") + c.name), c.reply);
    }
    // The place "../outside.png" would reach from Assets.
    EXPECT_FALSE(fs::exists(cwd.Folder() / "outside.png"));
    // A quote in a name would break the references that quote it: refused, nothing moves.
    ASSERT_EQ(Console("editor.content do Rename...").rfind("asks for a new name", 0), 0u);
    // The console receives it's\"1\".png and takes the backslashes off, as the name in the reply
    // shows. This name passes the check for slashes and is refused by the move itself.
    EXPECT_EQ(Console("editor.content rename it's\\\"1\\\".png"),
              "could not move Assets/rock.png to Assets/it's\"1\".png: Not a valid name: it's\"1\".png");
    EXPECT_EQ(Read("Assets/rock.png"), "rock");
    EXPECT_FALSE(fs::exists(cwd.Folder() / "Assets" / "it's\"1\".png"));

    // Move to... the chosen folder, never over a file there; a cancelled pick moves nothing.
    Write("Assets/Sub/rock_copy.png", "already there");
    ASSERT_EQ(Console("editor.content select rock_copy.png"), "selected Assets/rock_copy.png");
    // What the folder dialog will answer. It is an absolute path, yet the replies below name the
    // target relative to the working folder.
    folderAnswer = (cwd.Folder() / "Assets" / "Sub").string();
    EXPECT_EQ(Console("editor.content do Move to..."),
              "could not move Assets/rock_copy.png to Assets/Sub/rock_copy.png: Already exists: Assets/Sub/rock_copy.png");
    EXPECT_EQ(Read("Assets/Sub/rock_copy.png"), "already there");
    ASSERT_EQ(Console("editor.content select rock_copy_1.png"), "selected Assets/rock_copy_1.png");
    // The same answer works here, since no file of this name is in Sub.
    EXPECT_EQ(Console("editor.content do Move to..."), "moved Assets/rock_copy_1.png to Assets/Sub/rock_copy_1.png");
    EXPECT_EQ(dialogTitles.back(), "Move to Folder");
    // An empty answer stands for a cancelled dialog.
    folderAnswer.clear();
    ASSERT_EQ(Console("editor.content select rock_copy.png"), "selected Assets/rock_copy.png");
    EXPECT_EQ(Console("editor.content do Move to..."), "no folder chosen");
    EXPECT_EQ(Read("Assets/rock_copy.png"), "older copy");
}

TEST_F(BrowserFrames, FindReferencesListsTheFilesThatQuoteTheAsset) {
    Write("Assets/Models/rock.png", "png");
    // Counts as 2: one path in double quotes and one in single quotes. "rock.png2" merely starts
    // with the path, and its closing quote comes too late.
    Write("Assets/level.zorvscene", R"({"a": "Assets/Models/rock.png", "b": 'Assets/Models/rock.png', "c": "Assets/Models/rock.png2"})");
    Write("Assets/Scripts/spawn.lua", R"(load("Assets/Models/rock.png"))");
    // Names the path without quotes and adds nothing to the count, nor to the number of files.
    Write("Assets/notes.txt", "Assets/Models/rock.png without quotes");
    ASSERT_EQ(Console("editor.content open Models"), "current folder Assets/Models/ (1 file(s))");
    ASSERT_EQ(Console("editor.content select rock.png"), "selected Assets/Models/rock.png");
    // 2 from the scene and 1 from the script make 3, in 2 files.
    EXPECT_EQ(Console("editor.content do Find References"),
              "3 reference(s) to Assets/Models/rock.png in 2 file(s) (listed in the Output Log)");
    EXPECT_EQ(app->StatusText(), "3 reference(s) to Assets/Models/rock.png in 2 file(s) (listed in the Output Log)");
    // A folder counts every quoted path inside it.
    ASSERT_EQ(Console("editor.content up"), "current folder Assets/ (2 file(s))");
    ASSERT_EQ(Console("editor.content select Models"), "selected Assets/Models");
    // One more than for the file: "Assets/Models/rock.png2" is not rock.png, but it does lie
    // inside Assets/Models.
    EXPECT_EQ(Console("editor.content do Find References"),
              "4 reference(s) to Assets/Models in 2 file(s) (listed in the Output Log)");
}

TEST_F(BrowserFrames, SaveAllSavesTheSceneAndSaysSoOnlyWhenItWasSaved) {
    // An untitled scene asks for a path; a cancelled dialog saves nothing.
    EXPECT_NE(Console("editor.content saveall"), "status: All saved");
    // The console opens files of the folder it works in: the scene is copied there.
    const std::string level = (cwd.Folder() / "level.json").string();
    fs::copy_file(scenePath, level);
    ASSERT_EQ(Console("editor.open " + level), "opened " + level);
    // With the file gone, finding it again after the command proves that it was written and not
    // just reported as saved.
    fs::remove(level);
    EXPECT_EQ(Console("editor.content saveall"), "status: All saved");
    EXPECT_TRUE(fs::exists(level));
}

TEST_F(BrowserFrames, TheAssetsMenuWalksReportEmptyFilesAndSizes) {
    // The sizes are picked for the audit below: 2048 + 1048576 = 1050624 bytes, which is 1.002 MB
    // and prints as 1.00.
    Write("Assets/a.txt", std::string(2048, 'a'));
    Write("Assets/deep/b.txt", std::string(1048576, 'b'));
    EXPECT_EQ(Console("editor.assets validate"), "Validation: 2 assets OK (toast: All assets OK)");
    // An empty file is counted as an asset and as an issue, which takes the result from 2 assets
    // OK to 1 issue in 3.
    Write("Assets/deep/empty.txt", "");
    EXPECT_EQ(Console("editor.assets validate"), "Validation: 1 issues in 3 assets (toast: 1 asset issues found)");
    EXPECT_EQ(app->StatusText(), "Validation: 1 issues in 3 assets");
    EXPECT_TRUE(Toasted("1 asset issues found", 3));
    // The empty file counts here as well, and the largest one is found in a subfolder.
    EXPECT_EQ(Console("editor.assets audit"), "Audit: 3 files, 1.00 MB total. Largest: Assets/deep/b.txt (1.00 MB)");
}

TEST_F(BrowserFrames, CollectionsStayUnsavedWhenTheirFileCannotBeWritten) {
    EXPECT_EQ(Console("editor.collections new Props"), "created collection Props");
    EXPECT_EQ(Console("editor.collections add Props Assets/rock.png"), "added Assets/rock.png to Props");
    // Adding the same path again is no error and is not merged: the collection then holds 2
    // entries, and both go into the file.
    EXPECT_EQ(Console("editor.collections add Props Assets/rock.png"), "added Assets/rock.png to Props");
    EXPECT_EQ(Console("editor.collections list"), "1 collection(s): Props (2) [unsaved]");
    // "Editor" is a file: the folder cannot be made and nothing is written.
    Write("Editor", "in the way");
    EXPECT_EQ(Console("editor.collections save"), "failed to save Editor/collections.json; still unsaved");
    // A failed save keeps the collection and its unsaved mark, so nothing is lost and a later save
    // can succeed.
    EXPECT_EQ(Console("editor.collections list"), "1 collection(s): Props (2) [unsaved]");
    EXPECT_EQ(Read("Editor"), "in the way");
    // Once the name is free, saving makes the Editor folder itself.
    fs::remove("Editor");
    EXPECT_EQ(Console("editor.collections save"), "saved Editor/collections.json");
    EXPECT_EQ(Console("editor.collections list"), "1 collection(s): Props (2)");
    // The exact text: two spaces for each level, "assets" before "name", the repeated entry twice,
    // and no line end after the last brace.
    EXPECT_EQ(Read("Editor/collections.json"),
              "{\n  \"collections\": [\n    {\n      \"assets\": [\n        \"Assets/rock.png\",\n        "
              "\"Assets/rock.png\"\n      ],\n      \"name\": \"Props\"\n    }\n  ]\n}");
}

TEST_F(BrowserFrames, RemovingCollectionsMovesTheSelectionToTheNewLastOrToNone) {
    // The drawn texts are checked further down, so the panel has to be showing.
    ASSERT_TRUE(app->ShowPanel("Collections", "Details"));
    for (const char* name : {"Props", "Rocks"}) ASSERT_EQ(Console(std::string("editor.collections new ") + name), std::string("created collection ") + name);
    // Goes to whichever collection is selected, here Rocks, as it was made last.
    EXPECT_EQ(Console("editor.collections add-selected Assets/rock.obj"), "added Assets/rock.obj");
    EXPECT_EQ(Console("editor.collections shown"), "Rocks: Assets/rock.obj") << "a new collection is the selected one";
    Step();
    EXPECT_NE(FindText("Rocks (1)"), nullptr);
    EXPECT_NE(FindText("Assets/rock.obj"), nullptr);
    // Rocks was at index 1, which no longer exists, so the selection falls back to the new last
    // one, Props at index 0. Removing that leaves none.
    EXPECT_EQ(Console("editor.collections remove"), "removed; selected Props");
    EXPECT_EQ(Console("editor.collections remove"), "removed; selected none");
    EXPECT_EQ(Console("editor.collections remove"), "no collection is selected");
    Step();
    EXPECT_NE(FindText("Select a collection on the left."), nullptr);
    EXPECT_NE(FindText("Collections (unsaved)"), nullptr);
    // A reload keeps the selection index; one past the end shows no collection.
    Write("Editor/collections.json", R"({"collections": [{"name": "Only", "assets": ["Assets/a.png", "Assets/a.png"]}]})");
    // The file replaces what was in memory, and the list below no longer carries the unsaved mark.
    EXPECT_EQ(Console("editor.collections reload"), "1 collection(s)");
    EXPECT_EQ(Console("editor.collections list"), "1 collection(s): Only (2)");
    EXPECT_EQ(Console("editor.collections select 0"), "selected Only");
    // Assets are numbered from 0 and removed by position, not by path: of the two equal entries
    // one stays.
    EXPECT_EQ(Console("editor.collections remove-asset 1"), "removed asset 1");
    EXPECT_EQ(Console("editor.collections shown"), "Only: Assets/a.png");
    EXPECT_EQ(Console("editor.collections select 3"), "no collection 3");
}

}  // namespace
}  // namespace zorv::editor::frames
