// The Save Inspector window drawn and clicked: slots newest first, save, load
// and a delete that needs a second click on the same slot, names that would
// leave the save folder, and the script values rows edited, added, removed and
// cleared; then in the running editor, where play decides what is offered.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/panels/content/SaveGamesPanel.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "gameplay/SaveSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/Components.h"
#include "world/SceneFile.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using frames::Console;
using nlohmann::json;

// Draws the Save Inspector and clicks it in two settings: alone, over a world, folders and a play
// flag that the test controls, and inside the running editor, where console commands do the same
// work. Both fixtures share WidgetClicks, which finds captions among the drawn texts and leaves
// drawing a frame, listing the texts and clicking a point to the fixture. The save system is one
// per process, so a SaveFolder has to point it at the test's folder before a slot is written.
// Results are checked in the panel's rows and status, in the drawn texts and in the files on disk.
std::string ReadText(const fs::path& path) {
    // Binary mode keeps the bytes as they are, for exact comparison. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file under `folder`, as paths relative to it.
std::vector<std::string> FilesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order, so the list is sorted before it is compared.
    std::sort(files.begin(), files.end());
    return files;
}

// The save system is one per process: each test points it at its own folder,
// with the scene form the program installs, and leaves it without one.
class SaveFolder {
public:
    explicit SaveFolder(const fs::path& folder) {
        // The save system is given three functions: one writes a world to a path, one replaces a
        // world from bytes already read, and one checks bytes without a world. In the second, path
        // and bytes change places between the two calls.
        gameplay::SaveSystem::Get().SetBackends(
            [](core::World& w, const std::string& path) { return core::SaveScene(w, path); },
            [](core::World& w, const std::string& path, std::string_view bytes) {
                return core::ClearAndLoadSceneText(w, bytes, path);
            },
            [](std::string_view bytes) { return core::SceneTextProblem(bytes); });
        gameplay::SaveSystem::Get().SetSaveDirectory(folder.string());
    }
    // An empty directory leaves the save system without a folder, while the three functions stay
    // installed. A test can bring this about early by destroying the SaveFolder.
    ~SaveFolder() { gameplay::SaveSystem::Get().SetSaveDirectory(std::string()); }
};

// Drawn widgets: finding texts and clicking them by caption.
class WidgetClicks {
public:
    virtual ~WidgetClicks() = default;

protected:
    virtual void StepFrame() = 0;
    virtual std::vector<const ui::TextCmd*> DrawnTexts() const = 0;
    virtual void ClickPoint(float x, float y) = 0;

