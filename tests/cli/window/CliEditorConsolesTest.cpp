// The editor's script consoles through the program: the Script Console and
// the Python window open, run a Lua line and a Python line and show what they
// printed; a Lua loop without end, a Python exception and a Python loop
// without end are reported and the editor goes on to its next command.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliEditorConsoles, LuaAndPythonRunInTheirWindowsAndRunawayCodeIsStopped) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::string exec =
        "wait 2;editor.panel Script Console;editor.panel Python;wait 1;"
        "editor.lua 6 * 7;editor.python print(6 * 7);"
        "editor.lua while true do end;editor.python 1 / 0;editor.python while True: pass;"
        "editor.lua 2 + 3;editor.python print('still here');wait 2";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] EditorApp initialized",
                                 "[App] --exec: editor.panel Script Console -> shown Script Console",
                                 "[App] --exec: editor.panel Python -> shown Python",
                                 "[App] --exec: editor.lua 6 * 7 -> 42",
                                 "[App] --exec: editor.python print(6 * 7) -> ok | 42",
                                 "[App] --exec: editor.lua while true do end -> (error) error: script stopped: it ran past its",
                                 "[App] --exec: editor.python 1 / 0 -> failed | (error) ZeroDivisionError: division by zero",
                                 "[App] --exec: editor.python while True: pass -> failed | (error) TimeoutError: script "
                                 "stopped: it ran past its time budget of 2000 ms",
                                 "[App] --exec: editor.lua 2 + 3 -> 5",
                                 "[App] --exec: editor.python print('still here') -> ok | still here",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    // One interpreter in the process: the editor's window uses the program's.
    EXPECT_FALSE(ContainsAny(log, "PythonEngine::Initialize failed")) << "the window found the program's interpreter";
    EXPECT_FALSE(ContainsAny(log, "REPL will be stubbed"));
}

}  // namespace
