// Procedural placement in the running editor: a scene whose side document
// holds a placement graph opens with it, the PCG window's actions evaluate it
// and spawn its placements as entities of the level (inside the graph's box,
// with the mesh its Output names), the graph and spawns are saved with the
// scene and, opened again, give the same placements once, not twice. The
// runtime loads the spawned entities with the scene. Hostile graphs are
// refused, or held to the controls' ranges, with a message.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// The one entity every test scene starts with. Its name lacks the "pcg:" prefix, so SpawnsOf
// passes over it, and it is the extra one in the runtime's entity count at the end.
const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Ground", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [20, 1, 20]}}]})";

// Source (seed 4242, 300 points in the box (50, 0, -20) +- (8, 0, 4)) -> DensityFilter -> TransformRandomizer
// -> Output "Assets/Rock.gltf".
json PlacementGraph() {
    // Pin ids run through the whole graph, not per node, and a link names both the node and the
    // pin at each end. The "next" ids are one above the highest in use: nodes go to 4 and pins to
    // 6, so they are 5 and 7.
    json g = json::parse(R"({"type": "PCGGraph", "nextNodeID": 5, "nextPinID": 7, "nextCommentID": 1, "comments": [],
      "nodes": [
        {"nodeID": 1, "name": "Source", "position": [0, 0], "subGraphAssetPath": "", "inputPins": [],
         "outputPins": [{"pinID": 1, "name": "Out", "type": 1, "dataType": 5}],
         "params": {"type": 0, "sourceCenter": [50, 0, -20], "sourceExtents": [8, 0, 4], "seedCount": 300, "seed": 4242}},
        {"nodeID": 2, "name": "DensityFilter", "position": [220, 0], "subGraphAssetPath": "",
         "inputPins": [{"pinID": 2, "name": "In", "type": 0, "dataType": 5}],
         "outputPins": [{"pinID": 3, "name": "Out", "type": 1, "dataType": 5}],
         "params": {"type": 1, "densityThreshold": 0.3, "noiseFrequency": 0.2}},
        {"nodeID": 3, "name": "TransformRandomizer", "position": [440, 0], "subGraphAssetPath": "",
         "inputPins": [{"pinID": 4, "name": "In", "type": 0, "dataType": 5}],
         "outputPins": [{"pinID": 5, "name": "Out", "type": 1, "dataType": 5}],
         "params": {"type": 2, "scaleMin": 0.5, "scaleMax": 2.0}},
        {"nodeID": 4, "name": "Output", "position": [660, 0], "subGraphAssetPath": "",
         "inputPins": [{"pinID": 6, "name": "In", "type": 0, "dataType": 5}], "outputPins": [],
         "params": {"type": 3, "meshPath": "Assets/Rock.gltf"}}],
      "links": [{"fromNodeID": 1, "fromPinID": 1, "toNodeID": 2, "toPinID": 2},
                {"fromNodeID": 2, "fromPinID": 3, "toNodeID": 3, "toPinID": 4},
                {"fromNodeID": 3, "fromPinID": 5, "toNodeID": 4, "toPinID": 6}]})");
    return g;
}

// The parts of a saved spawn that the test compares. Only the x component of the scale is kept.
struct Spawn {
    std::string name;
    std::vector<float> position;
    float scale = 0.0f;
    uint32_t mesh = 0;
};

// Reads the spawned entities back from a saved scene, in file order. With exceptions off, a
// missing or broken file parses to a discarded value, which is not an object: the expectation
// fails and the list comes back empty, so the caller's size check stops the test.
std::vector<Spawn> SpawnsOf(const fs::path& scene) {
    std::vector<Spawn> out;
    const json doc = json::parse(std::ifstream(scene), nullptr, false);
    EXPECT_TRUE(doc.is_object()) << scene;
    if (!doc.is_object() || !doc.contains("entities")) return out;
    for (const json& e : doc["entities"]) {
        const std::string name = e.value("Name", "");
        if (!name.starts_with("pcg:")) continue;
        Spawn s;
        s.name = name;
        s.position = e["Transform"]["position"].get<std::vector<float>>();
        s.scale = e["Transform"]["scale"][0].get<float>();
        s.mesh = e["MeshComponent"]["meshID"].get<uint32_t>();
        out.push_back(std::move(s));
    }
    return out;
}

