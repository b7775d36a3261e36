/*
 * Reads particle effect records from JSON and writes them back, at three levels: a system holds
 * emitters, and an emitter holds modules. A Reader walks the document downwards; a refused read
 * returns false, which stops the whole parse, and the enclosing lists put the element's index in
 * front of the message on the way up. Missing keys are no error and leave a default. Ceilings
 * limit the lists and the particle count. The writers leave out some values that equal a default,
 * so reader and writer must agree on those.
 */
#include "effects/VFXAsset.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::rhi {

using nlohmann::json;

namespace {

std::string Quoted(const std::string& key) { return "\"" + key + "\": "; }

// One read of one record: the first refusal is kept with the path of keys that led to it.
struct Reader {
    std::string error;
    bool Fail(const std::string& where, const std::string& cause) {
        if (error.empty()) error = where + cause;
        return false;
    }
    static std::string Expected(const char* kind, const json& v) {
        return std::string("type must be ") + kind + ", but is " + v.type_name();
    }

    // A missing key leaves out as it was, so the caller's starting value is the default. A boolean
    // counts as 1 or 0, and any other kind that is not a number is refused.
    bool Number(const json& o, const char* key, float& out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (it->is_boolean()) {
            out = it->get<bool>() ? 1.0f : 0.0f;
            return true;
        }
        if (!it->is_number()) return Fail(Quoted(key), Expected("number", *it));
        out = it->get<float>();
        return true;
    }
    // Integers read the way the JSON library converts them: floats truncate,
    // negatives wrap when the field is unsigned. Non-finite or huge floats give 0.
    bool Integer(const json& o, const char* key, int64_t& out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (it->is_boolean()) {
            out = it->get<bool>() ? 1 : 0;
        } else if (it->is_number_unsigned()) {
            // Values above the signed range turn negative here, but the bits stay the same, so a
            // later cast to 32 bits gives the same result.
            out = static_cast<int64_t>(it->get<uint64_t>());
        } else if (it->is_number_integer()) {
            out = it->get<int64_t>();
        } else if (it->is_number_float()) {
            const double d = it->get<double>();
            // The bound sits just under 2^63, about 9.22e18, because converting a larger double to
            // int64_t is undefined. 2.9 gives 2 and -2.9 gives -2.
            out = std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<int64_t>(d) : 0;
        } else {
            return Fail(Quoted(key), Expected("number", *it));
        }
        return true;
    }
    bool Unsigned(const json& o, const char* key, uint32_t& out) {
        // Seeded with the present value, so a missing key changes nothing.
        int64_t v = out;
        if (!Integer(o, key, v)) return false;
        // Keeps the low 32 bits: -1 becomes 4294967295 and 4294967298 becomes 2.
        out = static_cast<uint32_t>(v);
        return true;
    }
    bool Text(const json& o, const char* key, std::string& out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_string()) return Fail(Quoted(key), Expected("string", *it));
        out = it->get<std::string>();
        return true;
    }
    bool Boolean(const json& o, const char* key, bool& out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_boolean()) return Fail(Quoted(key), Expected("boolean", *it));
        out = it->get<bool>();
        return true;
    }
    // Unlike Number, a missing key overwrites out with the fallback, so whatever it held before is
    // lost.
    template <int N>
    bool Vector(const json& o, const char* key, glm::vec<N, float>& out, const glm::vec<N, float>& fallback) {
        auto it = o.find(key);
        if (it == o.end()) {
            out = fallback;
            return true;
        }
        return VectorValue(*it, out, fallback, Quoted(key));
    }
    template <int N>
    bool VectorValue(const json& v, glm::vec<N, float>& out, const glm::vec<N, float>& fallback,
                     const std::string& where) {
        out = fallback;
        // A value of the wrong shape is not refused: a string, or an array of 2 for a vec3, gives
        // the fallback. Only an array of the right length with an element that is neither number
        // nor boolean fails.
        if (!v.is_array() || v.size() != static_cast<size_t>(N)) return true;
        // Filled apart from out, so a refusal halfway leaves the fallback and not a mix.
        glm::vec<N, float> r;
        for (int i = 0; i < N; ++i) {
            const json& e = v[static_cast<size_t>(i)];
            if (e.is_boolean()) {
                r[i] = e.get<bool>() ? 1.0f : 0.0f;
            } else if (e.is_number()) {
                r[i] = e.get<float>();
            } else {
                return Fail(where, Expected("number", e));
            }
        }
        out = r;
        return true;
    }

    bool Module(const json& o, VFXModule& m) {
        if (!o.is_object()) return Fail("", std::string("cannot use value() with ") + o.type_name());
        int64_t type = 0;
        if (!Integer(o, "type", type)) return false;
        // Keeps the low 8 bits: 300 is stored as 44.
        m.type = static_cast<uint8_t>(type);
        if (!Vector<3>(o, "vecA", m.vecA, glm::vec3(0.0f)) || !Vector<3>(o, "vecB", m.vecB, glm::vec3(0.0f)) ||
            !Vector<4>(o, "colorA", m.colorA, glm::vec4(1.0f)) || !Vector<4>(o, "colorB", m.colorB, glm::vec4(1.0f)))
            return false;
        // Set before the reads, because Number leaves them alone when the key is missing.
        m.scalarA = 1.0f;
        m.scalarB = 0.0f;
        if (!Number(o, "scalarA", m.scalarA) || !Number(o, "scalarB", m.scalarB)) return false;
        // Both lists are measured before either is copied, so an oversized one is refused before
        // any key is stored.
        for (const char* key : {"keyTimes", "keyValues"}) {
            if (auto it = o.find(key); it != o.end() && it->is_array() && it->size() > kMaxVFXModuleKeys)
                return Fail(Quoted(key), "more than " + std::to_string(kMaxVFXModuleKeys) + " keys");
        }
        // A value that is not an array counts as no keys. The two lists are read apart, and their
        // lengths are not compared.
        if (auto it = o.find("keyTimes"); it != o.end() && it->is_array()) {
            for (const json& e : *it) {
                if (e.is_boolean()) {
                    m.keyTimes.push_back(e.get<bool>() ? 1.0f : 0.0f);
                } else if (!e.is_number()) {
                    return Fail(Quoted("keyTimes"), Expected("number", e));
                } else {
                    m.keyTimes.push_back(e.get<float>());
                }
            }
        }
        if (auto it = o.find("keyValues"); it != o.end() && it->is_array()) {
            for (const json& e : *it) {
                glm::vec4 v;
                // An entry of the wrong shape becomes (1, 1, 1, 1) and keeps its place, so later
                // values still line up with their times.
                if (!VectorValue<4>(e, v, glm::vec4(1.0f), Quoted("keyValues"))) return false;
                m.keyValues.push_back(v);
            }
        }
        int64_t intA = 0;
        if (!Integer(o, "intA", intA)) return false;
        m.intA = static_cast<int32_t>(intA);
        return true;
    }

    bool Emitter(const json& o, VFXEmitterDef& e) {
        if (!o.is_object()) return Fail("", std::string("cannot use value() with ") + o.type_name());
        // The chain stops at the first refusal, so the message names the first bad key in this
        // order, not in the document's.
        if (!Text(o, "name", e.name) || !Unsigned(o, "maxParticles", e.maxParticles) ||
            !Number(o, "spawnRate", e.spawnRate) || !Number(o, "spawnBurst", e.spawnBurst) ||
            !Number(o, "defaultLifetime", e.defaultLifetime) || !Text(o, "spriteMatPath", e.spriteMatPath))
            return false;
        // The call is skipped when pos is missing, since Vector would replace the value
        // VFXEmitterDef starts with; lightColor below does the same.
        if (auto it = o.find("pos"); it != o.end() && !VectorValue<2>(*it, e.pos, glm::vec2(0.0f), Quoted("pos")))
            return false;
        if (auto it = o.find("modules"); it != o.end() && it->is_array()) {
            if (it->size() > kMaxVFXEmitterModules)
                return Fail(Quoted("modules"), "more than " + std::to_string(kMaxVFXEmitterModules) + " modules");
            for (size_t i = 0; i < it->size(); ++i) {
                VFXModule m;
                if (!Module((*it)[i], m)) {
                    // Written directly, because Fail would keep the older text. System does the
                    // same one level up, which builds messages like: emitter 1 module 2 "scalarA":
                    // type must be number, but is string.
                    error = "module " + std::to_string(i) + " " + error;
                    return false;
                }
                e.modules.push_back(std::move(m));
            }
        }
        int64_t renderer = 0;
        if (!Integer(o, "renderer", renderer)) return false;
        // The unsigned cast makes small negative numbers large, so -1 and 5 both fail the test and
        // the starting renderer stays.
        if (static_cast<uint32_t>(renderer) < 5) e.renderer = static_cast<uint8_t>(renderer);
        if (!Unsigned(o, "meshHandle", e.meshHandle) || !Unsigned(o, "meshMaterial", e.meshMaterial) ||
            !Unsigned(o, "ribbonTrailLength", e.ribbonTrailLength) || !Number(o, "beamWidth", e.beamWidth))
            return false;
        if (auto it = o.find("lightColor");
            it != o.end() && !VectorValue<3>(*it, e.lightColor, glm::vec3(1.0f, 0.9f, 0.7f), Quoted("lightColor")))
            return false;
        if (!Number(o, "lightIntensity", e.lightIntensity) || !Number(o, "lightRange", e.lightRange)) return false;
        // Too many particles are cut down, not refused, unlike the list limits. A count of -1 ends
        // here too, since it was read as 4294967295.
        if (e.maxParticles > kMaxVFXEmitterParticles) {
            core::Log<"Rendering">(core::LogLevel::Warning,
                                   "VFX emitter '{}': maxParticles {} is above the ceiling {}; clamped",
                                   core::LoggedName(e.name), e.maxParticles, kMaxVFXEmitterParticles);
            e.maxParticles = kMaxVFXEmitterParticles;
        }
        return true;
    }

    bool System(const json& o, VFXSystemAsset& s) {
        if (!o.is_object()) return Fail("", std::string("cannot use value() with ") + o.type_name());
        if (!Number(o, "duration", s.duration) || !Boolean(o, "loop", s.loop)) return false;
        if (auto it = o.find("emitters"); it != o.end() && it->is_array()) {
            if (it->size() > kMaxVFXSystemEmitters)
                return Fail(Quoted("emitters"), "more than " + std::to_string(kMaxVFXSystemEmitters) + " emitters");
            for (size_t i = 0; i < it->size(); ++i) {
                VFXEmitterDef e;
                if (!Emitter((*it)[i], e)) {
                    error = "emitter " + std::to_string(i) + " " + error;
                    return false;
                }
                s.emitters.push_back(std::move(e));
            }
        }
        return true;
    }
};

