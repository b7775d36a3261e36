// The cook commandlet of the built engine on a folder of real source files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

const fs::path kModels = "/usr/share/assimp/models";

TEST(CliCook, CooksAFolderOfRealFilesAndReportsTheCounts) {
    ASSERT_TRUE(fs::exists(kModels / "OBJ" / "box.obj")) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path src = ws.root / "src";
    fs::create_directories(src / "models");
    const std::vector<fs::path> files = {kModels / "OBJ" / "box.obj", kModels / "OBJ" / "SpiderTex.jpg",
                                         kModels / "OBJ" / "concave_polygon.mtl"};
    for (const fs::path& f : files) fs::copy_file(f, src / "models" / f.filename());
    std::ofstream(src / "notes.json") << R"({"kind": "notes"})";

    const RunResult result =
        RunProgram(program, {"--cook=" + src.string(), "--cook-out=" + (ws.root / "out").string()}, ws, ws.root);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.root / "Saved" / "Logs" / "Engine.log");
    EXPECT_TRUE(ContainsAny(messages, "[App] Cook commandlet: 4 cooked, 0 failed -> '" + (ws.root / "out").string()))
        << result.out;
    for (const fs::path& f : files) EXPECT_TRUE(fs::exists(ws.root / "out" / "models" / f.filename())) << f;
}

}  // namespace
