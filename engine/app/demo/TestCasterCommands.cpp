/*
 * Registers the console commands that spawn test meshes in the world and edit the material of the
 * latest one. r.vsm.testcaster owns a single cube that is replaced on each call, while
 * r.vsm.testcaster.add appends to a list; both live in one process-wide state. The material
 * commands work on the last entry of that list, so an add has to come first. All but loadtex share
 * one path: LastCaster checks what the command needs, EnsureMaterial supplies the component, and a
 * small write function changes it and returns the reply. Numeric arguments are parsed tolerantly,
 * so bad text becomes 0 instead of an error.
 */
#include "app/demo/TestCasterCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/engine/Engine.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "rhi/Renderer.h"
#include "rhi/assets/RenderIds.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

constexpr uint32_t kCubeMesh = 0;
constexpr uint32_t kHighestMeshSlot = rhi::kMeshSlotCount - 1;

// Lives for the process; entries stay when their entity dies elsewhere (a scene load).
struct TestCasterState {
    EntityID singleCaster;
    std::vector<EntityID> addedCasters;  // the last one is the one the material commands change
};

TestCasterState& Casters() {
    static TestCasterState state;
    return state;
}

// Positions, colours and material values: far past any scene a test caster sits in,
// and short of the overflow a huge value would bring into the matrices.
constexpr float kMaxArgument = 1.0e6f;

// The leading decimal number of the text, 0 when there is none; "inf" and "nan" read
// as 0 too, so no command stores a value the renderer cannot draw.
float Number(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped by hand; without this
    // "+2" would read as 0.
    if (first != last && *first == '+') ++first;
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value);
    // Text after the number is ignored, so "1.5m" gives 1.5. A value too large for a float, such
    // as "1e99", is reported as an error and gives 0, whereas 2000000 parses and is then clamped
    // to 1000000.
    if (error != std::errc() || end == first || !std::isfinite(value)) return 0.0f;
    return std::clamp(value, -kMaxArgument, kMaxArgument);
}

// The leading whole number of the text, 0 when there is none, within [lo, hi].
int64_t WholeNumber(const std::string& text, int64_t lo, int64_t hi) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // Too many digits for 64 bits saturate instead of giving 0: the sign picks the end, so with
    // the range 0 to 10 a very long negative number gives 0 and a very long positive one 10.
    if (error == std::errc::result_out_of_range) return first != last && *first == '-' ? lo : hi;
    if (error != std::errc() || end == first) return 0;
    return std::clamp(value, lo, hi);
}

// Only the exact text "0" switches off.
bool SwitchOn(const std::string& text) { return text != "0"; }

// Builds the entity for both spawn commands. Only the mesh ID is set on the MeshComponent, so its
// other fields keep the component's own defaults. The world must exist: callers pass a
// dereferenced GetWorld() after their guard has checked it.
EntityID SpawnCaster(core::World& world, const glm::vec3& position, const glm::vec3& scale, uint32_t meshId) {
    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = position;
    t.scale = scale;
    world.AddComponent(e, t);
    MeshComponent mesh;
    mesh.meshID = meshId;
    world.AddComponent(e, mesh);
    return e;
}

// Formats through a 256-byte buffer, so a reply longer than 255 characters is cut, still
// terminated. The values go through C varargs: each must match its format specifier, and a
// std::string has to be passed as c_str().
std::string Printed(const char* format, auto... values) {
    char text[256];
    std::snprintf(text, sizeof(text), format, values...);
    return text;
}

