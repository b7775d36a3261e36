// The Localization Dashboard in the editor: what it lists of the registered
// string tables, what its buttons change in them, and its command's checks of
// typed locale names and files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "asset/LocaleSystem.h"
#include "asset/StringTable.h"
#include "editor/panels/content/LocalizationDashboard.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using asset::StringTable;
using core::LocaleSystem;
namespace fs = std::filesystem;

// Drives the dashboard through clicks on drawn captions and through console lines, then checks the
// string tables, the drawn texts and the captured log. Tables reach the panel by way of the
// process-wide LocaleSystem, which would carry tables and an active locale from one test into the
// next, so it is reset before the editor starts and again after it is torn down. A test that
// registers a table or changes the filter draws a frame with Step before it looks at the texts.
class LocalizationWindow : public frames::EditorFrames {
protected:
    void SetUp() override {
        // The header line counts the registered tables and names the active locale, so the reset
        // has to come before the editor is set up.
        LocaleSystem::Instance().Reset();
        EditorFrames::SetUp();
        panel = app->Registry().FindPanelAs<LocalizationDashboard>("Localization Dashboard");
        // A fatal failure in SetUp keeps the test body from running, so the tests use panel
        // without checking it.
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(app->ShowPanel("Localization Dashboard", "Details"));
        Step();
    }
    void TearDown() override {
        EditorFrames::TearDown();
        LocaleSystem::Instance().Reset();
    }
    bool Drawn(std::string_view text) { return FindText(text) != nullptr; }
    // The table's header, opened by a click.
    void Open(const std::string& header) { ASSERT_TRUE(ClickText(header)) << header; }

    LocalizationDashboard* panel = nullptr;
};

TEST_F(LocalizationWindow, NothingRegisteredShowsOnlyTheHelpTexts) {
    EXPECT_TRUE(Drawn("Active locale: en-US   |   tables: 0"));
    EXPECT_TRUE(Drawn("No StringTables registered."));
    // The column title belongs to a table's opened section, so its absence shows that no section
    // was drawn.
    EXPECT_FALSE(Drawn("Locale"));
    // A table with an empty name still gets a header, drawn as (unnamed).
    StringTable table;
    LocaleSystem::Instance().RegisterTable(&table);
    Step();
    EXPECT_FALSE(Drawn("No StringTables registered."));
    EXPECT_TRUE(Drawn("(unnamed)   (0 keys)"));
}

TEST_F(LocalizationWindow, EachLocalesCompletenessIsShownAndTheFilterIsCaseSensitive) {
    StringTable main, lower, empty;
    main.name = "MainUI";
    // An empty text counts as missing: en-US has both keys and shows 100%, while de-DE has a text
    // for a and an empty one for b, 1 of 2, and shows 50%.
    main.Set("a", "en-US", "A");
    main.Set("b", "en-US", "B");
    main.Set("a", "de-DE", "A!");
    main.Set("b", "de-DE", "");
    // This name differs from MainUI in letter case alone, so a filter that ignored case would show
    // both tables or neither.
    lower.name = "mainui";
    empty.name = "Empty";
    // A locale can be listed in a table that has no keys at all.
    empty.AddLocale("fr-FR");
    for (StringTable* table : {&main, &lower, &empty}) LocaleSystem::Instance().RegisterTable(table);
    Step();
    EXPECT_TRUE(Drawn("Active locale: en-US   |   tables: 3"));
    Open("MainUI   (2 keys)");
    Open("Empty   (0 keys)");
    for (const char* text : {"Locale", "Completeness", "de-DE", " 50%", "en-US", " 100%", "fr-FR", "Log missing for en-US"})
        EXPECT_TRUE(Drawn(text)) << text;

    // The filter is looked for anywhere in the name: "mpt" finds Empty. "MainUIx" is longer than
    // the name it starts like and finds nothing, and an empty filter lets all three through.
    struct Case {
        const char* filter;
        bool main, lower, empty;
    } cases[] = {{"UI", true, false, false}, {"ui", false, true, false}, {"MainUIx", false, false, false},
                 {"", true, true, true},     {"mpt", false, false, true}};
    for (const Case& c : cases) {
        panel->SetFilter(c.filter);
        Step();
        EXPECT_EQ(Drawn("MainUI   (2 keys)"), c.main) << c.filter;
        EXPECT_EQ(Drawn("mainui   (0 keys)"), c.lower) << c.filter;
        EXPECT_EQ(Drawn("Empty   (0 keys)"), c.empty) << c.filter;
    }
}