// Turns a Reader's outcome into the public result. The error string is written on refusal only, so
// it keeps its old text after a success, and a half-filled value is dropped.
template <typename T>
std::optional<T> Finish(Reader& reader, bool ok, T&& value, std::string* error) {
    if (ok) return std::move(value);
    if (error) *error = reader.error;
    return std::nullopt;
}

bool Differs(float a, float b) { return !(a == b); }  // NaN differs from everything

}  // namespace

std::optional<VFXSystemAsset> ParseVFXSystem(const json& document, std::string* error) {
    Reader reader;
    VFXSystemAsset s;
    const bool ok = reader.System(document, s);
    return Finish(reader, ok, std::move(s), error);
}

std::optional<VFXEmitterDef> ParseVFXEmitter(const json& object, std::string* error) {
    Reader reader;
    VFXEmitterDef e;
    const bool ok = reader.Emitter(object, e);
    return Finish(reader, ok, std::move(e), error);
}

std::optional<VFXModule> ParseVFXModule(const json& object, std::string* error) {
    Reader reader;
    VFXModule m;
    const bool ok = reader.Module(object, m);
    return Finish(reader, ok, std::move(m), error);
}

// Gives the fallback for a wrong shape and nothing for a wrong element; the Reader's reason is
// lost with it, so callers learn only that the read failed.
std::optional<glm::vec3> Vec3FromJson(const json& value, const glm::vec3& fallback) {
    Reader reader;
    glm::vec3 v;
    if (!reader.VectorValue<3>(value, v, fallback, "")) return std::nullopt;
    return v;
}

