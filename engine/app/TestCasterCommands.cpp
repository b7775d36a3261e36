/*
 * Registers the r.vsm.testcaster console commands, which place cubes and other meshes in the
 * engine's world and edit the material of one of them. Two sets of entities are kept apart:
 * SingleCaster holds the one cube that r.vsm.testcaster replaces, TestCasterList those made by
 * r.vsm.testcaster.add. Material commands act on the back of that list, so an add has to come
 * first. They pass the guards in LastCasterMaterial, then write to the component and answer with
 * the text for the console. The handlers keep a reference to the engine, which must outlive their
 * use.
 */
#include "app/TestCasterCommands.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Engine.h"
#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "rhi/Renderer.h"
#include "rhi/assets/ImageLoader.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

// Mesh id of the cube that r.vsm.testcaster spawns; r.vsm.testcaster.add uses the same number when
// no meshID is given.
constexpr uint32_t kCubeMesh = 0;

// The casters added by "r.vsm.testcaster.add", the last one being the one the material commands change.
std::vector<EntityID>& TestCasterList() {
    // Lives until the program ends and holds ids, not entities, so an entry can name an entity
    // destroyed elsewhere. Test IsAlive before using one.
    static std::vector<EntityID> casters;
    return casters;
}

// The one cube of r.vsm.testcaster. It is not in TestCasterList, so neither the material commands
// nor "clear" reach it. A default id means there is none.
EntityID& SingleCaster() {
    static EntityID caster;
    return caster;
}

// Positions, colours and material values: far past any scene a test caster sits in.
constexpr float kMaxArgument = 1.0e6f;

// Every argument of these commands is a number: the line is refused before anything changes.
bool AllNumbers(const std::string& name, const Args& args, std::string& reply) {
    // Stops at the first bad argument, with the reply filled in by ParseArgument. An empty list
    // passes, so callers check the count themselves.
    for (const std::string& arg : args) {
        if (!core::ParseArgument<float>(name + ": argument", arg, -kMaxArgument, kMaxArgument, reply)) return false;
    }
    return true;
}

// Only after AllNumbers passed.
float Number(const std::string& text) { return core::ParseWhole<float>(text).value_or(0.0f); }

