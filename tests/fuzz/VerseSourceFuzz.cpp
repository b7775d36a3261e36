// Verse source: lexed, parsed, checked and compiled with the engine's natives,
// then loaded into a script host and its Main called, under a step budget and
// the host's string limit. Any outcome is an error list or a result; nothing
// may throw, crash or outgrow the bounds.
#include <string>
#include <string_view>

#include "tests/fuzz/FuzzSupport.h"
#include "verse/VerseEcsBindings.h"
#include "verse/VerseScriptHost.h"
#include "verse/VerseStandardLibrary.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    // A fresh world each time: entities a script spawns must not pile up across inputs.
    zorv::core::World world;
    zorv::verse::NativeRegistry natives;
    zorv::verse::RegisterEcsBindings(natives, world);
    zorv::verse::RegisterStandardLibrary(natives, {});
    zorv::verse::ScriptHost host;
    host.registry = &natives;
    const zorv::verse::LoadResult loaded = host.Load(source);
    if (loaded.ok != loaded.errors.empty()) zorv::fuzz::Broken("a load's result and its errors disagree");
    if (!loaded.ok) return 0;
    // A tenth of the engine's budget: the instrumented build runs a script that
    // allocates every step about a thousand times slower, and the full budget
    // would take an input past the fuzzer's time-out without finding anything
    // a shorter run does not reach.
    if (host.vm) host.vm->stepBudget = zorv::verse::VM::kDefaultStepBudget / 10;
    const zorv::verse::ExecResult result = host.Call("Main", {});
    if (result.ok != result.error.empty()) zorv::fuzz::Broken("a call's result and its error disagree");
    if (result.value.kind == zorv::verse::ValueKind::String &&
        result.value.TextSize() > zorv::verse::kMaxStringBytes)
        zorv::fuzz::Broken("a string outgrew its limit");
    return 0;
}