std::optional<glm::vec4> Vec4FromJson(const json& value, const glm::vec4& fallback) {
    Reader reader;
    glm::vec4 v;
    if (!reader.VectorValue<4>(value, v, fallback, "")) return std::nullopt;
    return v;
}

// Widening to double is exact, so 0.1f is stored as about 0.100000001 and reads back as the same
// float.
json Vec3ToJson(const glm::vec3& v) { return json::array({double(v.x), double(v.y), double(v.z)}); }
json Vec4ToJson(const glm::vec4& v) { return json::array({double(v.x), double(v.y), double(v.z), double(v.w)}); }

json VFXModuleToJson(const VFXModule& m) {
    json j = json::object();
    j["type"] = static_cast<unsigned>(m.type);
    j["vecA"] = Vec3ToJson(m.vecA);
    j["vecB"] = Vec3ToJson(m.vecB);
    j["colorA"] = Vec4ToJson(m.colorA);
    j["colorB"] = Vec4ToJson(m.colorB);
    j["scalarA"] = double(m.scalarA);
    j["scalarB"] = double(m.scalarB);
    // Both lists are written when either has entries, so an empty one appears as []. Module gives
    // empty lists for missing keys, so leaving both out loses nothing.
    if (!m.keyTimes.empty() || !m.keyValues.empty()) {
        json times = json::array(), values = json::array();
        for (float t : m.keyTimes) times.push_back(double(t));
        for (const glm::vec4& v : m.keyValues) values.push_back(Vec4ToJson(v));
        j["keyTimes"] = std::move(times);
        j["keyValues"] = std::move(values);
    }
    if (m.intA != 0) j["intA"] = m.intA;
    return j;
}

