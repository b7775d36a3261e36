// Models that state little and would cost much, drawn by the editor and the
// game: the mesh upload, its meshlets and its collider; each run reaches its
// frame limit within its memory bound. And the same models pictured by the
// Content Browser's grid: none the level refuses gets a picture, none is read
// whole for one, and the editor's memory stays within its bound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/hostile/DegenerateModelCases.h"
#include "tests/cli/hostile/HostileRun.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;

class CliDegenerateModelWindow : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CliDegenerateModelWindow, ReachesItsFramesWithinItsMemory) { RunHostileCase(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Cases, CliDegenerateModelWindow, ::testing::ValuesIn(DegenerateModelWindowedCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// The models of the table at one size in one folder of the Content Browser,
// beside one model it draws, each file named after its row.
class CliDegenerateModelThumbnails : public ::testing::TestWithParam<std::string> {};

TEST_P(CliDegenerateModelThumbnails, NoModelTheLevelRefusesGetsAPictureOrIsReadWhole) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const std::string folder = "projects/Game/Assets/Models/";
    const fs::path models = ws.root / folder;
    fs::create_directories(models);
    std::ofstream(models / "crate.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\nf 1 3 4\nf 1 2 4\n";
    std::vector<std::string> refusals;
    for (const DegenerateModel& m : DegenerateFormatModels(GetParam() == "2M" ? 2000000 : 8000000, GetParam())) {
        if (!m.windowed) continue;
        const std::string file = m.name + fs::path(m.file).extension().string();
        m.write(models / file);
        const std::string said = m.lines.front();
        refusals.push_back("[Rendering] Assimp failed to load '" + folder + file + said.substr(said.find("': ")));
    }
    ASSERT_EQ(refusals.size(), GetParam() == "2M" ? 20u : 5u);
    const std::string exec = "wait 2;editor.panel Content Browser;editor.content.folders open Assets/Models;"
                             "editor.content view grid;wait 6;editor.content thumbnails";
    const RunResult r = RunProgram(program, {"--window=0,0,1024,576", "--frames=12", "--exec=" + exec}, ws, ws.root,
                                   std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    RecordProperty("peak_memory_mb", std::to_string(r.peakMemoryBytes >> 20));
    EXPECT_LE(r.peakMemoryBytes >> 20, PeakMegabytesAllowed(800)) << "the editor's peak memory in MB";
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_EQ(ExecReply(log, "editor.content thumbnails"), "1 thumbnail(s) in " + folder) << ExecTrail(log, {"Rendering"});
    for (const std::string& refusal : refusals) EXPECT_TRUE(ContainsAny(log, refusal)) << refusal;
    // The one it draws is read for its picture; no other is.
    std::vector<std::string> loaded;
    for (const std::string& line : log)
        if (line.starts_with("[Rendering] Loaded model '" + folder)) loaded.push_back(line);
    ASSERT_EQ(loaded.size(), 1u) << ExecTrail(log, {"Loaded model"});
    EXPECT_TRUE(loaded.front().starts_with("[Rendering] Loaded model '" + folder + "crate.obj'")) << loaded.front();
}

INSTANTIATE_TEST_SUITE_P(Sizes, CliDegenerateModelThumbnails, ::testing::Values("2M", "8M"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
