#pragma once
// Hostile-input rows for the engine's Python console: what a run leaves behind
// (modules that join threads at the end, threads still running, exit handlers
// that never return) cannot keep the program from ending at its frame limit.

#include <string>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> PythonHostileCases() {
    struct Row {
        const char* name;
        const char* exec;
        std::vector<std::string> lines;  // between the frame limit and the end of the shutdown
    };
    const std::string leftRunning = "Python shutdown: not waiting for 1 thread still running after 2000 ms: ";
    const Row rows[] = {
        // threading's end joins the thread that first imported it: here the
        // main thread, which waits for that end itself.
        {"PythonImportThreading", "python import threading", {}},
        {"PythonImportLogging", "python import logging;python logging.getLogger('game').warning('logged')", {}},
        {"PythonThreadLeftRunning",
         "python import threading, time;"
         "python threading.Thread(target=lambda: time.sleep(1e9), daemon=False, name='sleeper').start()",
         {leftRunning + "'sleeper'"}},
        // A thread that keeps starting threads gets no new one once the end begins.
        {"PythonThreadsStartingThreads",
         "python import threading, time;python first = threading.Event();"
         "python def spawn(): [threading.Thread(target=time.sleep, args=(1e9,)).start() or first.set() "
         "for _ in iter(int, 1)];"
         "python threading.Thread(target=spawn, name='spawner').start();python first.wait()",
         {"Python shutdown: not waiting for "}},
        // Its exit handler waits on a handler lock the stuck thread holds: the
        // end never returns and the program goes on without it.
        {"PythonExitHandlerWaitsForALeftThread",
         "python import logging, threading, time;"
         "python class Stuck(logging.Handler): emit = lambda self, record: time.sleep(1e9);"
         "python logging.getLogger().addHandler(Stuck());"
         "python threading.Thread(target=lambda: logging.warning('stuck'), name='logger').start()",
         {leftRunning + "'logger'",
          "Python shutdown: the interpreter has not ended after 10 s; the program exits without waiting for it"}},
        {"PythonExitHandlerLoops",
         "python import atexit;python atexit.register(lambda: exec('while True: pass'))",
         {"Python shutdown: exit handlers stopped: they ran past their time budget of 2000 ms"}},
    };
    std::vector<HostileCase> cases;
    for (const Row& row : rows) {
        HostileCase c;
        c.name = row.name;
        c.args = {"--headless", "--frames=3", std::string("--exec=") + row.exec};
        c.timeoutSeconds = 60;
        c.logInOrder = {"--frames limit reached (3)", "[App] Engine shutting down..."};
        c.logInOrder.insert(c.logInOrder.end(), row.lines.begin(), row.lines.end());
        c.logInOrder.push_back("[Jobs] Job system shut down");
        c.logInOrder.push_back("[App] Engine shutdown complete");
        c.logAbsent = {"error:", "Segmentation", "terminate called"};
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace zorv::test