json VFXEmitterToJson(const VFXEmitterDef& e) {
    json j = json::object();
    j["name"] = e.name;
    j["maxParticles"] = e.maxParticles;
    j["spawnRate"] = double(e.spawnRate);
    j["spawnBurst"] = double(e.spawnBurst);
    j["defaultLifetime"] = double(e.defaultLifetime);
    j["spriteMatPath"] = e.spriteMatPath;
    j["pos"] = json::array({double(e.pos.x), double(e.pos.y)});
    json modules = json::array();
    for (const VFXModule& m : e.modules) modules.push_back(VFXModuleToJson(m));
    j["modules"] = std::move(modules);
    // From here on a key is left out when its value equals the constant beside it. Reading then
    // keeps the value VFXEmitterDef starts with, so these constants must match its initial values;
    // changing one side alone would alter an emitter on a save and load.
    if (e.renderer != 0) j["renderer"] = static_cast<unsigned>(e.renderer);
    if (e.meshHandle != 0) j["meshHandle"] = e.meshHandle;
    if (e.meshMaterial != 0) j["meshMaterial"] = e.meshMaterial;
    if (e.ribbonTrailLength != 8) j["ribbonTrailLength"] = e.ribbonTrailLength;
    if (Differs(e.beamWidth, 0.05f)) j["beamWidth"] = double(e.beamWidth);
    if (Differs(e.lightColor.x, 1.0f) || Differs(e.lightColor.y, 0.9f) || Differs(e.lightColor.z, 0.7f))
        j["lightColor"] = Vec3ToJson(e.lightColor);
    if (Differs(e.lightIntensity, 1.0f)) j["lightIntensity"] = double(e.lightIntensity);
    if (Differs(e.lightRange, 4.0f)) j["lightRange"] = double(e.lightRange);
    return j;
}

