// The Localization Dashboard through the program: it opens as a dock window
// over the engine's own string table, loads a table file from the working
// folder, refuses hostile files and path-like locale names, and adds and
// removes locales in the registered tables.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One run mixes accepted and refused commands, then compares the closing status line with what the
// accepted ones alone should leave, and looks on disk for files the refused ones might have made.
TEST(CliLocalizationDashboard, TheWindowsCommandChangesTheRegisteredTablesAndRefusesHostileInput) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // Key b has no German text, so the table loads as 2 keys and 2 locales with de-DE only half
    // filled. The text is kept in a variable to compare with the file after the run.
    const std::string table = R"({"name":"Menu","entries":{"a":{"en-US":"A","de-DE":"A"},"b":{"en-US":"B"}}})";
    std::ofstream(ws.root / "menu.zorvstr") << table;
    // 200000 opening brackets and no closing one: the loader has to stop at its depth limit rather
    // than follow the nesting down.
    std::ofstream(ws.root / "deep.zorvstr") << std::string(200000, '[');
    std::ofstream(ws.root / "broken.zorvstr") << R"({"entries":{"a":{"en-US":7}}})";
    const std::string exec =
        "wait 2;editor.panel Localization Dashboard;wait 1;editor.loc status;"
        "editor.loc load menu.zorvstr;editor.loc load deep.zorvstr;editor.loc load broken.zorvstr;"
        "editor.loc load ../menu.zorvstr;wait 1;"
        "editor.loc add Menu ../x;editor.loc add Menu a/b;editor.loc add Menu /tmp;"
        "editor.loc add Menu fr-FR;editor.loc remove Menu de-DE;editor.loc remove Engine es-ES;"
        "editor.loc active fr-FR;editor.loc missing Menu;wait 1;editor.loc status;wait 1";
    // The folder above the workspace is shared with the machine: what counts is that the run made nothing there.
    const bool outsideBefore = fs::exists(ws.root.parent_path() / "x");
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // Menu gets fr-FR with no texts, so 0 of 2 keys is 0% and the missing list names both a and b.
    // The last status counts 2 tables, Engine and Menu, so neither refused file was registered;
    // es-ES is gone from Engine and de-DE from Menu.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Localization Dashboard -> shown Localization Dashboard",
         "[App] --exec: editor.loc status -> active locale: en-US; tables: 1; Engine   (12 keys): de-DE 100% en-US 100% "
         "es-ES 100% fr-FR 100%",
         "[Editor] Loc: string table 'Menu' loaded from menu.zorvstr (2 keys, 2 locales)",
         "[Editor] Loc: string table deep.zorvstr not loaded: nested deeper than",
         "[App] --exec: editor.loc load deep.zorvstr -> not loaded: deep.zorvstr",
         "[Editor] Loc: string table broken.zorvstr not loaded: text of 'a' in 'en-US' must be a string",
         "[App] --exec: editor.loc load ../menu.zorvstr -> load refused: ",
         "[App] --exec: editor.loc add Menu ../x -> refused: ", "[App] --exec: editor.loc add Menu a/b -> refused: ",
         "[App] --exec: editor.loc add Menu /tmp -> refused: ",
         "[App] --exec: editor.loc add Menu fr-FR -> fr-FR in Menu: 0%",
         "[App] --exec: editor.loc remove Menu de-DE -> removed de-DE from Menu",
         "[App] --exec: editor.loc remove Engine es-ES -> removed es-ES from Engine",
         "[Editor] Loc: 2 missing key(s) for fr-FR", "[Editor]   a", "[Editor]   b",
         "[App] --exec: editor.loc status -> active locale: fr-FR; tables: 2; Engine   (12 keys): de-DE 100% en-US "
         "100% fr-FR 100%; Menu   (2 keys): en-US 100% fr-FR 0%",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing;
    EXPECT_EQ(ReadWholeFile(ws.root / "menu.zorvstr"), table) << "the dashboard changes the loaded table, not its file";
    // A locale named ../x could end up in the workspace or in the folder above it, depending on
    // where the path starts, so both places are checked.
    EXPECT_FALSE(fs::exists(ws.root / "x"));
    EXPECT_EQ(fs::exists(ws.root.parent_path() / "x"), outsideBefore);
}

}  // namespace
