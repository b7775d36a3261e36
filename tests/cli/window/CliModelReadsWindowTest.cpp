// How often the programs read a model's file. One load reads it once: the
// dedicated server's collider and navigation geometry, the game's and the
// editor's mesh, collider and embedded image share that read. A model dragged
// from the Content Browser into the level viewport with the mouse is read once
// a drop, counted by the bytes the editor read from files.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/CliPorts.h"
#include "tests/cli/CliSupport.h"
#include "tests/cli/SparseGlb.h"

namespace {

using namespace zorv::test;

// The import library's test models: a box with its image inside the file.
const fs::path kTexturedBox = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";

struct Program {
    const char* name;
    const char* exe;
    std::vector<std::string> args;
    bool drawn;  // the program draws the level: the mesh and its image are made too
};

TEST(CliModelReads, OneLoadReadsTheModelOnceForItsMeshItsColliderAndItsImage) {
    ASSERT_TRUE(fs::exists(kTexturedBox)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    const std::string project = "--project=projects/Reads/Reads.zorvproj";
    const Program programs[] = {
        {"server", ZORV_SERVER_EXE, {"--headless", "--frames=6", project}, false},
        {"game", ZORV_ENGINE_EXE, {"--game", project, "--window=0,0,320,240", "--frames=8"}, true},
        {"editor", ZORV_ENGINE_EXE, {project, "--window=0,0,640,360", "--frames=8"}, true},
    };
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, p.exe);
        const fs::path folder = ws.root / "projects" / "Reads";
        fs::create_directories(folder / "Scenes");
        fs::create_directories(folder / "Models");
        std::ofstream(folder / "Reads.zorvproj") << R"({"name": "Reads", "settings": {"startupScene": "Scenes/Main.json"}})";
        // Drawn, given a collider made of its triangles, and walked on by the navigation mesh built with the scene.
        std::ofstream(folder / "Scenes" / "Main.json") << R"({"version": 2, "entities": [{"id": 0, "Name": "Box",
            "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [4, 1, 4]},
            "MeshAsset": "Models/box.glb", "RigidBody": {"motionType": 0, "shape": {"type": 3}}}]})";
        fs::copy_file(kTexturedBox, folder / "Models" / "box.glb");
        std::vector<std::string> args = p.args;
        if (p.exe == std::string(ZORV_SERVER_EXE)) args.push_back(FreeServerPortOption());
        const std::vector<std::string> log = RunForLog(ws, program, args);
        ASSERT_FALSE(log.empty());
        size_t reads = 0;
        for (const std::string& line : log) reads += line.starts_with("[Rendering] Loaded model 'Models/box.glb'");
        EXPECT_EQ(reads, 1u) << ExecTrail(log, {"Models/box.glb", "NavMesh"});
        EXPECT_TRUE(ContainsAny(log, "[AI] NavMesh: ")) << "the navigation geometry read the model";
        EXPECT_FALSE(ContainsAny(log, "Collider of entity")) << ExecTrail(log, {"Collider"});
        EXPECT_FALSE(ContainsAny(log, "Failed to load image")) << ExecTrail(log, {"image"});
        if (p.drawn)
            EXPECT_TRUE(ContainsAny(log, "MeshAsset: imported 'Models/box.glb' -> mesh ")) << ExecTrail(log, {"MeshAsset"});
    }
}

// In the 1280 x 720 window on the Sample project: the Content Browser's row of
// the model the test adds beside the project file.
constexpr int kModelRowX = 240, kModelRowY = 662;

// The model's row dragged from the Content Browser and let go over the viewport,
// as a hand does it: `pause` frames between the moves (none: the moves queued
// at once, taken a frame each as the input stream takes them).
std::string DragTheModelIntoTheViewport(int pause = 2) {
    const int x = 480, y = 330;
    const std::string wait = pause > 0 ? ";wait " + std::to_string(pause) + ";" : ";";
    std::ostringstream s;
    s << "input.mouse " << kModelRowX << " " << kModelRowY << wait << "input.mouse " << kModelRowX << " " << kModelRowY
      << " left down" << wait << "input.mouse " << kModelRowX + 20 << " " << kModelRowY - 40 << wait << "input.mouse "
      << (kModelRowX + x) / 2 << " " << (kModelRowY + y) / 2 << wait << "input.mouse " << x << " " << y << wait
      << "input.mouse " << x << " " << y << " left up;wait 12;";
    return s.str();
}

// The bytes a process read through its file calls when it ended: polled from
// /proc until it is a zombie, which the caller then reaps.
std::uint64_t BytesReadAtExit(pid_t pid) {
    const fs::path proc = "/proc/" + std::to_string(pid);
    for (int polls = 0; polls < 6000; ++polls) {  // ten minutes at most
        std::string stat = ReadWholeFile(proc / "stat");
        const size_t close = stat.rfind(')');
        if (stat.empty() || close == std::string::npos) return 0;
        if (close + 2 < stat.size() && stat[close + 2] == 'Z') break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::istringstream io(ReadWholeFile(proc / "io"));
    for (std::string key, value; io >> key >> value;)
        if (key == "rchar:") return std::stoull(value);
    return 0;
}

// A triangle and a binary chunk of `padding` more bytes its buffer holds: the
// file is read whole for its triangle, so each read costs the editor that many bytes.
void WritePaddedTriangleGlb(const fs::path& path, std::uint64_t padding) {
    const std::uint64_t bytes = 36 + padding;
    WriteGlb(path,
             R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
             R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"buffers":[{"byteLength":)" + std::to_string(bytes) +
                 R"(}],"bufferViews":[{"buffer":0,"byteLength":36}],"accessors":[{"bufferView":0,"componentType":5126,)"
                 R"("count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]}]})",
             0, bytes);
    std::string json;
    {
        std::ifstream in(path, std::ios::binary);
        json.resize(20);
        in.read(json.data(), 20);
    }
    const std::uint64_t jsonBytes = std::uint8_t(json[12]) | std::uint8_t(json[13]) << 8 | std::uint8_t(json[14]) << 16 |
                                    std::uint64_t(std::uint8_t(json[15])) << 24;
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(20 + jsonBytes + 8));
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) file.write(reinterpret_cast<const char*>(&v), 4);
}

