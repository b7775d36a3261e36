#pragma once
// A rigged biped for the programs' motion-matching runs, written as a glTF
// binary container: pelvis, two legs of thigh, calf and foot, an "idle", a
// "walk" and a step-over "vault" clip, and the clip library that tags them and
// gives the moving ones root motion.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tools/pedmodel/GlbWriter.h"

namespace zorv::test::biped {

using nlohmann::json;

struct V3 {
    float x, y, z;
};

inline void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// pelvis 1 m up, two legs of thigh, calf and foot, a triangle skinned to each bone;
// "idle" bobs the pelvis, "walk" carries it 1.4 m forward while the thighs swing.
inline void WriteBipedModel(const fs::path& path) {
    tools::GlbWriter b;
    const char* names[] = {"pelvis", "thigh_l", "calf_l", "foot_l", "thigh_r", "calf_r", "foot_r"};
    const V3 local[] = {{0, 1, 0},     {0.1f, 0, 0},  {0, -0.45f, 0}, {0, -0.45f, 0},
                                    {-0.1f, 0, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}};
    const V3 global[] = {{0, 1, 0},      {0.1f, 1, 0},   {0.1f, 0.55f, 0}, {0.1f, 0.1f, 0},
                                     {-0.1f, 1, 0}, {-0.1f, 0.55f, 0}, {-0.1f, 0.1f, 0}};
    json nodes = json::array();
    for (int i = 0; i < 7; ++i) nodes.push_back({{"name", names[i]}, {"translation", {local[i].x, local[i].y, local[i].z}}});
    nodes[0]["children"] = {1, 4};
    nodes[1]["children"] = {2};
    nodes[2]["children"] = {3};
    nodes[4]["children"] = {5};
    nodes[5]["children"] = {6};
    nodes.push_back({{"name", "body"}, {"mesh", 0}, {"skin", 0}});
    b.Document()["nodes"] = nodes;
    b.Document()["scenes"] = json::array({{{"nodes", {0, 7}}}});
    b.Document()["scene"] = 0;

    std::vector<float> inverseBind;
    for (const V3& g : global)
        inverseBind.insert(inverseBind.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -g.x, -g.y, -g.z, 1});
    b.Document()["skins"] = json::array({{{"joints", {0, 1, 2, 3, 4, 5, 6}}, {"inverseBindMatrices", b.Floats(inverseBind, "MAT4", 16)}}});

    // One small triangle per bone, weighted to it alone: a model keeps only the bones that move vertices.
    std::vector<float> points, boneWeights;
    std::vector<uint16_t> boneIndices, corners;
    for (uint16_t j = 0; j < 7; ++j) {
        const V3& g = global[j];
        points.insert(points.end(), {g.x - 0.05f, g.y, 0, g.x + 0.05f, g.y, 0, g.x, g.y + 0.05f, 0});
        for (int k = 0; k < 3; ++k) {
            boneIndices.insert(boneIndices.end(), {j, 0, 0, 0});
            boneWeights.insert(boneWeights.end(), {1, 0, 0, 0});
            corners.push_back(static_cast<uint16_t>(j * 3 + k));
        }
    }
    const int positions = b.Floats(points, "VEC3", 3);
    b.Document()["accessors"][positions]["min"] = {-0.2f, 0.1f, 0.0f};
    b.Document()["accessors"][positions]["max"] = {0.2f, 1.05f, 0.0f};
    const int joints = b.Shorts(boneIndices, "VEC4", 4);
    const int weights = b.Floats(boneWeights, "VEC4", 4);
    const int indices = b.Shorts(corners, "SCALAR", 1);
    b.Document()["meshes"] = json::array(
        {{{"primitives",
           json::array({{{"attributes", {{"POSITION", positions}, {"JOINTS_0", joints}, {"WEIGHTS_0", weights}}},
                         {"indices", indices}}})}}});

    const auto times = [&](std::vector<float> t) {
        const int a = b.Floats(t, "SCALAR", 1);
        b.Document()["accessors"][a]["min"] = {t.front()};
        b.Document()["accessors"][a]["max"] = {t.back()};
        return a;
    };
    const float s = 0.19866933f, c = 0.98006658f;  // sin and cos of 0.2: a thigh swing of 0.4 rad
    json idle = {{"name", "idle"},
                 {"samplers", json::array({{{"input", times({0.0f, 0.5f, 1.0f})},
                                            {"output", b.Floats({0, 1, 0, 0, 0.98f, 0, 0, 1, 0}, "VEC3", 3)}}})},
                 {"channels", json::array({{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}}})}};
    const int walkTimes = times({0.0f, 0.5f, 1.0f});
    json walk = {
        {"name", "walk"},
        {"samplers",
         json::array({{{"input", walkTimes}, {"output", b.Floats({0, 1, 0, 0, 1, 0.7f, 0, 1, 1.4f}, "VEC3", 3)}},
                      {{"input", walkTimes}, {"output", b.Floats({s, 0, 0, c, -s, 0, 0, c, s, 0, 0, c}, "VEC4", 4)}},
                      {{"input", walkTimes}, {"output", b.Floats({-s, 0, 0, c, s, 0, 0, c, -s, 0, 0, c}, "VEC4", 4)}}})},
        {"channels", json::array({{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}},
                                  {{"sampler", 1}, {"target", {{"node", 1}, {"path", "rotation"}}}},
                                  {{"sampler", 2}, {"target", {{"node", 4}, {"path", "rotation"}}}}})}};
    // Two seconds at 1.1 m/s, the left foot up 0.4 m at 1.2 s and the right 0.35 m at 1.4 s: a step over.
    json vault = {
        {"name", "vault"},
        {"samplers",
         json::array({{{"input", times({0.0f, 2.0f})}, {"output", b.Floats({0, 1, 0, 0, 1, 2.2f}, "VEC3", 3)}},
                      {{"input", times({0.0f, 0.9f, 1.2f, 1.5f, 2.0f})},
                       {"output", b.Floats({0, -0.45f, 0, 0, -0.45f, 0, 0, -0.05f, 0, 0, -0.45f, 0, 0, -0.45f, 0},
                                             "VEC3", 3)}},
                      {{"input", times({0.0f, 1.1f, 1.4f, 1.7f, 2.0f})},
                       {"output", b.Floats({0, -0.45f, 0, 0, -0.45f, 0, 0, -0.1f, 0, 0, -0.45f, 0, 0, -0.45f, 0},
                                             "VEC3", 3)}}})},
        {"channels", json::array({{{"sampler", 0}, {"target", {{"node", 0}, {"path", "translation"}}}},
                                  {{"sampler", 1}, {"target", {{"node", 3}, {"path", "translation"}}}},
                                  {{"sampler", 2}, {"target", {{"node", 6}, {"path", "translation"}}}}})}};
    b.Document()["animations"] = json::array({idle, walk, vault});
    WriteText(path, b.Bytes());
}

inline void WriteBipedClipLibrary(const fs::path& path) {
    WriteText(path, R"({"hip": "pelvis", "clips": {"idle": {"tags": ["idle"]},)"
                    R"( "walk": {"tags": ["walk"], "rootMotion": true},)"
                    R"( "vault": {"tags": ["traversal", "step_over"], "rootMotion": true, "loop": false}}})");
}

}  // namespace zorv::test::biped