    // The whole text has to match, so a caption that is part of a longer text does not count.
    bool Shows(const std::string& text) const {
        for (const ui::TextCmd* t : DrawnTexts())
            if (t->text == text) return true;
        return false;
    }
    // `text` drawn whole or, where the window is narrower, as its first `keep` bytes, "..." and
    // an end of it that still holds its last path segment.
    bool ShowsWholeOrMiddleCut(const std::string& text, size_t keep) const {
        // Without a '/', find_last_of gives npos, and adding 1 wraps it to 0, so the whole text is
        // then taken as the last segment.
        const std::string lastSegment = text.substr(text.find_last_of('/') + 1);
        for (const ui::TextCmd* t : DrawnTexts()) {
            if (t->text == text) return true;
            // The callers pass the length of the label as `keep`: "Folder: " is 8 bytes and "File:
            // " is 6. A shortened text must have its three dots right after that label.
            if (t->text.size() < keep + 3 || t->text.compare(keep, 3, "...") != 0) continue;
            const std::string end = t->text.substr(keep + 3);
            // The start must agree, the end must be at least as long as the last segment, and it
            // must be the true end of the text. The size comparison stands before the subtraction
            // because the subtraction would wrap around if `end` were the longer one.
            if (text.compare(0, keep, t->text, 0, keep) == 0 && end.size() >= lastSegment.size() &&
                text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0)
                return true;
        }
        return false;
    }
    // The caption drawn for the row reading `row`: right of it on its line, or where a narrow window
    // moves the row's buttons, on the lines just under it.
    const ui::TextCmd* OnRowText(const std::string& row, const std::string& caption) const {
        const std::vector<const ui::TextCmd*> texts = DrawnTexts();
        for (size_t i = 0; i < texts.size(); ++i) {
            const ui::TextCmd* start = texts[i];
            if (start->text != row) continue;
            // The search starts after the row's own text, so it relies on a row's captions being
            // drawn later than its name.
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const ui::TextCmd* t = texts[j];
                // Up to 6 units of difference in height still counts as the same line, where the
                // caption must be to the right. Lower than that it may be up to three text sizes
                // down, for example 42 units for a text of size 14, and its horizontal position is
                // then ignored.
                const float below = t->position.y - start->position.y;
                const bool onLine = std::abs(below) <= 6.0f && t->position.x > start->position.x;
                if (t->text == caption && (onLine || (below > 6.0f && below <= 3.0f * start->size))) return t;
            }
        }
        return nullptr;
    }
    bool OnRow(const std::string& row, const std::string& caption) const { return OnRowText(row, caption) != nullptr; }
    bool ClickOnRow(const std::string& row, const std::string& caption) {
        // A fresh frame comes first, so the position clicked is that of the current layout and not
        // of a frame from before the last change.
        StepFrame();
        const ui::TextCmd* t = OnRowText(row, caption);
        if (!t) return false;
        // The position is read out of `t` before ClickPoint draws new frames. The small offset
        // right and half the text's height down put the mouse inside the caption.
        ClickPoint(t->position.x + 3.0f, t->position.y + t->size * 0.5f);
        return true;
    }
};

// The window alone, over a world and folders of the test's own.
class SaveGamesDraw : public ui::test::GuiFrames, protected WidgetClicks {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        width = 900.0f;
        height = 700.0f;
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("zorv_save_games_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // Only the path is set here; root is the one folder that exists when a test begins.
        saves = root / "SaveGames";
        folder = std::make_unique<SaveFolder>(saves);
        valuesPath = (root / "Saved" / "Game" / "script_values.json").string();
        // Both functions read the fixture's members when they are called, so a test can change
        // `playing` or `valuesPath` without installing them again.
        panel.SetPlayPredicate([this] { return playing; });
        panel.SetScriptValuesPathProvider([this] { return valuesPath; });
        // One named entity gives every saved slot some content.
        const EntityID e = world.CreateEntity();
        world.AddComponent(e, Transform{});
        world.AddComponent(e, NameComponent{"Saved"});
    }
    void TearDown() override {
        // The save system lets go of the folder before the folder is deleted.
        folder.reset();
        fs::remove_all(root);
    }
    void StepFrame() override {
        Frame([&] {
            gui.Begin("Save Inspector", {0.0f, 0.0f, width, height});
            panel.Draw(&world, gui);
            gui.End();
        });
    }
    std::vector<const ui::TextCmd*> DrawnTexts() const override { return Texts(); }
    // Move, press and release each get a frame of their own, so that the GUI sees the mouse over
    // the widget, then the button down, then the button up.
    void ClickPoint(float x, float y) override {
        MoveMouse(x, y);
        StepFrame();
        Press();
        StepFrame();
        Release();
        StepFrame();
    }
    bool Click(const std::string& caption) {
        StepFrame();
        // The first text with this caption in drawing order is clicked. Captions that repeat on
        // several rows, such as Load or Delete, need ClickOnRow instead.
        for (const ui::TextCmd* t : Texts()) {
            if (t->text != caption) continue;
            ClickPoint(t->position.x + 3.0f, t->position.y + t->size * 0.5f);
            return true;
        }
        return false;
    }
    // A slot written by the save system, dated `age` before now.
    void Slot(const std::string& name, std::chrono::hours age) {
        ASSERT_TRUE(gameplay::SaveSystem::Get().SaveToSlot(world, name));
        // The date is set after the save, because writing the file dates it to now. The list is
        // ordered by this date.
        fs::last_write_time(saves / (name + ".sav"), fs::file_time_type::clock::now() - age);
    }
    void Values(const std::string& text) {
        // An ofstream does not create folders, so they are made first. The temporary stream closes
        // at the end of its statement, and the text is on disk before the next frame is drawn.
        fs::create_directories(fs::path(valuesPath).parent_path());
        std::ofstream(valuesPath, std::ios::binary) << text;
    }
    // With exceptions turned off, text that is not JSON gives a discarded value instead of a throw
    // from parse.
    json ValuesFile() const { return json::parse(ReadText(valuesPath), nullptr, false); }
    // Types into the float field now showing `shown`: the old text erased, then `text` and Enter.
    bool TypeIntoField(const std::string& shown, const std::string& text) {
        // The field is found by the text it shows, so `shown` must be exact and must be the first
        // such text drawn.
        if (!Click(shown)) return false;
        // One Backspace per character, each with its own frame: "2.718" takes five.
        for (size_t i = 0; i < shown.size(); ++i) {
            Key(ui::GuiKey::Backspace);
            StepFrame();
        }
        next.text = text;
        StepFrame();
        Key(ui::GuiKey::Enter);
        StepFrame();
        return true;
    }

