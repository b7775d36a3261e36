#include "app/python/PythonModule.h"

#include "core/SourcePlace.h"
#include <system_error>

#include "app/engine/Engine.h"
#include "app/engine/ModuleRegistry.h"
#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "platform/Thread.h"
#include "scripting/python/PythonEngine.h"

namespace zorv::app {
namespace {

// Past the end's own bounds (the threads scripts left running, then its exit
// handlers), with room for freeing every object on a slow machine.
constexpr std::chrono::seconds kEndSeconds{10};

}  // namespace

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
// on a worker while the main thread starts the other modules. A headless run
// has no Python Console to serve, so its interpreter starts on the first
// "python" command instead, and a run that sends none never pays for it.
void PythonModule::Prepare(Engine& engine) {
    if (m_python || engine.IsHeadless()) return;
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
    if (!m_stopper.joinable()) return;
    if (m_stopped.wait_until(m_stopDeadline) == std::future_status::ready) {
        m_stopper.join();
        m_python.reset();
        return;
    }
    // Stuck outside Python code (a long C call, a lock a script's thread
    // holds): the program ends without it. The thread still uses the engine,
    // so neither is ended here.
    core::Log<"App">(core::LogLevel::Warning,
                     "Python shutdown: the interpreter has not ended after {} s; "
                     "the program exits without waiting for it",
                     static_cast<int>(kEndSeconds.count()));
    m_stopper.detach();
    (void)m_python.release();
}

void PythonModule::Release() { WaitForStop(); }

bool PythonModule::Start(Engine& engine) {
    FinishPrepare(engine);
    if (engine.IsHeadless()) {
        core::ConsoleSystem::Instance().RegisterCommand(
            "python", "Run Python in the engine's interpreter: python <code>",
            [this, &engine](const std::vector<std::string>& args) {
                return RunPythonConsoleCommand(StartOnFirstUse(engine), args);
            },
            core::ConsoleAccess::UserOnly, 0);
        return true;
    }
    if (!StartInterpreter(engine)) return true;
    scripting::PythonEngine* python = m_python.get();
    // The editor's Python Console runs in this interpreter: a process has one.
    engine.SetPythonInterpreter(python);
    core::ConsoleSystem::Instance().RegisterCommand(
        "python", "Run Python in the engine's interpreter: python <code>",
        [python](const std::vector<std::string>& args) { return RunPythonConsoleCommand(python, args); },
        core::ConsoleAccess::UserOnly, 0);
    return true;
}

bool PythonModule::StartInterpreter(Engine& engine) {
    if (!m_python) m_python = std::make_unique<scripting::PythonEngine>();
    if (!m_python->Initialize()) {
        core::Log<"App">(core::LogLevel::Warning, "Python scripting unavailable: the interpreter did not start");
        m_python.reset();
        return false;
    }
    scripting::PythonEngine::SetWorld(engine.GetWorld());
    return true;
}

scripting::PythonEngine* PythonModule::StartOnFirstUse(Engine& engine) {
    // One try: an interpreter that did not start is not retried on every line.
    if (!m_startTried && !m_stopper.joinable()) {
        m_startTried = true;
        (void)StartInterpreter(engine);
    }
    return m_python.get();
}

void InstallPythonModule() {
    // Made at start-up, and a dedicated server carries none; its interpreter starts on first use.
    const core::SourcePlace where = core::SourcePlace::current();
    (void)ModuleRegistry::Instance().Register(
        {"Python", {}, ModuleJoin::AtStartUp, ModuleTypeIndex<PythonModule>(),
         [](Engine&) -> std::unique_ptr<EngineModule> { return std::make_unique<PythonModule>(); }, where.file_name(),
         where.line()});
}

void PythonModule::Stop(Engine& engine) {
    FinishPrepare(engine);
    if (m_stopper.joinable()) return;  // a second stop must not end it twice
    core::ConsoleSystem::Instance().UnregisterCommand("python");
    m_startTried = true;  // nothing starts the interpreter once the shutdown has begun
    if (!m_python) return;
    engine.SetPythonInterpreter(nullptr);
    // Ending the interpreter frees every Python object, a few milliseconds:
    // a thread of its own does it beside the rest of the shutdown, and Release,
    // before the workers stop, waits for it within a bound. Its own thread,
    // not a worker, so an end that never returns stalls no worker's join.
    // Nothing after this stage reaches Python.
    m_python->HandOverShutdown();
    scripting::PythonEngine* python = m_python.get();
    std::promise<void> stopped;
    m_stopped = stopped.get_future();
    m_stopDeadline = std::chrono::steady_clock::now() + kEndSeconds;
    try {
        m_stopper = std::thread([python, stopped = std::move(stopped)]() mutable {
            platform::SetCurrentThreadName("Python end");
            python->Shutdown();
            stopped.set_value();
        });
    } catch (const std::system_error& e) {
        // Threads run out (a script may have started thousands): end it here.
        core::Log<"App">(core::LogLevel::Warning, "Python shutdown: no thread to end the interpreter on ({})",
                         e.what());
        python->Shutdown();
        m_python.reset();
    }
}

}  // namespace zorv::app
