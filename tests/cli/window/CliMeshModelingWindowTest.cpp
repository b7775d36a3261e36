// The Mesh Modeling editor in the running editor, driven from --exec: a cube
// gets a pillar, a tunnel and a cut by solid geometry, a degenerate box is
// refused with its status, the document is saved and opens again as saved,
// and the placed mesh is drawn in the level viewport; an editor script builds
// and places meshes through the geometry table; the Modes panel's tools and
// element kind reach the open mesh. The collision generator fits colliders to
// built-in meshes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

constexpr const char* kScript = R"(local b = geometry.box(1, 1, 1)
local made = b:extrudeFaces({0}, 0.5)
table.sort(made)
local ok, why = pcall(geometry.sphere, 1, -4)
local placed = b:assignToEntity()
print(string.format("geometry script: %d %d [%s] %s %s", b:vertexCount(), b:faceCount(), table.concat(made, ","),
      tostring(ok), tostring(placed ~= nil)))
print("geometry script error: " .. tostring(why))
)";

const std::string kStats = "volume 1.3800, bounds -0.500 -0.500 -0.500 .. 0.500 2.000 0.500";

struct MeshModelingRun {
    MeshModelingRun() {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::create_directories(ws.root / "Assets");
        std::ofstream(ws.root / "shapes.lua", std::ios::binary) << kScript;
    }
    RunResult Run(const std::string& exec, const fs::path& shot) {
        return RunProgram(program, {"--window=0,0,1280,720", "--frames=30", "--screenshot=" + shot.string(), "--exec=" + exec}, ws,
                          ws.root, std::chrono::seconds(240));
    }
    Workspace ws;
    fs::path program;
};

// Pixels of the level viewport (x 0..973, y 102..447 of the 1280 x 720 window, below its toolbar) that differ between two shots.
size_t ViewportDifference(const Image& a, const Image& b) {
    size_t differing = 0;
    for (int y = 132; y < 447; ++y) {
        for (int x = 0; x < 973; ++x) {
            const size_t i = (size_t(y) * a.width + x) * 4;
            int most = 0;
            for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
            differing += most > 24;
        }
    }
    return differing;
}