json VFXSystemToJson(const VFXSystemAsset& s) {
    json j = json::object();
    j["type"] = "vfxSystem";
    j["duration"] = double(s.duration);
    j["loop"] = s.loop;
    json emitters = json::array();
    for (const VFXEmitterDef& e : s.emitters) emitters.push_back(VFXEmitterToJson(e));
    j["emitters"] = std::move(emitters);
    return j;
}

VFXSystemAsset MakeDefaultVFXSystem() {
    VFXSystemAsset s;
    VFXEmitterDef e;
    e.name = "Sparks";
    e.maxParticles = 256;
    e.spawnRate = 30.0f;
    e.spawnBurst = 0.0f;
    e.defaultLifetime = 1.5f;
    VFXModule m;
    m.type = VFXModuleType::InitialPosition;
    m.vecA = {-0.1f, 0.0f, -0.1f};
    m.vecB = {0.1f, 0.0f, 0.1f};
    e.modules.push_back(m);
    // Cleared before each reuse so that no field of the last module carries over into the next.
    m = {};
    m.type = VFXModuleType::InitialVelocity;
    m.vecA = {-1.5f, 1.5f, -1.5f};
    m.vecB = {1.5f, 4.0f, 1.5f};
    e.modules.push_back(m);
    m = {};
    m.type = VFXModuleType::InitialColor;
    m.colorA = {1.0f, 0.85f, 0.25f, 1.0f};
    e.modules.push_back(m);
    m = {};
    m.type = VFXModuleType::Gravity;
    m.scalarA = -6.0f;
    e.modules.push_back(m);
    m = {};
    m.type = VFXModuleType::Drag;
    m.scalarA = 0.5f;
    e.modules.push_back(m);
    m = {};
    m.type = VFXModuleType::ColorOverLife;
    m.colorA = {1.0f, 0.85f, 0.25f, 1.0f};
    m.colorB = {1.0f, 0.2f, 0.1f, 0.0f};
    e.modules.push_back(m);
    m = {};
    m.type = VFXModuleType::SizeOverLife;
    m.scalarA = 0.25f;
    m.scalarB = 0.0f;
    e.modules.push_back(m);
    s.emitters.push_back(std::move(e));
    return s;
}

const char* VFXModuleTypeName(uint8_t type) {
    static const char* const names[] = {
        "Initial Position", "Initial Velocity", "Initial Color",      "Initial Size",     "Initial Lifetime",
        "Add Velocity",     "Gravity",          "Drag",               "Color Over Life",  "Size Over Life",
        "Rotation Over Life", "Curl Noise",     "Point Attractor",    "Vortex",           "Align To Velocity",
        "Spawn In Sphere",  "Spawn In Disc",    "Color By Gradient",  "Size By Curve",    "Spawn On Death",
        "Collide With Plane", "Collide With Sphere", "Spawn On Collision"};
    // The table is indexed by type, so its order is the numbering, and the bound must grow with
    // the table.
    return type < 23 ? names[type] : "?";
}

const char* VFXRendererTypeName(uint8_t type) {
    static const char* const names[] = {"Sprite", "Mesh", "Ribbon (V3-followup)", "Beam (V3-followup)",
                                        "Light (V3-followup)"};
    // Emitter accepts renderers below the same 5, so a sixth kind needs both places changed.
    return type < 5 ? names[type] : "?";
}

// Types 0 to 4 are the Initial entries of the name table, 15 and 16 are Spawn In Sphere and Spawn
// In Disc. Spawn On Death (19) and Spawn On Collision (22) do not count.
bool IsVFXSpawnModule(uint8_t type) { return type <= 4 || type == 15 || type == 16; }

}  // namespace zorv::rhi
