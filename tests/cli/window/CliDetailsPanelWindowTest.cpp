// The Details window in the running editor, driven from "--exec": a selected
// entity gets a component from the add menu, a section reset to its defaults,
// a rigid body copied onto another entity, a component removed, its name and
// transform edited; undo and redo step through those edits and the saved
// scene holds the outcome.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

std::map<std::string, json> SavedByName(const fs::path& scene) {
    std::map<std::string, json> byName;
    const json document = json::parse(std::ifstream(scene), nullptr, false);
    if (!document.is_object() || !document.contains("entities")) return byName;
    for (const json& entity : document["entities"]) byName[entity.value("Name", "")] = entity;
    return byName;
}

TEST(CliDetailsPanel, ExecEditsTheSelectedEntitysComponentsWithUndoAndTheSavedSceneHoldsThem) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path scene = ws.root / "Main.json";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    const std::string exec =
        "wait 3;editor.open Main.json;editor.select Crate;editor.details sections;"
        "editor.details add Point Light;editor.details add Rigid Body / Collider;editor.details reset Material;"
        "editor.details copy Rigid Body / Collider;editor.select Ground;editor.details paste Mesh;"
        "editor.select Crate;editor.details remove Point Light;editor.undo;editor.redo;"
        "editor.details name Big Crate;editor.details position 1 2 3;editor.details scale 2 2 2;"
        "editor.undo;editor.undo;editor.redo;editor.details sections;editor.save";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.select Crate -> selected 1", "[App] --exec: editor.details sections -> Transform, Mesh, Material",
         "[App] --exec: editor.details add Point Light -> added Point Light",
         "[App] --exec: editor.details add Rigid Body / Collider -> added Rigid Body / Collider",
         "[App] --exec: editor.details reset Material -> reset Material", "[Editor] Copied Rigid Body / Collider from entity ",
         "[App] --exec: editor.details copy Rigid Body / Collider -> copied Rigid Body / Collider",
         "[App] --exec: editor.select Ground -> selected 1", "[Editor] Pasted Rigid Body / Collider onto entity ",
         "[App] --exec: editor.details paste Mesh -> pasted Rigid Body / Collider",
         "[App] --exec: editor.details remove Point Light -> removed Point Light",
         "[App] --exec: editor.undo -> undone Edit Properties", "[App] --exec: editor.redo -> redone Edit Properties",
         "[App] --exec: editor.details name Big Crate -> named Big Crate",
         "[App] --exec: editor.details position 1 2 3 -> position set", "[App] --exec: editor.details scale 2 2 2 -> scale set",
         "[App] --exec: editor.undo -> undone Edit Properties", "[App] --exec: editor.undo -> undone Edit Properties",
         "[App] --exec: editor.redo -> redone Edit Properties",
         "[App] --exec: editor.details sections -> Transform, Mesh, Material, Rigid Body / Collider",
         "[Editor] Scene saved to Main.json", "[App] --exec: editor.save -> saved"},
        &missing))
        << missing << "\n" << ExecTrail(log);

    const std::map<std::string, json> saved = SavedByName(scene);
    ASSERT_TRUE(saved.count("Big Crate")) << "the rename stays";
    const json& crate = saved.at("Big Crate");
    EXPECT_EQ(crate["Transform"]["position"], json({1.0, 2.0, 3.0})) << "the move was redone";
    EXPECT_EQ(crate["Transform"]["scale"], json({1.0, 1.0, 1.0})) << "the scale was undone";
    EXPECT_FALSE(crate.contains("PointLight")) << "the removal was redone";
    EXPECT_EQ(crate["MaterialParams"]["baseColor"], json({1.0, 1.0, 1.0, 1.0})) << "reset to the editor's defaults";
    EXPECT_DOUBLE_EQ(crate["MaterialParams"]["roughness"].get<double>(), 0.5);
    ASSERT_TRUE(crate.contains("RigidBody"));
    EXPECT_EQ(crate["RigidBody"]["motionType"], 0);
    EXPECT_EQ(crate["RigidBody"]["layer"], 5);
    EXPECT_EQ(crate["RigidBody"]["shape"]["type"], 1);
    EXPECT_EQ(crate["RigidBody"]["shape"]["half"], json({0.5, 0.5, 0.5})) << "fitted to the crate's scale when added";
    ASSERT_TRUE(saved.count("Ground"));
    EXPECT_EQ(saved.at("Ground")["RigidBody"], crate["RigidBody"]) << "the pasted copy";
    EXPECT_NEAR(saved.at("Ground")["MaterialParams"]["roughness"].get<double>(), 0.9, 1e-6)
        << "the ground's own material is untouched";
}

}  // namespace