TEST(CliMeshModeling, BooleansSaveReopenAndThePlacedMeshIsDrawnAndAScriptBuildsMeshes) {
    MeshModelingRun editor;
    const std::string edit =
        "wait 2;editor.meshmodel open;editor.meshmodel primitive cube;"
        "editor.meshmodel boolean union box 0.6 3 0.6 0 1.5 0;editor.meshmodel boolean subtract box 0.4 0.4 2 0 0 0;"
        "editor.meshmodel boolean intersect box 4 2.5 4 0 0.75 0;editor.meshmodel boolean union box 0 0 0 0 0 0;"
        "editor.meshmodel save Assets/Pillar.zorvmesh;editor.meshmodel primitive plane;editor.open Assets/Pillar.zorvmesh;"
        // The plane is an unsaved edit: the open asks first, answered Don't Save.
        "wait 2;editor.confirm 2;wait 3;editor.meshmodel stats;editor.goto 0 0.75 0;wait 1";
    const fs::path placedShot = editor.ws.root / "placed.png";
    // Back in the level the wheel over the viewport brings the camera 6 m nearer, so the pillar is drawn large.
    const std::string nearer = "input.mouse 486 274 wheel 4;wait 2;";
    const RunResult r = editor.Run(
        edit + ";editor.meshmodel place;editor.meshmodel close;" + nearer + "editor.livecoding load shapes.lua;wait 6", placedShot);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = editor.ws.LogMessages(editor.ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.meshmodel open -> opened (unsaved): 24 vertices, 12 faces",
         "[App] --exec: editor.meshmodel boolean union box 0.6 3 0.6 0 1.5 0 -> boolean union: ",
         "[App] --exec: editor.meshmodel boolean intersect box 4 2.5 4 0 0.75 0 -> boolean intersect: ",
         "[Editor] Boolean union: the other mesh refused: the surface is not closed (status=3); the mesh is unchanged",
         "[App] --exec: editor.meshmodel boolean union box 0 0 0 0 0 0 -> boolean union refused: status 3 (the surface is not closed)",
         "[App] --exec: editor.meshmodel save Assets/Pillar.zorvmesh -> saved Assets/Pillar.zorvmesh",
         "[App] --exec: editor.open Assets/Pillar.zorvmesh -> unsaved changes: answer with editor.confirm "
         "<1 Save|2 Don't Save|3 Cancel|close>",
         "[App] --exec: editor.meshmodel place -> placed entity ",
         "[App] --exec: editor.meshmodel close -> closed",
         "[App] --exec: editor.livecoding load shapes.lua -> loaded [0] shapes.lua"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Mesh", "Boolean", "geometry"});

    // What the cuts left, as the editor reports it before the save and after opening the file again.
    const std::vector<std::string> intersect = ExecReplies(log, "editor.meshmodel boolean intersect box 4 2.5 4 0 0.75 0");
    ASSERT_EQ(intersect.size(), 1u);
    EXPECT_NE(intersect[0].find(kStats), std::string::npos) << intersect[0];
    const std::vector<std::string> refused = ExecReplies(log, "editor.meshmodel boolean union box 0 0 0 0 0 0");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(kStats), std::string::npos) << "the refused boolean left the mesh: " << refused[0];
    const std::vector<std::string> reopened = ExecReplies(log, "editor.meshmodel stats");
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0], intersect[0].substr(std::string("boolean intersect: ").size()));

    const json document = json::parse(ReadWholeFile(editor.ws.root / "Assets/Pillar.zorvmesh"), nullptr, false);
    ASSERT_TRUE(document.is_object());
    EXPECT_EQ(document["type"], "editableMesh");
    ASSERT_FALSE(document["faces"].empty());
    for (const json& v : document["verts"]) ASSERT_EQ(v.size(), 12u);

    // The placed mesh is a runtime mesh of the renderer, not the headless stand-in.
    const std::vector<std::string> placed = ExecReplies(log, "editor.meshmodel place");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].find(" with mesh 2"), std::string::npos) << placed[0];

    // The script ran in the editor's Lua state: counts, the extruded vertices, the refused count, a placed mesh.
    EXPECT_NE(r.out.find("geometry script: 27 18 [24,25,26] false true"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("must be 0 or more"), std::string::npos) << r.out;
    size_t placements = 0;
    for (const std::string& line : log) placements += line.find("[Editor] Editable mesh placed: entity ") == 0;
    EXPECT_EQ(placements, 2u) << ExecTrail(log, {"Editable mesh"});

    // The same run without the placed meshes: the viewport differs where they stand.
    const fs::path emptyShot = editor.ws.root / "empty.png";
    const RunResult bare = editor.Run(edit + ";editor.meshmodel close;" + nearer + "wait 6", emptyShot);
    ASSERT_EQ(bare.exitCode, 0) << bare.out << bare.err;
    Image withMesh, without;
    ASSERT_TRUE(LoadImage(placedShot, withMesh));
    ASSERT_TRUE(LoadImage(emptyShot, without));
    ASSERT_EQ(withMesh.width, without.width);
    ASSERT_EQ(withMesh.height, without.height);
    // The pillar stands some 30 by 60 pixels; the frame-rate line alone changes far fewer.
    EXPECT_GT(ViewportDifference(withMesh, without), 600u) << "the placed meshes are not drawn";
}

}  // namespace

