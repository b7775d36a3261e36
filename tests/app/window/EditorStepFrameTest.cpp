// The whole engine with its editor in this process: the play session's
// controls reach the frame loop. Paused, frames run no fixed step; Step Frame
// runs exactly one, in the next frame, and no more after it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

TEST(EditorStepFrame, APausedSessionRunsOneFixedStepPerStepFrame) {
    zorv::test::TempFolder dir("editorstep");
    ::setenv("ZORV_USER_DATA_ROOT", (dir / "userdata").c_str(), 1);
    // A development run keeps its Saved folder beside the program; this test's goes again.
    const std::filesystem::path saved = std::filesystem::path(zorv::platform::GetExecutableDirectory()) / "Saved";
    const bool hadSaved = std::filesystem::exists(saved);
    std::vector<std::string> args = {"ZorvEngine", "--window=0,0,640,360"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    {
        zorv::app::Engine engine;
        zorv::core::CommandLine& commandLine = zorv::core::CommandLine::Instance();
        commandLine.Parse(static_cast<int>(argv.size()), argv.data());
        ASSERT_TRUE(engine.Initialize(zorv::app::ReadEngineOptions(commandLine)));
        zorv::editor::EditorApp* editor = engine.Find<zorv::app::UIModule>()->GetEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(zorv::core::ConsoleSystem::Instance().Execute("editor.play"), "playing");
        ASSERT_TRUE(engine.RunFrame());
        editor->Play().session.Pause();
        ASSERT_TRUE(engine.RunFrame());
        const uint64_t paused = engine.GetTotalSteps();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine.RunFrame());
        EXPECT_EQ(engine.GetTotalSteps(), paused);

        editor->Play().session.StepFrame();
        ASSERT_TRUE(engine.RunFrame());
        EXPECT_EQ(engine.GetTotalSteps(), paused + 1);
        EXPECT_TRUE(engine.IsSimulatingThisFrame());
        ASSERT_TRUE(engine.RunFrame());
        EXPECT_EQ(engine.GetTotalSteps(), paused + 1);
        EXPECT_TRUE(editor->Play().IsPaused());

        EXPECT_EQ(zorv::core::ConsoleSystem::Instance().Execute("editor.stop"), "stopped");
        engine.Shutdown();
    }
    if (!hadSaved) {
        std::error_code ec;
        std::filesystem::remove_all(saved, ec);
    }
}

}  // namespace
