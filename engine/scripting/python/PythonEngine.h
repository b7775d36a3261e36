#pragma once
// The embedded CPython interpreter and its engine module `quarnel`. Started
// without Python's signal handlers (the engine keeps its own) and without the
// working directory on sys.path. One per process; main thread only, except
// RunEarlyStart, and Shutdown after HandOverShutdown, which may run on another
// thread.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "scripting/python/PythonInterpreter.h"

namespace zorv::core {
class World;
}

namespace zorv::scripting {

class PythonEngine : public PythonInterpreter {
public:
    PythonEngine();
    virtual ~PythonEngine();
    PythonEngine(const PythonEngine&) = delete;
    PythonEngine& operator=(const PythonEngine&) = delete;

    // Starts the interpreter and logs the outcome.
    bool Initialize();
    // Start the interpreter ahead of time and keep its messages; Initialize
    // then logs them where its own start would have. The process-wide setup
    // runs on the main thread, then the interpreter itself on any one thread,
    // which gives up Python's lock so the thread calling Initialize takes it.
    // Initialize runs the second half itself when nothing else did.
    void BeginEarlyStart();
    void RunEarlyStart();
    // Ends the interpreter, whatever the runs left: threads they started get a
    // bounded wait, then are not waited for; exit handlers run within the
    // time bound of a run. Only a call into C that never returns keeps it.
    void Shutdown();
    // Lets another thread end the interpreter: unbinds the world and gives up
    // Python's lock, so nothing here touches either afterwards. Shutdown, on
    // the thread that ends it, then takes the lock.
    void HandOverShutdown();
    // False from the hand-over on: the interpreter is then another thread's to end.
    bool IsInitialized() const override { return !m_handedOver && m_initialised; }

    // The world quarnel.world() hands out; null unbinds. Process-wide.
    static void SetWorld(core::World* world);

    PythonExecResult ExecString(const std::string& code) override;

private:
    struct Interpreter;
    bool StartInterpreter();
    bool PrepareProcess();
    bool RunInterpreter();
    void TakeLock();
    void EndThreads();
    void Note(core::LogLevel level, std::string text);

    std::unique_ptr<Interpreter> m_interpreter;
    bool m_initialised = false;
    bool m_startedEarly = false;
    bool m_earlyResult = false;
    bool m_earlyRan = false;
    bool m_lockReleased = false;  // the thread holding Python's lock let go (early start or hand-over)
    bool m_handedOver = false;    // HandOverShutdown ran; read and written by its caller's thread only
    std::vector<std::pair<core::LogLevel, std::string>> m_notes;  // held while started early
};

}  // namespace zorv::scripting
