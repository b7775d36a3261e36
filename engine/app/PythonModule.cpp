#include "app/PythonModule.h"

#include "app/Engine.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "scripting/python/PythonEngine.h"

namespace zorv::app {

PythonModule::PythonModule() = default;
PythonModule::~PythonModule() {
    WaitForStart();
    WaitForStop();
}

std::string RunPythonConsoleCommand(scripting::PythonEngine* python, const std::vector<std::string>& args) {
    if (!python || !python->IsInitialized()) return "python unavailable";
    std::string code;
    for (const std::string& arg : args) {
        if (!code.empty()) code += ' ';
        code += arg;
    }
    if (code.empty()) return "usage: python <code>";
    const scripting::PythonExecResult result = python->ExecString(code);
    std::string reply = result.out + result.err;
    if (!result.ok) reply += "error: " + result.error;
    while (!reply.empty() && reply.back() == '\n') reply.pop_back();
    return reply.empty() ? "ok" : reply;
}

// The interpreter's start is the longest step of the engine's start: it runs
// on a worker while the main thread starts the other modules.
void PythonModule::Prepare(Engine&) {
    if (m_python) return;
    m_python = std::make_unique<scripting::PythonEngine>();
    m_python->BeginEarlyStart();
    core::JobSystem& jobs = core::JobSystem::Instance();
    scripting::PythonEngine* python = m_python.get();
    if (jobs.IsStarted()) m_starting = jobs.Submit([python] { python->RunEarlyStart(); });
    else python->RunEarlyStart();
}

void PythonModule::FinishPrepare(Engine&) { WaitForStart(); }

void PythonModule::WaitForStart() {
    if (m_starting) core::JobSystem::Instance().Wait(m_starting);
    m_starting = {};
}

void PythonModule::WaitForStop() {
    if (!m_stopping) return;
    core::JobSystem::Instance().Wait(m_stopping);
    m_stopping = {};
    m_python.reset();
}

bool PythonModule::Start(Engine& engine) {
    FinishPrepare(engine);
    if (!m_python) m_python = std::make_unique<scripting::PythonEngine>();
    if (!m_python->Initialize()) {
        core::Log<"App">(core::LogLevel::Warning, "Python scripting unavailable: the interpreter did not start");
        m_python.reset();
        return true;
    }
    scripting::PythonEngine::SetWorld(engine.GetWorld());
    scripting::PythonEngine* python = m_python.get();
    // The editor's Python Console runs in this interpreter: a process has one.
    engine.SetPythonInterpreter(python);
    core::ConsoleSystem::Instance().RegisterCommand(
        "python", "Run Python in the engine's interpreter: python <code>",
        [python](const std::vector<std::string>& args) { return RunPythonConsoleCommand(python, args); });
    return true;
}

void InstallPythonModule() {
    Engine::SetPythonModuleFactory([]() -> std::unique_ptr<EngineModule> { return std::make_unique<PythonModule>(); });
}

void PythonModule::Stop(Engine& engine) {
    FinishPrepare(engine);
    if (!m_python || m_stopping) return;  // a second stop must not end it twice
    core::ConsoleSystem::Instance().UnregisterCommand("python");
    engine.SetPythonInterpreter(nullptr);
    // Ending the interpreter frees every Python object, a few milliseconds:
    // a worker does it beside the rest of the shutdown, and the job system's
    // own end waits for it. Nothing after this stage reaches Python.
    core::JobSystem& jobs = core::JobSystem::Instance();
    if (jobs.IsStarted()) {
        m_python->HandOverShutdown();
        scripting::PythonEngine* python = m_python.get();
        m_stopping = jobs.Submit([python] { python->Shutdown(); });
        return;
    }
    m_python->Shutdown();
    m_python.reset();
}

}  // namespace zorv::app
