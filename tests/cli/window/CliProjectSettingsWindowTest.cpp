// The Project Settings window of the running editor, driven from --exec: its
// search lists the tabs it leaves, a General page edit is applied to the
// project file, a name that could not name the project is refused, and the
// next run opens the project with what was applied.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliProjectSettingsWindow, SearchesAppliesTheGeneralPageAndTheNextRunReadsItBack) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Look";
    fs::create_directories(folder);
    std::ofstream(folder / "Look.zorvproj", std::ios::binary)
        << R"({"name": "Look", "settings": {"companyName": "Old Co", "version": "0.3.0"}})";
    const std::string project = "--project=projects/Look/Look.zorvproj";
    const std::string file = "projects/Look/Look.zorvproj";
    const std::string usageName = "the project name: Project names use letters, digits, _ and -, and start with a letter";
    // {command arguments, reply}, in this order.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {" search gravity", "the Project Settings window is not open"},
        {"", "opened " + file},
        {" search gravity", "search 'gravity': Physics"},
        {" search Physics", "search 'Physics': Physics"},
        {" search physics", "search 'physics': Physics"},
        {" search PHYSICS", "search 'PHYSICS': no tabs"},
        {" search", "search '': General, Maps & Modes, Input, Physics, Rendering, Packaging"},
        {" general company", "general company: 'Old Co'"},
        {" general company Quarnel Games", "general company: 'Quarnel Games'"},
        {" general version 2.0.1", "general version: '2.0.1'"},
        {" general name bad/name", "general name: 'bad/name'"},
        {" apply", "not applied: " + usageName},
        {" general name Renamed", "general name: 'Renamed'"},
        {" apply", "applied and saved to " + file},
        {" close", "closed"},
    };
    std::string exec = "wait 2";
    for (const auto& [args, reply] : steps) exec += ";editor.projectsettings" + args + ";wait 1";
    RunResult r = RunProgram(program, {"--window=0,0,800,600", "--frames=60", project, "--exec=" + exec}, ws, ws.root,
                             std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> expected;
    for (const auto& [args, reply] : steps) expected.push_back("[App] --exec: editor.projectsettings" + args + " -> " + reply);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), expected, &missing)) << missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Editor] Project settings not applied to " + file + ": " + usageName,
                                 "[Editor] Project settings saved to " + file},
                                &missing))
        << missing;
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(folder / "Look.zorvproj"), nullptr, false);
    ASSERT_TRUE(saved.is_object() && saved.contains("settings")) << saved.dump(1);
    EXPECT_EQ(saved.value("name", ""), "Renamed");
    EXPECT_EQ(saved["settings"].value("companyName", ""), "Quarnel Games");
    EXPECT_EQ(saved["settings"].value("version", ""), "2.0.1");
    // Written whole through a temporary file: nothing is left beside it.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // The next run opens the project under its new name and fills the page from the file.
    r = RunProgram(program,
                   {"--window=0,0,800,600", "--frames=20", project,
                    "--exec=wait 1;editor.projectsettings;editor.projectsettings general company;"
                    "editor.projectsettings general version;editor.projectsettings general name"},
                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Editor] Project 'Renamed' opened from",
                                 "[App] --exec: editor.projectsettings -> opened " + file,
                                 "[App] --exec: editor.projectsettings general company -> general company: 'Quarnel Games'",
                                 "[App] --exec: editor.projectsettings general version -> general version: '2.0.1'",
                                 "[App] --exec: editor.projectsettings general name -> general name: 'Renamed'"},
                                &missing))
        << missing;
}

}  // namespace
