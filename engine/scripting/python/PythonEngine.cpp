#include "scripting/python/PythonEngine.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <pybind11/embed.h>

#include "core/Log.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"
#include "scripting/python/private/QuarnelModule.h"
#include "world/ContentSpawnLedger.h"

namespace py = pybind11;

namespace zorv::scripting {
namespace {

namespace fs = std::filesystem;
using core::LogLevel;

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// A home beside the program uses the Windows layout (Lib/os.py); the build
// machine's installation uses the POSIX one (lib/python3.11/os.py).
std::string ChoosePythonHome(const fs::path& localHome) {
    if (Exists(localHome / "Lib" / "os.py")) {
        ::setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
        return localHome.string();
    }
    const fs::path buildHome = ZORV_PYTHON_HOME;
    if (Exists(buildHome / "Lib") || Exists(buildHome / "lib" / "python3.11" / "os.py")) return buildHome.string();
    return {};
}

// The running ExecString's time bound (main thread only, one run at a time).
struct RunBound {
    double deadline = 0.0;
    uint32_t events = 0;
    bool expired = false;
};
RunBound g_run;

// Traces the user's code by instruction (a loop that jumps to itself has no
// line events): past the deadline every event raises, so a loop that catches
// the error stops at its next instruction.
int StopPastDeadline(PyObject*, PyFrameObject* frame, int what, PyObject*) {
    if (what == PyTrace_CALL && PyObject_SetAttrString(reinterpret_cast<PyObject*>(frame), "f_trace_opcodes", Py_True) != 0)
        PyErr_Clear();
    if (what != PyTrace_LINE && what != PyTrace_CALL && what != PyTrace_OPCODE) return 0;
    if (!g_run.expired) {
        if (++g_run.events % 64 != 0 || platform::GetTimeSeconds() < g_run.deadline) return 0;
        g_run.expired = true;
    }
    PyErr_Format(PyExc_TimeoutError, "script stopped: it ran past its time budget of %d ms",
                 static_cast<int>(kPythonRunSeconds * 1000.0));
    return -1;
}

// threading's own end joins every non-daemon thread without a bound, and
// counts among them the thread that first imported it: usually the engine's
// main thread, which handed the interpreter over and waits for this end. So
// the end, on whichever thread runs it, starts no more threads, treats the
// ones a script started as daemon threads after a bounded wait for them, and
// lets threading wait for no thread that handed the interpreter over. Returns
// how many were left running and the first few names.
constexpr const char* kEndThreads = R"(
def end_threads(seconds):
    import sys, time
    threading = sys.modules.get('threading')
    if threading is None:
        return 0, ''
    def refuse(*args, **kwargs):
        raise RuntimeError("can't create new thread at interpreter shutdown")
    threading._start_new_thread = refuse
    me = threading.get_ident()
    main = threading.main_thread()
    others = [t for t in threading.enumerate() if not t.daemon and t is not main and t.ident != me]
    for thread in others:
        thread._daemonic = True
    deadline = time.monotonic() + seconds
    for thread in others:
        while thread.ident is None and time.monotonic() < deadline:
            time.sleep(0.001)
        if thread.ident is not None:
            thread.join(max(0.0, deadline - time.monotonic()))
    left = [t for t in others if t.ident is None or t.is_alive()]
    unwaited = others + ([main] if main.ident != me else [])
    with threading._shutdown_locks_lock:
        threading._shutdown_locks.difference_update(getattr(t, '_tstate_lock', None) for t in unwaited)
    return len(left), ', '.join(repr(t.name)[:80] for t in left[:8])
)";

// How long the interpreter's end waits for the threads a script left running.
constexpr double kThreadWaitSeconds = 2.0;

}  // namespace

struct PythonEngine::Interpreter {
    std::unique_ptr<py::scoped_interpreter> guard;
};

PythonEngine::PythonEngine() = default;

