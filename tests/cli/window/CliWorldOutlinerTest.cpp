// The World Outliner in the running editor, driven from "--exec": its rows
// and their icons, Group and Ungroup, reparenting (never under the entity's
// own descendant), Move to Layer, hide with undo, and a prefab saved and
// placed again; the saved scene holds the outcome.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Five entities without a "parent" key, so they all start at the top level. Their components
// differ so that their icons do: Ground and Crate carry a mesh, Lamp a light, Cam a camera, and
// Empty only a transform, which shows as the leaf icon. The expected rows and the saved count of 7
// below both start from these five.
constexpr const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Ground", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [20, 1, 20]},
   "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": true}},
  {"id": 1, "Name": "Crate", "Transform": {"position": [0, 0.5, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": true}},
  {"id": 2, "Name": "Lamp", "Transform": {"position": [2, 3, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "PointLight": {"position": [2, 3, 0], "color": [1, 1, 1], "intensity": 5, "radius": 8}},
  {"id": 3, "Name": "Cam", "Transform": {"position": [0, 2, 8], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "Camera": {"fov": 60, "active": false}},
  {"id": 4, "Name": "Empty", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})";

// Each saved entity by name (the last of a name wins) and the names of their parents.
struct SavedScene {
    std::map<std::string, nlohmann::json> byName;
    // Only entities with a "parent" key get an entry, so a name missing here, tested with count(),
    // stands for a top-level entity.
    std::map<std::string, std::string> parentOf;
    // Counts array entries, not names: two entities called Ground add 2 here but share one place
    // in byName.
    size_t count = 0;
};

// Works in two passes, ids to names first and the entities second, because a child may stand
// before its parent in the array and its parent's name must be known by then.
SavedScene ReadScene(const fs::path& path) {
    SavedScene scene;
    // The last argument turns a parse error into a discarded value instead of an exception. That
    // value is not an object, so a missing or broken file comes back as an empty scene with count
    // 0.
    const nlohmann::json document = nlohmann::json::parse(std::ifstream(path), nullptr, false);
    if (!document.is_object() || !document.contains("entities")) return scene;
    std::map<int64_t, std::string> names;
    for (const nlohmann::json& e : document["entities"]) names[e.value("id", int64_t{-1})] = e.value("Name", "");
    for (const nlohmann::json& e : document["entities"]) {
        const std::string name = e.value("Name", "");
        scene.byName[name] = e;
        // For a parent id that no entity has, names[] adds an empty string, so the child is
        // recorded under "" and does not pass for a top-level entity.
        if (e.contains("parent")) scene.parentOf[name] = names[e["parent"].get<int64_t>()];
        ++scene.count;
    }
    return scene;
}

// Each "editor.outliner rows" reply, its top-level rows sorted.
std::vector<std::vector<std::string>> RowReplies(const std::vector<std::string>& log) {
    const std::string prefix = "[App] --exec: editor.outliner rows -> ";
    std::vector<std::vector<std::string>> replies;
    for (const std::string& line : log) {
        // Searching backwards from position 0 can only match at the very start, so this keeps the
        // lines that begin with the prefix.
        if (line.rfind(prefix, 0) != 0) continue;
        // Starts with one empty row for the characters to go into, so an empty reply gives a
        // single empty row, not none.
        std::vector<std::string> rows(1);
        int depth = 0;
        const std::string text = line.substr(prefix.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '[') ++depth;
            if (c == ']') --depth;
            // Only a ", " outside all brackets ends a row. "Cam:58, Group:1 [Crate:40, Lamp:57]"
            // gives two rows, "Cam:58" and "Group:1 [Crate:40, Lamp:57]", as the second comma is
            // met at depth 1. The extra step over i drops the space.
            if (depth == 0 && c == ',' && i + 1 < text.size() && text[i + 1] == ' ') {
                rows.emplace_back();
                ++i;
                continue;
            }
            rows.back() += c;
        }
        // Sorts the top level only; children inside brackets keep the order of the reply.
        std::sort(rows.begin(), rows.end());
        replies.push_back(rows);
    }
    return replies;
}

// One editor run does every operation, then the result is checked three ways: the replies in the
// log, the rows at three moments, and the scene file written by the final save.
TEST(CliWorldOutliner, ExecGroupsReparentsLayersHidesAndPlacesPrefabsAndTheSavedSceneHoldsIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path scenePath = ws.root / "Outliner.json";
    std::ofstream(scenePath, std::ios::binary) << kScene;
    // The order matters. Empty goes under Crate, which is already in Group, so moving Group under
    // Empty would close a loop and must be refused. Hide comes after the layer change, so the undo
    // takes back the hide and leaves layer 4. Ungroup is undone and redone, so Lamp ends outside
    // the group. The three "rows" commands fall after the load, after grouping and at the end.
    const std::string exec =
        "wait 2;editor.open Outliner.json;editor.outliner rows;"
        "editor.select Crate Lamp;editor.outliner group;editor.outliner rows;"
        "editor.outliner reparent Empty Crate;editor.outliner reparent Group Empty;"
        "editor.select Crate;editor.outliner layer 4;editor.outliner hide;editor.undo;"
        "editor.select Lamp;editor.outliner ungroup;editor.undo;editor.redo;"
        "editor.select Ground;editor.outliner prefab save ground.prefab;editor.outliner prefab open ground.prefab;"
        "wait 2;editor.outliner rows;editor.save";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // Each "[Editor]" line is listed before the reply of the command that causes it, including the
    // one logged for the refused reparent.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.open Outliner.json -> opened Outliner.json", "[Editor] Grouped 2 entities",
         "[App] --exec: editor.outliner group -> grouped 2", "[Editor] Reparented entity ",
         "[App] --exec: editor.outliner reparent Empty Crate -> reparented Empty under Crate",
         "[Editor] Reparent Entity: entity ",
         "[App] --exec: editor.outliner reparent Group Empty -> not reparented Group under Empty",
         "[App] --exec: editor.outliner layer 4 -> moved 1 to Layer 4",
         "[App] --exec: editor.outliner hide -> hidden Crate", "[App] --exec: editor.undo -> undone Hide Entity",
         "[Editor] Ungrouped entity ", "[App] --exec: editor.outliner ungroup -> ungrouped Lamp",
         "[App] --exec: editor.undo -> undone Ungroup", "[App] --exec: editor.redo -> redone Ungroup",
         "[App] --exec: editor.outliner prefab save ground.prefab -> saved ground.prefab",
         "[App] --exec: editor.outliner prefab open ground.prefab -> instantiated Ground",
         "[App] --exec: editor.save -> saved"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"[Editor] Re"});
    // The rows with their icons (light 57, camera 58, mesh 40, leaf 3, group 1), in slot order, which a load may shuffle.
    const std::vector<std::vector<std::string>> rows = RowReplies(log);
    // Stops the test here on a wrong count, since the checks below index rows 0 to 2.
    ASSERT_EQ(rows.size(), 3u) << ExecTrail(log, {"[Editor] Re"});
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Cam:58", "Crate:40", "Empty:3", "Ground:40", "Lamp:57"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"Cam:58", "Empty:3", "Ground:40", "Group:1 [Crate:40, Lamp:57]"}));
    // Group outlives the ungroup because only Lamp left it. Ground appears twice, as the original
    // and as the instance placed from the prefab.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"Cam:58", "Ground:40", "Ground:40", "Group:1 [Crate:40 layer 4 [Empty:3]]",
                                                 "Lamp:57"}));

    const SavedScene saved = ReadScene(scenePath);
    EXPECT_EQ(saved.count, 7u) << "five, the group and the placed prefab";
    EXPECT_EQ(saved.parentOf.at("Crate"), "Group");
    EXPECT_EQ(saved.parentOf.at("Empty"), "Crate");
    EXPECT_EQ(saved.parentOf.count("Lamp"), 0u) << "ungrouped";
    EXPECT_EQ(saved.parentOf.count("Group"), 0u) << "the refused drop left it at the top";
    // The default of 0 makes a missing "layer" key fail the check; the false on the next line does
    // the same for "visible".
    EXPECT_EQ(saved.byName.at("Crate").value("layer", 0), 4);
    EXPECT_TRUE(saved.byName.at("Crate")["MeshComponent"].value("visible", false)) << "the hide was undone";
    // Two entities are named Ground, and byName holds the later one in the file, so this looks at
    // that one alone.
    EXPECT_EQ(saved.byName.at("Ground").value("prefab", ""), "ground.prefab");
    EXPECT_TRUE(fs::exists(ws.root / "ground.prefab"));
}

