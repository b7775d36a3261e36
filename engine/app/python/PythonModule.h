#pragma once
// The embedded Python interpreter of the engine program (not the dedicated
// server, not the packaged runtime), bound to the engine's world, and the
// "python" console command that runs a line in it.

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/EngineModule.h"
#include "core/JobSystem.h"

namespace zorv::scripting {
class PythonEngine;
}

namespace zorv::app {

class PythonModule final : public EngineModule {
public:
    PythonModule();
    ~PythonModule() override;

    // An interpreter that cannot start is logged; the engine runs on without it.
    bool Start(Engine& engine) override;
    // Starts the interpreter early on a worker; Start logs its outcome. A
    // headless run starts it on its first "python" line instead.
    void Prepare(Engine& engine) override;
    void FinishPrepare(Engine& engine) override;
    // Before the world: Python objects must not outlive what they point at.
    StopStage GetStopStage() const override { return StopStage::Scripts; }
    void Stop(Engine& engine) override;
    // The interpreter's end is done, or abandoned past its bound.
    void Release() override;

private:
    void WaitForStart();
    void WaitForStop();
    // Starts m_python's interpreter and binds the world; false (logged) when it does not start.
    bool StartInterpreter(Engine& engine);
    // A headless run's interpreter, started by the first line it runs; null when it cannot start.
    scripting::PythonEngine* StartOnFirstUse(Engine& engine);

    std::unique_ptr<scripting::PythonEngine> m_python;
    core::JobCounterRef m_starting;  // the worker starting m_python's interpreter
    std::thread m_stopper;           // the thread ending it
    std::future<void> m_stopped;     // ready once it has
    std::chrono::steady_clock::time_point m_stopDeadline;
    bool m_startTried = false;  // a headless run's start on first use was tried (or the shutdown began)
};

// Lets the engine make this module at start-up (the engine program's main calls it).
void InstallPythonModule();

// The "python" command's reply: what the code printed, then the error when it failed.
std::string RunPythonConsoleCommand(scripting::PythonEngine* python, const std::vector<std::string>& args);

}  // namespace zorv::app
