#pragma once
// The editor's script services: a Lua script engine of its own (the Script
// Console runs in it when the program has no "lua" command) and the
// process's Python interpreter, which the program that has one hands over.
// Owned once by the editor object; main thread only.

#include <functional>
#include <memory>

namespace zorv::scripting {
class ScriptEngine;
class PythonInterpreter;
}  // namespace zorv::scripting

namespace zorv::editor {

class EditorScripting {
public:
    // The interpreter once the program has started it; null when it has none.
    using PythonSource = std::function<scripting::PythonInterpreter*()>;

    EditorScripting();
    ~EditorScripting();
    EditorScripting(const EditorScripting&) = delete;
    EditorScripting& operator=(const EditorScripting&) = delete;

    // A fresh Lua engine in place of any earlier one; a failure leaves none.
    void StartLua();
    // Looks the interpreter up once, after the program's start-up; without one
    // the Python Console stays inert.
    void SetPythonSource(PythonSource source) { m_pythonSource = std::move(source); }
    void BindPython();
    void Shutdown();

    scripting::ScriptEngine* Lua() const { return m_lua.get(); }
    // Asked again at each use: the interpreter ends before the editor does.
    scripting::PythonInterpreter* Python() const;

private:
    std::unique_ptr<scripting::ScriptEngine> m_lua;
    PythonSource m_pythonSource;
    bool m_pythonBound = false;
};

}  // namespace zorv::editor
