/*
 * Turns an entity's components into one JSON object and sets them again from such an object.
 * Writing goes through the built-in components in a fixed order, leaves out many values that equal
 * the component's default, and finishes with the registry's components. Reading fills a
 * default-constructed component for each key it finds, so a left-out value comes back as that
 * default. The two halves must therefore agree on key names, on defaults and on which keys are
 * required. Bad input is thrown as a JSON error and becomes a false return at the public entry
 * point.
 */
#include "world/EntityJson.h"

#include <nlohmann/json.hpp>

#include "core/JsonWrite.h"
#include "core/Log.h"
#include "world/ComponentRegistry.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/JsonValues.h"
#include "world/World.h"

namespace zorv::core {

using nlohmann::json;

// A negative indent gives compact single-line text straight from the library. The replace handler
// puts U+FFFD in place of invalid UTF-8, where the library's default handler would throw; this
// matters because names and paths come from raw char arrays.
std::string DumpDocument(const json& document, int indent) {
    if (indent >= 0) return FormatJsonDocument(document, {}, indent);
    return document.dump(indent, ' ', false, json::error_handler_t::replace);
}

// ---------------------------------------------------------------------------
// Writing

namespace {

// The characters are copied into a string owned by the JSON value, so the result stays valid when
// the component is later moved or removed.
template <size_t N>
json Text(const char (&t)[N]) {
    return json(std::string(TextOf(t)));
}

// Only the first character is looked at, so bytes left behind a leading zero do not make a text
// count as filled.
template <size_t N>
bool Empty(const char (&t)[N]) {
    return t[0] == '\0';
}

// A key the reader takes as the component's default when it is absent is
// written only when its value differs from that default, so a saved scene
// holds what its author set and not every field the format knows.
void PutFloat(json& o, const char* key, float value, float fallback) {
    // The comparison is exact, with no tolerance: a value that differs from the default in its
    // last bit is still written. NaN compares unequal to everything, so it is never taken for the
    // default.
    if (value != fallback) o[key] = FloatToJson(value);
}
void PutBool(json& o, const char* key, bool value, bool fallback) {
    if (value != fallback) o[key] = value;
}
// Serves byte-sized fields as well, which widen to uint32_t in the call. The reader narrows them
// again with OptU8.
void PutNumber(json& o, const char* key, uint32_t value, uint32_t fallback) {
    if (value != fallback) o[key] = value;
}
// The vector is written whole when any one component differs; there is no form for a single axis.
void PutVec3(json& o, const char* key, const glm::vec3& value, const glm::vec3& fallback) {
    if (value != fallback) o[key] = Vec3ToJson(value);
}
void PutVec4(json& o, const char* key, const glm::vec4& value, const glm::vec4& fallback) {
    if (value != fallback) o[key] = Vec4ToJson(value);
}

}  // namespace

// The entity must have a Transform, which is fetched without a check; DuplicateEntityTree tests
// for it before calling. With keepBlankPaths false, a component that is little more than a blank
// name or path is left out, so it does not come back on reading. Pass true when the presence of
// such a component has to survive the round trip.
json EntityToJson(World& w, EntityID e, bool keepBlankPaths) {
    json j = json::object();
    // Only the slot index is stored, not the generation, so the number identifies the entity
    // within one set of saved objects and is not a full handle.
    j["id"] = e.index;

    if (w.HasComponent<NameComponent>(e)) {
        const auto& c = w.GetComponent<NameComponent>(e);
        if (keepBlankPaths || !Empty(c.name)) j["Name"] = Text(c.name);
    }
    {
        const auto& t = w.GetComponent<Transform>(e);
        // All three parts are written even at their defaults, because the reader requires each of
        // them and fails the whole entity when one is absent.
        j["Transform"] = {{"position", Vec3ToJson(t.position)},
                          {"rotation", QuatToJson(t.rotation)},
                          {"scale", Vec3ToJson(t.scale)}};
    }
    if (w.HasComponent<MaterialParamsComponent>(e)) {
        const auto& c = w.GetComponent<MaterialParamsComponent>(e);
        // The reader starts from the same default-constructed type. Changing a default in the
        // component therefore also changes what already saved objects mean wherever the key was
        // left out.
        const MaterialParamsComponent d;
        // These five keys are required by the reader and must not move to the Put helpers below,
        // which would drop them at their default values.
        json m = {{"baseColor", Vec4ToJson(c.baseColor)},
                  {"metallic", FloatToJson(c.metallic)},
                  {"roughness", FloatToJson(c.roughness)},
                  {"ao", FloatToJson(c.ao)},
                  {"emissive", Vec3ToJson(c.emissive)}};
        PutFloat(m, "transmission", c.transmission, d.transmission);
        PutFloat(m, "ior", c.ior, d.ior);
        PutFloat(m, "clearcoat", c.clearcoat, d.clearcoat);
        PutFloat(m, "thinFilmThickness", c.thinFilmThickness, d.thinFilmThickness);
        PutFloat(m, "anisotropy", c.anisotropy, d.anisotropy);
        PutFloat(m, "subsurface", c.subsurface, d.subsurface);
        PutFloat(m, "hair", c.hair, d.hair);
        PutFloat(m, "cloth", c.cloth, d.cloth);
        PutFloat(m, "eye", c.eye, d.eye);
        PutFloat(m, "dispersion", c.dispersion, d.dispersion);
        j["MaterialParams"] = std::move(m);
    }
    if (w.HasComponent<MeshComponent>(e)) {
        const auto& c = w.GetComponent<MeshComponent>(e);
        // The reader demands these three keys, while "useLightmap" may be missing and is written
        // only when it differs from the default.
        json m = {{"meshID", c.meshID}, {"materialID", c.materialID}, {"visible", c.visible}};
        PutBool(m, "useLightmap", c.useLightmap, MeshComponent{}.useLightmap);
        j["MeshComponent"] = std::move(m);
    }
    if (w.HasComponent<DirectionalLightComponent>(e)) {
        const auto& c = w.GetComponent<DirectionalLightComponent>(e);
        json l = {{"direction", Vec3ToJson(c.direction)},
                  {"color", Vec3ToJson(c.color)},
                  {"intensity", FloatToJson(c.intensity)}};
        PutBool(l, "castShadows", c.castShadows, DirectionalLightComponent{}.castShadows);
        j["DirectionalLight"] = std::move(l);
    }
    if (w.HasComponent<PointLightComponent>(e)) {
        const auto& c = w.GetComponent<PointLightComponent>(e);
        // Every field is required on reading, so none is compared with a default here.
        j["PointLight"] = {{"position", Vec3ToJson(c.position)},
                           {"color", Vec3ToJson(c.color)},
                           {"intensity", FloatToJson(c.intensity)},
                           {"radius", FloatToJson(c.radius)}};
    }
    if (w.HasComponent<SpotLightComponent>(e)) {
        const auto& c = w.GetComponent<SpotLightComponent>(e);
        j["SpotLight"] = {{"position", Vec3ToJson(c.position)},
                          {"direction", Vec3ToJson(c.direction)},
                          {"color", Vec3ToJson(c.color)},
                          {"intensity", FloatToJson(c.intensity)},
                          {"range", FloatToJson(c.range)},
                          {"innerConeAngle", FloatToJson(c.innerConeAngle)},
                          {"outerConeAngle", FloatToJson(c.outerConeAngle)}};
        // The object is already stored in j, so the optional key is added to it in place.
        PutBool(j["SpotLight"], "castShadows", c.castShadows, SpotLightComponent{}.castShadows);
    }
    if (w.HasComponent<StormVolumeComponent>(e)) {
        const auto& c = w.GetComponent<StormVolumeComponent>(e);
        const StormVolumeComponent d;
        // Starts as an object and not as a plain json value, which would be null. A component with
        // all defaults is then saved as {}, which the reader accepts and which keeps the component
        // present; null would make Optional throw.
        json v = json::object();
        PutFloat(v, "radius", c.radius, d.radius);
        PutFloat(v, "minRadius", c.minRadius, d.minRadius);
        PutFloat(v, "shrinkRate", c.shrinkRate, d.shrinkRate);
        PutFloat(v, "graceTime", c.graceTime, d.graceTime);
        PutFloat(v, "damagePerSecond", c.damagePerSecond, d.damagePerSecond);
        j["StormVolume"] = std::move(v);
    }
    if (w.HasComponent<RigidBodyComponent>(e)) {
        const auto& c = w.GetComponent<RigidBodyComponent>(e);
        // Written whole, as tools and people reading a level look for a body's motion, layer and shape
        // (and without "shape" the reader makes a sphere, its "type" read with a default of its own).
        json rb = {{"motionType", c.motionType},     {"layer", c.layer},
                   {"mass", FloatToJson(c.mass)},    {"isTrigger", c.isTrigger},
                   {"friction", FloatToJson(c.friction[1])}, {"restitution", FloatToJson(c.restitution)}};
        // Left out when blank; the reader then keeps the component's default text.
        if (!Empty(c.physicalMaterial)) rb["physicalMaterial"] = Text(c.physicalMaterial);
        json shape = {{"type", c.shape.type}};
        // Only the measurements belonging to the current type are written. Values held for other
        // shapes are lost in a save, and come back as defaults.
        switch (c.shape.type) {
            case shape_type::Sphere: shape["radius"] = FloatToJson(c.shape.radius); break;
            case shape_type::Box: shape["half"] = Vec3ToJson(c.shape.half); break;
            // The "radius" key is shared with the sphere but comes from capsuleRadius here. The
            // reader chooses the field by "type", so the two must stay matched.
            case shape_type::Capsule:
                shape["radius"] = FloatToJson(c.shape.capsuleRadius);
                shape["halfHeight"] = FloatToJson(c.shape.halfHeight);
                break;
            // The reader takes the shape from "type" alone and does not look at "fromModel".
            case shape_type::ConvexHull:
            case shape_type::Exact: shape["fromModel"] = true; break;
            // A type outside the known ones is saved as its number with no measurements; the
            // reader turns it into a box.
            default: break;
        }
        // Applies to every shape type, so it stands outside the switch.
        if (c.shape.offset != glm::vec3(0.0f)) shape["offset"] = Vec3ToJson(c.shape.offset);
        rb["shape"] = std::move(shape);
        j["RigidBody"] = std::move(rb);
    }
    if (w.HasComponent<ScriptComponent>(e)) {
        const auto& c = w.GetComponent<ScriptComponent>(e);
        // The path is written even when blank and whatever keepBlankPaths says, so a script
        // component always leaves its key behind.
        json s = {{"path", Text(c.path)}};
        PutBool(s, "enabled", c.enabled, ScriptComponent{}.enabled);
        if (!Empty(c.params)) s["params"] = Text(c.params);
        j["Script"] = std::move(s);
    }
    if (w.HasComponent<PickupComponent>(e)) {
        const auto& c = w.GetComponent<PickupComponent>(e);
        const PickupComponent d;
        json p = json::object();
        PutNumber(p, "itemID", c.itemID, d.itemID);
        PutNumber(p, "quantity", c.quantity, d.quantity);
        PutFloat(p, "bobSpeed", c.bobSpeed, d.bobSpeed);
        PutFloat(p, "bobHeight", c.bobHeight, d.bobHeight);
        PutFloat(p, "spinSpeed", c.spinSpeed, d.spinSpeed);
        PutFloat(p, "respawnTime", c.respawnTime, d.respawnTime);
        j["Pickup"] = std::move(p);
    }
    if (w.HasComponent<DoorComponent>(e)) {
        const auto& c = w.GetComponent<DoorComponent>(e);
        const DoorComponent d;
        json o = json::object();
        PutFloat(o, "openAngle", c.openAngle, d.openAngle);
        PutFloat(o, "openSpeed", c.openSpeed, d.openSpeed);
        PutBool(o, "isOpen", c.isOpen, d.isOpen);
        PutBool(o, "isLocked", c.isLocked, d.isLocked);
        PutVec3(o, "hingeAxis", c.hingeAxis, d.hingeAxis);
        j["Door"] = std::move(o);
    }
    if (w.HasComponent<InteractableComponent>(e)) {
        const auto& c = w.GetComponent<InteractableComponent>(e);
        const InteractableComponent d;
        json o = {{"prompt", Text(c.prompt)}};
        PutNumber(o, "type", c.type, d.type);
        PutFloat(o, "radius", c.radius, d.radius);
        PutFloat(o, "angle", c.angle, d.angle);
        PutBool(o, "enabled", c.enabled, d.enabled);
        PutBool(o, "requiresKey", c.requiresKey, d.requiresKey);
        PutNumber(o, "keyItemID", c.keyItemID, d.keyItemID);
        PutFloat(o, "cooldown", c.cooldown, d.cooldown);
        PutBool(o, "singleUse", c.singleUse, d.singleUse);
        j["Interactable"] = std::move(o);
    }
    if (w.HasComponent<CharacterComponent>(e)) {
        const auto& c = w.GetComponent<CharacterComponent>(e);
        const CharacterComponent d;
        json o = json::object();
        PutFloat(o, "health", c.health, d.health);
        PutFloat(o, "maxHealth", c.maxHealth, d.maxHealth);
        PutFloat(o, "armor", c.armor, d.armor);
        PutFloat(o, "moveSpeed", c.moveSpeed, d.moveSpeed);
        PutFloat(o, "jumpHeight", c.jumpHeight, d.jumpHeight);
        // The key is "class", a word C++ reserves, hence the different field name. The reader uses
        // the same key.
        PutNumber(o, "class", c.characterClass, d.characterClass);
        j["Character"] = std::move(o);
    }
    if (w.HasComponent<MeshAssetComponent>(e)) {
        const auto& c = w.GetComponent<MeshAssetComponent>(e);
        if (keepBlankPaths || !Empty(c.path)) j["MeshAsset"] = Text(c.path);
    }
    if (w.HasComponent<VFXComponent>(e)) {
        const auto& c = w.GetComponent<VFXComponent>(e);
        // The blank path decides for the whole component: an offset or active flag that was set is
        // dropped along with it unless keepBlankPaths is true.
        if (keepBlankPaths || !Empty(c.path)) {
            json o = {{"path", Text(c.path)}};
            PutVec3(o, "offset", c.offset, VFXComponent{}.offset);
            PutBool(o, "active", c.active, VFXComponent{}.active);
            j["VFX"] = std::move(o);
        }
    }
    if (w.HasComponent<AnimBlueprintComponent>(e)) {
        const auto& c = w.GetComponent<AnimBlueprintComponent>(e);
        if (keepBlankPaths || !Empty(c.path)) j["AnimBlueprint"] = Text(c.path);
    }
    if (w.HasComponent<SequenceComponent>(e)) {
        const auto& c = w.GetComponent<SequenceComponent>(e);
        if (keepBlankPaths || !Empty(c.path)) {
            json o = {{"path", Text(c.path)}};
            PutBool(o, "autoPlay", c.autoPlay, SequenceComponent{}.autoPlay);
            PutBool(o, "loop", c.loop, SequenceComponent{}.loop);
            j["Sequence"] = std::move(o);
        }
    }
    if (w.HasComponent<AIControllerComponent>(e)) {
        const auto& c = w.GetComponent<AIControllerComponent>(e);
        // Either text is enough to keep the component, and both are then written, one of them
        // possibly blank.
        if (keepBlankPaths || !Empty(c.behaviorTree) || !Empty(c.blackboard)) {
            json o = {{"behaviorTree", Text(c.behaviorTree)}, {"blackboard", Text(c.blackboard)}};
            PutBool(o, "active", c.active, AIControllerComponent{}.active);
            j["AIController"] = std::move(o);
        }
    }
    if (w.HasComponent<BlueprintComponent>(e)) {
        const auto& c = w.GetComponent<BlueprintComponent>(e);
        if (keepBlankPaths || !Empty(c.path)) j["Blueprint"] = Text(c.path);
    }
    if (w.HasComponent<MaterialComponent>(e)) {
        // A material taken from the model comes back when the model is resolved.
        const auto& c = w.GetComponent<MaterialComponent>(e);
        // A material flagged fromModel is left out even when keepBlankPaths is true.
        if ((keepBlankPaths || !Empty(c.path)) && !c.fromModel) j["Material"] = Text(c.path);
    }
    if (w.HasComponent<CameraComponent>(e)) {
        const auto& c = w.GetComponent<CameraComponent>(e);
        const CameraComponent d;
        json o = json::object();
        PutFloat(o, "fov", c.fov, d.fov);
        PutFloat(o, "near", c.near, d.near);
        PutFloat(o, "far", c.far, d.far);
        PutBool(o, "orthographic", c.orthographic, d.orthographic);
        PutFloat(o, "orthoSize", c.orthoSize, d.orthoSize);
        PutBool(o, "active", c.active, d.active);
        j["Camera"] = std::move(o);
    }
    if (w.HasComponent<AudioSourceComponent>(e)) {
        const auto& c = w.GetComponent<AudioSourceComponent>(e);
        const AudioSourceComponent d;
        // Written even when blank, so that key is there for each audio source; the remaining
        // fields appear only where they differ from the default.
        json o = {{"clip", Text(c.clip)}};
        PutNumber(o, "bus", c.bus, d.bus);
        PutNumber(o, "attenuation", c.attenuation, d.attenuation);
        PutFloat(o, "volume", c.volume, d.volume);
        PutFloat(o, "pitch", c.pitch, d.pitch);
        PutFloat(o, "minDistance", c.minDistance, d.minDistance);
        PutFloat(o, "maxDistance", c.maxDistance, d.maxDistance);
        PutBool(o, "looping", c.looping, d.looping);
        PutBool(o, "spatialized", c.spatialized, d.spatialized);
        PutBool(o, "playOnAdd", c.playOnAdd, d.playOnAdd);
        j["AudioSource"] = std::move(o);
    }
    if (w.HasComponent<ParticleEmitterComponent>(e)) {
        const auto& c = w.GetComponent<ParticleEmitterComponent>(e);
        const ParticleEmitterComponent d;
        json o = json::object();
        PutFloat(o, "spawnRate", c.spawnRate, d.spawnRate);
        PutFloat(o, "lifetime", c.lifetime, d.lifetime);
        PutVec3(o, "velocityMin", c.velocityMin, d.velocityMin);
        PutVec3(o, "velocityMax", c.velocityMax, d.velocityMax);
        PutFloat(o, "sizeStart", c.sizeStart, d.sizeStart);
        PutFloat(o, "sizeEnd", c.sizeEnd, d.sizeEnd);
        PutVec4(o, "colorStart", c.colorStart, d.colorStart);
        PutVec4(o, "colorEnd", c.colorEnd, d.colorEnd);
        PutFloat(o, "gravity", c.gravity, d.gravity);
        PutFloat(o, "drag", c.drag, d.drag);
        PutNumber(o, "maxParticles", c.maxParticles, d.maxParticles);
        PutBool(o, "active", c.active, d.active);
        j["ParticleEmitter"] = std::move(o);
    }
    if (w.HasComponent<DecalComponent>(e)) {
        const auto& c = w.GetComponent<DecalComponent>(e);
        const DecalComponent d;
        json o = json::object();
        PutVec3(o, "normal", c.normal, d.normal);
        PutVec3(o, "tangent", c.tangent, d.tangent);
        PutFloat(o, "width", c.width, d.width);
        PutFloat(o, "height", c.height, d.height);
        PutVec4(o, "colour", c.colour, d.colour);
        PutFloat(o, "lifetime", c.lifetime, d.lifetime);
        j["Decal"] = std::move(o);
    }
    if (w.HasComponent<AreaLightComponent>(e)) {
        const auto& c = w.GetComponent<AreaLightComponent>(e);
        const AreaLightComponent d;
        json o = json::object();
        PutNumber(o, "shape", c.shape, d.shape);
        PutVec3(o, "color", c.color, d.color);
        PutFloat(o, "intensity", c.intensity, d.intensity);
        PutFloat(o, "width", c.width, d.width);
        PutFloat(o, "height", c.height, d.height);
        PutFloat(o, "radius", c.radius, d.radius);
        PutFloat(o, "range", c.range, d.range);
        PutFloat(o, "falloffExponent", c.falloffExponent, d.falloffExponent);
        PutBool(o, "castShadows", c.castShadows, d.castShadows);
        PutBool(o, "twoSided", c.twoSided, d.twoSided);
        j["AreaLight"] = std::move(o);
    }
    if (w.HasComponent<ReflectionProbeComponent>(e)) {
        const auto& c = w.GetComponent<ReflectionProbeComponent>(e);
        const ReflectionProbeComponent d;
        json o = json::object();
        PutBool(o, "enabled", c.enabled, d.enabled);
        PutFloat(o, "influenceRadius", c.influenceRadius, d.influenceRadius);
        j["ReflectionProbe"] = std::move(o);
    }
    // Written as a bare number, zero included. DuplicateEntityTree relies on finding this key to
    // reset it to 0 in a copy.
    if (w.HasComponent<ReplicatedComponent>(e)) j["Replicated"] = w.GetComponent<ReplicatedComponent>(e).networkId;
    if (w.HasComponent<PrefabComponent>(e)) {
        const auto& c = w.GetComponent<PrefabComponent>(e);
        if (keepBlankPaths || !Empty(c.path)) j["prefab"] = Text(c.path);
    }
    if (w.HasComponent<LayerComponent>(e)) {
        const uint32_t layer = w.GetComponent<LayerComponent>(e).layer;
        // Layer 0 is left out, so a LayerComponent holding 0 reads back as no LayerComponent at
        // all.
        if (layer != 0) j["layer"] = layer;
    }
    if (w.HasComponent<ParentComponent>(e)) {
        const EntityID p = w.GetComponent<ParentComponent>(e).parent;
        // A dead or null parent writes no key. The index alone is stored, so whoever reads it must
        // map it to an entity itself, as DuplicateEntityTree does with its table of copies; the
        // built-in reading below leaves it alone.
        if (p.IsValid() && w.IsAlive(p)) j["parent"] = p.index;
    }
    // Registered components come last, when j already holds the built-in keys, so a registered
    // component needs key names that differ from those above.
    ComponentRegistry::Instance().ToJsonAll(w, e, j);
    return j;
}

// ---------------------------------------------------------------------------
// Reading. Failures are thrown as the JSON library's errors inside this file
// and caught once at the public entry point.

namespace {

// The numbers passed in are the library's own error ids: 302 for a wrong value type, 305 for
// operator[] and 306 for value() on something that is not an object. The errors are thus caught
// and worded like those the library throws itself.
[[noreturn]] void TypeError(int id, const std::string& text, const json& at) {
    throw json::type_error::create(id, text, &at);
}

// A component object whose first key read is required.
const json& Required(const json& obj, const char* key) {
    // Checked before the lookup because find() on a non-object just returns end(), and the error
    // would then wrongly speak of a missing key.
    if (!obj.is_object()) TypeError(305, std::string("cannot use operator[] with a string argument with ") + obj.type_name(), obj);
    auto it = obj.find(key);
    // A missing key is an out_of_range error, id 403, as from the library's at(). It ends the read
    // of the whole entity, not just of this component.
    if (it == obj.end()) throw json::out_of_range::create(403, std::string("key '") + key + "' not found", &obj);
    return *it;
}

// An optional key of a component object; null when absent.
const json* Optional(const json& obj, const char* key) {
    // Absent is fine but a wrong container is not: "Door": 5 or "Door": null throws at the first
    // field looked up, while "Door": {} gives a door with all defaults.
    if (!obj.is_object()) TypeError(306, std::string("cannot use value() with ") + obj.type_name(), obj);
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

bool Bool(const json& v) {
    // Strict on purpose of type: 0, 1 and "true" are refused, and only a JSON true or false
    // passes.
    if (!v.is_boolean()) TypeError(302, std::string("type must be boolean, but is ") + v.type_name(), v);
    return v.get<bool>();
}

// N comes from the destination array, so CopyText is given the field's real capacity. A value that
// is not a string throws before the field is touched.
template <size_t N>
void ReadText(char (&dst)[N], const json& v) {
    if (!v.is_string()) TypeError(302, std::string("type must be string, but is ") + v.type_name(), v);
    CopyText(dst, v.get_ref<const std::string&>());
}

uint32_t U32(const json& v) { return static_cast<uint32_t>(JsonToBits(v)); }
// The cast keeps the low eight bits and raises no error: bits of 258 become 2.
uint8_t U8(const json& v) { return static_cast<uint8_t>(JsonToBits(v)); }

// Optional-field helpers: absent keeps the default.
void OptFloat(const json& o, const char* k, float& out) {
    // A key that is present is always converted, so a value equal to the default needs no special
    // case. The field changes only after the conversion has returned.
    if (const json* v = Optional(o, k)) out = JsonToFloat(*v);
}
void OptBool(const json& o, const char* k, bool& out) {
    if (const json* v = Optional(o, k)) out = Bool(*v);
}
void OptU32(const json& o, const char* k, uint32_t& out) {
    if (const json* v = Optional(o, k)) out = U32(*v);
}
void OptU8(const json& o, const char* k, uint8_t& out) {
    if (const json* v = Optional(o, k)) out = U8(*v);
}
void OptVec3(const json& o, const char* k, glm::vec3& out) {
    if (const json* v = Optional(o, k)) out = Vec3FromJson(*v);
}
void OptVec4(const json& o, const char* k, glm::vec4& out) {
    if (const json* v = Optional(o, k)) out = Vec4FromJson(*v);
}
template <size_t N>
void OptText(const json& o, const char* k, char (&out)[N]) {
    if (const json* v = Optional(o, k)) ReadText(out, *v);
}

// Unlike Optional this does not throw on a non-object, since find() returns end() there. An entity
// value that is an array thus passes the first lookup and is refused by Required at "Transform".
const json* Member(const json& entity, const char* key) {
    auto it = entity.find(key);
    return it == entity.end() ? nullptr : &*it;
}

// Sets components one at a time as it goes, so an exception midway leaves the earlier ones on the
// entity; ApplyEntityJson tries the object in a scratch world first for that reason. Each
// component starts from its defaults and replaces the current one whole: a Camera object without
// "fov" resets fov and does not keep the entity's present value. Built-in components whose key is
// absent are left as they are.
void ReadAll(World& w, EntityID e, const json& j) {
    // A name that is not a string is skipped without an error, as are the other plain text entries
    // such as "MeshAsset" and "Blueprint".
    if (const json* v = Member(j, "Name"); v && v->is_string()) {
        NameComponent c;
        CopyText(c.name, v->get_ref<const std::string&>());
        w.SetComponent(e, c);
    }
    // The entity value itself must be an object ("Transform" is read with operator[]).
    const json& transform = Required(j, "Transform");
    {
        Transform t;
        // All three parts are converted before SetComponent runs, so a bad scale does not leave a
        // new position on the entity.
        t.position = Vec3FromJson(Required(transform, "position"));
        t.rotation = QuatFromJson(Required(transform, "rotation"));
        t.scale = Vec3FromJson(Required(transform, "scale"));
        w.SetComponent(e, t);
    }
    if (const json* v = Member(j, "MaterialParams")) {
        // The first five keys must be present; the later ones were added only where they differ
        // from the defaults, and are optional to match.
        MaterialParamsComponent c;
        c.baseColor = Vec4FromJson(Required(*v, "baseColor"));
        c.metallic = JsonToFloat(Required(*v, "metallic"));
        c.roughness = JsonToFloat(Required(*v, "roughness"));
        c.ao = JsonToFloat(Required(*v, "ao"));
        c.emissive = Vec3FromJson(Required(*v, "emissive"));
        OptFloat(*v, "transmission", c.transmission);
        OptFloat(*v, "ior", c.ior);
        OptFloat(*v, "clearcoat", c.clearcoat);
        OptFloat(*v, "thinFilmThickness", c.thinFilmThickness);
        OptFloat(*v, "anisotropy", c.anisotropy);
        OptFloat(*v, "subsurface", c.subsurface);
        OptFloat(*v, "hair", c.hair);
        OptFloat(*v, "cloth", c.cloth);
        OptFloat(*v, "eye", c.eye);
        OptFloat(*v, "dispersion", c.dispersion);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "MeshComponent")) {
        MeshComponent c;
        c.meshID = U32(Required(*v, "meshID"));
        c.materialID = U32(Required(*v, "materialID"));
        c.visible = Bool(Required(*v, "visible"));
        OptBool(*v, "useLightmap", c.useLightmap);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "DirectionalLight")) {
        DirectionalLightComponent c;
        c.direction = Vec3FromJson(Required(*v, "direction"));
        c.color = Vec3FromJson(Required(*v, "color"));
        c.intensity = JsonToFloat(Required(*v, "intensity"));
        OptBool(*v, "castShadows", c.castShadows);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "PointLight")) {
        PointLightComponent c;
        c.position = Vec3FromJson(Required(*v, "position"));
        c.color = Vec3FromJson(Required(*v, "color"));
        c.intensity = JsonToFloat(Required(*v, "intensity"));
        c.radius = JsonToFloat(Required(*v, "radius"));
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "SpotLight")) {
        SpotLightComponent c;
        c.position = Vec3FromJson(Required(*v, "position"));
        c.direction = Vec3FromJson(Required(*v, "direction"));
        c.color = Vec3FromJson(Required(*v, "color"));
        c.intensity = JsonToFloat(Required(*v, "intensity"));
        c.range = JsonToFloat(Required(*v, "range"));
        c.innerConeAngle = JsonToFloat(Required(*v, "innerConeAngle"));
        c.outerConeAngle = JsonToFloat(Required(*v, "outerConeAngle"));
        OptBool(*v, "castShadows", c.castShadows);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "StormVolume")) {
        StormVolumeComponent c;
        OptFloat(*v, "radius", c.radius);
        OptFloat(*v, "minRadius", c.minRadius);
        OptFloat(*v, "shrinkRate", c.shrinkRate);
        OptFloat(*v, "graceTime", c.graceTime);
        OptFloat(*v, "damagePerSecond", c.damagePerSecond);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "RigidBody")) {
        RigidBodyComponent c;
        OptU8(*v, "motionType", c.motionType);
        OptU8(*v, "layer", c.layer);
        OptFloat(*v, "mass", c.mass);
        OptBool(*v, "isTrigger", c.isTrigger);
        // One saved number fills both friction slots, and 0.5 is used when the key is missing.
        float friction = 0.5f;
        OptFloat(*v, "friction", friction);
        c.friction[0] = c.friction[1] = friction;
        OptFloat(*v, "restitution", c.restitution);
        OptText(*v, "physicalMaterial", c.physicalMaterial);
        if (const json* s = Optional(*v, "shape")) {
            // An object that has "shape" but no "type" is read as a box. This differs from an
            // absent "shape", where the component's own default shape stays.
            uint8_t t = shape_type::Box;
            OptU8(*s, "type", t);
            if (t == shape_type::Sphere) {
                c.shape.type = t;
                OptFloat(*s, "radius", c.shape.radius);
            } else if (t == shape_type::Capsule) {
                c.shape.type = t;
                OptFloat(*s, "halfHeight", c.shape.halfHeight);
                // Same key as the sphere's, stored in the capsule's own field.
                OptFloat(*s, "radius", c.shape.capsuleRadius);
            } else if (t == shape_type::ConvexHull || t == shape_type::Exact) {
                c.shape.type = t;  // geometry comes from the model
            } else {
                // Catches every number not handled above, so {"type": 200} becomes a box. The
                // "half" key is still honoured if present.
                c.shape.type = shape_type::Box;
                OptVec3(*s, "half", c.shape.half);
            }
            // Read after the type is settled, and for all types, including those whose geometry
            // comes from the model.
            OptVec3(*s, "offset", c.shape.offset);
        }
        w.SetComponent(e, c);
        // The tag is set together with each body read here. ApplyEntityJson also adds it when a
        // body is present without one.
        w.SetComponent(e, PhysicsBodyTag{});
    }
    if (const json* v = Member(j, "Script")) {
        ScriptComponent c;
        // Optional on reading though the writer always includes it, so a hand-written {} gives a
        // script component with its default path.
        OptText(*v, "path", c.path);
        OptBool(*v, "enabled", c.enabled);
        OptText(*v, "params", c.params);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "Pickup")) {
        PickupComponent c;
        OptU32(*v, "itemID", c.itemID);
        OptU32(*v, "quantity", c.quantity);
        OptFloat(*v, "bobSpeed", c.bobSpeed);
        OptFloat(*v, "bobHeight", c.bobHeight);
        OptFloat(*v, "spinSpeed", c.spinSpeed);
        OptFloat(*v, "respawnTime", c.respawnTime);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "Door")) {
        DoorComponent c;
        OptFloat(*v, "openAngle", c.openAngle);
        OptFloat(*v, "openSpeed", c.openSpeed);
        OptBool(*v, "isOpen", c.isOpen);
        OptBool(*v, "isLocked", c.isLocked);
        OptVec3(*v, "hingeAxis", c.hingeAxis);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "Interactable")) {
        InteractableComponent c;
        OptU8(*v, "type", c.type);
        OptFloat(*v, "radius", c.radius);
        OptFloat(*v, "angle", c.angle);
        OptBool(*v, "enabled", c.enabled);
        OptBool(*v, "requiresKey", c.requiresKey);
        OptU32(*v, "keyItemID", c.keyItemID);
        OptFloat(*v, "cooldown", c.cooldown);
        OptBool(*v, "singleUse", c.singleUse);
        OptText(*v, "prompt", c.prompt);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "Character")) {
        CharacterComponent c;
        OptFloat(*v, "health", c.health);
        OptFloat(*v, "maxHealth", c.maxHealth);
        OptFloat(*v, "armor", c.armor);
        OptFloat(*v, "moveSpeed", c.moveSpeed);
        OptFloat(*v, "jumpHeight", c.jumpHeight);
        OptU8(*v, "class", c.characterClass);
        w.SetComponent(e, c);
    }
    // The value is the number itself and not an object, so it is converted directly.
    if (const json* v = Member(j, "Replicated")) w.SetComponent(e, ReplicatedComponent{U32(*v)});
    if (const json* v = Member(j, "prefab"); v && v->is_string()) {
        PrefabComponent c;
        CopyText(c.path, v->get_ref<const std::string&>());
        w.SetComponent(e, c);
    }
    // An explicit 0 creates a LayerComponent, although the writer would leave such a layer out.
    if (const json* v = Member(j, "layer")) w.SetComponent(e, LayerComponent{U32(*v)});
    if (const json* v = Member(j, "MeshAsset"); v && v->is_string()) {
        MeshAssetComponent c;
        CopyText(c.path, v->get_ref<const std::string&>());
        w.SetComponent(e, c);
    }
    // A value that is not an object is ignored, but inside an object the fields are strict:
    // {"active": 1} throws and fails the entity. "Sequence" and "AIController" work the same way.
    if (const json* v = Member(j, "VFX"); v && v->is_object()) {
        VFXComponent c;
        OptText(*v, "path", c.path);
        OptBool(*v, "active", c.active);
        OptVec3(*v, "offset", c.offset);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "AnimBlueprint"); v && v->is_string()) {
        AnimBlueprintComponent c;
        CopyText(c.path, v->get_ref<const std::string&>());
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "Sequence"); v && v->is_object()) {
        SequenceComponent c;
        OptText(*v, "path", c.path);
        OptBool(*v, "autoPlay", c.autoPlay);
        OptBool(*v, "loop", c.loop);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "AIController"); v && v->is_object()) {
        AIControllerComponent c;
        OptText(*v, "behaviorTree", c.behaviorTree);
        OptText(*v, "blackboard", c.blackboard);
        OptBool(*v, "active", c.active);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "Blueprint"); v && v->is_string()) {
        BlueprintComponent c;
        CopyText(c.path, v->get_ref<const std::string&>());
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "Material"); v && v->is_string()) {
        // Only the path is restored; the other fields, fromModel among them, take their defaults.
        MaterialComponent c;
        CopyText(c.path, v->get_ref<const std::string&>());
        w.SetComponent(e, c);
    }
    // There is no is_object() test here, so a Camera that is not an object fails the read and is
    // not skipped. The same holds for the object-valued components that follow.
    if (const json* v = Member(j, "Camera")) {
        CameraComponent c;
        OptFloat(*v, "fov", c.fov);
        OptFloat(*v, "near", c.near);
        OptFloat(*v, "far", c.far);
        OptBool(*v, "orthographic", c.orthographic);
        OptFloat(*v, "orthoSize", c.orthoSize);
        OptBool(*v, "active", c.active);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "AudioSource")) {
        AudioSourceComponent c;
        OptText(*v, "clip", c.clip);
        OptU8(*v, "bus", c.bus);
        OptU8(*v, "attenuation", c.attenuation);
        OptFloat(*v, "volume", c.volume);
        OptFloat(*v, "pitch", c.pitch);
        OptFloat(*v, "minDistance", c.minDistance);
        OptFloat(*v, "maxDistance", c.maxDistance);
        OptBool(*v, "looping", c.looping);
        OptBool(*v, "spatialized", c.spatialized);
        OptBool(*v, "playOnAdd", c.playOnAdd);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "ParticleEmitter")) {
        ParticleEmitterComponent c;
        OptFloat(*v, "spawnRate", c.spawnRate);
        OptFloat(*v, "lifetime", c.lifetime);
        OptFloat(*v, "sizeStart", c.sizeStart);
        OptFloat(*v, "sizeEnd", c.sizeEnd);
        OptFloat(*v, "gravity", c.gravity);
        OptFloat(*v, "drag", c.drag);
        OptU32(*v, "maxParticles", c.maxParticles);
        // An excessive count is cut to the ceiling and the read goes on, so the scene still loads.
        // The check comes before SetComponent, so the world never receives the larger number from
        // here. ApplyEntityJson reads each object twice and so gives this warning twice.
        if (c.maxParticles > kMaxEmitterParticles) {
            core::Log<"ECS">(core::LogLevel::Warning, "ParticleEmitter maxParticles {} is above the ceiling {}; clamped",
                             c.maxParticles, kMaxEmitterParticles);
            c.maxParticles = kMaxEmitterParticles;
        }
        OptBool(*v, "active", c.active);
        OptVec3(*v, "velocityMin", c.velocityMin);
        OptVec3(*v, "velocityMax", c.velocityMax);
        OptVec4(*v, "colorStart", c.colorStart);
        OptVec4(*v, "colorEnd", c.colorEnd);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "Decal")) {
        DecalComponent c;
        OptVec3(*v, "normal", c.normal);
        OptVec3(*v, "tangent", c.tangent);
        OptFloat(*v, "width", c.width);
        OptFloat(*v, "height", c.height);
        OptVec4(*v, "colour", c.colour);
        OptFloat(*v, "lifetime", c.lifetime);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "AreaLight")) {
        AreaLightComponent c;
        // The number is stored without a range check, as are the other byte-sized kinds such as
        // the audio bus and attenuation.
        OptU8(*v, "shape", c.shape);
        OptFloat(*v, "intensity", c.intensity);
        OptFloat(*v, "width", c.width);
        OptFloat(*v, "height", c.height);
        OptFloat(*v, "radius", c.radius);
        OptFloat(*v, "range", c.range);
        OptFloat(*v, "falloffExponent", c.falloffExponent);
        OptBool(*v, "castShadows", c.castShadows);
        OptBool(*v, "twoSided", c.twoSided);
        OptVec3(*v, "color", c.color);
        w.SetComponent(e, c);
    }
    if (const json* v = Member(j, "ReflectionProbe")) {
        ReflectionProbeComponent c;
        OptBool(*v, "enabled", c.enabled);
        OptFloat(*v, "influenceRadius", c.influenceRadius);
        w.SetComponent(e, c);
    }

    // Registry pass: drop registered components the value does not mention,
    // unless the value mentions them and their entry cannot read them back.
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    for (const ComponentRegistry::Entry& entry : registry.Entries()) {
        // Without has or toJson there is no way to tell whether the component is present or which
        // keys it uses, so such an entry is left to FromJsonAll.
        if (!entry.has || !entry.toJson || !entry.has(w, e)) continue;
        // The entry does not state its key names, so the component is written into an empty object
        // and the keys that appear there are taken as its names.
        json probe = json::object();
        entry.toJson(w, e, probe);
        // One shared key is enough. A component whose toJson writes nothing has no keys to match
        // and so counts as not mentioned.
        bool mentioned = false;
        if (j.is_object())
            for (auto it = probe.begin(); it != probe.end(); ++it)
                if (j.contains(it.key())) mentioned = true;
        // Three cases: not mentioned, removed; mentioned and readable, removed here so that
        // FromJsonAll builds it anew without leftovers; mentioned but without fromJson, kept,
        // because nothing could bring it back.
        if (entry.remove && !(mentioned && !entry.fromJson)) entry.remove(w, e);
    }
    // Must follow the removal loop, which would otherwise drop components that were just read.
    registry.FromJsonAll(w, e, j);
}

}  // namespace

// Returns false with the exception's text in error, which may be null when the caller does not
// want it. Failure does not undo anything: components set before the bad key stay on the entity.
// Success does not remove built-in components missing from the value either, so a caller wanting
// an exact match removes those first, as ApplyEntityJson does.
bool ComponentsFromJson(World& world, EntityID e, const json& value, std::string* error) {
    try {
        ReadAll(world, e, value);
        return true;
    } catch (const json::exception& ex) {
        // The text from what() belongs to the exception and ends with it, so it is copied into the
        // caller's string.
        if (error) *error = ex.what();
        return false;
    } catch (const std::exception& ex) {
        // Registry callbacks are outside code; whatever they throw stays a failed read.
        if (error) *error = ex.what();
        return false;
    }
}

}  // namespace zorv::core
