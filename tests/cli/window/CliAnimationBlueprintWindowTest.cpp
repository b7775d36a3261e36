// Animation blueprints in a running ZorvEngine: legs whose two-bone or chain
// solve follows the ground plant the foot on a physics slope, aims and bone
// offsets of the document run on live entities, a blueprint overlay plays
// while Lua holds its parameter true and lets the leg go when it turns false,
// an Additive node adds its clip, and missing states and clips are reported
// once per blueprint. The rig is a four-joint glTF leg
// (hip, thigh, calf, foot) written by the test; a skeleton socket on the foot
// is read back with zorv.getSocket.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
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

// The entry state plays nothing (the reference pose); `extra` adds the keys under test.
std::string Blueprint(json extra) {
    json doc = {{"type", "animBlueprint"},
                {"entryState", "Stand"},
                {"nextBTID", 1},
                {"states", {{{"name", "Stand"}, {"rootBT", 0}}}}};
    doc.update(extra);
    return doc.dump();
}

constexpr float kSlopeDegrees = 20.0f;

// `yaw` in degrees about +y.
json Entity(int id, const std::string& name, const std::string& blueprint, float x, float y, float yaw = 0.0f) {
    const float h = 0.5f * yaw * 3.14159265f / 180.0f;
    return {{"id", id},
            {"Name", name},
            {"Transform", {{"position", {x, y, 0.0}}, {"rotation", {std::cos(h), 0.0f, std::sin(h), 0.0f}}, {"scale", {1, 1, 1}}}},
            {"MeshAsset", "Models/leg.gltf"},
            {"AnimBlueprint", blueprint}};
}

// A static box whose top face is the plane y = x tan(slope) through the origin.
json Slope() {
    const float a = kSlopeDegrees * 3.14159265f / 180.0f;
    return {{"id", 0},
            {"Name", "Slope"},
            {"Transform",
             {{"position", {0.5f * std::sin(a), -0.5f * std::cos(a), 0.0f}},
              {"rotation", {std::cos(a / 2), 0.0f, 0.0f, std::sin(a / 2)}},
              {"scale", {1, 1, 1}}}},
            {"RigidBody", {{"motionType", 0}, {"shape", {{"type", 1}, {"half", {5, 0.5, 5}}}}}}};
}

struct Scene {
    Workspace ws;
    fs::path program;
};

// The project, its models and blueprints; `entities` join the slope in the startup scene.
void WriteProject(Scene& s, const json& entities) {
    s.program = InstallWindowed(s.ws, ZORV_ENGINE_EXE);
    const fs::path game = s.ws.root / "game";
    fs::create_directories(game / "Scenes");
    fs::create_directories(game / "Models");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(game / "Models" / "leg.gltf") << LegGltf();
    std::ofstream(game / "Models" / "leg.gltf.zorvskel") << R"({"sockets": [{"name": "Sole", "bone": "Foot"}]})";
    // Thigh (1) and calf (2) reach for the ground under the foot, bending toward +z.
    std::ofstream(game / "Models" / "planted.zorvanimbp")
        << Blueprint({{"postProcessOps",
                       {{{"kind", 2}, {"upperBone", 1}, {"middleBone", 2}, {"pole", {0.2, 0.5, 1.0}}, {"groundTarget", true}}}}});
    // The same leg by a chain solve; an aim turning the thigh's +z down (the leg swings
    // forward to horizontal); an offset lifting the foot by 0.25.
    std::ofstream(game / "Models" / "chained.zorvanimbp")
        << Blueprint({{"postProcessOps", {{{"kind", 3}, {"chain", {1, 2, 3}}, {"iterations", 20}, {"groundTarget", true}}}}});
    std::ofstream(game / "Models" / "aimed.zorvanimbp")
        << Blueprint({{"postProcessOps", {{{"kind", 1}, {"bone", 1}, {"aimTarget", {0.2, 0, 0}}}}}});
    std::ofstream(game / "Models" / "lifted.zorvanimbp")
        << Blueprint({{"postProcessOps", {{{"kind", 0}, {"bone", 3}, {"affectTranslation", true}, {"translation", {0, 0.25, 0}}}}}});
    std::ofstream(game / "Models" / "kick.zorvanimbp")
        << Blueprint({{"overlays", {{{"name", "Kick"}, {"clipPath", "Kick"}, {"param", "Kicking"}, {"blendIn", 0},
                                     {"blendOut", 0}, {"loop", true}},
                                    {{"name", "Lost"}, {"clipPath", "Nothing"}, {"param", "Losing"}}}}});
    std::ofstream(game / "Models" / "lost.zorvanimbp") << json{
        {"entryState", "Walk"},
        {"states", {{{"name", "Walk"}, {"rootBT", 1}, {"transitions", {{{"target", "Gone"}, {"crossfade", 0.05}}}}}}},
        {"btNodes", {{{"id", 1}, {"type", 0}, {"clipPath", "Jog"}}}}}.dump();
    // An Additive node adds the kick onto the reference pose (its base names no node).
    std::ofstream(game / "Models" / "added.zorvanimbp") << json{
        {"entryState", "Stand"},
        {"states", {{{"name", "Stand"}, {"rootBT", 1}}}},
        {"btNodes", {{{"id", 1}, {"type", 3}, {"children", {{{"id", 9}}, {{"id", 2}}}}}, {{"id", 2}, {"type", 0}, {"clipPath", "Kick"}}}}}
                                                             .dump();
    json scene = {{"version", 2}, {"entities", json::array({Slope()})}};
    for (const json& e : entities) scene["entities"].push_back(e);
    std::ofstream(game / "Scenes" / "Main.json") << scene.dump();
}

