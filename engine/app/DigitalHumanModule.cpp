/*
 * Connects the character rigs to the engine: Start registers console commands, FixedStep ticks the
 * rigs in the world and Stop takes the commands away again. The place command runs later, from the
 * console, and goes through spawn, lookup by key, point mesh and attachment; a mesh that cannot be
 * made or attached leaves the entity in the world and is reported as not drawn.
 */
#include "app/DigitalHumanModule.h"

#include <string>
#include <vector>

#include "anim/DigitalHumanRegistry.h"
#include "anim/DigitalHumanRigPasses.h"
#include "anim/DigitalHumanWorld.h"
#include "app/Engine.h"
#include "app/RenderModule.h"
#include "asset/VirtualFileSystem.h"
#include "core/ConsoleSystem.h"
#include "rhi/Renderer.h"
#include "world/World.h"

namespace zorv::app {

namespace {

// Face-rig paths of descriptors resolve under the open project's folder.
std::string ContentRoot() {
    return asset::VirtualFileSystem::Get().GetLooseRoot();
}

}  // namespace

bool DigitalHumanModule::Start(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // ContentRoot is passed as a function, not as its result, so the folder can be asked for when
    // a command runs.
    anim::RegisterDigitalHumanConsoleCommands(console, ContentRoot);
    // The registry's commands make no entity; this one places a DigitalHuman in
    // the world with a face cloud of the renderer, so the frame ticks and draws it.
    console.RegisterCommand(
        "r.mh.place", "r.mh.place <descriptor.path> - load, register and place a DigitalHuman drawn as a point cloud",
        [&engine](const std::vector<std::string>& args) -> std::string {
            if (args.empty()) return "usage: r.mh.place <descriptor.path>";
            // World and renderer are fetched on each run of the command, since they may differ
            // from those at Start.
            core::World* world = engine.GetWorld();
            rhi::Renderer* renderer = engine.Render().GetRenderer();
            if (!world) return "place failed: no world";
            EntityID entity;
            std::string key, error;
            if (!anim::SpawnDigitalHumanEntity(*world, args[0], entity, key, error, ContentRoot()))
                return "place failed: " + error;
            const anim::DigitalHumanInstance* instance = anim::DigitalHumanRegistry::Instance().Find(key);
            const auto points = static_cast<uint32_t>(instance->positions.size());
            // Zero stands for no mesh, which covers a missing renderer, a rig without points and a
            // failed creation alike.
            const uint32_t mesh = renderer && points > 0 ? renderer->CreateDigitalHumanMesh(points) : 0;
            if (mesh == 0 || !anim::AttachDigitalHumanMesh(*world, entity, mesh))
                return "placed '" + key + "' (entity " + std::to_string(entity.index) + ", not drawn)";
            return "placed '" + key + "' (entity " + std::to_string(entity.index) + ", " + std::to_string(points) +
                   " points)";
        });
    m_started = true;
    return true;
}

void DigitalHumanModule::FixedStep(Engine& engine, double step) {
    if (core::World* world = engine.GetWorld()) (void)anim::TickDigitalHumans(*world, static_cast<float>(step));
}

void DigitalHumanModule::Stop(Engine&) {
    if (!m_started) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    anim::UnregisterDigitalHumanConsoleCommands(console);
    // The command captured the engine by reference, so it must be gone before the engine is.
    console.UnregisterCommand("r.mh.place");
    m_started = false;
}

}  // namespace zorv::app