// The Sample project as shipped, in the workspace's projects folder, opened without the launcher.
fs::path CopySampleProject(Workspace& ws) {
    const fs::path project = ws.root / "projects" / "Sample";
    fs::create_directories(project.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, project, fs::copy_options::recursive);
    fs::create_directories(ws.root / "userdata" / "Quarnel");
    std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_prefs.json") << R"({"showLauncherOnStartup": false})";
    return project;
}

TEST(CliModelReads, AModelDroppedFromTheContentBrowserIsReadOnceADrop) {
    constexpr std::uint64_t kModelBytes = 160ull << 20;
    // The same editor run with and without the drop, each in a fresh workspace:
    // what the drop added to the bytes the editor read, in whole model files.
    std::uint64_t readWith = 0, readWithout = 0;
    for (const bool drop : {false, true}) {
        SCOPED_TRACE(drop ? "with the drop" : "without it");
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        const fs::path project = CopySampleProject(ws);
        WritePaddedTriangleGlb(project / "pillar.glb", kModelBytes - 1024);
        const std::string exec = "wait 8;" + (drop ? DragTheModelIntoTheViewport() : std::string("wait 24;")) +
                                 "editor.selection;wait 2;" + kQuitDroppingEdits;
        std::uint64_t read = 0;
        const RunResult r = RunProgram(program,
                                       {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720",
                                        "--fixed-frame-time", "--frames=80", "--exec=" + exec},
                                       ws, ws.root, kSlowDeviceRun, [&read](pid_t pid) { read = BytesReadAtExit(pid); });
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        ASSERT_GT(read, 0u) << "no byte count for the run";
        if (drop) {
            EXPECT_EQ(ExecReply(log, "editor.selection"), "pillar*") << ExecTrail(log, {"pillar"});
            EXPECT_TRUE(ContainsAny(log, "[Rendering] Loaded model '")) << ExecTrail(log, {"pillar"});
            readWith = read;
        } else {
            readWithout = read;
        }
    }
    ASSERT_GT(readWith, readWithout);
    const double reads = static_cast<double>(readWith - readWithout) / static_cast<double>(kModelBytes);
    std::printf("[ figures ] the drop read %.2f times the model's %llu bytes\n", reads,
                static_cast<unsigned long long>(kModelBytes));
    EXPECT_GT(reads, 0.8) << "the drop read the model";
    EXPECT_LT(reads, 1.2) << "the drop read the model more than once";
}

// A model imported into the project and dragged into the level right after,
// before the folder's watch reports the files the import wrote: the drop reads
// it once, and the watch, when it reports them, reads nothing again. The
// editor is started from the project's folder by the project's bare name.
TEST(CliModelReads, AModelDroppedRightAfterItsImportIsNotReadAgainByTheWatch) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = CopySampleProject(ws);
    // Named to sort before the project file: below the Saved folder the import makes, at the row the drag finds.
    const fs::path incoming = ws.root / "incoming" / "Column.glb";
    fs::create_directories(incoming.parent_path());
    WritePaddedTriangleGlb(incoming, 1 << 20);
    // Into the folder the Content Browser shows, dragged as soon as it lists it.
    const std::string exec = "wait 8;editor.import " + incoming.string() + ";editor.import.dialog import;" +
                             "wait 1;" + DragTheModelIntoTheViewport(1) + "editor.selection";
    const fs::path imported = (project / "Column.glb").lexically_normal();
    const std::string watched = "'" + imported.generic_string() + "'";  // the watch's line of it, either way
    bool reported = false;
    const RunResult r = RunProgram(program, {"--project=Sample.zorvproj", "--window=0,0,1280,720", "--fixed-frame-time", "--exec=" + exec},
                                   ws, project, kSlowDeviceRun, [&](pid_t pid) {
                                       reported = WaitForLogLine(ws, watched, std::chrono::seconds(180)) &&
                                                  WaitForLogLine(ws, "--exec: editor.selection -> ", std::chrono::seconds(180));
                                       ::kill(pid, SIGTERM);
                                   });
    ASSERT_FALSE(r.timedOut);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    ASSERT_TRUE(reported) << ExecTrail(log, {"Column", "Hot-reload"});
    EXPECT_TRUE(fs::is_regular_file(imported));
    EXPECT_EQ(ExecReply(log, "editor.selection"), "Column*") << ExecTrail(log, {"Column"});
    size_t reads = 0;
    for (const std::string& line : log) reads += line.starts_with("[Rendering] Loaded model 'Column.glb'");
    EXPECT_EQ(reads, 1u) << ExecTrail(log, {"Column", "Hot-reload"});
    EXPECT_TRUE(ContainsAny(log, "[Core] Hot-reload: " + watched + " is as this program wrote it; nothing is read again"))
        << ExecTrail(log, {"Column", "Hot-reload"});
    EXPECT_FALSE(ContainsAny(log, "[Core] Hot-reload: reloading " + watched)) << ExecTrail(log, {"Column", "Hot-reload"});
}

}  // namespace