// The positions the casters take are no words of their tables: a line that
// names none of their words spawns one.
core::ConsoleVerbTable TestCasterWords(Engine& engine) {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "r.vsm.testcaster";
    // The old cube goes on every call, whatever the arguments turn out to be.
    table.guard = [&engine](const Call&) -> std::string {
        core::World* world = engine.GetWorld();
        if (!world) return "no ECS world";
        EntityID& caster = Casters().singleCaster;
        if (caster.IsValid() && world->IsAlive(caster)) world->DestroyEntity(caster);
        // Cleared even if nothing is spawned afterwards, so a call that ends in the usage text or
        // "off" leaves no stale handle behind.
        caster = EntityID{};
        // An empty reply lets the call go on to its handler; the spawn below relies on that and
        // dereferences GetWorld() without a check of its own.
        return {};
    };
    // Only the reply is left to do here, because the guard has already removed the cube. The same
    // handler serves the bare command, so typing it without arguments also despawns.
    const auto off = [](const Call&) { return std::string("r.vsm.testcaster off"); };
    table.bare = off;
    table.unknownReply = [&engine](const Call& call) -> std::string {
        const Args& args = call.args;
        // Three or more arguments count as a position even when they are not numbers, so "a b c"
        // spawns a cube at the origin.
        if (args.size() < 3) return call.usage;
        const glm::vec3 p(Number(args[0]), Number(args[1]), Number(args[2]));
        Casters().singleCaster = SpawnCaster(*engine.GetWorld(), p, glm::vec3(1.0f), kCubeMesh);
        return Printed("r.vsm.testcaster spawned at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    };
    table.verbs = {{"<x> <y> <z>", "", {}}, {"off", "", off}};
    return table;
}

core::ConsoleVerbTable TestCasterAddWords(Engine& engine) {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "r.vsm.testcaster.add";
    table.guard = [&engine](const Call&) { return engine.GetWorld() ? std::string() : std::string("no ECS world"); };
    const auto clear = [&engine](const Call&) {
        core::World* world = engine.GetWorld();
        std::vector<EntityID>& list = Casters().addedCasters;
        unsigned removed = 0;
        for (EntityID e : list) {
            if (!world->IsAlive(e)) continue;
            world->DestroyEntity(e);
            ++removed;
        }
        list.clear();
        return Printed("r.vsm.testcaster.add cleared (%u removed)", removed);
    };
    table.bare = clear;
    table.unknownReply = [&engine](const Call& call) -> std::string {
        const Args& args = call.args;
        if (args.size() < 3) return call.usage;
        const glm::vec3 p(Number(args[0]), Number(args[1]), Number(args[2]));
        // The ID is held within the mesh slots, so -5 becomes slot 0 and a huge number the highest
        // slot. Text without a number also gives 0.
        const uint32_t meshId = args.size() >= 4 ? static_cast<uint32_t>(WholeNumber(args[3], 0, kHighestMeshSlot)) : 0u;
        glm::vec3 scale(1.0f);
        // Seven arguments give a scale per axis, taken as parsed, zero and negative included. Five
        // or six give a uniform scale from the fifth alone: "0 1 0 0 2" spawns slot 0 at (0, 1, 0)
        // with scale 2.
        if (args.size() >= 7) {
            scale = glm::vec3(Number(args[4]), Number(args[5]), Number(args[6]));
        } else if (args.size() >= 5) {
            const float s = Number(args[4]);
            // Unreadable text reads as 0 and would flatten the mesh to nothing, so a uniform scale
            // that is not positive becomes 1.
            scale = glm::vec3(s > 0.0f ? s : 1.0f);
        }
        std::vector<EntityID>& list = Casters().addedCasters;
        // Appending makes this the caster the material commands change from now on. The total in
        // the reply counts listed handles, including entities that have died elsewhere.
        list.push_back(SpawnCaster(*engine.GetWorld(), p, scale, meshId));
        return Printed("r.vsm.testcaster.add (%.2f, %.2f, %.2f) mesh=%u (total casters = %zu)", p.x, p.y, p.z, meshId,
                       list.size());
    };
    table.verbs = {{"<x> <y> <z>", "[meshID=0] [s | sx sy sz]", {}}, {"clear", "", clear}};
    return table;
}

// The guards every material command shares, in order: world, renderer (texture
// commands), caster list, arguments, liveness. The last caster's entity, or an
// invalid one with the reply set.
EntityID LastCaster(Engine& engine, const Args& args, const std::string& name, const std::string& usage,
                    size_t minArgs, bool needsRenderer, std::string& reply) {
    core::World* world = engine.GetWorld();
    if (!world) {
        reply = "no ECS world";
        return {};
    }
    if (needsRenderer && !engine.GetRenderer()) {
        reply = "no renderer";
        return {};
    }
    const std::vector<EntityID>& list = Casters().addedCasters;
    if (list.empty()) {
        reply = name + ": no caster to set";
        return {};
    }
    // Past this check a write may index args up to minArgs - 1 without looking; anything beyond
    // that needs its own size test or ArgOr.
    if (args.size() < minArgs) {
        reply = usage;
        return {};
    }
    // Only the last entry counts: when it has died, the command fails instead of falling back to
    // an older caster, until another add or a clear changes the list.
    if (!world->IsAlive(list.back())) {
        reply = name + ": last caster not alive";
        return {};
    }
    return list.back();
}

// Adds a default material the first time a caster is edited, then returns the component by
// reference, so that a write changes what the world holds and successive commands build on each
// other.
MaterialParamsComponent& EnsureMaterial(core::World& world, EntityID e) {
    if (!world.HasComponent<MaterialParamsComponent>(e)) world.AddComponent(e, MaterialParamsComponent{});
    return world.GetComponent<MaterialParamsComponent>(e);
}

using Write = std::function<std::string(MaterialParamsComponent&, const Args&, rhi::Renderer*)>;

// A material command: the guards, the material made sure of, then the write and its reply.
void RegisterMaterialCommand(Engine& engine, const char* name, const char* help, const char* usage, size_t minArgs,
                             bool needsRenderer, Write write) {
    // The lambda outlives this call, so it copies name and usage into strings of its own:
    // RegisterOnOffTexture passes a usage text that dies when it returns. The engine is held by
    // reference and must outlive the registered commands.
    core::ConsoleSystem::Instance().RegisterCommand(
        name, help,
        [&engine, name = std::string(name), usage = std::string(usage), minArgs, needsRenderer, write](const Args& args) {
            std::string reply;
            const EntityID caster = LastCaster(engine, args, name, usage, minArgs, needsRenderer, reply);
            if (!caster.IsValid()) return reply;
            return write(EnsureMaterial(*engine.GetWorld(), caster), args, engine.GetRenderer());
        });
}

// Dereferences the renderer unchecked, so a command that calls it has to be registered with
// needsRenderer true.
uint32_t Builtin(const rhi::Renderer* r, rhi::BuiltinTexture which) { return r->BuiltinTextureId(which); }

// The fallback covers a missing argument only. One that is present but unreadable goes through
// Number and gives 0: with a fallback of 8, no argument gives 8 and "abc" gives 0.
float ArgOr(const Args& args, size_t index, float fallback) {
    return args.size() > index ? Number(args[index]) : fallback;
}

using TextureField = uint32_t& (*)(MaterialParamsComponent&);

// "<name> <0|1>": the built-in texture, or none.
Write OnOffTexture(std::string name, TextureField field, rhi::BuiltinTexture texture, const char* onText,
                   const char* offText) {
    // The reply texts are kept as bare pointers, so they must live as long as the command; the
    // callers pass string literals. The name is owned by the lambda.
    return [name = std::move(name), field, texture, onText, offText](MaterialParamsComponent& m, const Args& a,
                                                                     rhi::Renderer* r) {
        const bool on = SwitchOn(a[0]);
        // Texture ID 0 stands for no texture. Since SwitchOn only knows "0" as off, "off" or "2"
        // also turns the texture on.
        field(m) = on ? Builtin(r, texture) : 0u;
        return name + " = " + (on ? onText : offText);
    };
}

void RegisterOnOffTexture(Engine& engine, const char* name, const char* help, TextureField field,
                          rhi::BuiltinTexture texture, const char* onText, const char* offText) {
    const std::string usage = std::string("usage: ") + name + " <0|1>";
    RegisterMaterialCommand(engine, name, help, usage.c_str(), 1, true, OnOffTexture(name, field, texture, onText, offText));
}

// "r.vsm.testcaster.loadtex [slot] <path>": the file through the renderer's texture loader.
std::string LoadTextureCommand(Engine& engine, const Args& args) {
    const std::string name = "r.vsm.testcaster.loadtex";
    core::World* world = engine.GetWorld();
    if (!world) return "no ECS world";
    rhi::Renderer* renderer = engine.GetRenderer();
    if (!renderer) return "no renderer";
    const std::vector<EntityID>& list = Casters().addedCasters;
    if (list.empty()) return name + ": no caster to set";
    if (args.empty()) return "usage: r.vsm.testcaster.loadtex [slot] <path>";
    const std::string slot = args.size() >= 2 ? args[0] : "albedo";
    const std::string& path = args.size() >= 2 ? args[1] : args[0];
    // Normal and ORM maps hold data; every other map is colour.
    const bool srgb = slot != "normal" && slot != "orm";
    if (!world->IsAlive(list.back())) return name + ": last caster not alive";
    const uint32_t id = renderer->LoadTexture(path, srgb);
    // ID 0 is treated as a failed load. Returning before EnsureMaterial leaves the caster's
    // material as it was, so the previous map stays in use.
    if (id == 0) return name + ": failed to load " + path;
    MaterialParamsComponent& m = EnsureMaterial(*world, list.back());
    uint32_t& field = slot == "emissive" ? m.emissiveTexture
                      : slot == "normal" ? m.normalTexture
                      : slot == "orm"    ? m.occlusionRoughnessMetallicTexture
                                         : m.baseColorTexture;
    field = id;
    return name + ": " + slot + " <- " + path + " (ID " + std::to_string(id) + ")";
}

}  // namespace

// The engine is captured by reference in both tables, so it must outlive their commands. The
// single cube of the first command is not in the list of the second: material commands do not
// reach it.
void RegisterTestCasterCommands(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    core::RegisterConsoleVerbs(console, TestCasterWords(engine), "Spawn/despawn a 1m cube");
    core::RegisterConsoleVerbs(console, TestCasterAddWords(engine), "Spawn an additional mesh caster");
}

// Several commands write the same field, so the order of calls matters: albedotex, hairgradient,
// grassgradient and loadtex can all set baseColorTexture, and the last one wins. The mat command
// resets everything and therefore belongs before the others.
void RegisterTestCasterMaterialCommands(Engine& engine) {
    using rhi::BuiltinTexture;
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.mat",
        "Set the last test caster's material. Usage: r.vsm.testcaster.mat <r> <g> <b> [transmission] [metallic] "
        "[roughness]",
        "usage: r.vsm.testcaster.mat <r> <g> <b> [transmission] [metallic] [roughness]", 3, false,
        [](MaterialParamsComponent& m, const Args& a, rhi::Renderer*) {
            // The whole material starts again from the default.
            m = MaterialParamsComponent{};
            m.baseColor = glm::vec4(Number(a[0]), Number(a[1]), Number(a[2]), 1.0f);
            // The material was just reset, so the fallbacks are the component's defaults, not the
            // caster's earlier values. "1 0 0 5" gives a red base colour and transmission 1, with
            // metallic and roughness from the defaults.
            m.transmission = std::clamp(ArgOr(a, 3, m.transmission), 0.0f, 1.0f);
            m.metallic = std::clamp(ArgOr(a, 4, m.metallic), 0.0f, 1.0f);
            m.roughness = std::clamp(ArgOr(a, 5, m.roughness), 0.0f, 1.0f);
            return Printed("r.vsm.testcaster.mat baseColor=(%.2f,%.2f,%.2f) transmission=%.2f", m.baseColor.r,
                           m.baseColor.g, m.baseColor.b, m.transmission);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.emissive",
        "Set the last test caster's emissive radiance. Usage: r.vsm.testcaster.emissive <r> <g> <b>",
        "usage: r.vsm.testcaster.emissive <r> <g> <b>", 3, false, [](MaterialParamsComponent& m, const Args& a, rhi::Renderer*) {
            // Negative radiance would take light away and poison the temporal history.
            m.emissive = glm::max(glm::vec3(Number(a[0]), Number(a[1]), Number(a[2])), glm::vec3(0.0f));
            return Printed("r.vsm.testcaster.emissive (%.2f, %.2f, %.2f)", m.emissive.r, m.emissive.g, m.emissive.b);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.hair",
        "Set the last test caster's Kajiya-Kay hair exponent (0 = off). Usage: r.vsm.testcaster.hair <exponent>",
        "usage: r.vsm.testcaster.hair <exponent>", 1, false, [](MaterialParamsComponent& m, const Args& a, rhi::Renderer*) {
            m.hair = std::max(Number(a[0]), 0.0f);
            return Printed("r.vsm.testcaster.hair = %.1f", m.hair);
        });
    RegisterOnOffTexture(engine, "r.vsm.testcaster.hairgradient",
                         "Give the last test caster the root-to-tip hair gradient albedo (0 = none). Usage: "
                         "r.vsm.testcaster.hairgradient <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.baseColorTexture; },
                         BuiltinTexture::HairGradient, "on", "off");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.grassgradient",
                         "Give the last test caster the root-to-tip grass gradient albedo (0 = none). Usage: "
                         "r.vsm.testcaster.grassgradient <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.baseColorTexture; },
                         BuiltinTexture::GrassGradient, "on", "off");
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.basecolor",
        "Set the last test caster's base albedo colour. Usage: r.vsm.testcaster.basecolor <r> <g> <b>",
        "usage: r.vsm.testcaster.basecolor <r> <g> <b>", 3, false, [](MaterialParamsComponent& m, const Args& a, rhi::Renderer*) {
            m.baseColor = glm::vec4(Number(a[0]), Number(a[1]), Number(a[2]), 1.0f);
            return Printed("r.vsm.testcaster.basecolor (%.2f, %.2f, %.2f)", m.baseColor.r, m.baseColor.g,
                           m.baseColor.b);
        });
    RegisterOnOffTexture(engine, "r.vsm.testcaster.albedotex",
                         "Set the last test caster's albedo texture (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.albedotex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.baseColorTexture; },
                         BuiltinTexture::Checker, "checker", "none");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.emissivetex",
                         "Set the last test caster's emissive texture (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.emissivetex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.emissiveTexture; },
                         BuiltinTexture::Checker, "checker", "none");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.normaltex",
                         "Set the last test caster's normal map (0 = none, 1 = wavy). Usage: "
                         "r.vsm.testcaster.normaltex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.normalTexture; },
                         BuiltinTexture::DetailNormal, "wavy", "none");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.ormtex",
                         "Set the last test caster's ORM texture (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.ormtex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.occlusionRoughnessMetallicTexture; },
                         BuiltinTexture::Orm, "checker", "none");
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.heighttex",
        "Set the last test caster's parallax-occlusion height map (0 = none, 1 = domes). Usage: "
        "r.vsm.testcaster.heighttex <0|1> [scale]",
        "usage: r.vsm.testcaster.heighttex <0|1> [scale]", 1, true,
        [](MaterialParamsComponent& m, const Args& a, rhi::Renderer* r) {
            const bool on = SwitchOn(a[0]);
            // layerblend sets this same height map, so switching it off here takes it from the
            // layer blend as well.
            m.heightTexture = on ? Builtin(r, BuiltinTexture::ParallaxHeight) : 0u;
            // Without a scale, switching on uses 0.2; switching off stores 0 and ignores a scale
            // that was typed.
            m.heightScale = on ? ArgOr(a, 1, 0.2f) : 0.0f;
            return Printed("r.vsm.testcaster.heighttex = %s (scale %.2f)", on ? "domes" : "none", m.heightScale);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.detailnormal",
        "Set the last test caster's detail normal map (0 = none, 1 = wavy). Usage: r.vsm.testcaster.detailnormal "
        "<0|1> [tiling] [fadeStart fadeEnd]",
        "usage: r.vsm.testcaster.detailnormal <0|1> [tiling] [fadeStart fadeEnd]", 1, true,
        [](MaterialParamsComponent& m, const Args& a, rhi::Renderer* r) {
            const bool on = SwitchOn(a[0]);
            m.detailTexture = on ? Builtin(r, BuiltinTexture::DetailNormal) : 0u;
            // detailalbedo stores its tiling in the same field, so each call here changes that
            // too, back to 8 when none is given or the map is switched off.
            m.detailTiling = on ? ArgOr(a, 1, 8.0f) : 8.0f;
            // The fade needs both ends: with "1 8 10" the lone start is ignored and both values
            // are stored as 0.
            const bool fades = on && a.size() >= 4;
            m.detailParams[0] = fades ? Number(a[2]) : 0.0f;
            m.detailParams[1] = fades ? Number(a[3]) : 0.0f;
            return Printed("r.vsm.testcaster.detailnormal = %s (tiling %.1f, fade %.1f-%.1f)", on ? "wavy" : "none",
                           m.detailTiling, m.detailParams[0], m.detailParams[1]);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.uvtransform",
        "Set the last test caster's texture-coordinate transform. Usage: r.vsm.testcaster.uvtransform <scaleU> "
        "<scaleV> <offsetU> <offsetV> [rotDeg]",
        "usage: r.vsm.testcaster.uvtransform <sU> <sV> <oU> <oV> [rotDeg]", 4, false,
        [](MaterialParamsComponent& m, const Args& a, rhi::Renderer*) {
            m.uvScale = glm::vec2(Number(a[0]), Number(a[1]));
            m.uvOffset = glm::vec2(Number(a[2]), Number(a[3]));
            const float degrees = ArgOr(a, 4, 0.0f);
            // Degrees to radians, pi / 180: 90 becomes about 1.5708. The rotation returns to 0
            // when the argument is left out, because each call replaces the whole transform.
            m.uvRotation = degrees * 0.017453292f;
            return Printed("r.vsm.testcaster.uvtransform = scale(%.2f, %.2f) offset(%.2f, %.2f) rot %.1f deg",
                           m.uvScale.x, m.uvScale.y, m.uvOffset.x, m.uvOffset.y, degrees);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.detailalbedo",
        "Set the last test caster's detail albedo map (0 = none, 1 = checker). Usage: r.vsm.testcaster.detailalbedo "
        "<0|1> [tiling]",
        "usage: r.vsm.testcaster.detailalbedo <0|1> [tiling]", 1, true,
        [](MaterialParamsComponent& m, const Args& a, rhi::Renderer* r) {
            const bool on = SwitchOn(a[0]);
            m.detailAlbedoTexture = on ? Builtin(r, BuiltinTexture::Checker) : 0u;
            // Tiling is shared with detailnormal, so it changes only when a value is typed with
            // the map on; otherwise whatever was set before stays.
            if (on && a.size() >= 2) m.detailTiling = Number(a[1]);
            return Printed("r.vsm.testcaster.detailalbedo = %s (tiling %.1f)", on ? "checker" : "none", m.detailTiling);
        });
    // The extraTextures array is divided by index: 0 for this occlusion map, 1 for detail
    // roughness, 2 for the layerblend texture.
    RegisterOnOffTexture(engine, "r.vsm.testcaster.aotex",
                         "Set the last test caster's ambient-occlusion map (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.aotex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.extraTextures[0]; },
                         BuiltinTexture::Checker, "checker", "none");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.detailrough",
                         "Set the last test caster's detail roughness map (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.detailrough <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.extraTextures[1]; },
                         BuiltinTexture::Checker, "checker", "none");
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.layerblend",
        "Set the last test caster's height-blend layer amount (0 = off). Usage: r.vsm.testcaster.layerblend <amount|0>",
        "usage: r.vsm.testcaster.layerblend <amount|0>", 1, true,
        [](MaterialParamsComponent& m, const Args& a, rhi::Renderer* r) {
            const float amount = std::max(Number(a[0]), 0.0f);
            if (amount > 0.0f) {
                m.extraTextures[2] = Builtin(r, BuiltinTexture::Checker);
                // Replaces whatever height map was set but leaves heightScale alone, so the
                // parallax depth stays with heighttex.
                m.heightTexture = Builtin(r, BuiltinTexture::ParallaxHeight);
                m.extraTextureParam = amount;
            } else {
                // The height map stays: the parallax may still use it.
                m.extraTextures[2] = 0;
                m.extraTextureParam = 0.0f;
            }
            return Printed("r.vsm.testcaster.layerblend = %.2f", m.extraTextureParam);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.triplanar",
        "Set the last test caster's triplanar projection (0 = off / UV). Usage: r.vsm.testcaster.triplanar "
        "<worldScale|0> [sharpness]",
        "usage: r.vsm.testcaster.triplanar <worldScale|0> [sharpness]", 1, false,
        [](MaterialParamsComponent& m, const Args& a, rhi::Renderer*) {
            m.triplanarBlend = std::max(Number(a[0]), 0.0f);
            // Leaving out the sharpness sets it to 0 instead of keeping the earlier value.
            m.triplanarSharpness = std::max(ArgOr(a, 1, 0.0f), 0.0f);
            return Printed("r.vsm.testcaster.triplanar = %.2f%s (sharpness %.1f)", m.triplanarBlend,
                           m.triplanarBlend == 0.0f ? " (off)" : "", m.triplanarSharpness);
        });
    // Registered directly, since RegisterMaterialCommand would add the material before the write
    // ran, while loadtex adds it only after the file has loaded.
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.vsm.testcaster.loadtex",
        "Load an image file as a test caster texture map. Usage: r.vsm.testcaster.loadtex [albedo|emissive|normal|orm] "
        "<path>",
        [&engine](const Args& args) { return LoadTextureCommand(engine, args); });
}

}  // namespace zorv::app