PythonEngine::~PythonEngine() {
    Shutdown();
    m_interpreter.reset();
}

void PythonEngine::SetWorld(core::World* world) { BoundWorld() = world; }

void PythonEngine::Note(LogLevel level, std::string text) {
    if (m_startedEarly) m_notes.emplace_back(level, std::move(text));
    else core::Log<"Scripting">(level, "{}", text);
}

void PythonEngine::BeginEarlyStart() {
    if (m_initialised || m_startedEarly) return;
    m_startedEarly = true;
    m_earlyRan = false;
    m_earlyResult = PrepareProcess();
}

void PythonEngine::RunEarlyStart() {
    if (!m_startedEarly || m_earlyRan) return;
    m_earlyRan = true;
    m_earlyResult = RunInterpreter();
    // Whichever thread calls Initialize takes the lock next.
    if (m_earlyResult) {
        (void)PyEval_SaveThread();
        m_lockReleased = true;
    }
}

// The calling thread holds Python's lock from here until the interpreter ends.
void PythonEngine::TakeLock() {
    if (!m_lockReleased) return;
    m_lockReleased = false;
    (void)PyGILState_Ensure();
}

bool PythonEngine::Initialize() {
    if (m_startedEarly) {
        RunEarlyStart();
        TakeLock();
        m_startedEarly = false;
        for (auto& [level, text] : m_notes) core::Log<"Scripting">(level, "{}", text);
        m_notes.clear();
        if (m_earlyResult) core::Log<"Scripting">(LogLevel::Info, "PythonEngine initialised (CPython embedded).");
        return m_earlyResult;
    }
    if (m_initialised) {
        core::Log<"Scripting">(LogLevel::Warning, "PythonEngine::Initialize called twice (ignored).");
        return false;
    }
    if (!StartInterpreter()) return false;
    core::Log<"Scripting">(LogLevel::Info, "PythonEngine initialised (CPython embedded).");
    return true;
}

bool PythonEngine::StartInterpreter() { return PrepareProcess() && RunInterpreter(); }

// The environment and the table of built-ins are the process's: set from the main thread.
bool PythonEngine::PrepareProcess() {
    const fs::path localHome = fs::path(platform::GetExecutableDirectory()) / "python";
    const std::string home = ChoosePythonHome(localHome);
    if (!home.empty()) {
        ::setenv("PYTHONHOME", home.c_str(), 1);
    } else {
        Note(LogLevel::Warning,
             fmt::format("PythonEngine: no Python standard library found (expected {})", localHome.string()));
    }
    // The module must be in the table of built-ins before the interpreter starts.
    if (!Py_IsInitialized()) PyImport_AppendInittab("quarnel", &InitQuarnelModule);
    return true;
}

bool PythonEngine::RunInterpreter() {
    m_interpreter = std::make_unique<Interpreter>();
    try {
        // No signal handlers (Ctrl+C stays the engine's) and no program folder on sys.path.
        m_interpreter->guard = std::make_unique<py::scoped_interpreter>(false, 0, nullptr, false);
        py::module_ sys = py::module_::import("sys");
        (void)py::module_::import("io");
        // Nothing is imported from the folder the program was started in.
        const std::string cwd = fs::current_path().string();
        py::list path = sys.attr("path");
        py::list kept;
        for (py::handle entry : path) {
            const std::string text = py::str(entry);
            if (text.empty() || text == "." || text == cwd) continue;
            kept.append(entry);
        }
        sys.attr("path") = kept;
    } catch (const std::exception& e) {
        Note(LogLevel::Error, fmt::format("PythonEngine::Initialize failed: {}", e.what()));
        m_interpreter.reset();
        m_initialised = false;
        return false;
    }
    m_initialised = true;
    m_handedOver = false;  // a new interpreter is this engine's again
    return true;
}

void PythonEngine::HandOverShutdown() {
    if (m_handedOver || !m_initialised) return;
    m_handedOver = true;
    BoundWorld() = nullptr;
    if (m_lockReleased) return;
    (void)PyEval_SaveThread();
    m_lockReleased = true;
}

