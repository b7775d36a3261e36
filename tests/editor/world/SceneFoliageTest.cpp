// The editor's foliage with the scene's side document: saved beside the
// other values there, opened again bit for bit, and a refused value leaving
// the database as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "editor/world/SceneFoliage.h"
#include "effects/FoliageDB.h"
#include "tests/core/CapturedLog.h"
#include "world/SceneOFPA.h"

namespace {

namespace fs = std::filesystem;
using namespace zorv;

// One type, as a painter starts with.
rhi::FoliageDB GrassOnly() {
    rhi::FoliageDB db;
    db.AddType({"Grass", "", "", 1.0f});
    return db;
}

// A scene file in a temporary folder named after the process id, so that test processes running
// side by side do not share it. The destructor removes the folder even when a fatal check leaves
// the test early.
struct SceneFolder {
    SceneFolder() : root(fs::temp_directory_path() / ("zorv_foliage_" + std::to_string(::getpid()))) {
        fs::create_directories(root);
        scene = (root / "Level.json").string();
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement.
        std::ofstream(scene) << R"({"version": 2, "entities": []})";
    }
    ~SceneFolder() { fs::remove_all(root); }
    fs::path root;
    std::string scene;
};

TEST(SceneFoliage, TheDatabaseIsSavedBesideTheNavigationGridAndOpenedAgain) {
    SceneFolder folder;
    // Another value is put in the side document first, so that the later saves can be shown to
    // keep it.
    ASSERT_TRUE(core::WriteSceneSidecar(folder.scene, nlohmann::json{{"navmesh", {{"cols", 0}}}}));
    rhi::FoliageDB empty;
    // Saving nothing counts as success, not as a failure.
    EXPECT_TRUE(editor::SaveSceneFoliage(folder.scene, empty));
    nlohmann::json sidecar;
    ASSERT_TRUE(core::ReadSceneSidecar(folder.scene, sidecar));
    EXPECT_FALSE(sidecar.contains("foliage")) << "an empty database adds nothing";

    rhi::FoliageDB db = GrassOnly();
    db.Paint(0, 1.0f, 2.0f, 3.0f, 1.0f, 0.5f, 1.0f, 0.0f, nullptr);
    ASSERT_TRUE(editor::SaveSceneFoliage(folder.scene, db));
    ASSERT_TRUE(core::ReadSceneSidecar(folder.scene, sidecar));
    EXPECT_EQ(sidecar["navmesh"]["cols"], 0);
    EXPECT_EQ(sidecar["foliage"]["type"], "foliageDB");

    rhi::FoliageDB opened;
    ASSERT_TRUE(editor::LoadSceneFoliage(folder.scene, opened));
    EXPECT_EQ(opened.ToJson(), db.ToJson());
    // Clearing is saved too, once the side document has foliage.
    EXPECT_TRUE(editor::SaveSceneFoliage(folder.scene, empty));
    // opened still holds the result of the earlier load, so an empty list shows that loading
    // replaces the contents and does not add to them.
    ASSERT_TRUE(editor::LoadSceneFoliage(folder.scene, opened));
    EXPECT_TRUE(opened.instances.empty());
}

// Three ways to load nothing, in turn: no side document, one without the foliage key, and one
// whose instance has a string for its position.
TEST(SceneFoliage, ARefusedValueOrNoneLeavesTheDatabaseAsItWas) {
    SceneFolder folder;
    rhi::FoliageDB db = GrassOnly();
    EXPECT_FALSE(editor::LoadSceneFoliage(folder.scene, db));  // no side document
    ASSERT_TRUE(core::WriteSceneSidecar(folder.scene, nlohmann::json{{"navmesh", nlohmann::json::object()}}));
    EXPECT_FALSE(editor::LoadSceneFoliage(folder.scene, db));
    ASSERT_TRUE(core::WriteSceneSidecar(folder.scene, nlohmann::json{{"foliage", {{"inst", {{{"p", "x"}}}}}}}));
    test::CapturedLog log;
    EXPECT_FALSE(editor::LoadSceneFoliage(folder.scene, db));
    // The type added before the failed loads is still there.
    EXPECT_EQ(db.types.size(), 1u);
    EXPECT_TRUE(log.Contains("its foliage was refused (instance 0 \"p\": must be an array of 3 numbers); the foliage "
                             "stays as it was"));
}

}  // namespace
