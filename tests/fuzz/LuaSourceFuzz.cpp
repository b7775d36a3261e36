// Lua source through the sandbox: compiled and run in a fresh sandboxed state
// with the bounds the programs use, so every input ends fast and small.
#include <string>
#include <string_view>

#include "scripting/ScriptEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::scripting::ScriptEngine scripts;
    if (!scripts.Initialize()) return 0;
    std::string out;
    (void)scripts.EvalConsole(std::string_view(reinterpret_cast<const char*>(data), size), out);
    scripts.Shutdown();
    return 0;
}