void PythonEngine::Shutdown() {
    if (!m_initialised) return;
    // Started early but never taken over: this thread ends the interpreter.
    TakeLock();
    m_startedEarly = false;
    BoundWorld() = nullptr;
    EndThreads();
    // What Python runs at its end (exit handlers, threading's own end) is bounded as a run is.
    g_run = {platform::GetTimeSeconds() + kPythonRunSeconds, 0, false};
    PyEval_SetTrace(&StopPastDeadline, nullptr);
    m_interpreter.reset();
    m_initialised = false;
    if (g_run.expired)
        core::Log<"Scripting">(LogLevel::Warning,
                               "Python shutdown: exit handlers stopped: they ran past their time budget of {} ms",
                               static_cast<int>(kPythonRunSeconds * 1000.0));
}

void PythonEngine::EndThreads() {
    try {
        py::dict scope;
        py::exec(kEndThreads, scope);
        const py::tuple left = scope["end_threads"](kThreadWaitSeconds);
        const size_t count = left[0].cast<size_t>();
        if (count == 0) return;
        core::Log<"Scripting">(LogLevel::Warning,
                               "Python shutdown: not waiting for {} thread{} still running after {} ms: {}{}", count,
                               count == 1 ? "" : "s", static_cast<int>(kThreadWaitSeconds * 1000.0),
                               left[1].cast<std::string>(), count > 8 ? ", ..." : "");
    } catch (const std::exception& e) {
        core::Log<"Scripting">(LogLevel::Warning, "Python shutdown: cannot end the threads scripts started: {}",
                               e.what());
    }
}

PythonExecResult PythonEngine::ExecString(const std::string& code) {
    PythonExecResult result;
    if (!IsInitialized()) {
        result.ok = false;
        result.error = "PythonEngine not initialised.";
        return result;
    }
    try {
        py::module_ sys = py::module_::import("sys");
        py::module_ io = py::module_::import("io");
        py::object oldOut = sys.attr("stdout");
        py::object oldErr = sys.attr("stderr");
        py::object oldIn = sys.attr("stdin");
        py::object out = io.attr("StringIO")();
        py::object err = io.attr("StringIO")();
        sys.attr("stdout") = out;
        sys.attr("stderr") = err;
        // input() meets an end of file instead of waiting on the terminal.
        sys.attr("stdin") = io.attr("StringIO")();
        // One run of content: what it makes is bounded as every host's is, and
        // goes with it when the run is stopped (its time budget, an error).
        core::ContentSpawnLedger spawns;
        spawns.content = "A Python run";
        spawns.BeginRun();
        core::World* world = BoundWorld();
        std::optional<core::ContentSpawnScope> spawning;
        if (world) spawning.emplace(*world, spawns);
        try {
            py::object globals = py::module_::import("__main__").attr("__dict__");
            g_run = {platform::GetTimeSeconds() + kPythonRunSeconds, 0, false};
            PyEval_SetTrace(&StopPastDeadline, nullptr);
            try {
                py::exec(code, globals, globals);
            } catch (...) {
                PyEval_SetTrace(nullptr, nullptr);
                throw;
            }
            PyEval_SetTrace(nullptr, nullptr);
        } catch (const py::error_already_set& e) {
            result.ok = false;
            result.error = e.what();
            if (world && !spawns.RunStopped()) spawns.StopRun(*world);
        }
        sys.attr("stdout") = oldOut;
        sys.attr("stderr") = oldErr;
        sys.attr("stdin") = oldIn;
        result.out = py::str(out.attr("getvalue")());
        result.err = py::str(err.attr("getvalue")());
    } catch (const std::exception& e) {
        result.ok = false;
        result.error = std::string("PythonEngine internal error: ") + e.what();
    }
    return result;
}

}  // namespace zorv::scripting
