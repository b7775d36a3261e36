/*
 * Splits the demo face into a request and its fulfilment. The console command sets a flag, and the
 * per-frame update acts on it once the renderer offers its storage, so a command typed too early
 * waits instead of failing. A second flag, set after the spawn and never cleared, keeps it to one
 * face per object.
 */
#include "app/demo/DigitalHumanDemoFace.h"

#include <string>
#include <vector>

#include "anim/DigitalHumanWorld.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "rhi/DigitalHumanMeshStorage.h"
#include "rhi/Renderer.h"

namespace zorv::app {

// The command's callback holds `this`, so UnregisterCommands must run before the object goes away.
void DigitalHumanDemoFace::RegisterCommands() {
    if (m_registered) return;
    core::ConsoleSystem::Instance().RegisterCommand(
        "r.mh.demo", "Spawn a synthetic DigitalHuman face point cloud. 1 = spawn, 0 = stop spawning.",
        [this](const std::vector<std::string>& args) {
            // Whatever differs from "0" switches it on, even "off"; without an argument the state
            // is just reported.
            if (!args.empty()) m_requested = args[0] != "0";
            return std::string("r.mh.demo = ") + (m_requested ? "1" : "0");
        });
    m_registered = true;
}

void DigitalHumanDemoFace::UnregisterCommands() {
    if (!m_registered) return;
    core::ConsoleSystem::Instance().UnregisterCommand("r.mh.demo");
    m_registered = false;
}

void DigitalHumanDemoFace::Update(core::World& world, rhi::Renderer& renderer) {
    if (!m_requested || m_spawned) return;
    rhi::DigitalHumanMeshStorage* storage = renderer.GetDigitalHumanMeshStorage();
    if (!storage) return;
    // The mesh is created first because the spawn needs its id, and both use the same point count.
    const uint32_t mesh = renderer.CreateDigitalHumanMesh(anim::kDigitalHumanDemoPoints);
    (void)anim::SpawnDigitalHumanDemoFace(world, mesh, storage->MakeUploader());
    // Switching it off later stops no face: it stays where it was made.
    m_spawned = true;
    core::Log<"Rendering">(core::LogLevel::Info, "r.mh.demo \u2014 spawned synthetic face ({} verts)",
                           anim::kDigitalHumanDemoPoints);
}

}  // namespace zorv::app
