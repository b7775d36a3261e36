/*
 * Runs the visual-script runtime as a system on the engine's world and connects it to physics,
 * audio, input and cost accounting through callbacks. The world's system refers to the runtime, so
 * teardown has two steps: Stop removes the console commands and clears a held break, and Release
 * later destroys the runtime. Without a world no runtime is made, and the other methods treat a
 * null runtime as nothing to do. Changed Blueprint assets come in through the reload function at
 * the end and reach the runtime by path.
 */
#include "app/visualscript/VisualScriptModule.h"

#include <system_error>

#include "app/content/AssetFileChanges.h"
#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "audio/AudioEngine.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "visualscript/VisualScriptConsole.h"
#include "visualscript/VisualScriptRuntime.h"
#include "visualscript/VisualScriptSystem.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "scripting/ScriptEngine.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::app {

// Defined here, where VisualScriptRuntime is a complete type; the header only declares it, and the
// unique_ptr needs the full type to destroy it.
VisualScriptModule::VisualScriptModule() = default;
VisualScriptModule::~VisualScriptModule() = default;

// Publishes a getter instead of a pointer, so a lookup sees the runtime as it is at that moment,
// null included.
void VisualScriptModule::Publish(ModulePublisher& publisher) {
    publisher.Publish<editor::VisualScriptRuntime>([this] { return m_runtime.get(); });
}

bool VisualScriptModule::Start(Engine& engine) {
    core::World* world = engine.GetWorld();
    if (!world) return true;
    m_runtime = std::make_unique<editor::VisualScriptRuntime>();
    // Returns false when no impulse was applied. Physics is looked up on each call, and the entity
    // must be alive and have the component before its body id is read.
    m_runtime->applyForce = [&engine](core::World& w, const EntityID& e, const glm::vec3& impulse) {
        physics::PhysicsWorld* physics = engine.GetPhysicsWorld();
        if (!physics || !physics->IsInitialized() || !w.IsAlive(e) || !w.HasComponent<RigidBodyComponent>(e))
            return false;
        const uint32_t body = w.GetComponent<RigidBodyComponent>(e).bodyId;
        // An entity can carry the component without having a physics body; there is then nothing
        // to push.
        if (body == kNoHandle32) return false;
        physics->AddImpulse(body, impulse);
        return true;
    };
    m_runtime->playSound = [&engine](const std::string& sound, const glm::vec3& position) {
        engine.PlaySound(sound, 1.0f, position);
    };
    m_runtime->isActionActive = [](const std::string& action) { return platform::Input::Instance().IsActionDown(action); };
    // No editor play mode to pause in these programs: a stop waits for "editor.bp continue" or "step".
    m_runtime->onBreakStateChanged = [](bool) {};
    // What the instances on content's entities cost is charged to that content, as the agents' ticks are.
    m_runtime->onStepWork = [&engine](const std::vector<core::ContentCost>& work, bool atBound) {
        // The script engine is looked up at each report; while none is published, the cost is not
        // charged to anything.
        if (scripting::ScriptEngine* scripts = engine.Published<scripting::ScriptEngine>())
            scripts->ChargeStepWork(work, atBound);
    };
    // From here on the world's system uses this runtime by reference, so resetting m_runtime while
    // the system can still run would leave it dangling.
    world->AddSystem(editor::visual_script_system::MakeSystem(*m_runtime));
    core::Log<"Scripting">(core::LogLevel::Info, "Visual script system registered");

    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Both debugger commands capture this and read m_runtime at each call, so they have to be
    // unregistered before the module goes.
    console.RegisterCommand("editor.breakpoint", editor::kBreakpointCommandHelp,
                            [this](const std::vector<std::string>& args) {
                                return editor::RunBreakpointCommand(m_runtime.get(), args);
                            });
    console.RegisterCommand("editor.bp", editor::kBlueprintDebuggerCommandHelp,
                            [this, &engine](const std::vector<std::string>& args) {
                                return editor::RunBlueprintDebuggerCommand(m_runtime.get(), engine.GetWorld(), args);
                            });
    return true;
}

void VisualScriptModule::Stop(Engine&) {
    // No runtime means Start registered no commands, so there is nothing to take back.
    if (!m_runtime) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.UnregisterCommand("editor.breakpoint");
    console.UnregisterCommand("editor.bp");
    m_runtime->ClearBreak();
}

void VisualScriptModule::Release() { m_runtime.reset(); }

void VisualScriptModule::DocumentChanged(const std::string& path) {
    // The watch names files relative to the open project's folder, as components do.
    if (m_runtime) m_runtime->InvalidateBlueprint(path);
}

namespace {

// False tells the caller that nothing was reloaded, because the module is absent or has no
// runtime. The change source is ignored: a change from any source invalidates the document alike.
bool ReloadVisualScript(Engine& engine, const std::string& path, AssetChangeSource) {
    VisualScriptModule* scripts = engine.Find<VisualScriptModule>();
    if (!scripts || !scripts->Runtime()) return false;
    scripts->DocumentChanged(path);
    return true;
}
constexpr std::string_view kVisualScriptKinds[] = {"Blueprint"};
const RegisteredAssetReload kVisualScriptReload({.name = "Visual Script", .kinds = kVisualScriptKinds, .reload = &ReloadVisualScript});

const RegisteredModule<VisualScriptModule> kRegisteredVisualScriptModule("VisualScript", {});
}  // namespace

}  // namespace zorv::app
