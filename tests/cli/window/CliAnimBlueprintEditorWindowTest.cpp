// Posekit through the windowed editor, driven from --exec: a blueprint is
// opened, given a parameter, a second state with a clip player, a transition
// drawn on the canvas with a Shift-drag and a rule on the parameter, saved, and
// played in the editor on a rigged leg, whose foot rises once Lua sets the
// parameter past the rule's value. Paths typed at the console stay inside the project.

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/LegRig.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

TEST(CliAnimBlueprintEditorWindow, AnEditedBlueprintIsSavedAndPlaysOnTheLegInPlayInEditor) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Models");
    fs::create_directories(ws.root / "Anims");
    std::ofstream(ws.root / "Models" / "leg.gltf") << LegGltf();
    std::ofstream(ws.root / "Models" / "leg.gltf.zorvskel") << R"({"sockets": [{"name": "Sole", "bone": "Foot"}]})";
    // One state playing nothing: the leg's reference pose.
    std::ofstream(ws.root / "Anims" / "leg.zorvanimbp")
        << R"({"type": "animBlueprint", "entryState": "Stand", "nextBTID": 1, "states": [{"name": "Stand", "rootBT": 0}]})";
    std::ofstream(ws.root / "Level.json")
        << R"({"version": 2, "entities": [{"id": 0, "Name": "Leg", "Transform": {"position": [3, 2, 0], )"
        << R"("rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "MeshAsset": "Models/leg.gltf", )"
        << R"("AnimBlueprint": "Anims/leg.zorvanimbp"}]})";
    const std::string foot = "lua string.format('%.3f', (select(2, zorv.getSocket(zorv.findEntity('Leg'), 'Sole'))))";
    const std::string state = "lua return zorv.getAnimState(zorv.findEntity('Leg'))";
    // Not "Speed": the runtime drives that one from the entity's movement.
    const std::string effort = "lua zorv.setAnimFloat(zorv.findEntity('Leg'), 'Effort', 1)";
    // The canvas at 960 x 540: its panel starts at y 32, state boxes (140 x 50) at
    // canvas (80, 80) and (280, 80) below the 28-pixel title, so their centres are
    // at (150, 165) and (350, 165).
    const std::vector<std::string> commands = {
        "editor.open Level.json", "wait 1",
        "editor.open Anims/leg.zorvanimbp", "wait 1",
        Posekit("param add"), Posekit("param 0 name Effort"),
        Posekit("state add"), Posekit("state select State2"), Posekit("state rename Kick"),
        Posekit("node add ClipPlayer"), Posekit("node clip Kick"),
        "input.mouse 150 165", "wait 1", "input.key LeftShift down", "wait 1",
        "input.mouse 150 165 left down", "wait 1", "input.mouse 350 165", "wait 1",
        "input.mouse 350 165 left up", "wait 1", "input.key LeftShift up", "wait 1",
        Posekit("show"),
        Posekit("state select Stand"), Posekit("transition edit 0"), Posekit("crossfade 0"),
        Posekit("rule add"), Posekit("rule 0 param Effort"), Posekit("rule 0 value 0.5"),
        Posekit("save ../escape.zorvanimbp"), Posekit("save /tmp/escape.zorvanimbp"),
        Posekit("save"), Posekit("close"), "wait 1",
        "editor.play", "wait 3", foot, state, effort, "wait 3", foot, state, "editor.stop", "wait 1"};
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=80", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Animation Blueprint loaded: Anims/leg.zorvanimbp",
         "[App] --exec: editor.open Anims/leg.zorvanimbp -> opened Anims/leg.zorvanimbp",
         "[App] --exec: " + Posekit("param 0 name Effort") + " -> param 0: Effort Float",
         "[App] --exec: " + Posekit("state add") + " -> added State2",
         "[App] --exec: " + Posekit("state rename Kick") + " -> renamed to Kick",
         "[App] --exec: " + Posekit("node add ClipPlayer") + " -> added node 1",
         // The Shift-drag on the canvas made the transition.
         "[App] --exec: " + Posekit("show") + " -> 2 states, 1 nodes, 1 params, entry Stand; Stand root 0 ->Kick(0 rules); Kick root 1 *",
         "[App] --exec: " + Posekit("transition edit 0") + " -> editing Stand transition 0",
         "[App] --exec: " + Posekit("rule 0 value 0.5") + " -> rule 0: Effort > 0.500000",
         "[App] --exec: " + Posekit("save ../escape.zorvanimbp") + " -> editor.animbp: refused '../escape.zorvanimbp': ",
         "[App] --exec: " + Posekit("save /tmp/escape.zorvanimbp") + " -> editor.animbp: refused '/tmp/escape.zorvanimbp': ",
         "[Editor] Animation Blueprint saved: Anims/leg.zorvanimbp",
         "[App] --exec: " + Posekit("save") + " -> saved Anims/leg.zorvanimbp",
         "[App] --exec: " + Posekit("close") + " -> closed",
         "[App] --exec: editor.play -> playing",
         "[App] --exec: " + state + " -> Stand",
         "[App] --exec: " + effort + " -> true",
         "[App] --exec: " + state + " -> Kick"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Anim", "Editor"});
    EXPECT_FALSE(fs::exists(ws.root.parent_path() / "escape.zorvanimbp"));

    // The file holds the edit as the runtime reads it, with the canvas positions beside it.
    const json saved = json::parse(ReadWholeFile(ws.root / "Anims" / "leg.zorvanimbp"));
    EXPECT_EQ(saved["type"], "animBlueprint");
    EXPECT_EQ(saved["entryState"], "Stand");
    ASSERT_EQ(saved["states"].size(), 2u);
    const json& rule = saved["states"][0]["transitions"][0]["rules"][0];
    EXPECT_EQ(saved["states"][0]["transitions"][0]["target"], "Kick");
    EXPECT_EQ(rule["param"], "Effort");
    EXPECT_EQ(rule["op"], 0);
    EXPECT_NEAR(rule["fv"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(saved["btNodes"][0]["clipPath"], "Kick");
    EXPECT_EQ(saved["__editor_layout"]["Stand"], json::array({80.0, 80.0}));
    EXPECT_EQ(saved["__editor_layout"]["Kick"], json::array({280.0, 80.0}));

    // Standing, the foot rests at the entity's height; past the rule the Kick state lifts it by 0.5.
    const std::optional<float> before = Number(ExecReply(log, foot, 0)), after = Number(ExecReply(log, foot, 1));
    ASSERT_TRUE(before && after) << ExecTrail(log, {"Anim"});
    EXPECT_NEAR(*before, 2.0f, 0.01f);
    EXPECT_NEAR(*after, 2.5f, 0.02f);
}

// A blend tree made to loop in the editor is refused at Save with the listing the editor
// shows, to its own path and to another, and the file on disk stays as it was.
TEST(CliAnimBlueprintEditorWindow, SaveRefusesABlendTreeThatLoopsAndTheFileStaysAsItWas) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Anims");
    const std::string original =
        R"({"type": "animBlueprint", "entryState": "Stand", "nextBTID": 3, "states": [{"name": "Stand", "rootBT": 1}], )"
        R"("btNodes": [{"id": 1, "type": 1, "blendParam": "Speed", "children": [{"id": 2, "t": 0}]}, )"
        R"({"id": 2, "type": 1, "blendParam": "Speed", "children": []}]})";
    std::ofstream(ws.root / "Anims" / "loop.zorvanimbp") << original;
    const std::string why = "blend tree of state 'Stand' loops: node 2 names node 1 again";
    const std::vector<std::string> commands = {
        "editor.open Anims/loop.zorvanimbp", "wait 1",
        Posekit("node select 2"), Posekit("node child add"), Posekit("node child 0 id 1"), "wait 1",
        Posekit("tree"), Posekit("save"), Posekit("save Anims/copy.zorvanimbp"),
        Posekit("node child 0 remove"), Posekit("save Anims/fixed.zorvanimbp"), "wait 1"};
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.open Anims/loop.zorvanimbp -> opened Anims/loop.zorvanimbp",
         "[App] --exec: " + Posekit("node child 0 id 1") + " -> node 2 set",
         "[Editor] Animation Blueprint: " + why + ", which is not listed twice",
         "[App] --exec: " + Posekit("tree") + " -> state Stand: BlendByFloat[1] BlendByFloat[2]; cycle: node 2 names node 1 again",
         "[Editor] Animation Blueprint: not saved: " + why,
         "[App] --exec: " + Posekit("save") + " -> editor.animbp: not saved; " + why,
         "[App] --exec: " + Posekit("save Anims/copy.zorvanimbp") + " -> editor.animbp: not saved; " + why,
         "[App] --exec: " + Posekit("save Anims/fixed.zorvanimbp") + " -> saved Anims/fixed.zorvanimbp"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Anim", "Editor"});
    EXPECT_EQ(ReadWholeFile(ws.root / "Anims" / "loop.zorvanimbp"), original);
    EXPECT_FALSE(fs::exists(ws.root / "Anims" / "copy.zorvanimbp"));
    const json fixed = json::parse(ReadWholeFile(ws.root / "Anims" / "fixed.zorvanimbp"));
    EXPECT_EQ(fixed["btNodes"][1]["children"], json::array());
}