// Three programs run in turn over the same files: the editor evaluates, spawns and saves; a second
// editor run opens what was saved and spawns again; the runtime then loads the result. The
// placement count read from the first run is the measure for everything after it.
TEST(CliPcgGraphWindow, AGraphFromTheSceneSpawnsItsPlacementsIntoTheLevelAndTravelsWithIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Main.json") << kScene;
    // The side document is found by name: Main.json goes with Main.sidecar.json, and opening the
    // scene brings the graph in.
    std::ofstream(ws.root / "Main.sidecar.json") << json({{"version", 1}, {"pcg", PlacementGraph()}}).dump(2);
    // Refused: a node list of the wrong type.
    std::ofstream(ws.root / "Bad.json") << kScene;
    // Valid JSON with the wrong shape, so the refusal has to come from checking the graph and not
    // from the parser.
    std::ofstream(ws.root / "Bad.sidecar.json") << R"({"version": 1, "pcg": {"nodes": {"nodeID": 1}}})";
    // Read, but bounded: a cycle between the filter and the randomizer, and a count far beyond the controls'.
    json cycle = PlacementGraph();
    // Fits an unsigned 32-bit number but not a signed one, whose largest value is 2147483647.
    cycle["nodes"][0]["params"]["seedCount"] = 4000000000u;
    // Replaces the Source's link with one from the randomizer back to the filter. The filter
    // already feeds the randomizer, so the two form a loop with no points coming in. There are
    // still three links, which is why the status reads the same as for the sound graph.
    cycle["links"][0] = {{"fromNodeID", 3}, {"fromPinID", 5}, {"toNodeID", 2}, {"toPinID", 2}};
    std::ofstream(ws.root / "Cycle.json") << kScene;
    std::ofstream(ws.root / "Cycle.sidecar.json") << json({{"version", 1}, {"pcg", cycle}}).dump();

    // Bad.json is opened before any other scene, so the 4 nodes and 3 links reported after it
    // belong to the graph the editor already had. Main.json comes last, because its graph is the
    // one to be spawned and saved.
    const std::vector<std::string> first = RunForLog(
        ws, program,
        {"--window=0,0,960,540", "--frames=20",
         "--exec=wait 3;editor.panel PCG show;editor.open Bad.json;editor.pcg status;editor.open Cycle.json;"
         "editor.pcg status;editor.pcg evaluate;editor.open Main.json;editor.pcg status;editor.pcg evaluate;"
         "editor.pcg spawn;editor.pcg status;editor.save"});
    ASSERT_FALSE(first.empty());
    std::string missing;
    // Evaluating the loop must end and give 0 placements. The replies for Main.json stop before
    // their number, which is not known in advance and is read from the log below.
    EXPECT_TRUE(ContainsInOrder(first,
                                {"[App] --exec: editor.panel PCG show",
                                 "its placement graph was refused (\"nodes\" is not an array); the graph stays as it was",
                                 "[App] --exec: editor.pcg status -> Nodes: 4   Links: 3   Spawned: 0",
                                 "placement graph: seed count 4000000000 held to 10000",
                                 "[App] --exec: editor.pcg status -> Nodes: 4   Links: 3   Spawned: 0",
                                 "[App] --exec: editor.pcg evaluate -> Last eval: 0 placements",
                                 "PCG: graph loaded with the scene: 4 nodes, 3 links, 0 spawns",
                                 "[App] --exec: editor.pcg status -> Nodes: 4   Links: 3   Spawned: 0",
                                 "[App] --exec: editor.pcg evaluate -> Last eval: ", "[App] --exec: editor.pcg spawn -> Spawned ",
                                 "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing << "\n"
        << ExecTrail(first, {"PCG", "placement"});

    // Index 1 is the second evaluate, the one for Main.json; index 0 was the loop's.
    const std::string evaluated = ExecReply(first, "editor.pcg evaluate", 1);
    ASSERT_TRUE(evaluated.starts_with("Last eval: ")) << evaluated;
    // "Last eval: " is 11 characters long, and stoi stops at the space after the number.
    const int count = std::stoi(evaluated.substr(11));
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 300) << "the filter thins the points";
    EXPECT_EQ(ExecReply(first, "editor.pcg spawn"), "Spawned " + std::to_string(count) + " placements");
    // Index 3 is the fourth status, after the spawn; the three before it followed the opening of
    // Bad, Cycle and Main, each with 0 spawned.
    EXPECT_EQ(ExecReply(first, "editor.pcg status", 3),
              "Nodes: 4   Links: 3   Spawned: " + std::to_string(count));

    // The level holds the spawns, inside the Source's box, with the rock the Output names.
    std::vector<Spawn> saved = SpawnsOf(ws.root / "Main.json");
    ASSERT_EQ(saved.size(), static_cast<size_t>(count));
    for (size_t i = 0; i < saved.size(); ++i) {
        const Spawn& s = saved[i];
        // Stops the test here, since the next lines index all three components.
        ASSERT_EQ(s.position.size(), 3u);
        // The bounds are the Source's centre plus and minus its extents: 50 +- 8 gives 42 to 58 in
        // x, and -20 +- 4 gives -24 to -16 in z. The y extent is 0, so y can be compared exactly.
        EXPECT_TRUE(s.position[0] >= 42.0f && s.position[0] <= 58.0f) << s.name << " x " << s.position[0];
        EXPECT_EQ(s.position[1], 0.0f) << s.name;
        EXPECT_TRUE(s.position[2] >= -24.0f && s.position[2] <= -16.0f) << s.name << " z " << s.position[2];
        EXPECT_TRUE(s.scale >= 0.5f && s.scale <= 2.0f) << s.name << " scale " << s.scale;
        EXPECT_EQ(s.mesh, 6u) << s.name;
    }
    const json sidecar = json::parse(std::ifstream(ws.root / "Main.sidecar.json"), nullptr, false);
    ASSERT_TRUE(sidecar.is_object());
    const json graph = PlacementGraph();
    // The links must come back unchanged as a whole. Of the nodes only chosen parameters are
    // compared, so the editor may write further fields.
    EXPECT_EQ(sidecar["pcg"]["links"], graph["links"]);
    EXPECT_EQ(sidecar["pcg"]["nodes"][0]["params"]["seed"], 4242);
    EXPECT_EQ(sidecar["pcg"]["nodes"][0]["params"]["seedCount"], 300);
    EXPECT_EQ(sidecar["pcg"]["nodes"][3]["params"]["meshPath"], "Assets/Rock.gltf");

    // Opened again: the saved spawns are adopted, so spawning replaces them with the same placements.
    const std::vector<std::string> second =
        RunForLog(ws, program,
                  {"--window=0,0,960,540", "--frames=20",
                   "--exec=wait 3;editor.panel PCG show;editor.open Main.json;editor.pcg status;editor.pcg spawn;"
                   "editor.pcg status;editor.save"});
    ASSERT_FALSE(second.empty());
    const std::string n = std::to_string(count);
    EXPECT_TRUE(ContainsInOrder(second,
                                {"PCG: graph loaded with the scene: 4 nodes, 3 links, " + n + " spawns",
                                 "[App] --exec: editor.pcg status -> Nodes: 4   Links: 3   Spawned: " + n,
                                 "[App] --exec: editor.pcg spawn -> Spawned " + n + " placements",
                                 "[App] --exec: editor.pcg status -> Nodes: 4   Links: 3   Spawned: " + n,
                                 "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing << "\n"
        << ExecTrail(second, {"PCG", "placement"});
    std::vector<Spawn> again = SpawnsOf(ws.root / "Main.json");
    ASSERT_EQ(again.size(), saved.size()) << "one generation, not two";
    // The file lists entities in the world's order, which spawning anew may change: the placements are compared by name.
    const auto byName = [](const Spawn& a, const Spawn& b) { return a.name < b.name; };
    // Both lists are sorted the same way because the loop below pairs them by index.
    std::sort(again.begin(), again.end(), byName);
    std::sort(saved.begin(), saved.end(), byName);
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].name, saved[i].name);
        // Compared without a tolerance: the same graph and seed must give the very same numbers
        // after a save and a reopening.
        EXPECT_EQ(again[i].position, saved[i].position) << again[i].name;
        EXPECT_EQ(again[i].scale, saved[i].scale) << again[i].name;
    }

    // The runtime plays the level with its spawned entities.
    const fs::path runtime = InstallWindowed(ws, ZORV_RUNTIME_EXE);
    // The scene is named on the command line, and the run gets a time limit of 240 seconds of its
    // own.
    const RunResult played =
        RunProgram(runtime, {"--scene=Main.json", "--window=0,0,320,180", "--frames=5"}, ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(played.timedOut);
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    // The engine log is read after the runtime's run. The count is the spawns plus the ground: 120
    // placements would make 121 entities.
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()),
                            "Scene loaded from 'Main.json' (" + std::to_string(count + 1) + " entities)"))
        << ExecTrail(ws.LogMessages(ws.EngineLog()), {"Scene"});
}

}  // namespace
