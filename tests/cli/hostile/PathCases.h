#pragma once
// Hostile-input rows for files a scene's components name (behaviour trees,
// blackboards, blueprints, colliders, effects, ...) that lead outside the project.

#include <fstream>
#include <string>
#include <vector>

#include "asset/PakWriter.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

namespace path_cases {

// Valid documents placed outside the project: had they been read, their lines would show.
inline std::string OutsideBlueprint() {
    return Blueprint(R"({"id": 1, "type": "On Update"}, {"id": 2, "type": "Print Log"},
                        {"id": 3, "type": "String", "value": "outside blueprint ran"})",
                     R"({"from": 1, "fromPin": 0, "to": 2, "toPin": 0},
                        {"from": 3, "fromPin": 0, "to": 2, "toPin": 1})");
}

// Three Repeaters of 1000: a tick of this tree is reported over its budget.
inline const char* kOutsideTree = R"({"type": "behaviorTree", "nodes": [
  {"id": 1, "btType": 4, "params": {"repeatCount": 1000}}, {"id": 2, "btType": 4, "params": {"repeatCount": 1000}},
  {"id": 3, "btType": 4, "params": {"repeatCount": 1000}}, {"id": 4, "btType": 5, "params": {"waitDuration": 0}}],
  "links": [{"from": 1, "to": 2}, {"from": 2, "to": 3}, {"from": 3, "to": 4}]})";
inline const char* kIdleTree =
    R"({"type": "behaviorTree", "nodes": [{"id": 1, "btType": 5, "params": {"waitDuration": 1}}], "links": []})";

}  // namespace path_cases

inline std::vector<HostileCase> PathHostileCases() {
    using namespace path_cases;
    const std::string limit = "[App] --frames limit reached (5); requesting shutdown";
    const std::string leaves = "the path leaves its folder (\"..\")";
    std::vector<HostileCase> rows;

    // "../" out of the project, with a valid tree waiting there.
    HostileCase tree{.name = "BehaviorTreeLeavingTheProject",
                     .program = ZORV_SERVER_EXE,
                     .files = ProjectFiles("Agents", SceneWithComponent(
                                                         R"("AIController": {"behaviorTree": "../outside.zorvbt"})")),
                     .args = HeadlessProjectArgs("Agents", 5),
                     .logInOrder = {"[Asset] Refusing behavior tree '../outside.zorvbt': " + leaves, limit},
                     .logAbsent = {"one tick needs more than", "AI file ../outside.zorvbt"},
                     .serverPort = true};
    tree.files.emplace_back("projects/outside.zorvbt", kOutsideTree);
    tree.check = LoggedOnce("Refusing behavior tree");
    rows.push_back(std::move(tree));

    // A blackboard naming a system file; the agent's own tree still loads from inside.
    HostileCase board{.name = "BlackboardNamingASystemFile",
                      .files = ProjectWith("Board",
                                           R"("AIController": {"behaviorTree": "AI/idle.zorvbt",
                                                               "blackboard": "../../etc/passwd"})",
                                           "AI/idle.zorvbt", kIdleTree),
                      .args = HeadlessProjectArgs("Board", 5),
                      .logInOrder = {"[Asset] Refusing blackboard '../../etc/passwd': " + leaves, limit},
                      .logAbsent = {"AI file AI/idle.zorvbt", "AI file ../../etc/passwd"}};
    rows.push_back(std::move(board));

    // An absolute blueprint path to a valid graph: the scene is written once the workspace's folder is known.
    HostileCase absolute{.name = "AbsoluteBlueprintPath",
                         .files = ProjectFiles("Abs", "{}"),
                         .args = HeadlessProjectArgs("Abs", 5),
                         .logInOrder = {"[Asset] Refusing blueprint '/", limit},
                         .logAbsent = {"outside blueprint ran"}};
    absolute.files.emplace_back("outside.zorvbp", OutsideBlueprint());
    absolute.prepare = [](Workspace& ws) {
        const std::string path = (ws.root / "outside.zorvbp").string();
        std::ofstream(ws.root / "projects/Abs/Scenes/Main.json", std::ios::trunc)
            << SceneWithComponent(R"("Blueprint": ")" + path + R"(")");
    };
    absolute.check = [](Workspace& ws, const RunResult& result) {
        LoggedOnce("[Asset] Refusing blueprint '" + (ws.root / "outside.zorvbp").string() + "': the path is absolute")(
            ws, result);
    };
    rows.push_back(std::move(absolute));

    // A name inside the project that is a link to a graph outside it.
    HostileCase linked{.name = "BlueprintLinkedOutOfTheProject",
                       .files = ProjectFiles("Link", SceneWithComponent(R"("Blueprint": "Blueprints/hero.zorvbp")")),
                       .args = HeadlessProjectArgs("Link", 5),
                       .logInOrder = {"[Asset] Refusing blueprint 'Blueprints/hero.zorvbp': it leads outside", limit},
                       .logAbsent = {"outside blueprint ran"}};
    linked.files.emplace_back("outside.zorvbp", OutsideBlueprint());
    linked.prepare = [](Workspace& ws) {
        fs::create_directories(ws.root / "projects/Link/Blueprints");
        fs::create_symlink(ws.root / "outside.zorvbp", ws.root / "projects/Link/Blueprints/hero.zorvbp");
    };
    rows.push_back(std::move(linked));

    // The same graph inside the project runs: the refusals above are about where, not what.
    HostileCase inside{.name = "BlueprintInsideTheProjectRuns",
                       .files = ProjectWith("Inside", R"("Blueprint": "Blueprints/hero.zorvbp")",
                                            "Blueprints/hero.zorvbp", OutsideBlueprint()),
                       .args = HeadlessProjectArgs("Inside", 5),
                       .logInOrder = {"outside blueprint ran", limit},
                       .logAbsent = {"Refusing blueprint"}};
    rows.push_back(std::move(inside));

    // A convex collider built from a mesh outside the project: physics never opens it.
    HostileCase collider{.name = "ColliderMeshLeavingTheProject",
                         .program = ZORV_SERVER_EXE,
                         .files = ProjectFiles("Rocks", SceneWithComponent(R"("MeshAsset": "../rock.obj",
                                                                              "RigidBody": {"shape": {"type": 3}})")),
                         .args = HeadlessProjectArgs("Rocks", 5),
                         .logInOrder = {"[Asset] Refusing mesh '../rock.obj': " + leaves, limit},
                         .logAbsent = {"model '../rock.obj'"},
                         .serverPort = true};
    // Had it been opened, its lack of geometry would be reported.
    collider.files.emplace_back("projects/rock.obj", "these are my notes, not a model\n");
    collider.check = LoggedOnce("Refusing mesh");
    rows.push_back(std::move(collider));

    // A body's physical material from outside the project; had it been read, its damage would be reported.
    HostileCase ice{.name = "PhysicalMaterialLeavingTheProject",
                    .program = ZORV_SERVER_EXE,
                    .files = ProjectFiles("Ice", SceneWithComponent(
                                                     R"("RigidBody": {"physicalMaterial": "../ice.zorvphysm"})")),
                    .args = HeadlessProjectArgs("Ice", 5),
                    .logInOrder = {"[Asset] Refusing physical material '../ice.zorvphysm': " + leaves, limit},
                    .logAbsent = {"Physical material ../ice.zorvphysm"},
                    .serverPort = true};
    ice.files.emplace_back("projects/ice.zorvphysm", "not a material");
    ice.check = LoggedOnce("Refusing physical material");
    rows.push_back(std::move(ice));

    // A packaged game: its scene's tree names a loose file by its absolute path.
    HostileCase pak{.name = "PakSceneTreeOutsideThePak",
                    .program = ZORV_RUNTIME_EXE,
                    .files = {{"outside.zorvbt", kOutsideTree}},
                    .args = {"--headless", "--frames=5", "--pak={root}/game.pak"},
                    .logInOrder = {"[Asset] Refusing behavior tree '/", limit},
                    .logAbsent = {"one tick needs more than"}};
    pak.prepare = [](Workspace& ws) {
        const std::string project = R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
        const std::string tree = (ws.root / "outside.zorvbt").string();
        const std::string scene = SceneWithComponent(R"("AIController": {"behaviorTree": ")" + tree + R"("})");
        asset::PakWriter writer;
        writer.AddBytes("Game/Game.zorvproj", project.data(), project.size());
        writer.AddBytes("Game/Scenes/Main.json", scene.data(), scene.size());
        ASSERT_TRUE(asset::WritePakFile(writer, (ws.root / "game.pak").string()));
    };
    // A packaged game logs under the user's folder, by its program's name.
    pak.log = "userdata/ZorvRuntime/Saved/Logs/Engine.log";
    pak.check = [](Workspace& ws, const RunResult& result) {
        LoggedOnce("[Asset] Refusing behavior tree '" + (ws.root / "outside.zorvbt").string() + "': the path is absolute",
                   ws.root / "userdata/ZorvRuntime/Saved/Logs/Engine.log")(ws, result);
    };
    rows.push_back(std::move(pak));

    for (HostileCase& row : rows) row.timeoutSeconds = 60;
    return rows;
}