// Create Entity places at the editor's placement point: with no cursor over the
// viewport, 5 m in front of the camera and never under the ground (it used to
// be a fixed (0, 1, 0)); the saved scene holds the same point.
TEST(CliWorldOutliner, CreateEntityPlacesTheNewEntityAtThePlacementPoint) {
    // Compares two accounts of the same point: the position printed in the command's reply and the
    // one in the saved scene.
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    std::ofstream(ws.root / "Outliner.json", std::ios::binary) << kScene;
    const std::string exec = "wait 2;editor.open Outliner.json;editor.outliner create;editor.save";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string reply = ExecReply(log, "editor.outliner create");
    float x = 0, y = 0, z = 0;
    unsigned index = 0;
    // All four conversions must succeed, as the index builds the entity's name for the lookup and
    // the floats are the expected position. An index of 5 would look up "Entity_5".
    ASSERT_EQ(std::sscanf(reply.c_str(), "created Entity_%u at %f %f %f", &index, &x, &y, &z), 4) << reply;
    EXPECT_GE(y, 0.0f);
    EXPECT_FALSE(x == 0.0f && y == 1.0f && z == 0.0f) << reply;
    const SavedScene scene = ReadScene(ws.root / "Outliner.json");
    const auto created = scene.byName.find("Entity_" + std::to_string(index));
    // Must hold before created is dereferenced below.
    ASSERT_NE(created, scene.byName.end()) << reply;
    const nlohmann::json& position = created->second["Transform"]["position"];
    // The reply went through text, so the saved floats are compared within 0.01 and not for
    // equality.
    EXPECT_NEAR(position[0].get<float>(), x, 0.01f);
    EXPECT_NEAR(position[1].get<float>(), y, 0.01f);
    EXPECT_NEAR(position[2].get<float>(), z, 0.01f);
}