    fs::path root, saves;
    std::string valuesPath;
    // Held by pointer so that a test can drop it midway and leave the save system without a
    // folder.
    std::unique_ptr<SaveFolder> folder;
    bool playing = true;
    core::World world;
    SaveGamesPanel panel;
};

TEST_F(SaveGamesDraw, TheFirstFrameListsSlotsNewestFirstAndSaveLoadAndDeleteWork) {
    Slot("older", std::chrono::hours(48));
    Slot("old", std::chrono::hours(24));
    StepFrame();
    ASSERT_EQ(panel.SlotRows().size(), 2u) << "the first draw refreshes at once";
    EXPECT_EQ(panel.SlotRows()[0].name, "old");
    EXPECT_EQ(panel.SlotRows()[1].name, "older");
    // 8 is the length of "Folder: ", the part a narrow window leaves uncut.
    EXPECT_TRUE(ShowsWholeOrMiddleCut("Folder: " + saves.string(), 8));

    ASSERT_TRUE(Click("Save Game"));
    EXPECT_EQ(panel.Status(), "Saved slot1");
    EXPECT_TRUE(Shows("Saved slot1"));
    ASSERT_EQ(panel.SlotRows().size(), 3u);
    // By name slot1 would come after old, so its first place shows that the date decides.
    EXPECT_EQ(panel.SlotRows()[0].name, "slot1") << "the new slot comes first";
    EXPECT_STREQ(panel.SaveName(), "slot1") << "the field keeps its text";
    // The entity created next is in the world but not in the slot. A load that added to the world
    // instead of replacing it would end with a higher count.
    const size_t savedCount = world.GetEntityCount();

    (void)world.CreateEntity();
    ASSERT_TRUE(ClickOnRow("slot1", "Load"));
    EXPECT_EQ(panel.Status(), "Loaded slot1");
    EXPECT_EQ(world.GetEntityCount(), savedCount) << "the world is the saved one again";

    // The confirmation is held by name: Delete on another slot moves it there.
    ASSERT_TRUE(ClickOnRow("old", "Delete"));
    EXPECT_EQ(panel.PendingDelete(), "old");
    // One more frame, so that the rows are drawn from the state the click left behind.
    StepFrame();
    EXPECT_TRUE(OnRow("old", "Sure?"));
    EXPECT_TRUE(OnRow("slot1", "Delete"));
    ASSERT_TRUE(ClickOnRow("slot1", "Delete"));
    EXPECT_EQ(panel.PendingDelete(), "slot1");
    StepFrame();
    EXPECT_TRUE(OnRow("old", "Delete"));
    EXPECT_TRUE(fs::exists(saves / "old.sav")) << "two slots clicked once each: nothing deleted";
    // The caption itself proves which row is armed: "Sure?" must be found on slot1's row for the
    // second click to happen.
    ASSERT_TRUE(ClickOnRow("slot1", "Sure?"));
    EXPECT_EQ(panel.Status(), "Deleted slot1");
    EXPECT_TRUE(panel.PendingDelete().empty());
    EXPECT_FALSE(fs::exists(saves / "slot1.sav"));
    ASSERT_EQ(panel.SlotRows().size(), 2u);
    EXPECT_EQ(panel.SlotRows()[0].name, "old");
}

