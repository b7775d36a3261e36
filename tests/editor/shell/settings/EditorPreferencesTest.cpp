// The layout preferences document: clamping, values of the wrong type that
// leave their settings alone while the rest is read,
// the overriding keys, the file written through a rename and one that does not read kept aside.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/shell/settings/EditorPreferences.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/ReadOnlyFolder.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Feeds preference documents as text through ReadEditorPreferences, then tests the file functions
// around it on real folders. Each table row holds a document, whether it parses, and a check that
// runs on preferences that started from their defaults, so a value left alone shows up as its
// default. A wrongly typed value does not make a document fail; it only adds a warning, while
// broken text or a document that is not an object returns false. Loading and saving are linked by
// the load result: false tells the caller not to write over the file.
struct PrefsCase {
    const char* name;
    const char* document;
    bool parses;
    void (*check)(const EditorPreferences&);
    bool namesWrongTypes = false;  // one warning names the values left alone
};

const PrefsCase kCases[] = {
    {"lower-case light is dark", R"({"theme": "light"})", true, [](const EditorPreferences& p) { EXPECT_EQ(p.theme, "Dark"); }},
    {"scale clamped", R"({"theme": "Light", "uiScale": 5})", true,
     [](const EditorPreferences& p) {
         EXPECT_EQ(p.theme, "Light");
         // 5 lies above the upper limit and becomes 2, whereas a value of the wrong type, as in
         // the next case, is not converted or clamped at all.
         EXPECT_FLOAT_EQ(p.uiScale, 2.0f);
     }},
    {"a non-number scale is left as it was", R"({"uiScale": "big", "showFPS": true})", true,
     [](const EditorPreferences& p) {
         EXPECT_FLOAT_EQ(p.uiScale, 1.0f);
         EXPECT_TRUE(p.showFPS);
     },
     true},
    {"vp key overrides", R"({"showGrid": false, "vpShowGrid": true, "showStats": true, "vpShowStats": false})", true,
     [](const EditorPreferences& p) {
         // Both directions are covered: the vp key turns the grid on over a false and the stats
         // off over a true, so neither a logical "or" nor an "and" of the two keys would pass.
         EXPECT_TRUE(p.showGrid);
         EXPECT_FALSE(p.showStats);
     }},
    {"each wrongly typed value is left alone, the rest read",
     R"({"theme": "Light", "showWorldAxes": false, "showFPS": 1, "snapEnabled": true, "fovDeg": "75",
         "cbThumbnailSize": "x", "gridSnapSize": 5, "cameraSpeed": 33, "uiScale": 1.5,
         "recentScenes": ["Scenes/A.json", 7, "Scenes/B.json"], "recentProjects": "p"})",
     true,
     [](const EditorPreferences& p) {
         EXPECT_EQ(p.theme, "Light");
         EXPECT_FALSE(p.showWorldAxes);
         // The number 1 is not accepted as a boolean, so the default false remains.
         EXPECT_FALSE(p.showFPS);
         EXPECT_TRUE(p.snapEnabled);
         EXPECT_FLOAT_EQ(p.fovDeg, 60.0f);
         EXPECT_FLOAT_EQ(p.cbThumbnailSize, 80.0f);
         EXPECT_FLOAT_EQ(p.gridSnapSize, 5.0f);
         EXPECT_FLOAT_EQ(p.cameraSpeed, 33.0f);
         EXPECT_FLOAT_EQ(p.uiScale, 1.5f);
         // A wrong element is skipped on its own: the 7 goes, and the strings before and after it
         // stay in order.
         EXPECT_EQ(p.recentScenes, (std::vector<std::string>{"Scenes/A.json", "Scenes/B.json"}));
         EXPECT_TRUE(p.recentProjects.empty());
     },
     true},
    {"modes clamped, gizmo low byte", R"({"vpViewMode": -4, "vpVizMode": 9, "vpGizmoMode": 300})", true,
     [](const EditorPreferences& p) {
         // View and visualisation modes are clamped, so -4 becomes 0 and 9 becomes 3. The gizmo
         // mode keeps its low byte instead: 300 - 256 = 44.
         EXPECT_EQ(p.viewMode, 0);
         EXPECT_EQ(p.vizMode, 3);
         EXPECT_EQ(p.gizmoMode, 44);
     }},
    {"numbers past any size clamped, fractions of modes dropped",
     R"({"cbThumbnailSize": 88888888888888888888888888888888888888888888848, "cameraSpeed": -1e300, "vpViewMode": 2.7,
         "vpGizmoMode": 1e30})",
     true,
     [](const EditorPreferences& p) {
         // Oversized numbers must be limited while still floating point, since converting them to
         // a small integer first would be undefined. The fraction of 2.7 is cut off rather than
         // rounded, giving 2.
         EXPECT_FLOAT_EQ(p.cbThumbnailSize, 256.0f);
         EXPECT_FLOAT_EQ(p.cameraSpeed, 0.1f);
         EXPECT_EQ(p.viewMode, 2);
         // Only the byte range is required here; which mode such a huge number ends up as is left
         // open.
         EXPECT_LE(p.gizmoMode, 255);
     }},
    {"a mode of another type is left as it was", R"({"vpVizMode": "lit", "vpViewMode": 2})", true,
     [](const EditorPreferences& p) {
         EXPECT_EQ(p.vizMode, 0);
         EXPECT_EQ(p.viewMode, 2);
     },
     true},
    {"array document loads nothing", R"([1, 2])", false, [](const EditorPreferences& p) { EXPECT_EQ(p.theme, "Dark"); }},
    {"broken text", R"({"theme": )", false, [](const EditorPreferences& p) { EXPECT_EQ(p.theme, "Dark"); }},
};

