// The degenerate models of the server's and the editor's table, as a packaged
// game meets them: the project is packaged as its developer does, and the game
// started from its package as a player does. A model that draws nothing, or
// one triangle named millions of times, in any format, is refused by the
// packager with the reason (its cook reads it as a load does, judged before it
// is read whole), so no game ships it; a model the load keeps is cooked, and
// the game reaches its frames on it. Each run stays within its peak memory
// bound: the packager's is the server's, the game's is stated here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/DegenerateModelCases.h"

namespace zorv::test {
inline void PrintTo(const DegenerateModel& m, std::ostream* os) { *os << m.name; }
}  // namespace zorv::test

namespace {

using namespace zorv::test;

// A headless packaged game with one cooked triangle for its level.
constexpr size_t kPackagedGameMB = 300;

class CliDegenerateModelPackage : public ::testing::TestWithParam<DegenerateModel> {};

TEST_P(CliDegenerateModelPackage, IsRefusedByThePackagerOrPlayedWithinItsMemory) {
    const DegenerateModel& m = GetParam();
    Workspace ws;
    const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
    ws.Install(ZORV_RUNTIME_EXE);
    const HostileCase row = DegenerateModelCase(m, "Package", ZORV_ENGINE_EXE, {}, "");
    for (const auto& [path, content] : row.files) {
        fs::create_directories((ws.root / path).parent_path());
        std::ofstream(ws.root / path, std::ios::binary) << content;
    }
    row.prepare(ws);
    const fs::path project = ws.root / "projects" / "Degenerate", game = ws.root / "Game";
    const RunResult packaged = RunProgram(engine, {"--package=" + project.string(), "--out=" + game.string()}, ws, ws.root,
                                          std::chrono::seconds(240));
    ASSERT_FALSE(packaged.timedOut) << packaged.out;
    RecordProperty("peak_memory_mb", std::to_string(packaged.peakMemoryBytes >> 20));
    EXPECT_LE(packaged.peakMemoryBytes >> 20, PeakMegabytesAllowed(m.serverMB)) << "the packager's peak memory in MB";
    std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    for (const std::string& line : SplitLines(packaged.out + "\n" + packaged.err)) messages.push_back(line);
    const std::string refused = "[Rendering] Assimp failed to load ";
    if (m.lines.front().starts_with(refused)) {
        // The cook names the model by its full path; the reason is the load's.
        const std::string reason = m.lines.front().substr(m.lines.front().find("': ") + 3);
        EXPECT_EQ(packaged.exitCode, 1) << packaged.out;
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(messages,
                                    {refused + "'" + (project / "Models" / m.file).string() + "': " + reason,
                                     "--package: 1 asset(s) failed to cook"},
                                    &missing))
            << "missing or out of order: " << missing << "\n" << packaged.out;
        EXPECT_FALSE(fs::exists(game / "run.sh")) << "no game ships the model";
        return;
    }
    ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;
    const RunResult played = RunProgram(game / "run.sh", {"--headless", "--frames=5"}, ws, ws.root, std::chrono::seconds(150));
    ASSERT_FALSE(played.timedOut) << played.out;
    EXPECT_EQ(played.exitCode, 0) << played.out << played.err;
    EXPECT_LE(played.peakMemoryBytes >> 20, PeakMegabytesAllowed(kPackagedGameMB)) << "the packaged game's peak memory in MB";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(SplitLines(played.out),
                                {"[Rendering] Loaded cooked model: Models/m.glb.zmesh (1 meshes", "[App] --frames limit reached (5)"},
                                &missing))
        << "missing or out of order: " << missing << "\n" << played.out;
}

INSTANTIATE_TEST_SUITE_P(Models, CliDegenerateModelPackage, ::testing::ValuesIn(DegenerateModels()),
                         [](const ::testing::TestParamInfo<DegenerateModel>& info) { return std::string(info.param.name); });

}  // namespace