TEST_F(SaveGamesDraw, SlotDatesAreLocalMinutesAndADateBefore1970IsUnknown) {
    // 80 times 365 days back from a present-day clock lies before 1970, where the unsigned seconds
    // of a row cannot follow.
    Slot("ancient", std::chrono::hours(24 * 365 * 80));
    // Clock readings before and after the save enclose its moment. The file is dated 2 hours back,
    // so `modified` plus 7200 must lie between them, with one second of slack on each side for the
    // fractions dropped in conversion.
    const std::uint64_t before = static_cast<std::uint64_t>(std::time(nullptr));
    Slot("recent", std::chrono::hours(2));
    StepFrame();
    const std::uint64_t after = static_cast<std::uint64_t>(std::time(nullptr));
    ASSERT_EQ(panel.SlotRows().size(), 2u);
    // Either order is accepted here, as this test is about the dates and not about the sorting.
    const SaveSlotRow& recent = panel.SlotRows()[0].name == "recent" ? panel.SlotRows()[0] : panel.SlotRows()[1];
    EXPECT_GE(recent.modified + 2 * 3600 + 1, before) << "seconds since 1970 of the file's date";
    EXPECT_LE(recent.modified + 2 * 3600, after + 1);
    EXPECT_TRUE(OnRow("recent", FormatSaveTime(recent.modified)));
    // Ten characters of date, a space and five of time make 16.
    EXPECT_EQ(FormatSaveTime(recent.modified).size(), 16u) << FormatSaveTime(recent.modified);
    EXPECT_TRUE(OnRow("ancient", "?"));
}

TEST_F(SaveGamesDraw, ADeleteOfASlotGoneMeanwhileFailsAndClearsTheConfirmation) {
    Slot("gone", std::chrono::hours(1));
    ASSERT_TRUE(ClickOnRow("gone", "Delete"));
    fs::remove(saves / "gone.sav");  // removed by someone else before the panel looked again
    // The row can still be clicked because the panel had not listed the folder again since the
    // file went away.
    ASSERT_TRUE(ClickOnRow("gone", "Sure?"));
    EXPECT_EQ(panel.Status(), "Could not delete gone");
    EXPECT_TRUE(panel.PendingDelete().empty());
    // A failed delete refreshes the list as well, so the row that no longer has a file disappears.
    EXPECT_TRUE(panel.SlotRows().empty());
    StepFrame();
    EXPECT_TRUE(Shows("No save games yet."));
}

TEST_F(SaveGamesDraw, WithoutAGameRunningOnlyDeletingAndTheValuesAreOffered) {
    playing = false;
    // The slot is written through the save system directly, so it does not depend on the panel's
    // play check.
    Slot("kept", std::chrono::hours(1));
    Values(R"({"best": 3})");
    StepFrame();
    EXPECT_TRUE(Shows("Play the game to save or load it from here."));
    EXPECT_FALSE(Shows("Save Game"));
    EXPECT_FALSE(OnRow("kept", "Load"));
    EXPECT_TRUE(OnRow("kept", "Delete"));
    EXPECT_TRUE(Shows("best"));
    // Deleting needs the same two clicks as during play.
    ASSERT_TRUE(ClickOnRow("kept", "Delete"));
    ASSERT_TRUE(ClickOnRow("kept", "Sure?"));
    EXPECT_FALSE(fs::exists(saves / "kept.sav"));
}

