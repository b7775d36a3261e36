// Each shipped sample packaged and run as a player runs it: what its content
// does in the packaged game (read from the pak alone) is what it does in a
// "--game" run of the project folder, line for line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Lines about where the program runs from rather than what the content does:
// its saved-data folder, its install id, the pak it mounts, the machine; and
// who sees whom, which follows the enemies' random patrol points.
bool IsPlaceLine(const std::string& line) {
    for (const char* marker : {"Save system live", "Telemetry flushed", "Experiment", "Pak file opened", "Mounted pak",
                               "CPU Cores", "[AI] Perception: "})
        if (line.find(marker) != std::string::npos) return true;
    // A model is read in its cooked form from the pak, from its source in the folder.
    if (line.find("[Rendering]") != std::string::npos)
        for (const char* marker : {"Loaded model '", "Loaded cooked model: ", "  Animation '", "  Skeleton: "})
            if (line.find(marker) != std::string::npos) return true;
    return false;
}

// "[level] [Channel] text" of each log line once, the project folder written
// as the packaged game names it ("Name/..."), a tree's entity left out (which
// enemy goes which way is chance), sorted.
std::vector<std::string> ContentLines(const RunResult& run, const fs::path& projectFolder, const std::string& name) {
    std::vector<std::string> lines;
    for (std::string line : SplitLines(run.out + run.err)) {
        if (line.empty() || line.front() != '[') continue;
        const size_t stamp = line.find("] ");
        if (stamp == std::string::npos) continue;
        line = line.substr(stamp + 2);
        for (size_t at; (at = line.find(projectFolder.string())) != std::string::npos;)
            line.replace(at, projectFolder.string().size(), name);
        if (const size_t at = line.find("[BT entity "); at != std::string::npos)
            line.erase(at + 10, line.find(']', at) - at - 10);
        if (!IsPlaceLine(line)) lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

std::string Difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    std::string text;
    for (const std::string& line : only) text += "  " + line + "\n";
    return text;
}

struct Sample {
    const char* name;
    const char* folder;
    std::vector<std::string> contentLines;  // what the content must show it did, in both runs
};

TEST(CliPackagedSamples, EachSampleDoesInItsPackageWhatItDoesInItsFolder) {
    const Sample samples[] = {
        {"Sample", ZORV_SAMPLE_PROJECT_DIR, {"[Core] Scene loaded from 'Sample/Scenes/Main.json' (4 entities)"}},
        {"DemoGame",
         ZORV_DEMO_PROJECT_DIR,
         {"[AI] [BT entity] patrolling", "[AI] [BT entity] chasing the player"}},
        {"PellmoorSlice",
         ZORV_PELLMOOR_PROJECT_DIR,
         {"[Animation] Player: motion matching from PellmoorSlice/assets/ped.motionlib.json (9 clips, "}},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        Workspace ws;
        const fs::path engine = ws.Install(ZORV_ENGINE_EXE);
        const fs::path runtime = ws.Install(ZORV_RUNTIME_EXE);
        const fs::path project = ws.root / "src" / sample.name;
        fs::create_directories(project);
        fs::copy(sample.folder, project, fs::copy_options::recursive);
        const fs::path out = ws.root / "dist";
        const RunResult packaged =
            RunProgram(engine, {"--package=" + project.string(), "--out=" + out.string()}, ws, ws.root);
        ASSERT_EQ(packaged.exitCode, 0) << packaged.out << packaged.err;

        const std::string projectFile = std::string(sample.name) + ".zorvproj";
        const std::vector<std::string> frames = {"--headless", "--fixed-frame-time", "--frames=30", "--peds=4"};
        std::vector<std::string> gameArgs = {"--game", "--project=" + (project / projectFile).string()};
        gameArgs.insert(gameArgs.end(), frames.begin(), frames.end());
        const RunResult folderRun = RunProgram(runtime, gameArgs, ws, ws.root);
        ASSERT_EQ(folderRun.exitCode, 0) << folderRun.out << folderRun.err;

        // Only the pak holds the project now; the launcher's own arguments.
        fs::remove_all(project);
        std::vector<std::string> packagedArgs = {"--game", "--project=" + std::string(sample.name) + "/" + projectFile,
                                                 "--pak=" + std::string(sample.name) + ".pak"};
        packagedArgs.insert(packagedArgs.end(), frames.begin(), frames.end());
        const RunResult packagedRun = RunProgram(out / sample.name, packagedArgs, ws, out);
        ASSERT_EQ(packagedRun.exitCode, 0) << packagedRun.out << packagedRun.err;

        const std::vector<std::string> inFolder = ContentLines(folderRun, project, sample.name);
        const std::vector<std::string> inPackage = ContentLines(packagedRun, project, sample.name);
        EXPECT_EQ(inFolder, inPackage) << "only in the folder's run:\n"
                                       << Difference(inFolder, inPackage) << "only in the packaged game:\n"
                                       << Difference(inPackage, inFolder);
        for (const std::string& wanted : sample.contentLines)
            EXPECT_TRUE(ContainsAny(inPackage, wanted)) << wanted;
        for (const char* absent : {"missing", "not found", "efusing"})
            EXPECT_FALSE(ContainsAny(inPackage, absent)) << absent << "\n" << packagedRun.out;
    }
}

}  // namespace