TEST(EditorPreferences, ReadsEveryWellTypedValue) {
    test::CapturedLog log;
    for (const PrefsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Fresh preferences and a cleared log for every row, so neither a value nor a warning from
        // an earlier case can satisfy a later one.
        EditorPreferences prefs;
        log.Clear();
        EXPECT_EQ(ReadEditorPreferences(c.document, prefs), c.parses);
        EXPECT_EQ(log.Has("Failed to parse editor preferences: "), !c.parses);
        // A wrongly typed value is named, the others are not.
        EXPECT_EQ(log.Has("kept as"), c.namesWrongTypes);
        c.check(prefs);
    }
}

// A file that does not read whole leaves the defaults whole and goes aside
// byte for byte; a read-only folder keeps it in place and forbids the save.
TEST(EditorPreferences, AFileThatDoesNotReadIsKeptAsideAndTheDefaultsUsed) {
    test::TempFolder folder("layout_prefs");
    const std::string path = folder / "editor_layout_prefs.json";
    const std::string text = R"({"theme": "Light", "showFPS": tru)";
    std::ofstream(path, std::ios::binary) << text;
    test::CapturedLog log;
    EditorPreferences prefs;
    // True although nothing was read: the damaged file has been moved away, so a later save to
    // this path destroys nothing.
    EXPECT_TRUE(LoadEditorPreferences(path, prefs));
    EXPECT_EQ(prefs.theme, "Dark") << "nothing of a file that is not whole is taken";
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(test::ReadTextFile(folder / "editor_layout_prefs.damaged.json"), text);
    EXPECT_TRUE(log.Has("Editor layout preferences " + path + " does not read whole ("));

    // The first load moved the file aside, so the same damaged text is written again for the
    // read-only case.
    std::ofstream(path, std::ios::binary) << text;
    {
        test::ReadOnlyFolder locked(folder.Path());
        // Some systems or accounts can still write to a read-only folder, and the move would then
        // succeed. The skip leaves the whole test, so the checks after this block do not run
        // either.
        if (!locked.Refuses()) GTEST_SKIP() << "this file system lets a read-only folder take new entries";
        EXPECT_FALSE(LoadEditorPreferences(path, prefs)) << "kept in place: the caller must not save over it";
    }
    EXPECT_EQ(test::ReadTextFile(path), text);
    EXPECT_TRUE(log.Has("it will not be written"));
}

TEST(EditorPreferences, SaveAndLoadRoundTripWithoutTheOverridingKeys) {
    // The process ID in the name keeps test runs going on at the same time out of each other's
    // folder. The folder is not created here; the save has to do that.
    const fs::path folder = fs::temp_directory_path() / ("zorv_prefs_" + std::to_string(::getpid()));
    const std::string path = (folder / "editor_layout_prefs.json").string();
    EditorPreferences prefs;
    prefs.theme = "Light";
    prefs.cameraSpeed = 42.5f;
    prefs.recentScenes = {"a.json", "b.json"};
    ASSERT_TRUE(SaveEditorPreferences(path, prefs));
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(path));
    // The vp keys are only read, never written; a saved one would override the plain key on the
    // next load.
    EXPECT_FALSE(saved.contains("vpShowGrid"));
    EXPECT_EQ(saved["recentScenes"], nlohmann::json({"a.json", "b.json"}));

    EditorPreferences loaded;
    LoadEditorPreferences(path, loaded);
    EXPECT_EQ(loaded.theme, "Light");
    EXPECT_FLOAT_EQ(loaded.cameraSpeed, 42.5f);
    EXPECT_EQ(loaded.recentScenes, prefs.recentScenes);
    // Nothing but the file itself is left in the folder (the temporary was renamed).
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);

    // A folder that cannot be created is a reported failure.
    test::CapturedLog log;
    // "blocker" is a regular file, so no folder of that name can be made for the path below. It is
    // written after the file count above, which it would otherwise raise to 2.
    std::ofstream(folder / "blocker") << "x";
    EXPECT_FALSE(SaveEditorPreferences((folder / "blocker" / "prefs.json").string(), prefs));
    EXPECT_TRUE(log.Has("Failed to save editor preferences to "));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace zorv::editor
