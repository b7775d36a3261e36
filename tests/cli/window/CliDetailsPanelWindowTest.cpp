// The Details window in the running editor, driven from "--exec": a selected
// entity gets a component from the add menu, a section reset to its defaults,
// a rigid body copied onto another entity, a component removed, its name and
// transform edited; undo and redo step through those edits and the saved
// scene holds the outcome.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// Indexes the saved scene's entities by their "Name", so the tests look them up by name and not by
// array position. Parsing is told not to throw: a missing or malformed file yields a discarded
// value, which is no object, and the map comes back empty for the callers' count and size checks
// to report.
std::map<std::string, json> SavedByName(const fs::path& scene) {
    std::map<std::string, json> byName;
    const json document = json::parse(std::ifstream(scene), nullptr, false);
    if (!document.is_object() || !document.contains("entities")) return byName;
    // Entities sharing a name collapse to the last one, and those without a name share the key "",
    // so a scene read through here needs distinct names.
    for (const json& entity : document["entities"]) byName[entity.value("Name", "")] = entity;
    return byName;
}

TEST(CliDetailsPanel, ExecEditsTheSelectedEntitysComponentsWithUndoAndTheSavedSceneHoldsThem) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path scene = ws.root / "Main.json";
    // The editor opens and saves this copy, which leaves the shipped sample as it was for other
    // tests.
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    // The order of the steps decides the saved result. The rigid body is copied before the
    // selection moves to Ground, and pasted before Crate is selected again. At the end come three
    // edits, name, position and scale: the first undo takes back the scale, the second the
    // position, and the redo restores the position alone, so position 1 2 3 is saved with scale 1
    // 1 1.
    const std::string exec =
        "wait 3;editor.open Main.json;editor.select Crate;editor.details sections;"
        "editor.details add Point Light;editor.details add Rigid Body / Collider;editor.details reset Material;"
        "editor.details copy Rigid Body / Collider;editor.select Ground;editor.details paste Mesh;"
        "editor.select Crate;editor.details remove Point Light;editor.undo;editor.redo;"
        "editor.details name Big Crate;editor.details position 1 2 3;editor.details scale 2 2 2;"
        "editor.undo;editor.undo;editor.redo;editor.details sections;editor.save";
    // The script has no quit, so the frame limit ends the run; the 40 frames must leave room for
    // the three waited frames and every command after them.
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The paste is asked for on Ground's Mesh section, yet the reply names the rigid body: what
    // was copied decides what is pasted. The undo and redo replies read alike for every edit, so
    // only the saved file below shows which edits they hit.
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
    // Stops the test here, since the at() on the next line throws when the name is absent.
    ASSERT_TRUE(saved.count("Big Crate")) << "the rename stays";
    const json& crate = saved.at("Big Crate");
    EXPECT_EQ(crate["Transform"]["position"], json({1.0, 2.0, 3.0})) << "the move was redone";
    EXPECT_EQ(crate["Transform"]["scale"], json({1.0, 1.0, 1.0})) << "the scale was undone";
    EXPECT_FALSE(crate.contains("PointLight")) << "the removal was redone";
    EXPECT_EQ(crate["MaterialParams"]["baseColor"], json({1.0, 1.0, 1.0, 1.0})) << "reset to the editor's defaults";
    EXPECT_DOUBLE_EQ(crate["MaterialParams"]["roughness"].get<double>(), 0.5);
    // Has to stop the test on failure: operator[] on a const json must not be given a key that is
    // absent.
    ASSERT_TRUE(crate.contains("RigidBody"));
    EXPECT_EQ(crate["RigidBody"]["motionType"], 0);
    EXPECT_EQ(crate["RigidBody"]["layer"], 5);
    EXPECT_EQ(crate["RigidBody"]["shape"]["type"], 1);
    // The body was added while the crate's scale was still 1, giving half extents of 0.5; the
    // later scale to 2 was undone.
    EXPECT_EQ(crate["RigidBody"]["shape"]["half"], json({0.5, 0.5, 0.5})) << "fitted to the crate's scale when added";
    ASSERT_TRUE(saved.count("Ground"));
    // Compares the whole component, so a field lost or altered by the paste fails even if it is
    // not checked above.
    EXPECT_EQ(saved.at("Ground")["RigidBody"], crate["RigidBody"]) << "the pasted copy";
    // 0.9 has no exact binary form: held as a float it reads back as about 0.89999998, within the
    // tolerance. The crate's 0.5 is exact.
    EXPECT_NEAR(saved.at("Ground")["MaterialParams"]["roughness"].get<double>(), 0.9, 1e-6)
        << "the ground's own material is untouched";
}

