#pragma once
// Per-world overrides a scene carries (gravity, kill plane, bounds, ambient,
// fog, time scale), kept as a World resource and stored under "worldSettings".

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace zorv {

struct WorldSettings {
    bool overrideGravity = false;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool killZEnabled = false;
    float killZ = -1000.0f;
    glm::vec3 boundsMin{-10000.0f, -10000.0f, -10000.0f};
    glm::vec3 boundsMax{10000.0f, 10000.0f, 10000.0f};
    bool overrideAmbient = false;
    glm::vec3 ambientColor{0.4f, 0.45f, 0.6f};
    float ambientIntensity = 1.0f;
    bool overrideFog = false;
    bool fogEnabled = true;
    float fogDensity = 0.008f;
    float fogHeightFalloff = 0.15f;
    float timeScale = 1.0f;

    bool operator==(const WorldSettings&) const = default;
};

}  // namespace zorv

namespace zorv::core {
class World;
}  // namespace zorv::core

namespace zorv {
// A copy of the world's settings resource; the defaults when it has none
// (asking does not add one).
WorldSettings GetWorldSettingsOrDefault(core::World& world);
}  // namespace zorv

namespace zorv::core {

// All fourteen keys, always.
nlohmann::json WorldSettingsToJson(const WorldSettings& settings);
// The form a scene document stores: only the keys whose values differ from
// the defaults, which the reader gives an absent key ({} for the defaults).
nlohmann::json WorldSettingsChangesToJson(const WorldSettings& settings);
// Starts from the defaults; a non-object gives the defaults. A key of the wrong
// JSON type keeps its default; when `error` is given the first such key is
// described there, so document loaders can refuse the file. Never throws.
WorldSettings WorldSettingsFromJson(const nlohmann::json& value, std::string* error = nullptr);

}  // namespace zorv::core
