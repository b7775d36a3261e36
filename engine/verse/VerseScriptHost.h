#pragma once
// Holds one loaded verse module (program and VM), loads and reloads it keeping
// globals by name, and calls its functions by name. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "verse/VerseChunk.h"
#include "verse/VerseNativeRegistry.h"
#include "verse/VerseVM.h"

namespace zorv::verse {

struct LoadResult {
    bool ok = false;
    std::vector<std::string> errors;
};

class ScriptHost {
public:
    ScriptHost() = default;
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    LoadResult Load(std::string_view source);
    LoadResult Reload(std::string_view source);
    LoadResult LoadModule(std::string_view source, bool keepGlobals);
    ExecResult Call(const std::string& name, const std::vector<Value>& args);
    bool GetGlobal(const std::string& name, Value& out) const;

    const NativeRegistry* registry = nullptr;  // not owned; set by the owner
    std::unique_ptr<Program> program;
    std::unique_ptr<VM> vm;  // declared after program, so destroyed first
    int32_t reloadCount = 0;
};

}  // namespace zorv::verse