// The scene ids of replicated entities as the editor saves them: a save gives
// a repeated or missing id the next one above the scene's highest and keeps
// the others; a component added in the Details window takes the next id and
// leaves every saved id as it was; entities without the component carry none.
TEST(CliDetailsPanel, ReplicatedEntitiesAreSavedWithUniqueStableSceneIds) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path scene = ws.root / "Main.json";
    // Far above the entity ids 1 to 6, so an id numbered from those could not pass the
    // greater-than checks below.
    constexpr uint32_t kKept = 0x40000005;
    // Covers each starting case: three entities without the component, two sharing one id and one
    // with id 0. The id is streamed in as decimal, since JSON has no hex numbers. The temporary
    // stream closes at the end of this statement, so the file is complete before the editor
    // starts.
    std::ofstream(scene) << R"({"version": 2, "entities": [
      {"id": 1, "Name": "Alpha", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}},
      {"id": 2, "Name": "Bravo", "Transform": {"position": [2, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}},
      {"id": 3, "Name": "Charlie", "Transform": {"position": [4, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}},
      {"id": 4, "Name": "Kept", "Transform": {"position": [6, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Replicated": )" << kKept << R"(},
      {"id": 5, "Name": "Twin", "Transform": {"position": [8, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Replicated": )" << kKept << R"(},
      {"id": 6, "Name": "Unset", "Transform": {"position": [10, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Replicated": 0}]})";
    // Reads the file afresh on each call. Entities without the component are left out, so the
    // map's size counts the replicated ones.
    const auto savedIds = [&] {
        std::map<std::string, uint32_t> byName;
        for (const auto& [name, entity] : SavedByName(scene))
            if (entity.contains("Replicated")) byName[name] = entity["Replicated"].get<uint32_t>();
        return byName;
    };
    // A set drops repeats: ids 5, 5 and 6 leave two values for three names, and the sizes differ.
    const auto distinct = [](const std::map<std::string, uint32_t>& ids) {
        std::set<uint32_t> values;
        for (const auto& [name, id] : ids) values.insert(id);
        return values.size() == ids.size();
    };

    // Opened and saved as it is.
    std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,1024,576", "--frames=30", "--exec=wait 3;editor.open Main.json;editor.save;quit"});
    ASSERT_FALSE(log.empty());
    // Without a save the handwritten file would be read back, and it too has three entities with
    // an id.
    ASSERT_EQ(ExecReply(log, "editor.save"), "saved") << ExecTrail(log);
    const std::map<std::string, uint32_t> first = savedIds();
    ASSERT_EQ(first.size(), 3u) << "only the three replicated entities have an id";
    EXPECT_EQ(first.at("Kept"), kKept);
    EXPECT_GT(first.at("Twin"), kKept);
    EXPECT_GT(first.at("Unset"), kKept);
    EXPECT_TRUE(distinct(first));

    // Two entities made replicated in the Details window, then saved.
    fs::remove(ws.EngineLog());
    // Opens the scene as the first run saved it, so the ids given there are now the ones to keep.
    // The first run's log is gone by now, so its replies cannot count for this run.
    log = RunForLog(ws, program,
                    {"--window=0,0,1024,576", "--frames=60",
                     "--exec=wait 3;editor.open Main.json;editor.select Alpha;editor.details add Network Replicated;"
                     "editor.select Charlie;editor.details add Network Replicated;editor.save;quit"});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"editor.details add Network Replicated -> added Network Replicated",
                                 "editor.details add Network Replicated -> added Network Replicated", "editor.save -> saved"},
                                &missing))
        << missing << "\n" << ExecTrail(log);
    const std::map<std::string, uint32_t> second = savedIds();
    ASSERT_EQ(second.size(), 5u) << "Bravo still has no id";
    EXPECT_FALSE(second.count("Bravo"));
    for (const auto& [name, id] : first) EXPECT_EQ(second.at(name), id) << name << " keeps its saved id";
    // Taken from the first save: had Twin and Unset received 0x40000006 and 0x40000007, both new
    // ids would have to be at least 0x40000008.
    const uint32_t highest = std::max({first.at("Kept"), first.at("Twin"), first.at("Unset")});
    EXPECT_GT(second.at("Alpha"), highest);
    EXPECT_GT(second.at("Charlie"), highest);
    EXPECT_TRUE(distinct(second));
}

}  // namespace
