#pragma once
// The running blueprint runtime the blueprint editor and debugger set
// breakpoints in and reload saved graphs into; asked on each use.

namespace zorv::editor {

class VisualScriptRuntime;

class ScriptRuntimeService {
public:
    virtual ~ScriptRuntimeService() = default;
    // Null while none runs.
    virtual VisualScriptRuntime* Runtime() = 0;
};

}  // namespace zorv::editor