// Names the save system refuses: nothing is written anywhere, and the status says so.
TEST_F(SaveGamesDraw, SaveNamesThatAreEmptyOrLeaveTheFolderWriteNothing) {
    // The names cover an empty one, steps to the parent folder, an absolute path, both kinds of
    // slash and a colon. "../x" would end up as x.sav in root, where the listing after the loop
    // would find it; the absolute name points outside root and is therefore checked by itself.
    const std::vector<std::string> names = {"", "../x", "../../x", "/tmp/zorv_abs_slot", "a/b", "a\\b", "c:d"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        panel.SetSaveName(name);
        ASSERT_TRUE(Click("Save Game"));
        // For the empty name the status ends right after the space.
        EXPECT_EQ(panel.Status(), "Could not save " + name);
        EXPECT_FALSE(fs::exists("/tmp/zorv_abs_slot.sav"));
    }
    // Only files are counted, so an empty save folder would not fail this.
    EXPECT_EQ(FilesUnder(root), std::vector<std::string>{}) << "nothing in or beside the save folder";
}

TEST_F(SaveGamesDraw, ASaveSystemWithoutAFolderListsNothingAndRefusesToSave) {
    // Destroying the SaveFolder sets the empty directory. The reset in TearDown then finds an
    // empty pointer and does nothing.
    folder.reset();
    StepFrame();
    EXPECT_TRUE(Shows("Folder: "));
    EXPECT_TRUE(Shows("No save games yet."));
    // `playing` is still true, so the button is offered and the refusal has to come from the save
    // itself.
    ASSERT_TRUE(Click("Save Game"));
    EXPECT_EQ(panel.Status(), "Could not save slot1");
}

TEST_F(SaveGamesDraw, ValueFieldsAddRemoveAndClearChangeTheFileAndKeepOtherMembers) {
    // Three members but two rows: the string is not a value, yet it has to survive the changes
    // below. The fields show three decimals, so 0.1 appears as 0.100 and 2.71828 as 2.718, and
    // those are the texts to click.
    Values(R"({"p": 0.1, "e": 2.71828, "name": "keep"})");
    StepFrame();
    ASSERT_EQ(panel.ValueRows().size(), 2u);
    // Rows are ordered by key, so e comes before p although the file has them the other way round.
    EXPECT_EQ(panel.ValueRows()[0].key, "e");
    EXPECT_TRUE(ShowsWholeOrMiddleCut("File: " + valuesPath, 6));

    // Enter on an unchanged field changes nothing: the value is not rounded to what the field shows.
    ASSERT_TRUE(TypeIntoField("0.100", "0.100"));
    // The comparison is exact on purpose. Writing the field's float back would store about
    // 0.10000000149 instead of 0.1. The 5.5 used next has an exact float form, so it can be
    // compared the same way.
    EXPECT_EQ(ValuesFile()["p"].get<double>(), 0.1);
    ASSERT_TRUE(TypeIntoField("2.718", "5.5"));
    EXPECT_EQ(ValuesFile()["e"].get<double>(), 5.5);
    EXPECT_EQ(ValuesFile()["name"], "keep");
    EXPECT_TRUE(panel.Status().empty()) << "a good write says nothing";

    const std::string before = ReadText(valuesPath);
    ASSERT_TRUE(Click("Add"));
    EXPECT_EQ(ReadText(valuesPath), before) << "Add with an empty key writes nothing";

    // "new key" is the hint shown in the empty key field. Clicking it gives the field the
    // keyboard, and the text of the next frame goes there.
    ASSERT_TRUE(Click("new key"));
    next.text = "laps";
    StepFrame();
    // The rows now show 0.100 and 5.500, so "0.000" can only be the value field for the new key.
    ASSERT_TRUE(TypeIntoField("0.000", "3"));
    ASSERT_TRUE(Click("Add"));
    EXPECT_EQ(ValuesFile()["laps"].get<double>(), 3.0);
    EXPECT_STREQ(panel.NewKey(), "") << "the key field empties after an add";
    ASSERT_EQ(panel.ValueRows().size(), 3u);

    ASSERT_TRUE(ClickOnRow("laps", "Remove"));
    EXPECT_FALSE(ValuesFile().contains("laps"));
    EXPECT_EQ(ValuesFile()["name"], "keep");

    ASSERT_TRUE(Click("Clear All"));
    // Clearing takes every member, the string "name" included, unlike Remove above, which touches
    // a single key.
    EXPECT_EQ(ReadText(valuesPath), "{}");
    StepFrame();
    EXPECT_TRUE(Shows("Nothing saved yet."));
    EXPECT_FALSE(Shows("Clear All")) << "hidden while no number is stored";
}