namespace {

// Tools > Collision Generator on built-in meshes, whose boxes come from the
// renderer: the fitted colliders are in the saved scene.
// At 1280 x 720, with the World Outliner hidden, the Modes panel fills the
// right column: in Modeling mode "Vert", "Edge" and "Face" lie at y 336
// (x 1012, 1081, 1150) and the tools below at x 1035: "Extrude" y 398,
// "Subdivide" 423, "Flip Normals" 473. The Mesh Modeling editor runs what was
// clicked once it is open, and its selection follows the element kind.
TEST(CliMeshModeling, TheModesPanelsToolsRunOnTheOpenMeshAndItsSelectionFollowsTheElementKind) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": []})";
    const auto click = [](int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 1";
    };
    const std::string vert = click(1012, 336), edge = click(1081, 336), face = click(1150, 336);
    const std::string extrude = click(1035, 398), subdivide = click(1035, 423), flip = click(1035, 473);
    // The tools edited the mesh, so its close asks: Don't Save drops it.
    const std::string open =
        "editor.meshmodel open;wait 2;editor.meshmodel select all;editor.meshmodel close;wait 1;editor.confirm 2;wait 1";
    const std::vector<std::string> commands = {
        "wait 3", "editor.open Level.json", "editor.panel Modes", "editor.panel World Outliner hide", "wait 1",
        "editor.mode modeling", "wait 2",
        // Nothing selected: Extrude only warns.
        extrude, open,
        // Two clicks before the editor runs are one request; Face picks faces.
        face, subdivide, subdivide, open,
        // Edge has no mode there: faces stay picked.
        edge, flip, open,
        vert, open};
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=70", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string cube = "24 vertices, 12 faces, selected 0 verts / 0 faces, volume 1.0000";
    const std::string select = "[App] --exec: editor.meshmodel select all -> selected: ";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.meshmodel open -> opened (unsaved): " + cube,
                                 "[Editor] Extrude: no faces selected",
                                 select + "24 vertices, 12 faces, selected 24 verts / 0 faces, volume 1.0000",
                                 select + "54 vertices, 48 faces, selected 0 verts / 48 faces, volume 1.0000",
                                 select + "24 vertices, 12 faces, selected 0 verts / 12 faces, volume -1.0000",
                                 select + "24 vertices, 12 faces, selected 24 verts / 0 faces, volume 1.0000"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Extrude"});
    EXPECT_EQ(ExecReplies(log, "editor.meshmodel select all").size(), 4u);
}

TEST(CliCollisionGenerator, BuiltInMeshesGetFittedCollidersThatTheSavedSceneHolds) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::ofstream(ws.root / "Colliders.json", std::ios::binary) << R"({"version": 2, "entities": [
  {"id": 0, "Name": "Crate", "Transform": {"position": [0, 1, 0], "rotation": [1, 0, 0, 0], "scale": [2, -1, 3]},
   "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": true}},
  {"id": 1, "Name": "Ball", "Transform": {"position": [3, 1, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshComponent": {"meshID": 2, "materialID": 0, "visible": true, "useLightmap": true}}]})";
    const std::string exec =
        "wait 2;editor.open Colliders.json;editor.select Crate;editor.tool collision box;editor.tool collision hull;"
        "editor.select Ball;editor.tool collision sphere;editor.save;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.tool collision box -> colliders 1",
                                 "[App] --exec: editor.tool collision hull -> colliders 0",
                                 "[App] --exec: editor.tool collision sphere -> colliders 1",
                                 "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    const json scene = json::parse(ReadWholeFile(ws.root / "Colliders.json"), nullptr, false);
    ASSERT_TRUE(scene.is_object());
    std::map<std::string, json> byName;
    for (const json& entity : scene["entities"]) byName[entity.value("Name", "")] = entity;
    ASSERT_TRUE(byName["Crate"].contains("RigidBody")) << byName["Crate"].dump();
    const json& box = byName["Crate"]["RigidBody"]["shape"];
    EXPECT_EQ(box["type"], 1);
    ASSERT_EQ(box["half"].size(), 3u);
    EXPECT_NEAR(box["half"][0].get<double>(), 1.0, 1e-4);
    EXPECT_NEAR(box["half"][1].get<double>(), 0.5, 1e-4) << "the mirrored axis counts by its size";
    EXPECT_NEAR(box["half"][2].get<double>(), 1.5, 1e-4);
    EXPECT_EQ(byName["Crate"]["RigidBody"]["motionType"], 0);
    ASSERT_TRUE(byName["Ball"].contains("RigidBody")) << byName["Ball"].dump();
    EXPECT_EQ(byName["Ball"]["RigidBody"]["shape"]["type"], 0);
    EXPECT_NEAR(byName["Ball"]["RigidBody"]["shape"]["radius"].get<double>(), 0.5, 0.05);
}

}  // namespace
