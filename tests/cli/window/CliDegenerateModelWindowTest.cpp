// Models that state little and would cost much, drawn by the editor and the
// game: the mesh upload, its meshlets and its collider; each run reaches its
// frame limit within its memory bound. And the same models pictured by the
// Content Browser's grid: none the level refuses gets a picture, none is read
// whole for one, and the editor's memory stays within its bound.

#include <gtest/gtest.h>

#include <algorithm>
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
    // A binary glTF with its image inside: pictured from the one read of it, the image from what that read kept.
    const fs::path box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    ASSERT_TRUE(fs::exists(box)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    fs::copy_file(box, models / "box.glb");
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
    EXPECT_EQ(ExecReply(log, "editor.content thumbnails"), "2 thumbnail(s) in " + folder) << ExecTrail(log, {"Rendering"});
    for (const std::string& refusal : refusals) EXPECT_TRUE(ContainsAny(log, refusal)) << refusal;
    // Those it draws are read once each for their pictures; no other is, and the box's image is not read again.
    std::vector<std::string> loaded;
    for (const std::string& line : log)
        if (line.starts_with("[Rendering] Loaded model '" + folder)) loaded.push_back(line);
    ASSERT_EQ(loaded.size(), 2u) << ExecTrail(log, {"Loaded model"});
    for (const char* drawn : {"box.glb'", "crate.obj'"})
        EXPECT_EQ(std::count_if(loaded.begin(), loaded.end(),
                                [&](const std::string& line) { return line.find(folder + drawn) != std::string::npos; }),
                  1)
            << drawn;
    EXPECT_FALSE(ContainsAny(log, "image: " + folder + "box.glb#*0")) << ExecTrail(log, {"image"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, CliDegenerateModelThumbnails, ::testing::Values("2M", "8M"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