TEST_F(SaveGamesDraw, NoValuesPathMeansNoValueControls) {
    // An empty function in place of the provider is treated like having no path.
    panel.SetScriptValuesPathProvider({});
    StepFrame();
    EXPECT_TRUE(Shows("No project open."));
    EXPECT_FALSE(Shows("Add"));
    EXPECT_FALSE(Shows("new key"));
    EXPECT_TRUE(panel.ValuesPath().empty());
}

TEST_F(SaveGamesDraw, AHostileValuesFileIsReportedOnceListedAsEmptyAndLeftAsItIs) {
    // The first member is complete and could be read on its own, but a file cut off later is
    // refused as a whole, so "best" is not listed either.
    const std::string truncated = R"({"best": 3, "laps": )";
    Values(truncated);
    // The capture has to begin before the first frame, because that frame already reads the file.
    test::CapturedLog log;
    StepFrame();
    EXPECT_TRUE(Shows("Nothing saved yet."));
    ASSERT_TRUE(Click("Refresh"));
    const std::string line = "Save Inspector: script values file '" + valuesPath + "' refused (not JSON); nothing listed";
    EXPECT_EQ(log.Count(line), 1u) << "said once, not at every refresh\n" << log.Dump();

    // Adding a key would mean writing the whole file anew, which must fail here and leave the
    // damaged text for someone to mend.
    panel.SetNewKey("best");
    ASSERT_TRUE(Click("Add"));
    EXPECT_EQ(panel.Status(), "Could not write " + valuesPath);
    EXPECT_EQ(ReadText(valuesPath), truncated);

    // Mended on disk: listed at the next refresh, and a later damage is reported again.
    Values(R"({"best": 3})");
    ASSERT_TRUE(Click("Refresh"));
    ASSERT_EQ(panel.ValueRows().size(), 1u);
    Values(truncated);
    ASSERT_TRUE(Click("Refresh"));
    // One report from the first reading and one after the good reading in between, which made the
    // panel ready to report again.
    EXPECT_EQ(log.Count(line), 2u);
}