// A rigged model placed in the level stands in its bind pose; Details offers
// its clips, and choosing one gives the entity the Anim Blueprint component
// with a blueprint beside the model that loops the clip, which plays in
// play-in-editor. A blueprint already there is used, not written over.
TEST(CliAnimBlueprintEditorWindow, DetailsOffersARiggedModelsClipsAndTheChosenOnePlaysInPlayInEditor) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Models");
    std::ofstream(ws.root / "Models" / "leg.gltf") << LegGltf();
    std::ofstream(ws.root / "Models" / "leg.gltf.zorvskel") << R"({"sockets": [{"name": "Sole", "bone": "Foot"}]})";
    std::ofstream(ws.root / "Level.json")
        << R"({"version": 2, "entities": [{"id": 0, "Name": "Leg", "Transform": {"position": [3, 2, 0], )"
        << R"("rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "MeshAsset": "Models/leg.gltf"},)"
        << R"({"id": 1, "Name": "Crate", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})";
    const std::string foot = "lua string.format('%.3f', (select(2, zorv.getSocket(zorv.findEntity('Leg'), 'Sole'))))";
    const std::string state = "lua return zorv.getAnimState(zorv.findEntity('Leg'))";
    const std::string exec =
        "editor.open Level.json;wait 1;editor.select Crate;editor.details clips;editor.details animate Kick;"
        "editor.select Leg;editor.details clips;editor.details animate Walk;editor.details animate Kick;"
        "editor.details sections;editor.play;wait 3;" + foot + ";" + state + ";editor.stop;wait 1;editor.save";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.details clips -> no clips",
         "[App] --exec: editor.details animate Kick -> not animated: it has no Mesh Asset",
         "[App] --exec: editor.details clips -> Kick",
         "[App] --exec: editor.details animate Walk -> not animated: 'Models/leg.gltf' has no clip 'Walk'",
         "[Editor] Details: wrote 'Models/leg_Kick.zorvanimbp', which loops clip 'Kick' of 'Models/leg.gltf'",
         "[App] --exec: editor.details animate Kick -> animated with Kick through Models/leg_Kick.zorvanimbp",
         "[App] --exec: editor.details sections -> Transform, Mesh, Mesh Asset, Anim Blueprint", "[App] --exec: editor.play -> playing",
         "[App] --exec: " + state + " -> Kick", "[App] --exec: editor.save -> saved"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Anim", "Details"});
    // The Kick clip lifts the foot by 0.5 above where the leg stands.
    const std::optional<float> lifted = Number(ExecReply(log, foot));
    ASSERT_TRUE(lifted) << ExecTrail(log, {"Anim"});
    EXPECT_NEAR(*lifted, 2.5f, 0.02f);
    const json blueprint = json::parse(ReadWholeFile(ws.root / "Models" / "leg_Kick.zorvanimbp"));
    EXPECT_EQ(blueprint["entryState"], "Kick");
    EXPECT_EQ(blueprint["btNodes"][0]["clipPath"], "Kick");
    const std::string level = ReadWholeFile(ws.root / "Level.json");
    EXPECT_NE(level.find("\"AnimBlueprint\": \"Models/leg_Kick.zorvanimbp\""), std::string::npos) << level;
}

}  // namespace
