// A level's entity whose animation blueprint failed to load (refused by its
// loader, or not written yet) shows the static leg at Play; after Stop the
// blueprint is written in Posekit and saved, and the next Play animates the
// entity. The workspace is the project folder with no project file opened, so
// the Save alone reaches the runtime: no file watch, whose half-second settle
// could land between two queries, reloads it again.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/LegRig.h"

namespace {

using namespace zorv::test;

std::string Join(const std::vector<std::string>& commands) {
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    return exec;
}

// The blend tree's one node names itself, which the loader refuses.
constexpr const char* kLoopingBlueprint =
    R"({"type": "animBlueprint", "entryState": "Stand", "nextBTID": 2, "states": [{"name": "Stand", "rootBT": 1}], )"
    R"("btNodes": [{"id": 1, "type": 1, "blendParam": "Speed", "children": [{"id": 1, "t": 0}]}]})";

TEST(CliAnimBlueprintRebindWindow, ABlueprintThatFailedInTheLevelAnimatesAtTheNextPlayOnceSavedInPosekit) {
    const struct {
        const char* name;
        const char* file;  // null: the level names a blueprint not written yet
        const char* failure;
    } cases[] = {
        // Posekit refuses the file too and opens an untitled document, which its Save
        // writes where the save dialog says: the whole path of the file.
        {"refused", kLoopingBlueprint, "Anim Blueprint Anims/leg.zorvanimbp: not an animation blueprint"},
        // Posekit opens a new document on the path, which its Save writes.
        {"missing", nullptr, "Anim Blueprint Anims/leg.zorvanimbp: not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        fs::create_directories(ws.root / "Models");
        fs::create_directories(ws.root / "Anims");
        std::ofstream(ws.root / "Models" / "leg.gltf") << LegGltf();
        std::ofstream(ws.root / "Models" / "leg.gltf.zorvskel") << R"({"sockets": [{"name": "Sole", "bone": "Foot"}]})";
        if (c.file) std::ofstream(ws.root / "Anims" / "leg.zorvanimbp") << c.file;
        const std::string whole = (ws.root / "Anims" / "leg.zorvanimbp").string();
        ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = whole;
        const std::string saved = c.file ? whole : "Anims/leg.zorvanimbp";
        std::ofstream(ws.root / "Level.json")
            << R"({"version": 2, "entities": [{"id": 0, "Name": "Leg", "Transform": {"position": [3, 2, 0], )"
            << R"("rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "MeshAsset": "Models/leg.gltf", )"
            << R"("AnimBlueprint": "Anims/leg.zorvanimbp"}]})";
        // A static mesh has no pose to hold the socket.
        const std::string foot =
            "lua return (function(_, y) return y and string.format('%.3f', y) or 'no pose' end)"
            "(zorv.getSocket(zorv.findEntity('Leg'), 'Sole'))";
        const std::string state = "lua return '[' .. tostring(zorv.getAnimState(zorv.findEntity('Leg'))) .. ']'";
        // Posekit's new document plays one clip in its Idle state; Kick lifts the foot by 0.5.
        // Its Save button sits at x 420 to 480 of the 32-pixel header.
        const std::vector<std::string> commands = {
            "editor.open Level.json", "wait 1",
            "editor.play", "wait 3", state, foot, "editor.stop", "wait 1",
            Posekit("open Anims/leg.zorvanimbp"), "wait 1",
            Posekit("node select 1"), Posekit("node clip Kick"),
            "input.mouse 450 16", "wait 1", "input.mouse 450 16 left down", "wait 1", "input.mouse 450 16 left up", "wait 1",
            Posekit("close"), "wait 1",
            "editor.play", "wait 3", state, foot, "editor.stop", "wait 1"};
        const std::vector<std::string> log = RunForLog(
            ws, program, {"--window=0,0,960,540", "--frames=60", "--exec=" + Join(commands)});
        ASSERT_FALSE(log.empty());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {c.failure,
                                     "[App] --exec: editor.play -> playing",
                                     "[App] --exec: " + state + " -> []",
                                     "[App] --exec: " + foot + " -> no pose",
                                     "[Editor] Animation Blueprint saved: " + saved,
                                     "Hot-reload: 'Anims/leg.zorvanimbp' changed; its cached asset is invalidated",
                                     "[App] --exec: editor.play -> playing",
                                     "[App] --exec: " + state + " -> [Idle]"},
                                    &missing))
            << missing << "\n" << ExecTrail(log, {"Anim", "Editor"});
        const std::optional<float> kicked = Number(ExecReply(log, foot, 1));
        ASSERT_TRUE(kicked) << ExecTrail(log, {"Anim"});
        EXPECT_NEAR(*kicked, 2.5f, 0.02f);
    }
}

}  // namespace
