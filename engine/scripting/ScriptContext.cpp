/*
 * Both getters return a function-local static, built on first use and shared by all callers.
 */
#include "scripting/ScriptContext.h"

namespace zorv::scripting {

ScriptContext& GetScriptContext() {
    static ScriptContext context;
    return context;
}

ScriptHostHooks& GetScriptHostHooks() {
    static ScriptHostHooks hooks;
    return hooks;
}

}  // namespace zorv::scripting