TEST(FormatSaveTime, ZeroIsADashAndOtherTimesAreLocalMinutes) {
    const char* oldZone = std::getenv("TZ");
    // Copied before TZ is changed, since setenv may invalidate the pointer that getenv returned.
    const std::string kept = oldZone ? oldZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        std::uint64_t seconds;
        const char* text;
    };
    // Zero means no time, so 1 is the first value shown as a date. 365 days after 1970-01-01 is
    // 1971-01-01, and the rest adds up to 13:59:59, which is shown as 13:59: seconds are cut off,
    // not rounded. The largest unsigned value has no calendar date and gives "?".
    const Case cases[] = {
        {0, "-"},
        {1, "1970-01-01 00:00"},
        {86400ull * 365 + 3600 * 13 + 59 * 60 + 59, "1971-01-01 13:59"},
        {1798675200ull, "2026-12-31 00:00"},
        {~0ull, "?"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatSaveTime(c.seconds), c.text) << c.seconds;
    // If TZ was not set before, it is removed again, since an empty TZ is not the same as none.
    // The tzset after it makes the C library read the change.
    if (oldZone) ::setenv("TZ", kept.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

// In the editor: the window is registered under its dock name, a save needs
// the game playing, and the values file is the one the program names.
class SaveInspectorWindow : public frames::EditorFrames, protected WidgetClicks {
protected:
    // These three let the shared helpers work on the editor's own frames and mouse.
    void StepFrame() override { Step(); }
    std::vector<const ui::TextCmd*> DrawnTexts() const override { return Texts(); }
    void ClickPoint(float x, float y) override { ClickAt({x, y}); }
};

TEST_F(SaveInspectorWindow, PlayDecidesWhatIsOfferedAndTheCommandDrivesTheButtons) {
    // A local of the body, so the save system is without a folder again before the fixture tears
    // the editor down.
    SaveFolder folder(root / "SaveGames");
    auto* panel = app->Registry().FindPanelAs<SaveGamesPanel>("Save Inspector");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Console("editor.panel Save Inspector"), "shown Save Inspector");
    Step();
    EXPECT_TRUE(Shows("Play the game to save or load it from here."));
    EXPECT_TRUE(Shows("No project open.")) << "no values file named yet";
    // Outside play the command answers with the very text the window shows.
    EXPECT_EQ(Console("editor.saves save s1"), "Play the game to save or load it from here.");

    ASSERT_EQ(Console("editor.play"), "playing");
    Step();
    EXPECT_TRUE(Shows("Save Game"));
    EXPECT_EQ(Console("editor.saves save s1"), "Saved s1");
    EXPECT_TRUE(fs::exists(root / "SaveGames" / "s1.sav"));
    Step();
    EXPECT_TRUE(OnRow("s1", "Load"));
    EXPECT_EQ(Console("editor.saves load s1"), "Loaded s1");
    EXPECT_EQ(Console("editor.saves load nothing"), "no slot nothing");
    EXPECT_EQ(Console("editor.saves save ../x"), "Could not save ../x");
    // "../x" taken from the SaveGames folder would have landed here.
    EXPECT_FALSE(fs::exists(root / "x.sav"));
    // The command goes through the same two steps as the button: the first call arms the delete
    // and the second carries it out.
    EXPECT_EQ(Console("editor.saves delete s1"), "Sure? s1");
    Step();
    EXPECT_TRUE(OnRow("s1", "Sure?")) << "the command's click shows in the window";
    EXPECT_EQ(Console("editor.saves delete s1"), "Deleted s1");
    EXPECT_FALSE(fs::exists(root / "SaveGames" / "s1.sav"));
    EXPECT_EQ(Console("editor.saves list"), "No save games yet.");
    ASSERT_EQ(Console("editor.stop"), "stopped");
    Step();
    EXPECT_TRUE(Shows("Play the game to save or load it from here."));

    // Naming the file midway is what ends "No project open."; from here on the value commands have
    // a file to work with.
    scriptValuesPath = (root / "Saved" / "Game" / "script_values.json").string();
    EXPECT_EQ(Console("editor.saves values"), "Nothing saved yet.");
    // Keys may contain spaces: the last word is the number and everything before it is the key, so
    // this adds "best lap" with 7.
    EXPECT_EQ(Console("editor.saves add best lap 7"), "added best lap");
    EXPECT_EQ(Console("editor.saves set best lap 8.5"), "best lap = 8.500");
    // Setting the value already stored is answered as unchanged, not as a new assignment.
    EXPECT_EQ(Console("editor.saves set best lap 8.5"), "best lap unchanged");
    EXPECT_EQ(Console("editor.saves set worst 1"), "no value worst");
    // Besides plain words, the parser must refuse infinities and NaN, 1e39, which is beyond the
    // largest float of about 3.4e38, and a decimal comma, which would otherwise pass as 2.
    for (const char* word : {"many", "inf", "nan", "1e39", "2,5"})
        EXPECT_EQ(Console(std::string("editor.saves add worst ") + word), std::string("not a number: ") + word) << word;
    Step();
    EXPECT_TRUE(ShowsWholeOrMiddleCut("File: " + scriptValuesPath, 6));
    EXPECT_TRUE(Shows("best lap"));
    EXPECT_EQ(json::parse(ReadText(scriptValuesPath))["best lap"].get<double>(), 8.5);
    EXPECT_EQ(Console("editor.saves values"), "best lap = 8.500");
    EXPECT_EQ(Console("editor.saves remove best lap"), "removed best lap");
    // Removing the last value leaves an empty object; the file itself stays.
    EXPECT_EQ(ReadText(scriptValuesPath), "{}");
}

}  // namespace
}  // namespace zorv::editor
