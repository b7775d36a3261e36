/*
 * Owns the Lua engine and ties it to the running program. Start creates it, hands over the world,
 * physics, input, audio and host hooks, then registers the script systems and a console command
 * that depends on ZORV_RUNTIME. EndFrame passes on the frame's timings, and Stop takes the
 * connections down before the engine itself. A null m_scripts means Lua is not running, and the
 * methods here test for it.
 */
#include "app/script/ScriptModule.h"

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "scripting/ScriptEngine.h"
#include "scripting/ScriptSystem.h"
#include "audio/AudioEngine.h"

namespace zorv::app {

// Constructor and destructor are defined here because the header only forward-declares
// ScriptEngine, and unique_ptr needs the complete type to delete it.
ScriptModule::ScriptModule() = default;
ScriptModule::~ScriptModule() = default;

void ScriptModule::Publish(ModulePublisher& publisher) {
    // Publishes a getter instead of a pointer: it reads m_scripts when called, so it yields null
    // after Stop and the new engine after another Start.
    publisher.Publish<scripting::ScriptEngine>([this] { return m_scripts.get(); });
}

std::string RunLuaConsoleCommand(scripting::ScriptEngine* scripts, const std::vector<std::string>& args) {
    if (!scripts) return "scripting unavailable";
    std::string code;
    for (const std::string& arg : args) {
        // Joins the words with single spaces, so "return" and "1" become "return 1". Empty words
        // at the front add no space, which lets a call made only of empty words reach the usage
        // text.
        if (!code.empty()) code += ' ';
        code += arg;
    }
    if (code.empty()) return "usage: lua <code>";
    std::string output;
    // The same string carries the error text on failure and the result on success; code that
    // succeeds without output answers "ok".
    if (!scripts->EvalConsole(code, output)) return "error: " + output;
    return output.empty() ? "ok" : output;
}

bool ScriptModule::Start(Engine& engine) {
    if (m_scripts) m_scripts->Shutdown();
    m_scripts = std::make_unique<scripting::ScriptEngine>();
    if (!m_scripts->Initialize()) {
        core::Log<"App">(core::LogLevel::Error, "Lua scripting failed to initialize: {}", m_scripts->GetLastError());
        // Back to null, so that EndFrame, Stop and StepsAtBound treat scripting as off. Returning
        // true keeps the failure from counting as a failed start.
        m_scripts.reset();
        return true;
    }
    m_scripts->SetWorld(engine.GetWorld());
    m_scripts->SetPhysics(engine.GetPhysicsWorld());
    m_scripts->SetInput(&platform::Input::Instance());
    m_scripts->SetAudio(engine.Published<audio::AudioEngine>());
    // The callback holds the engine by reference, so the engine must outlive m_scripts.
    m_scripts->SetSoundPlayer([&engine](const std::string& name, float volume, std::optional<glm::vec3> position) {
        return engine.PlaySound(name, volume, position);
    });
    m_scripts->SetHostHooks(MakeScriptHostHooks(engine));
    if (core::World* world = engine.GetWorld()) {
#if defined(ZORV_RUNTIME)
        scripting::script_system::Register(*world, *m_scripts, false);
#else
        scripting::script_system::Register(*world, *m_scripts, true);
#endif
    }
#if !defined(ZORV_RUNTIME)
    // The command keeps this raw pointer, not the module, so it is valid only until m_scripts is
    // reset.
    scripting::ScriptEngine* scripts = m_scripts.get();
    core::ConsoleSystem::Instance().RegisterCommand(
        "lua", "Run Lua in the game's script state: lua <code>",
        [scripts](const std::vector<std::string>& args) { return RunLuaConsoleCommand(scripts, args); },
        core::ConsoleAccess::UserOnly, 0);
#else
    // The game's own scripts run here; what is typed into a packaged game's console never does.
    core::ConsoleSystem::Instance().RegisterCommand(
        "exec", "Execute a Lua script file: exec <path> (a packaged game's console runs no scripts)",
        [](const std::vector<std::string>& args) {
            if (args.empty()) return std::string("Usage: exec <script.lua>");
            core::Log<"Core">(core::LogLevel::Warning,
                              "exec: cannot run script '{}': a packaged game's console runs no scripts", args[0]);
            return "exec failed: a packaged game's console runs no scripts; the game's own scripts run as it ships them (" +
                   args[0] + " not run)";
        });
#endif
    return true;
}

void ScriptModule::Stop(Engine&) {
    if (!m_scripts) return;
#if !defined(ZORV_RUNTIME)
    // The order matters: first the command, which holds a raw pointer to the script engine, then
    // the script systems, which were registered with a reference to it, and only then the engine
    // itself.
    core::ConsoleSystem::Instance().UnregisterCommand("lua");
#endif
    scripting::script_system::Shutdown();
    m_scripts->Shutdown();
    m_scripts.reset();
}

namespace {
const RegisteredModule<ScriptModule> kRegisteredScriptModule("Script", {"GameSettings"});
}  // namespace

uint64_t ScriptModule::StepsAtBound() const { return m_scripts ? m_scripts->StepsAtBound() : 0; }

void ScriptModule::EndFrame(Engine& engine, double frameStart, double) {
    // Busy time runs from frameStart to this moment, so work done after this call is not counted.
    if (m_scripts)
        m_scripts->EndFrame(engine.FrameBusySeconds(frameStart, platform::GetTimeSeconds()), engine.FrameSimulatedSeconds());
}

}  // namespace zorv::app
