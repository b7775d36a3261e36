/*
 * Converts the settings between the World resource and JSON. Writing builds the full object first
 * and then drops the keys equal to the defaults; reading starts from those same defaults and
 * overwrites what the document holds, so a dropped key comes back unchanged. Key names are spelled
 * out in both directions, and a new field needs a line in each.
 */
#include "world/WorldSettings.h"

#include <nlohmann/json.hpp>

#include "world/JsonValues.h"
#include "world/World.h"

namespace zorv {

WorldSettings GetWorldSettingsOrDefault(core::World& world) {
    // HasResource is asked first because GetOrAddResource would insert a missing resource.
    return world.HasResource<WorldSettings>() ? world.GetOrAddResource<WorldSettings>() : WorldSettings{};
}

}  // namespace zorv

namespace zorv::core {

using nlohmann::json;

json WorldSettingsToJson(const WorldSettings& s) {
    json j = json::object();
    j["overrideGravity"] = s.overrideGravity;
    j["gravity"] = Vec3ToJson(s.gravity);
    j["killZEnabled"] = s.killZEnabled;
    j["killZ"] = FloatToJson(s.killZ);
    j["boundsMin"] = Vec3ToJson(s.boundsMin);
    j["boundsMax"] = Vec3ToJson(s.boundsMax);
    j["overrideAmbient"] = s.overrideAmbient;
    j["ambientColor"] = Vec3ToJson(s.ambientColor);
    j["ambientIntensity"] = FloatToJson(s.ambientIntensity);
    j["overrideFog"] = s.overrideFog;
    j["fogEnabled"] = s.fogEnabled;
    j["fogDensity"] = FloatToJson(s.fogDensity);
    j["fogHeightFalloff"] = FloatToJson(s.fogHeightFalloff);
    j["timeScale"] = FloatToJson(s.timeScale);
    return j;
}

json WorldSettingsChangesToJson(const WorldSettings& s) {
    json changed = WorldSettingsToJson(s);
    const json defaults = WorldSettingsToJson(WorldSettings{});
    // Walks the defaults while erasing from the other object, so the iterator stays valid. If only
    // timeScale differs, the result holds that one key.
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        if (changed[it.key()] == it.value()) changed.erase(it.key());
    return changed;
}

namespace {

struct Reader {
    const json& obj;
    std::string* error;

    // Writes only into an empty string, so the first failure stands. A killZ holding text gives
    // "worldSettings.killZ must be number, but is string".
    void Fail(const char* key, const json& v, const char* expected) {
        if (error && error->empty())
            *error = std::string("worldSettings.") + key + " must be " + expected + ", but is " + v.type_name();
    }
    void Bool(const char* key, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (it->is_boolean())
            out = it->get<bool>();
        else
            Fail(key, *it, "boolean");
    }
    // Accepts booleans as well as numbers; on failure the field is left untouched.
    void Float(const char* key, float& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (it->is_number() || it->is_boolean())
            out = JsonToFloat(*it);
        else
            Fail(key, *it, "number");
    }
    void Vec3(const char* key, glm::vec3& out) {
        auto it = obj.find(key);
        if (it == obj.end() || !it->is_array() || it->size() != 3) return;  // other shapes keep the default
        // Elements are checked before out is written, so [1, "a", 3] changes no component, and the
        // message names the bad element's type.
        for (const json& e : *it)
            if (!e.is_number() && !e.is_boolean()) return Fail(key, e, "an array of numbers");
        out = Vec3FromJson(*it);
    }
};

}  // namespace

WorldSettings WorldSettingsFromJson(const json& value, std::string* error) {
    WorldSettings s;
    if (!value.is_object()) return s;
    // Calls run in this order, not the document's: if killZ and timeScale are both strings, killZ
    // is reported. Reading continues after a failure, and unknown keys are ignored.
    Reader r{value, error};
    r.Bool("overrideGravity", s.overrideGravity);
    r.Vec3("gravity", s.gravity);
    r.Bool("killZEnabled", s.killZEnabled);
    r.Float("killZ", s.killZ);
    r.Vec3("boundsMin", s.boundsMin);
    r.Vec3("boundsMax", s.boundsMax);
    r.Bool("overrideAmbient", s.overrideAmbient);
    r.Vec3("ambientColor", s.ambientColor);
    r.Float("ambientIntensity", s.ambientIntensity);
    r.Bool("overrideFog", s.overrideFog);
    r.Bool("fogEnabled", s.fogEnabled);
    r.Float("fogDensity", s.fogDensity);
    r.Float("fogHeightFalloff", s.fogHeightFalloff);
    r.Float("timeScale", s.timeScale);
    return s;
}

}  // namespace zorv::core