TEST_F(LocalizationWindow, ButtonsAddAndRemoveLocalesAndLogTheMissingKeys) {
    test::CapturedLog log;
    StringTable table;
    table.name = "Game";
    // z.key goes in before a.key, so the sorted report at the end cannot come from the order of
    // insertion.
    table.Set("z.key", "en-US", "Z");
    table.Set("a.key", "en-US", "A");
    table.Set("a.key", "fr-FR", "Ah");
    LocaleSystem::Instance().RegisterTable(&table);
    Step();
    Open("Game   (2 keys)");

    // An empty field adds nothing; a path-like name is refused and kept for correcting.
    ASSERT_TRUE(ClickText("Add Locale"));
    EXPECT_EQ(table.GetLocales(), (std::vector<std::string>{"en-US", "fr-FR"}));
    panel->SetNewLocale("../x");
    ASSERT_TRUE(ClickText("Add Locale"));
    EXPECT_EQ(table.GetLocales().size(), 2u);
    EXPECT_STREQ(panel->NewLocale(), "../x");
    EXPECT_TRUE(log.Contains("Loc: locale '../x' not added to Game"));

    panel->SetNewLocale("it-IT");
    ASSERT_TRUE(ClickText("Add Locale"));
    EXPECT_EQ(table.GetLocales(), (std::vector<std::string>{"en-US", "fr-FR", "it-IT"}));
    EXPECT_STREQ(panel->NewLocale(), "");
    Step();
    // it-IT has 0 of 2 keys. The leading space matters: neither " 50%" nor " 100%" contains " 0%",
    // so the other rows cannot satisfy this check.
    EXPECT_TRUE(Drawn(" 0%"));
    panel->SetNewLocale("en-US");
    ASSERT_TRUE(ClickText("Add Locale"));
    // The member itself is counted here, so a second en-US stored in it would show.
    EXPECT_EQ(table.locales.size(), 3u) << "an existing locale is not added twice";
    EXPECT_STREQ(panel->NewLocale(), "") << "but the field is cleared";

    // The last row's button: it-IT; then the French texts go with their locale.
    ASSERT_TRUE(ClickText("Remove"));
    EXPECT_EQ(table.GetLocales(), (std::vector<std::string>{"en-US", "fr-FR"}));
    ASSERT_TRUE(ClickText("Remove"));
    EXPECT_EQ(table.GetLocales(), (std::vector<std::string>{"en-US"}));
    EXPECT_EQ(table.Get("a.key", "fr-FR"), "");
    // Bringing the locale back tells deleted texts from hidden ones: fr-FR had 1 of 2 keys before
    // the removal and must now have none.
    panel->SetNewLocale("fr-FR");
    ASSERT_TRUE(ClickText("Add Locale"));
    EXPECT_FLOAT_EQ(table.GetCompleteness("fr-FR"), 0.0f) << "added again, it starts empty";

    // The button's caption carries the active locale, so the switch decides both which caption can
    // be clicked and which locale is reported.
    LocaleSystem::Instance().SetActiveLocale("fr-FR");
    ASSERT_TRUE(ClickText("Log missing for fr-FR"));
    const std::vector<test::CapturedLine> lines = log.Lines();
    std::vector<std::string> reported;
    bool started = false;
    // The report is one line with the count followed by one line per key, indented by two spaces.
    // Indented lines before the count are passed over, as they belong to something else.
    for (const test::CapturedLine& line : lines) {
        if (line.message == "Loc: 2 missing key(s) for fr-FR") started = true;
        else if (started && line.message.starts_with("  ")) reported.push_back(line.message);
    }
    EXPECT_TRUE(started);
    EXPECT_EQ(reported, (std::vector<std::string>{"  a.key", "  z.key"})) << "sorted";
}