RunResult RunScene(Scene& s, const std::string& exec, int frames) {
    return RunProgram(s.program,
                      {"--game", "--project=game/Game.zorvproj", "--window=0,0,320,240", "--frames=" + std::to_string(frames),
                       "--exec=" + exec},
                      s.ws, s.ws.root, std::chrono::seconds(240));
}

// The foot socket's world height as the Lua line reports it.
std::string FootHeight(const std::string& entity) {
    return "lua string.format('%.3f', (select(2, zorv.getSocket(zorv.findEntity('" + entity + "'), 'Sole'))))";
}

// The reply of the n-th (from 0) --exec line that ran `command`.
std::optional<float> Reply(const std::vector<std::string>& log, const std::string& command, int nth = 0) {
    const std::string prefix = "[App] --exec: " + command + " -> ";
    for (const std::string& line : log) {
        if (line.compare(0, prefix.size(), prefix) != 0 || nth-- > 0) continue;
        try {
            return std::stof(line.substr(prefix.size()));
        } catch (...) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

size_t Count(const std::vector<std::string>& log, const std::string& text) {
    size_t n = 0;
    for (const std::string& line : log) n += line.find(text) != std::string::npos;
    return n;
}

TEST(CliAnimationBlueprintWindow, FeetFollowTheSlopeAndEveryPostProcessKindRunsOnTheLiveEntities) {
    // The foot rests 0.2 to the right of the entity (unturned); the legs that follow the
    // ground are set into the slope so that only the solve brings the foot up onto it.
    const float tanSlope = std::tan(kSlopeDegrees * 3.14159265f / 180.0f);
    const struct {
        const char* name;
        const char* blueprint;
        float x, y, yaw;
        float footY;
    } legs[] = {
        {"Low", "planted", 0.0f, -0.3f, 0.0f, 0.2f * tanSlope},
        {"High", "planted", 1.0f, 0.07f, 0.0f, 1.2f * tanSlope},
        {"Far", "planted", -1.5f, -0.8f, 0.0f, -1.3f * tanSlope},
        {"Turned", "planted", 2.0f, 0.43f, 90.0f, 2.0f * tanSlope},
        {"Chained", "chained", -0.5f, -0.45f, 0.0f, -0.3f * tanSlope},
        {"Aimed", "aimed", 6.0f, 2.0f, 0.0f, 3.0f},
        {"Lifted", "lifted", -6.0f, 2.0f, 0.0f, 2.25f},
        {"Loose", "kick", 3.0f, 2.0f, 0.0f, 2.0f},  // no operation: the bind pose
    };
    Scene s;
    json entities = json::array();
    int id = 1;
    for (const auto& leg : legs)
        entities.push_back(
            Entity(id++, leg.name, std::string("Models/") + leg.blueprint + ".zorvanimbp", leg.x, leg.y, leg.yaw));
    WriteProject(s, entities);
    std::string exec = "wait 4";
    for (const auto& leg : legs) exec += ";" + FootHeight(leg.name);
    const RunResult r = RunScene(s, exec + ";quit", 60);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = s.ws.LogMessages(s.ws.EngineLog());
    ASSERT_TRUE(ContainsAny(log, "[App] Scene 'game/Scenes/Main.json' loaded"));
    for (const auto& leg : legs) {
        SCOPED_TRACE(leg.name);
        const std::optional<float> height = Reply(log, FootHeight(leg.name));
        ASSERT_TRUE(height.has_value());
        EXPECT_NEAR(*height, leg.footY, 0.02f);
    }
}

TEST(CliAnimationBlueprintWindow, ABlueprintOverlayPlaysWhileLuaHoldsItsParameterAndAdditiveNodesAddTheirClip) {
    Scene s;
    WriteProject(s, json::array({Entity(1, "Kicker", "Models/kick.zorvanimbp", 3.0f, 2.0f),
                                 Entity(2, "Added", "Models/added.zorvanimbp", -3.0f, 2.0f)}));
    const auto set = [](const std::string& param, bool on) {
        return "lua zorv.setAnimBool(zorv.findEntity('Kicker'), '" + param + "', " + (on ? "true" : "false") + ")";
    };
    const std::string foot = FootHeight("Kicker");
    const std::string exec = "wait 3;" + foot + ";" + set("Kicking", true) + ";" + set("Losing", true) + ";wait 3;" + foot +
                             ";" + set("Kicking", false) + ";" + set("Losing", false) + ";wait 3;" + foot + ";" +
                             set("Losing", true) + ";wait 3;" + FootHeight("Added") + ";quit";
    const RunResult r = RunScene(s, exec, 60);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = s.ws.LogMessages(s.ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: " + set("Kicking", true) + " -> true",
                                 "Anim Blueprint Models/kick.zorvanimbp: clip 'Nothing' not found, playing the reference pose",
                                 "[App] --exec: " + set("Kicking", false) + " -> true"},
                                &missing))
        << missing;
    // Asked for twice, the missing overlay clip is reported once.
    EXPECT_EQ(Count(log, "clip 'Nothing' not found"), 1u);
    const std::optional<float> before = Reply(log, foot, 0), during = Reply(log, foot, 1), after = Reply(log, foot, 2);
    ASSERT_TRUE(before && during && after);
    EXPECT_NEAR(*before, 2.0f, 0.01f);
    EXPECT_NEAR(*during, 2.5f, 0.02f);  // the thigh turned 60 degrees: the foot rises by 1 - cos 60
    EXPECT_NEAR(*after, 2.0f, 0.01f);
    const std::optional<float> added = Reply(log, FootHeight("Added"));
    ASSERT_TRUE(added.has_value());
    EXPECT_NEAR(*added, 2.5f, 0.02f);
}

TEST(CliAnimationBlueprintWindow, MissingStatesAndClipsAreReportedOncePerBlueprint) {
    Scene s;
    WriteProject(s, json::array({Entity(1, "Lost1", "Models/lost.zorvanimbp", 3.0f, 2.0f),
                                 Entity(2, "Lost2", "Models/lost.zorvanimbp", -3.0f, 2.0f)}));
    const RunResult r = RunScene(s, "wait 10;" + FootHeight("Lost1") + ";quit", 60);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = s.ws.LogMessages(s.ws.EngineLog());
    EXPECT_EQ(Count(log, "Anim Blueprint Models/lost.zorvanimbp: clip 'Jog' not found, playing the reference pose"), 1u);
    EXPECT_EQ(Count(log, "Anim Blueprint Models/lost.zorvanimbp: state 'Gone' not found, playing the reference pose"), 1u);
    EXPECT_EQ(Count(log, "not found, playing the reference pose"), 2u);
    // Both fall back to the bind pose.
    const std::optional<float> height = Reply(log, FootHeight("Lost1"));
    ASSERT_TRUE(height.has_value());
    EXPECT_NEAR(*height, 2.0f, 0.01f);
}

}  // namespace
