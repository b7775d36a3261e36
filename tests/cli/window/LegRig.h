#pragma once
// A rigged glTF leg written by the tests: four joints (hip, thigh, calf, foot)
// with the foot resting 0.2 to the side of the origin, and one clip "Kick" that
// holds the thigh turned 60 degrees about x, which lifts the foot by 0.5.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zorv::test {

// A line of the animation-blueprint editor's console, which drives the leg's blueprint.
inline std::string Posekit(const std::string& args) { return "editor.animbp " + args; }

// A console reply read as a number (a socket height), or nothing when it is not one.
inline std::optional<float> Number(const std::string& text) {
    try {
        return std::stof(text);
    } catch (...) {
        return std::nullopt;
    }
}

inline std::string EncodeBase64(const std::string& bytes) {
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

class GltfBuffer {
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
    nlohmann::json Views() const { return m_views; }
    nlohmann::json Buffers() const {
        return nlohmann::json::array({{{"byteLength", m_bytes.size()},
                             {"uri", "data:application/octet-stream;base64," + EncodeBase64(m_bytes)}}});
    }

private:
    std::string m_bytes;
    nlohmann::json m_views = nlohmann::json::array();
};

// A leg of four joints: Hip at (0, 1, 0), Thigh 0.2 to its side, the knee (Calf)
// 0.5 below and slightly forward, Foot 0.5 below the thigh, so the foot rests at
// (0.2, 0, 0); the bent knee lets a chain solve fold the leg. Its one clip "Kick"
// holds the thigh turned 60 degrees about x, which lifts the foot to y = 0.5.
inline std::string LegGltf() {
    GltfBuffer buffer;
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
    const nlohmann::json accessors = nlohmann::json::array({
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
    const nlohmann::json doc = {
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

}  // namespace zorv::test