// The caller has to keep the returned id, as nothing else here records it. Despite the name,
// meshId decides the shape. No material is added; LastCasterMaterial does that on demand.
EntityID SpawnCube(core::World& world, const glm::vec3& position, const glm::vec3& scale, uint32_t meshId) {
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

// Replaces the single cube: the arguments are checked, the old cube is destroyed, then the new one
// is spawned, so the command keeps at most one alive.
std::string TestCaster(Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "no ECS world";
    std::string refusal;
    // The lone word "off" skips the number check; "off 1" does not and is refused as a non-number.
    if (!(args.size() == 1 && args[0] == "off") && !AllNumbers("r.vsm.testcaster", args, refusal)) return refusal;
    EntityID& caster = SingleCaster();
    // The id may be a default one, or belong to an entity destroyed since the last call; neither
    // may be destroyed here.
    const bool had = caster.IsValid() && world->IsAlive(caster);
    if (had) world->DestroyEntity(caster);
    caster = EntityID{};
    if (!args.empty() && args[0] == "off") return had ? "r.vsm.testcaster off" : "r.vsm.testcaster: no caster to remove";
    if (args.size() < 3) return "usage: r.vsm.testcaster <x> <y> <z> | off";
    const glm::vec3 p(Number(args[0]), Number(args[1]), Number(args[2]));
    // caster refers to the static in SingleCaster, so this assignment is what the next call finds
    // and replaces.
    caster = SpawnCube(*world, p, glm::vec3(1.0f), kCubeMesh);
    char reply[96];
    std::snprintf(reply, sizeof(reply), "r.vsm.testcaster at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return reply;
}

// Adds one caster to the list or, for "clear", destroys them all. The newest entry becomes the
// target of the material commands; earlier ones keep the material they had.
std::string TestCasterAdd(Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "no ECS world";
    std::vector<EntityID>& list = TestCasterList();
    char reply[128];
    if (!args.empty() && args[0] == "clear") {
        unsigned removed = 0;
        for (EntityID e : list) {
            // Entities already gone are skipped and not counted: with three entries, one of them
            // dead, the reply says 2 removed.
            if (!world->IsAlive(e)) continue;
            world->DestroyEntity(e);
            ++removed;
        }
        list.clear();
        std::snprintf(reply, sizeof(reply), "r.vsm.testcaster.add cleared (%u removed)", removed);
        return reply;
    }
    if (args.size() < 3) {
        return "usage: r.vsm.testcaster.add <x> <y> <z> [meshID=0] [s | sx sy sz] | clear";
    }
    std::string refusal;
    // The checks all come before SpawnCube, so a refused line leaves neither an entity nor a list
    // entry behind.
    if (!AllNumbers("r.vsm.testcaster.add", args, refusal)) return refusal;
    uint32_t meshId = 0;
    if (args.size() >= 4) {
        // Parsed a second time as an unsigned integer, because Number returns a float.
        std::optional<uint32_t> id = core::ParseArgument<uint32_t>("r.vsm.testcaster.add: meshID", args[3], 0,
                                                                   std::numeric_limits<uint32_t>::max(), refusal);
        if (!id) return refusal;
        meshId = *id;
    }
    const glm::vec3 p(Number(args[0]), Number(args[1]), Number(args[2]));
    // Seven arguments give a scale for each axis, five or six give one scale for all axes, fewer
    // leave it at 1. "1 2 3 0 2" spawns mesh 0 at (1, 2, 3) with scale (2, 2, 2).
    glm::vec3 scale(1.0f);
    if (args.size() >= 7) {
        scale = glm::vec3(Number(args[4]), Number(args[5]), Number(args[6]));
    } else if (args.size() >= 5) {
        scale = glm::vec3(Number(args[4]));
    }
    list.push_back(SpawnCube(*world, p, scale, meshId));
    std::snprintf(reply, sizeof(reply), "r.vsm.testcaster.add (%.2f, %.2f, %.2f) mesh=%u (total casters = %zu)", p.x,
                  p.y, p.z, meshId, list.size());
    return reply;
}

// The guards every material command shares; the material of the last caster, or null with the reply set.
MaterialParamsComponent* LastCasterMaterial(Engine& engine, const Args& args, const std::string& name,
                                            const char* usage, size_t minArgs, bool needsRenderer,
                                            std::string& reply) {
    // The first guard that fails sets the reply, so their order decides what the user reads: with
    // no caster in the list, a line short of arguments is told about the caster and not shown the
    // usage.
    core::World* world = engine.GetWorld();
    if (!world) {
        reply = "no ECS world";
        return nullptr;
    }
    // Once this passes, a write may dereference GetRenderer() without a test. Commands that only
    // set colours and numbers pass false and work without a renderer.
    if (needsRenderer && !engine.GetRenderer()) {
        reply = "no renderer";
        return nullptr;
    }
    if (TestCasterList().empty()) {
        reply = name + ": no caster to set";
        return nullptr;
    }
    // Lets the writes index args up to minArgs - 1 without a test of their own.
    if (args.size() < minArgs) {
        reply = usage;
        return nullptr;
    }
    // If the back entry is dead the command is refused; it does not fall back to an earlier caster
    // that is still alive.
    const EntityID last = TestCasterList().back();
    if (!world->IsAlive(last)) {
        reply = name + ": last caster not alive";
        return nullptr;
    }
    // The first material command on a caster adds the component with its default values; later
    // commands change that same component, so their effects add up.
    if (!world->HasComponent<MaterialParamsComponent>(last)) world->AddComponent(last, MaterialParamsComponent{});
    // Points at the component held by the world: use it at once and do not keep it across changes
    // to the world.
    return &world->GetComponent<MaterialParamsComponent>(last);
}

using TextureField = uint32_t& (*)(MaterialParamsComponent&);
using RendererTexture = uint32_t (*)(const rhi::Renderer&);

// Passed as a RendererTexture to the on/off commands, and called directly by the detail albedo and
// layer blend writes.
uint32_t Checker(const rhi::Renderer& r) { return r.BuiltinTextureId(rhi::BuiltinTexture::Checker); }

// "<name> <0|1>": only the exact text "0" switches the texture off.
void RegisterOnOffTexture(Engine& engine, const char* name, const char* help, TextureField field,
                          RendererTexture texture, const char* onText) {
    // Copied into the handler, because its c_str() is used on each run, long after this function
    // has returned.
    const std::string usage = std::string("usage: ") + name + " <0|1>";
    // name is copied into a string, but onText is captured as a bare pointer and has to outlive
    // the handler, as the string literals passed to it do.
    core::ConsoleSystem::Instance().RegisterCommand(
        name, help, [&engine, name = std::string(name), usage, field, texture, onText](const Args& args) {
            std::string reply;
            MaterialParamsComponent* m = LastCasterMaterial(engine, args, name, usage.c_str(), 1, true, reply);
            if (!m) return reply;
            // The argument is compared as text and not parsed, so "1", "on" and "0.0" all switch
            // the texture on.
            const bool on = args[0] != "0";
            // Id 0 stands for no texture. The built-in id is asked for on each run and not at
            // registration, so the commands can be registered before a renderer exists.
            field(*m) = on ? texture(*engine.GetRenderer()) : 0u;
            // The word for the off state follows from onText: "on" pairs with "off", while
            // "checker" or "wavy" pairs with "none".
            return name + " = " + (on ? onText : (std::string(onText) == "on" ? "off" : "none"));
        });
}

}  // namespace

// Registers the two commands that create and remove casters. The material commands are registered
// by a separate call and find their target in the list that the second of these fills.
void RegisterTestCasterCommands(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("r.vsm.testcaster", "Spawn/despawn a 1m cube. Usage: r.vsm.testcaster <x> <y> <z> | off",
                            [&engine](const Args& args) { return TestCaster(engine, args); });
    console.RegisterCommand(
        "r.vsm.testcaster.add",
        "Spawn an additional mesh caster. Usage: r.vsm.testcaster.add <x> <y> <z> [meshID=0] [s | sx sy sz] | clear",
        [&engine](const Args& args) { return TestCasterAdd(engine, args); });
}

namespace {

// A material command: the guards, then the write and its reply. Its arguments
// are all numbers unless it says otherwise (a file path).
template <typename Write>
void RegisterMaterialCommand(Engine& engine, const char* name, const char* help, const char* usage, size_t minArgs,
                             bool needsRenderer, Write write, bool numbers = true) {
    // usage is captured as a bare pointer, so it must outlive the handler; the callers pass
    // literals. The handler's return type is deduced from reply, so write must return std::string
    // itself and not a literal, which is why some writes wrap theirs.
    core::ConsoleSystem::Instance().RegisterCommand(
        name, help, [&engine, name = std::string(name), usage, minArgs, needsRenderer, write, numbers](const Args& args) {
            std::string reply;
            // Comes before the guards, so a bad number is reported even when there is no caster,
            // and no material component is added for a refused line.
            if (numbers && !AllNumbers(name, args, reply)) return reply;
            MaterialParamsComponent* m = LastCasterMaterial(engine, args, name, usage, minArgs, needsRenderer, reply);
            if (!m) return reply;
            return write(*m, args, engine);
        });
}

// Takes only what printf accepts, so strings go in as c_str(). Text past 191 characters is cut
// off, which can shorten the loadtex reply when the path is long.
std::string Printed(const char* format, auto... values) {
    char text[192];
    std::snprintf(text, sizeof(text), format, values...);
    return text;
}

// Passing the current field as the fallback keeps its value when the argument is omitted; passing
// a constant resets it, as uvtransform does with the rotation.
float ArgOr(const Args& args, size_t index, float fallback) {
    return args.size() > index ? Number(args[index]) : fallback;
}

}  // namespace

// The number after each usage text is minArgs: a write may read that many arguments freely and
// must test the size for the rest. The flag after it is needsRenderer, and has to be true for a
// write that calls GetRenderer().
void RegisterTestCasterMaterialCommands(Engine& engine) {
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.mat",
        "Set the last test caster's material. Usage: r.vsm.testcaster.mat <r> <g> <b> [transmission] [metallic] "
        "[roughness]",
        "usage: r.vsm.testcaster.mat <r> <g> <b> [transmission] [metallic] [roughness]", 3, false,
        [](MaterialParamsComponent& m, const Args& a, Engine&) {
            // Alpha is set to 1 each time, as the command has no argument for it. The colour
            // itself is not clamped.
            m.baseColor = glm::vec4(Number(a[0]), Number(a[1]), Number(a[2]), 1.0f);
            // An omitted value falls back to the current one, and the result is clamped to 0..1.
            // "1 0 0 0.5 2" stores transmission 0.5 and metallic 1, and a roughness already in
            // range stays as it was.
            m.transmission = std::clamp(ArgOr(a, 3, m.transmission), 0.0f, 1.0f);
            m.metallic = std::clamp(ArgOr(a, 4, m.metallic), 0.0f, 1.0f);
            m.roughness = std::clamp(ArgOr(a, 5, m.roughness), 0.0f, 1.0f);
            return Printed("r.vsm.testcaster.mat (%.2f, %.2f, %.2f) transmission %.2f metallic %.2f roughness %.2f",
                           m.baseColor.r, m.baseColor.g, m.baseColor.b, m.transmission, m.metallic, m.roughness);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.emissive",
        "Set the last test caster's emissive radiance. Usage: r.vsm.testcaster.emissive <r> <g> <b>",
        "usage: r.vsm.testcaster.emissive <r> <g> <b>", 3, false, [](MaterialParamsComponent& m, const Args& a, Engine&) {
            // Negative channels become 0, and there is no upper clamp, so radiance can exceed 1:
            // "4 -1 0.5" stores (4, 0, 0.5).
            m.emissive = glm::max(glm::vec3(Number(a[0]), Number(a[1]), Number(a[2])), glm::vec3(0.0f));
            return Printed("r.vsm.testcaster.emissive (%.2f, %.2f, %.2f)", m.emissive.r, m.emissive.g, m.emissive.b);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.hair",
        "Set the last test caster's Kajiya-Kay hair exponent (0 = off). Usage: r.vsm.testcaster.hair <exponent>",
        "usage: r.vsm.testcaster.hair <exponent>", 1, false, [](MaterialParamsComponent& m, const Args& a, Engine&) {
            // A negative exponent becomes 0, which is the off value.
            m.hair = std::max(Number(a[0]), 0.0f);
            return Printed("r.vsm.testcaster.hair = %.1f", m.hair);
        });
    // Shares baseColorTexture with grassgradient, albedotex and the albedo map of loadtex. The
    // last of them to run wins, and 0 given to one of the on/off commands clears whatever is
    // there.
    RegisterOnOffTexture(engine, "r.vsm.testcaster.hairgradient",
                         "Give the last test caster the root-to-tip hair gradient albedo (0 = none). Usage: "
                         "r.vsm.testcaster.hairgradient <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.baseColorTexture; },
                         [](const rhi::Renderer& r) { return r.BuiltinTextureId(rhi::BuiltinTexture::HairGradient); }, "on");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.grassgradient",
                         "Give the last test caster the root-to-tip grass gradient albedo (0 = none). Usage: "
                         "r.vsm.testcaster.grassgradient <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.baseColorTexture; },
                         [](const rhi::Renderer& r) { return r.BuiltinTextureId(rhi::BuiltinTexture::GrassGradient); }, "on");
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.basecolor",
        "Set the last test caster's base albedo colour. Usage: r.vsm.testcaster.basecolor <r> <g> <b>",
        "usage: r.vsm.testcaster.basecolor <r> <g> <b>", 3, false, [](MaterialParamsComponent& m, const Args& a, Engine&) {
            // Writes the same field as r.vsm.testcaster.mat but leaves transmission, metallic and
            // roughness alone.
            m.baseColor = glm::vec4(Number(a[0]), Number(a[1]), Number(a[2]), 1.0f);
            return Printed("r.vsm.testcaster.basecolor (%.2f, %.2f, %.2f)", m.baseColor.r, m.baseColor.g,
                           m.baseColor.b);
        });
    RegisterOnOffTexture(engine, "r.vsm.testcaster.albedotex",
                         "Set the last test caster's albedo texture (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.albedotex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.baseColorTexture; }, Checker, "checker");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.emissivetex",
                         "Set the last test caster's emissive texture (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.emissivetex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.emissiveTexture; }, Checker, "checker");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.normaltex",
                         "Set the last test caster's normal map (0 = none, 1 = wavy). Usage: "
                         "r.vsm.testcaster.normaltex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.normalTexture; },
                         [](const rhi::Renderer& r) { return r.BuiltinTextureId(rhi::BuiltinTexture::DetailNormal); }, "wavy");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.ormtex",
                         "Set the last test caster's ORM texture (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.ormtex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.occlusionRoughnessMetallicTexture; },
                         [](const rhi::Renderer& r) { return r.BuiltinTextureId(rhi::BuiltinTexture::Orm); }, "checker");
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.heighttex",
        "Set the last test caster's parallax-occlusion height map (0 = none, 1 = domes). Usage: "
        "r.vsm.testcaster.heighttex <0|1> [scale]",
        "usage: r.vsm.testcaster.heighttex <0|1> [scale]", 1, true,
        [](MaterialParamsComponent& m, const Args& a, Engine& e) {
            // The argument has passed as a number, yet the switch is compared as text: "0" is off,
            // "0.0" is on.
            const bool on = a[0] != "0";
            m.heightTexture = on ? e.GetRenderer()->BuiltinTextureId(rhi::BuiltinTexture::ParallaxHeight) : 0u;
            // The scale changes only when switching on with a second argument. "1 0.05", then "0",
            // then "1" ends with the scale at 0.05 again.
            if (on && a.size() >= 2) m.heightScale = std::max(Number(a[1]), 0.0f);
            if (!on) return std::string("r.vsm.testcaster.heighttex = none");
            return Printed("r.vsm.testcaster.heighttex = domes (scale %.3f)", m.heightScale);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.detailnormal",
        "Set the last test caster's detail normal map (0 = none, 1 = wavy). Usage: r.vsm.testcaster.detailnormal "
        "<0|1> [tiling] [fadeStart fadeEnd]",
        "usage: r.vsm.testcaster.detailnormal <0|1> [tiling] [fadeStart fadeEnd]", 1, true,
        [](MaterialParamsComponent& m, const Args& a, Engine& e) {
            const bool on = a[0] != "0";
            // The same built-in map that normaltex puts in the main normal slot, here in the
            // detail slot, so both can be on at once.
            m.detailTexture = on ? e.GetRenderer()->BuiltinTextureId(rhi::BuiltinTexture::DetailNormal) : 0u;
            if (on && a.size() >= 2) m.detailTiling = Number(a[1]);
            // The fade values count only as a pair: with three arguments the third is not used and
            // detailParams keeps what it had.
            if (on && a.size() >= 4) {
                m.detailParams[0] = Number(a[2]);
                m.detailParams[1] = Number(a[3]);
            }
            if (!on) return std::string("r.vsm.testcaster.detailnormal = none");
            return Printed("r.vsm.testcaster.detailnormal = wavy (tiling %.1f, fade %.1f - %.1f)", m.detailTiling,
                           m.detailParams[0], m.detailParams[1]);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.uvtransform",
        "Set the last test caster's texture-coordinate transform. Usage: r.vsm.testcaster.uvtransform <scaleU> "
        "<scaleV> <offsetU> <offsetV> [rotDeg]",
        "usage: r.vsm.testcaster.uvtransform <scaleU> <scaleV> <offsetU> <offsetV> [rotDeg]", 4, false,
        [](MaterialParamsComponent& m, const Args& a, Engine&) {
            m.uvScale = glm::vec2(Number(a[0]), Number(a[1]));
            m.uvOffset = glm::vec2(Number(a[2]), Number(a[3]));
            // Unlike the optional values of r.vsm.testcaster.mat, an omitted rotation means 0 and
            // not the current one, so a line with four arguments also undoes an earlier rotation.
            const float degrees = ArgOr(a, 4, 0.0f);
            // Stored in radians, while the argument and the reply are in degrees: 90 is stored as
            // about 1.571.
            m.uvRotation = glm::radians(degrees);
            return Printed("r.vsm.testcaster.uvtransform scale (%.2f, %.2f) offset (%.2f, %.2f) rotation %.1f",
                           m.uvScale.x, m.uvScale.y, m.uvOffset.x, m.uvOffset.y, degrees);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.detailalbedo",
        "Set the last test caster's detail albedo map (0 = none, 1 = checker). Usage: r.vsm.testcaster.detailalbedo "
        "<0|1> [tiling]",
        "usage: r.vsm.testcaster.detailalbedo <0|1> [tiling]", 1, true,
        [](MaterialParamsComponent& m, const Args& a, Engine& e) {
            const bool on = a[0] != "0";
            m.detailAlbedoTexture = on ? Checker(*e.GetRenderer()) : 0u;
            // detailTiling is shared with detailnormal, so a value given here changes the tiling
            // of that map too. With "0" the second argument is not stored.
            if (on && a.size() >= 2) m.detailTiling = Number(a[1]);
            return Printed("r.vsm.testcaster.detailalbedo = %s (tiling %.1f)", on ? "checker" : "none", m.detailTiling);
        });
    // These commands use extraTextures by index: 0 for ambient occlusion, 1 for detail roughness,
    // 2 for the blended layer, whose amount is in extraTextureParam.
    RegisterOnOffTexture(engine, "r.vsm.testcaster.aotex",
                         "Set the last test caster's ambient-occlusion map (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.aotex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.extraTextures[0]; }, Checker, "checker");
    RegisterOnOffTexture(engine, "r.vsm.testcaster.detailrough",
                         "Set the last test caster's detail roughness map (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.detailrough <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.extraTextures[1]; }, Checker, "checker");
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.layerblend",
        "Set the last test caster's height-blend layer amount (0 = off). Usage: r.vsm.testcaster.layerblend <amount|0>",
        "usage: r.vsm.testcaster.layerblend <amount|0>", 1, true, [](MaterialParamsComponent& m, const Args& a, Engine& e) {
            // Negative amounts become 0 and take the off branch.
            const float amount = std::max(Number(a[0]), 0.0f);
            if (amount > 0.0f) {
                m.extraTextures[2] = Checker(*e.GetRenderer());
                // The blend is given a height map along with its layer texture. This is the field
                // heighttex writes, so a map chosen there is replaced.
                m.heightTexture = e.GetRenderer()->BuiltinTextureId(rhi::BuiltinTexture::ParallaxHeight);
                m.extraTextureParam = amount;
            } else {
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
        [](MaterialParamsComponent& m, const Args& a, Engine&) {
            // Zero and negative input both end as exactly 0, so the comparison with 0.0f below
            // needs no tolerance.
            m.triplanarBlend = std::max(Number(a[0]), 0.0f);
            // Stored even when the projection is off: "0 4" switches it off and still sets the
            // sharpness to 4 for later.
            if (a.size() >= 2) m.triplanarSharpness = std::max(Number(a[1]), 0.0f);
            if (m.triplanarBlend == 0.0f) return std::string("r.vsm.testcaster.triplanar = off");
            return Printed("r.vsm.testcaster.triplanar = %.2f (sharpness %.2f)", m.triplanarBlend,
                           m.triplanarSharpness);
        });
    RegisterMaterialCommand(
        engine, "r.vsm.testcaster.loadtex",
        "Load an image file as a test caster texture map. Usage: r.vsm.testcaster.loadtex [albedo|emissive|normal|orm] "
        "<path>",
        "usage: r.vsm.testcaster.loadtex [albedo|emissive|normal|orm] <path>", 1, true,
        [](MaterialParamsComponent& m, const Args& a, Engine& e) {
            // A single argument is the path and goes to the albedo map; with two, the first names
            // the map and the second is the path.
            const std::string slot = a.size() >= 2 ? a[0] : "albedo";
            const std::string& path = a.size() >= 2 ? a[1] : a[0];
            // The map is chosen before the file is read, so an unknown name is refused without
            // loading anything.
            uint32_t* field = slot == "albedo"     ? &m.baseColorTexture
                              : slot == "emissive" ? &m.emissiveTexture
                              : slot == "normal"   ? &m.normalTexture
                              : slot == "orm"      ? &m.occlusionRoughnessMetallicTexture
                                                   : nullptr;
            if (!field) return "r.vsm.testcaster.loadtex: unknown map '" + slot + "' (albedo, emissive, normal or orm)";
            int width = 0, height = 0, channels = 0;
            // From here on the pixels belong to this function until FreeImage; a return added in
            // between has to free them.
            uint8_t* pixels = rhi::LoadImageRGBA8(path, width, height, channels);
            if (!pixels) return "r.vsm.testcaster.loadtex: cannot read image " + path;
            // Colour maps are sRGB; normal and ORM maps hold data.
            const uint32_t srgb = slot == "albedo" || slot == "emissive" ? 1u : 0u;
            const uint32_t id = e.GetRenderer()->CreateTexture(width, height, pixels, srgb);
            // Freed before the id is tested, so the refusal path frees them too. This relies on
            // CreateTexture being done with the pixels when it returns.
            rhi::FreeImage(pixels);
            // The field is written only after this test, so a failed load leaves the caster with
            // the map it had.
            if (id == rhi::kInvalidId) return "r.vsm.testcaster.loadtex: the renderer refused " + path;
            *field = id;
            return Printed("r.vsm.testcaster.loadtex %s = %s (%dx%d, texture %u)", slot.c_str(), path.c_str(), width,
                           height, id);
        },
        false);
}

}  // namespace zorv::app