TEST_F(LocalizationWindow, CommandRefusesHostileNamesAndFilesAndLoadsAGoodTable) {
    test::CapturedLog log;
    const fs::path previous = fs::current_path();
    // The files below are written by relative name and the command is given the same names, so the
    // working directory has to be the test's root first.
    fs::current_path(root);
    std::ofstream("good.zorvstr") << R"({"name":"Menu","entries":{"a":{"en-US":"A","de-DE":"A"},"b":{"en-US":"B"}}})";
    // The brackets are never closed, yet the log must name the depth as the cause, so the nesting
    // limit has to act before the missing end is noticed.
    std::ofstream("deep.zorvstr") << std::string(50000, '[');
    std::ofstream("broken.zorvstr") << R"({"name":"Menu",)";
    fs::create_directories(root / "sub");
    // The table inside the folder is well formed, so "load sub" must fail because the name is a
    // folder, and Sub must not turn up in the later table counts.
    std::ofstream(root / "sub" / "t.zorvstr") << R"({"name":"Sub"})";
    // Replies are compared by their start, since a refusal goes on with its reason. In
    // good.zorvstr, a has both locales and b has en-US alone, which gives de-DE 50% and en-US
    // 100%. For the same reason "missing" finds 0 keys for en-US and 1, the key b, once de-DE is
    // active.
    struct Case {
        std::string line;
        std::string reply;
    } cases[] = {
        {"editor.loc", "active locale: en-US; tables: 0"},
        {"editor.loc bogus", "usage: editor.loc"},
        {"editor.loc load ../good.zorvstr", "load refused: "},
        // A full path is taken inside the project only.
        {"editor.loc load " + (root.parent_path() / "good.zorvstr").string(), "load refused: "},
        {"editor.loc load absent.zorvstr", "not loaded: absent.zorvstr"},
        {"editor.loc load deep.zorvstr", "not loaded: deep.zorvstr"},
        {"editor.loc load broken.zorvstr", "not loaded: broken.zorvstr"},
        {"editor.loc load sub", "not loaded: sub"},
        {"editor.loc load good.zorvstr", "loaded good.zorvstr"},
        {"editor.loc status", "active locale: en-US; tables: 1; Menu   (2 keys): de-DE 50% en-US 100%"},
        {"editor.loc add Nope fr-FR", "no string table named 'Nope'"},
        {"editor.loc add Menu ../x", "refused: "},
        {"editor.loc add Menu a/b", "refused: "},
        {"editor.loc add Menu /abs", "refused: "},
        {"editor.loc add Menu ..", "refused: "},
        {"editor.loc add Menu fr-FR", "fr-FR in Menu: 0%"},
        {"editor.loc missing Menu", "0 missing key(s) for en-US"},
        {"editor.loc active ../de", "refused: "},
        {"editor.loc active de-DE", "active locale: de-DE"},
        {"editor.loc missing Menu", "1 missing key(s) for de-DE"},
        {"editor.loc remove Menu de-DE", "removed de-DE from Menu"},
        {"editor.loc status", "active locale: de-DE; tables: 1; Menu   (2 keys): en-US 100% fr-FR 0%"},
    };
    // The lines form one session and cannot be reordered: Menu exists only after its load, and the
    // last status depends on the add, active and remove before it.
    for (const Case& c : cases) {
        const std::string reply = frames::Console(c.line);
        EXPECT_TRUE(reply.starts_with(c.reply)) << c.line << "\n  got: " << reply;
    }
    // The command's reply says no more than "not loaded"; the cause goes to the log, so it is
    // checked there.
    EXPECT_TRUE(log.Contains("Loc: string table deep.zorvstr not loaded: nested deeper than"));
    EXPECT_TRUE(log.Contains("Loc: string table broken.zorvstr not loaded: not valid JSON"));
    EXPECT_TRUE(log.Contains("Loc: string table 'Menu' loaded from good.zorvstr (2 keys, 2 locales)"));
    // This is the key reported missing for de-DE, in the same indented form as the button's
    // report.
    EXPECT_TRUE(log.Contains("  b"));
    Step();
    // Removing de-DE from the table does not change the active locale, so the window still names
    // it.
    EXPECT_TRUE(Drawn("Active locale: de-DE   |   tables: 1"));
    // The checks in this test are EXPECTs, which do not leave the body on failure, so the working
    // directory is put back even when one of them fails.
    fs::current_path(previous);
}

}  // namespace
}  // namespace zorv::editor
