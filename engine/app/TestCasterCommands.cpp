#include "app/TestCasterCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Engine.h"
#include "core/ConsoleSystem.h"
#include "rhi/Renderer.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

constexpr uint32_t kCubeMesh = 0;

// The casters added by "r.vsm.testcaster.add", the last one being the one the material commands change.
std::vector<EntityID>& TestCasterList() {
    static std::vector<EntityID> casters;
    return casters;
}

EntityID& SingleCaster() {
    static EntityID caster;
    return caster;
}

float Number(const std::string& text) { return static_cast<float>(std::atof(text.c_str())); }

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

std::string TestCaster(Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "no ECS world";
    EntityID& caster = SingleCaster();
    const bool had = caster.IsValid() && world->IsAlive(caster);
    if (had) world->DestroyEntity(caster);
    caster = EntityID{};
    if (!args.empty() && args[0] == "off") return had ? "r.vsm.testcaster off" : "r.vsm.testcaster: no caster to remove";
    if (args.size() < 3) return "usage: r.vsm.testcaster <x> <y> <z> | off";
    const glm::vec3 p(Number(args[0]), Number(args[1]), Number(args[2]));
    caster = SpawnCube(*world, p, glm::vec3(1.0f), kCubeMesh);
    char reply[96];
    std::snprintf(reply, sizeof(reply), "r.vsm.testcaster at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return reply;
}

std::string TestCasterAdd(Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "no ECS world";
    std::vector<EntityID>& list = TestCasterList();
    char reply[128];
    if (!args.empty() && args[0] == "clear") {
        unsigned removed = 0;
        for (EntityID e : list) {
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
    const glm::vec3 p(Number(args[0]), Number(args[1]), Number(args[2]));
    const uint32_t meshId = args.size() >= 4 ? static_cast<uint32_t>(std::max(0, std::atoi(args[3].c_str()))) : 0u;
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
    core::World* world = engine.GetWorld();
    if (!world) {
        reply = "no ECS world";
        return nullptr;
    }
    if (needsRenderer && !engine.GetRenderer()) {
        reply = "no renderer";
        return nullptr;
    }
    if (TestCasterList().empty()) {
        reply = name + ": no caster to set";
        return nullptr;
    }
    if (args.size() < minArgs) {
        reply = usage;
        return nullptr;
    }
    const EntityID last = TestCasterList().back();
    if (!world->IsAlive(last)) {
        reply = name + ": last caster not alive";
        return nullptr;
    }
    if (!world->HasComponent<MaterialParamsComponent>(last)) world->AddComponent(last, MaterialParamsComponent{});
    return &world->GetComponent<MaterialParamsComponent>(last);
}

uint32_t CheckerTexture(const Engine& engine) { return engine.GetRenderer()->ptCheckerTextureId; }

using TextureField = uint32_t& (*)(MaterialParamsComponent&);

void RegisterOnOffTexture(Engine& engine, const char* name, const char* help, TextureField field) {
    const std::string usage = std::string("usage: ") + name + " <0|1>";
    core::ConsoleSystem::Instance().RegisterCommand(
        name, help, [&engine, name = std::string(name), usage, field](const Args& args) {
            std::string reply;
            MaterialParamsComponent* m = LastCasterMaterial(engine, args, name, usage.c_str(), 1, true, reply);
            if (!m) return reply;
            const bool on = args[0] != "0";
            field(*m) = on ? CheckerTexture(engine) : 0u;
            return name + " = " + (on ? "checker" : "none");
        });
}

}  // namespace

void RegisterTestCasterCommands(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand("r.vsm.testcaster", "Spawn/despawn a 1m cube. Usage: r.vsm.testcaster <x> <y> <z> | off",
                            [&engine](const Args& args) { return TestCaster(engine, args); });
    console.RegisterCommand(
        "r.vsm.testcaster.add",
        "Spawn an additional mesh caster. Usage: r.vsm.testcaster.add <x> <y> <z> [meshID=0] [s | sx sy sz] | clear",
        [&engine](const Args& args) { return TestCasterAdd(engine, args); });
}

void RegisterTestCasterMaterialCommands(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterCommand(
        "r.vsm.testcaster.hair",
        "Set the last test caster's Kajiya-Kay hair exponent (0 = off). Usage: r.vsm.testcaster.hair <exponent>",
        [&engine](const Args& args) {
            std::string reply;
            MaterialParamsComponent* m = LastCasterMaterial(engine, args, "r.vsm.testcaster.hair",
                                                            "usage: r.vsm.testcaster.hair <exponent>", 1, false, reply);
            if (!m) return reply;
            m->hair = std::max(Number(args[0]), 0.0f);
            char text[64];
            std::snprintf(text, sizeof(text), "r.vsm.testcaster.hair = %.1f", m->hair);
            return std::string(text);
        });
    console.RegisterCommand(
        "r.vsm.testcaster.basecolor",
        "Set the last test caster's base albedo colour. Usage: r.vsm.testcaster.basecolor <r> <g> <b>",
        [&engine](const Args& args) {
            std::string reply;
            MaterialParamsComponent* m =
                LastCasterMaterial(engine, args, "r.vsm.testcaster.basecolor",
                                   "usage: r.vsm.testcaster.basecolor <r> <g> <b>", 3, false, reply);
            if (!m) return reply;
            m->baseColor = glm::vec4(Number(args[0]), Number(args[1]), Number(args[2]), 1.0f);
            char text[96];
            std::snprintf(text, sizeof(text), "r.vsm.testcaster.basecolor (%.2f, %.2f, %.2f)", m->baseColor.r,
                          m->baseColor.g, m->baseColor.b);
            return std::string(text);
        });
    RegisterOnOffTexture(engine, "r.vsm.testcaster.emissivetex",
                         "Set the last test caster's emissive texture (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.emissivetex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.emissiveTexture; });
    console.RegisterCommand(
        "r.vsm.testcaster.detailalbedo",
        "Set the last test caster's detail albedo map (0 = none, 1 = checker). Usage: r.vsm.testcaster.detailalbedo "
        "<0|1> [tiling]",
        [&engine](const Args& args) {
            std::string reply;
            MaterialParamsComponent* m =
                LastCasterMaterial(engine, args, "r.vsm.testcaster.detailalbedo",
                                   "usage: r.vsm.testcaster.detailalbedo <0|1> [tiling]", 1, true, reply);
            if (!m) return reply;
            const bool on = args[0] != "0";
            m->detailAlbedoTexture = on ? CheckerTexture(engine) : 0u;
            if (on && args.size() >= 2) m->detailTiling = Number(args[1]);
            char text[96];
            std::snprintf(text, sizeof(text), "r.vsm.testcaster.detailalbedo = %s (tiling %.1f)", on ? "checker" : "none",
                          m->detailTiling);
            return std::string(text);
        });
    RegisterOnOffTexture(engine, "r.vsm.testcaster.aotex",
                         "Set the last test caster's ambient-occlusion map (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.aotex <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.extraTextures[0]; });
    RegisterOnOffTexture(engine, "r.vsm.testcaster.detailrough",
                         "Set the last test caster's detail roughness map (0 = none, 1 = checker). Usage: "
                         "r.vsm.testcaster.detailrough <0|1>",
                         [](MaterialParamsComponent& m) -> uint32_t& { return m.extraTextures[1]; });
    console.RegisterCommand(
        "r.vsm.testcaster.layerblend",
        "Set the last test caster's height-blend layer amount (0 = off). Usage: r.vsm.testcaster.layerblend <amount|0>",
        [&engine](const Args& args) {
            std::string reply;
            MaterialParamsComponent* m =
                LastCasterMaterial(engine, args, "r.vsm.testcaster.layerblend",
                                   "usage: r.vsm.testcaster.layerblend <amount|0>", 1, true, reply);
            if (!m) return reply;
            const float amount = std::max(Number(args[0]), 0.0f);
            if (amount > 0.0f) {
                m->extraTextures[2] = CheckerTexture(engine);
                m->heightTexture = engine.GetRenderer()->parallaxHeightTextureId;
                m->extraTextureParam = amount;
            } else {
                m->extraTextures[2] = 0;
                m->extraTextureParam = 0.0f;
            }
            char text[64];
            std::snprintf(text, sizeof(text), "r.vsm.testcaster.layerblend = %.2f", m->extraTextureParam);
            return std::string(text);
        });
}

}  // namespace zorv::app
