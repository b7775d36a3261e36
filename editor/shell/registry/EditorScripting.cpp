/*
 * Runs a Lua engine owned here and reaches a Python interpreter through a source callback, which
 * is asked only between BindPython and Shutdown.
 */
#include "editor/shell/registry/EditorScripting.h"

#include "core/Log.h"
#include "scripting/ScriptEngine.h"
#include "scripting/python/PythonInterpreter.h"

namespace zorv::editor {

using core::LogLevel;

EditorScripting::EditorScripting() = default;
EditorScripting::~EditorScripting() { Shutdown(); }

void EditorScripting::StartLua() {
    if (m_lua) m_lua->Shutdown();
    m_lua = std::make_unique<scripting::ScriptEngine>();
    if (!m_lua->Initialize()) {
        core::Log<"Editor">(LogLevel::Warning, "ScriptEngine failed to initialize — REPL will be stubbed");
        // Lua() then returns null, which is how a caller sees that no engine runs.
        m_lua.reset();
    }
}

void EditorScripting::BindPython() {
    if (m_pythonBound) return;
    // Set before the lookup, so a failed one warns once and is not retried until Shutdown clears
    // the flag.
    m_pythonBound = true;
    scripting::PythonInterpreter* python = m_pythonSource ? m_pythonSource() : nullptr;
    if (!python || !python->IsInitialized()) {
        core::Log<"Editor">(LogLevel::Warning,
                            "EditorApp: PythonEngine::Initialize failed; Python Console panel will render inert.");
    }
}

scripting::PythonInterpreter* EditorScripting::Python() const {
    if (!m_pythonBound || !m_pythonSource) return nullptr;
    return m_pythonSource();
}

void EditorScripting::Shutdown() {
    // A repeated call finds m_lua null, so the destructor may follow an explicit Shutdown.
    if (m_lua) m_lua->Shutdown();
    m_lua.reset();
    m_pythonBound = false;
}

}  // namespace zorv::editor