// Shift and Ctrl clicks on the shipped sample's rows (Ground, MainCamera, Crate,
// Sun in a 1280 x 720 editor): a shift-click spans the rows from the last one
// clicked, upwards as well as downwards, in the order shown; a ctrl-click takes a
// row out and leaves the last one still selected in front.
TEST(CliWorldOutliner, ShiftClicksSpanTheShownRowsAndCtrlClicksTakeOneOut) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    // fs::copy creates the target folder itself but not its parents, so "projects" has to exist
    // first.
    fs::create_directories(ws.root / "projects");
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, ws.root / "projects" / "Sample", fs::copy_options::recursive);
    // Builds one whole click and ends it with "editor.selection", so each step yields exactly one
    // reply. The modifier goes down before the mouse moves and comes up only after the button is
    // released, so it is held for the whole click. An empty modifier adds no key commands.
    const auto click = [](int y, const std::string& modifier) {
        const std::string at = "1043 " + std::to_string(y);
        const std::string held = modifier.empty() ? "" : "input.key " + modifier + " down;wait;";
        const std::string let = modifier.empty() ? "" : "input.key " + modifier + " up;wait;";
        return held + "input.mouse " + at + ";wait;input.mouse " + at + " left down;wait;input.mouse " + at +
               " left up;wait 2;" + let + "editor.selection;";
    };
    struct Step {
        int y;
        const char* modifier;
        const char* selection;
    };
    // The steps share one run, so each expected selection builds on the one before and they can't
    // be reordered. A span starts at the row starred in the previous step. The ctrl-click on Crate
    // leaves Sun starred, so the next shift-click on Ground (y 217) reaches down to Sun and takes
    // Crate back in. The last step spans Sun to Crate and drops Ground and MainCamera, so a span
    // replaces the selection. The y values fit only this window size and these rows.
    const Step steps[] = {
        {289, "", "Sun*"},
        {244, "LeftShift", "MainCamera*, Crate, Sun"},
        {271, "LeftCtrl", "MainCamera, Sun*"},
        {217, "LeftShift", "Ground*, MainCamera, Crate, Sun"},
        {289, "LeftShift", "Ground, MainCamera, Crate, Sun*"},
        {271, "LeftShift", "Crate*, Sun"},
    };
    std::string exec = "wait 3;";
    for (const Step& step : steps) exec += click(step.y, step.modifier);
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720", "--frames=90",
                                "--exec=" + exec + "quit"});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> replies = ExecReplies(log, "editor.selection");
    // One reply per step is needed before replies[i] can be matched with steps[i].
    ASSERT_EQ(replies.size(), std::size(steps)) << ExecTrail(log);
    for (size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(replies[i], steps[i].selection) << "click " << i << " (" << steps[i].modifier << " at y " << steps[i].y << ")";
}

}  // namespace
