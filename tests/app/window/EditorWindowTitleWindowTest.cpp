// The editor's window title follows its scene document: the file it holds,
// the unsaved-changes mark after an edit, and the mark gone after Save.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/engine/EngineOptions.h"
#include "app/ui/UIModule.h"
#include "core/CommandLine.h"
#include "core/ConsoleSystem.h"
#include "editor/shell/app/EditorApp.h"
#include "platform/FileSystem.h"
#include "tests/core/TempFolder.h"

namespace {

TEST(EditorWindowTitleWindow, TheTitleNamesTheOpenSceneAndMarksUnsavedEdits) {
    zorv::test::TempFolder dir("editortitle");
    ::setenv("ZORV_USER_DATA_ROOT", (dir / "userdata").c_str(), 1);
    // Saved lies beside the executable, outside the temp folder, so its presence is noted now to
    // decide whether it may be deleted at the end.
    const std::filesystem::path saved = std::filesystem::path(zorv::platform::GetExecutableDirectory()) / "Saved";
    const bool hadSaved = std::filesystem::exists(saved);
    const std::filesystem::path scene = dir / "Yard.json";
    std::ofstream(scene) << R"({"entities": [{"Name": "Crate", "Transform": {"position": [0.0, 0.5, 0.0],
        "rotation": [1.0, 0.0, 0.0, 0.0], "scale": [1.0, 1.0, 1.0]}, "id": 0}]})";
    // Console paths name files from the current folder, inside it when no project is open.
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    std::vector<std::string> args = {"ZorvEngine", "--window=0,0,640,360"};
    // These pointers lead into the strings of args, so args must not grow or change before the
    // command line is parsed.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    {
        // The engine has a block of its own so that it is destroyed before the current folder is
        // switched back and Saved is deleted.
        zorv::app::Engine engine;
        zorv::core::CommandLine& commandLine = zorv::core::CommandLine::Instance();
        commandLine.Parse(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(engine.Initialize(zorv::app::ReadEngineOptions(commandLine)));
        ASSERT_NE(engine.Find<zorv::app::UIModule>()->GetEditor(), nullptr);
        zorv::core::ConsoleSystem& console = zorv::core::ConsoleSystem::Instance();
        // A frame runs between a command and the check of the title, so the title is compared as a
        // frame leaves it, not as the command returns.
        ASSERT_TRUE(engine.RunFrame());
        // With no scene opened yet, Untitled stands in for the file name.
        EXPECT_EQ(engine.GetWindow().GetTitle(), "Untitled - ZorvEngine Editor");

        EXPECT_EQ(console.Execute("editor.open Yard.json"), "opened Yard.json");
        ASSERT_TRUE(engine.RunFrame());
        EXPECT_EQ(engine.GetWindow().GetTitle(), "Yard.json - ZorvEngine Editor");

        EXPECT_EQ(console.Execute("editor.select Crate"), "selected 1");
        EXPECT_EQ(console.Execute("editor.translate 0 2 0"), "moved");
        ASSERT_TRUE(engine.RunFrame());
        EXPECT_EQ(engine.GetWindow().GetTitle(), "Yard.json * - ZorvEngine Editor");

        // The command names no file: the save goes to the open document, so the title keeps
        // Yard.json and loses only the star.
        EXPECT_EQ(console.Execute("editor.save"), "saved");
        ASSERT_TRUE(engine.RunFrame());
        EXPECT_EQ(engine.GetWindow().GetTitle(), "Yard.json - ZorvEngine Editor");
        engine.Shutdown();
    }
    std::filesystem::current_path(previousFolder);
    if (!hadSaved) {
        // The error_code form reports through ec instead of throwing, so a failed cleanup does not
        // fail the test.
        std::error_code ec;
        std::filesystem::remove_all(saved, ec);
    }
}

}  // namespace