// Effects, meshes, materials and animation blueprints are opened only with a
// renderer: these rows need a window (tests/cli/window).
inline std::vector<HostileCase> PathWindowedHostileCases() {
    const std::string limit = "[App] --frames limit reached (20); requesting shutdown";
    const std::string leaves = "the path leaves its folder (\"..\")";
    struct Row {
        std::string name, component, kind, outsideName, outside, readLine;
    };
    const Row table[] = {
        // A valid effect outside: had it been read, it would play without a word, so a broken one stands there.
        {"EffectLeavingTheProject", R"("VFX": {"path": "../storm.zorvvfx"})", "VFX", "storm.zorvvfx",
         R"({"type": "vfxSystem", "emitters": [{"name": "Broken", "maxParticles": "lots"}]})", "VFX ../storm.zorvvfx"},
        {"MeshLeavingTheProject", R"("MeshAsset": "../rock.obj")", "mesh", "rock.obj",
         "these are my notes, not a model\n", "Assimp failed to load"},
        {"MaterialLeavingTheProject", R"("Material": "../stone.zorvmat")", "material", "stone.zorvmat",
         "not a material", "Material ../stone.zorvmat"},
        {"AnimationBlueprintLeavingTheProject", R"("AnimBlueprint": "../hero.zorvanimbp", "MeshAsset": "Models/hero.obj")",
         "animation blueprint", "hero.zorvanimbp", "not a blueprint", "Anim Blueprint ../hero.zorvanimbp"},
    };
    std::vector<HostileCase> rows;
    for (const Row& r : table) {
        const std::string path = r.component.substr(r.component.find("../"), 3 + r.outsideName.size());
        HostileCase c{.name = r.name,
                      .files = ProjectFiles(r.name, SceneWithComponent(r.component)),
                      .args = {"--game", ProjectOption(r.name), "--window=0,0,320,240", "--frames=20"},
                      .logInOrder = {"[Asset] Refusing " + r.kind + " '" + path + "': " + leaves, limit},
                      .logAbsent = {r.readLine}};
        c.files.emplace_back("projects/" + r.outsideName, r.outside);
        c.check = LoggedOnce("Refusing " + r.kind);
        rows.push_back(std::move(c));
    }
    return rows;
}

}  // namespace zorv::test
