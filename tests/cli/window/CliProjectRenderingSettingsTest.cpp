// A project's rendering choices (anti-aliasing, sun-shadow quality, mobile
// frame rate) reach the renderer's console variables when the project opens.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliProjectRenderingSettings, OpeningAProjectAppliesItsRenderingChoices) {
    const struct {
        const char* settings;  // the project file's "settings" members
        const char* taa;
        const char* fxaa;
        const char* cascades;
    } cases[] = {
        {R"("aaMethod": 3, "shadowQuality": 0)", "0", "0", "1"},
        {R"("aaMethod": 1, "shadowQuality": 1)", "0", "1", "2"},
        {R"("aaMethod": 2, "shadowQuality": 2)", "1", "0", "4"},
        // Engine default and an unknown quality run nothing: the renderer's defaults stay.
        {R"("aaMethod": 0, "shadowQuality": 7, "mobileTargetFps": 60)", "1", "1", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Workspace ws;
        if (const char* display = std::getenv("DISPLAY")) ws.extraEnv["DISPLAY"] = display;
        if (const char* auth = std::getenv("XAUTHORITY")) ws.extraEnv["XAUTHORITY"] = auth;
        for (const char* name : {"VK_DRIVER_FILES", "VK_ICD_FILENAMES"}) {
            if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
        }
        const fs::path program = ws.Install(ZORV_ENGINE_EXE);
        fs::create_directories(ws.root / "game");
        std::ofstream(ws.root / "game" / "Game.zorvproj")
            << R"({"name": "Game", "settings": {)" << c.settings << "}}";
        const RunResult result =
            RunProgram(program,
                       {"--window=0,0,320,240", "--frames=30", "--project=game/Game.zorvproj",
                        "--exec=r.taa;r.fxaa;r.shadow.cascades;quit"},
                       ws, ws.root);
        ASSERT_FALSE(result.timedOut) << result.out;
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {std::string("[App] --exec: r.taa -> r.taa = ") + c.taa,
                                     std::string("[App] --exec: r.fxaa -> r.fxaa = ") + c.fxaa,
                                     std::string("[App] --exec: r.shadow.cascades -> r.shadow.cascades = ") +
                                         c.cascades},
                                    &missing))
            << "missing or out of order: " << missing;
        // A desktop run has no mobile tier: the project's mobile frame rate caps nothing.
        EXPECT_FALSE(ContainsAny(log, "project mobileTargetFps"));
    }
}

}  // namespace
