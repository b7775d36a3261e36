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

namespace {

using namespace zorv::test;
using nlohmann::json;

std::string EncodeBase64(const std::string& bytes) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    if (i < bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

class Buffer {
public:
    // Appends the values as one buffer view; returns its index.
    template <typename T>
    size_t View(const std::vector<T>& values) {
        while (m_bytes.size() % 4 != 0) m_bytes.push_back('\0');
        const size_t offset = m_bytes.size();
        m_bytes.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        m_views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", values.size() * sizeof(T)}});
        return m_views.size() - 1;
    }
    json Views() const { return m_views; }
    json Buffers() const {
        return json::array({{{"byteLength", m_bytes.size()},
                             {"uri", "data:application/octet-stream;base64," + EncodeBase64(m_bytes)}}});
    }

private:
    std::string m_bytes;
    json m_views = json::array();
};

// A leg of four joints: Hip at (0, 1, 0), Thigh 0.2 to its side, the knee (Calf)
// 0.5 below and slightly forward, Foot 0.5 below the thigh, so the foot rests at
// (0.2, 0, 0); the bent knee lets a chain solve fold the leg. Its one clip "Kick"
// holds the thigh turned 60 degrees about x, which lifts the foot to y = 0.5.
std::string LegGltf() {
    Buffer buffer;
    const std::vector<float> positions = {0.15f, 1.0f, 0.0f, 0.25f, 1.0f, 0.0f, 0.15f, 0.5f, 0.05f,
                                          0.25f, 0.5f, 0.05f, 0.15f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f};
    const std::vector<uint16_t> joints = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0};
    const std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const std::vector<uint16_t> indices = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    std::vector<float> inverseBinds;
    const float joints3[4][3] = {{0, 1, 0}, {0.2f, 1, 0}, {0.2f, 0.5f, 0.05f}, {0.2f, 0, 0}};
    for (const auto& p : joints3) {
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1};
        inverseBinds.insert(inverseBinds.end(), m, m + 16);
    }
    const float half = 0.5f * 60.0f * 3.14159265f / 180.0f;
    const std::vector<float> times = {0.0f, 1.0f};
    const std::vector<float> kick = {std::sin(half), 0, 0, std::cos(half), std::sin(half), 0, 0, std::cos(half)};
    const json accessors = json::array({
        {{"bufferView", buffer.View(positions)}, {"componentType", 5126}, {"count", 6}, {"type", "VEC3"},
         {"min", {0.15, 0.0, 0.0}}, {"max", {0.25, 1.0, 0.05}}},
        {{"bufferView", buffer.View(joints)}, {"componentType", 5123}, {"count", 6}, {"type", "VEC4"}},
        {{"bufferView", buffer.View(weights)}, {"componentType", 5126}, {"count", 6}, {"type", "VEC4"}},
        {{"bufferView", buffer.View(indices)}, {"componentType", 5123}, {"count", 12}, {"type", "SCALAR"}},
        {{"bufferView", buffer.View(inverseBinds)}, {"componentType", 5126}, {"count", 4}, {"type", "MAT4"}},
        {{"bufferView", buffer.View(times)}, {"componentType", 5126}, {"count", 2}, {"type", "SCALAR"},
         {"min", {0.0}}, {"max", {1.0}}},
        {{"bufferView", buffer.View(kick)}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}},
    });
    const json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0, 4}}}}},
        {"nodes",
         {{{"name", "Hip"}, {"translation", {0, 1, 0}}, {"children", {1}}},
          {{"name", "Thigh"}, {"translation", {0.2, 0, 0}}, {"children", {2}}},
          {{"name", "Calf"}, {"translation", {0, -0.5, 0.05}}, {"children", {3}}},
          {{"name", "Foot"}, {"translation", {0, -0.5, -0.05}}},
          {{"name", "Body"}, {"mesh", 0}, {"skin", 0}}}},
        {"skins", {{{"joints", {0, 1, 2, 3}}, {"inverseBindMatrices", 4}, {"skeleton", 0}}}},
        {"meshes",
         {{{"primitives", {{{"attributes", {{"POSITION", 0}, {"JOINTS_0", 1}, {"WEIGHTS_0", 2}}}, {"indices", 3}}}}}}},
        {"animations",
         {{{"name", "Kick"},
           {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}}},
           {"samplers", {{{"input", 5}, {"output", 6}, {"interpolation", "LINEAR"}}}}}}},
        {"accessors", accessors},
        {"bufferViews", buffer.Views()},
        {"buffers", buffer.Buffers()},
    };
    return doc.dump();
}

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
