// Verse benchmarks: programs compiled from verse source against the same
// programs in LuaJIT's interpreter (JIT off), each pair timed in the same run.

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "verse/VerseCompileSource.h"
#include "verse/VerseVM.h"

using namespace zorv::verse;

namespace {

// Used only to work out the expected sum. The loop sources spell out 10000000 themselves, so all
// three places must change together.
constexpr int64_t kLoopCount = 10'000'000;

// The same programs as the Lua ones below, compiled from verse source.
constexpr const char* kVerseFib =
    "fib(n: int): int = {\n"
    "    if (n < 2) { return n }\n"
    "    return fib(n - 1) + fib(n - 2)\n"
    "}\n"
    "Main(): int = fib(27)\n";
constexpr const char* kVerseLoop =
    "Main(): int = {\n"
    "    var i: int = 0\n"
    "    var sum: int = 0\n"
    "    while (i < 10000000) {\n"
    "        set sum = sum + i * 3 - 1\n"
    "        set i = i + 1\n"
    "    }\n"
    "    return sum\n"
    "}\n";
// Method calls on an object and a walk over a list, a million of each.
constexpr const char* kVerseMethods =
    "Acc := class {\n"
    "    total: int = 0\n"
    "    add(v: int): int = {\n"
    "        set total = total + v\n"
    "        return total\n"
    "    }\n"
    "}\n"
    "Main(): int = {\n"
    "    xs := [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]\n"
    "    a := Acc {}\n"
    "    var round: int = 0\n"
    "    while (round < 100000) {\n"
    "        for (x : xs) { a.add(x) }\n"
    "        set round = round + 1\n"
    "    }\n"
    "    return a.total\n"
    "}\n";

// The same double recursion as the verse version, with the same base case, so both sides make the
// same number of calls.
constexpr const char* kLuaFib =
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
    "return fib(27)\n";
constexpr const char* kLuaLoop =
    "local i = 0 local sum = 0\n"
    "while i < 10000000 do sum = sum + i * 3 - 1 i = i + 1 end\n"
    "return sum\n";
// The object is made inside the chunk, as the verse one is made inside Main, so the total starts
// from 0 on every run and the result stays the same across iterations.
constexpr const char* kLuaMethods =
    "local Acc = {} Acc.__index = Acc\n"
    "function Acc.new() return setmetatable({total = 0}, Acc) end\n"
    "function Acc:add(v) self.total = self.total + v return self.total end\n"
    "local xs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}\n"
    "local a = Acc.new()\n"
    "local round = 0\n"
    "while round < 100000 do for _, x in ipairs(xs) do a:add(x) end round = round + 1 end\n"
    "return a.total\n";

// Owns one Lua state for the length of a benchmark. Load must succeed once before Run, which
// depends on the chunk being at stack index 1.
struct LuaInterpreter {
    lua_State* L = luaL_newstate();
    LuaInterpreter() {
        luaL_openlibs(L);
        // Turns the JIT compiler off for the whole state, before any chunk is loaded, so that Run
        // measures the interpreter alone.
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    }
    ~LuaInterpreter() { lua_close(L); }
    // Compiles once; the chunk stays at stack index 1.
    bool Load(const char* source) { return luaL_loadstring(L, source) == 0; }
    double Run() {
        // lua_pcall consumes the function it calls, so a copy is pushed and the original stays at
        // index 1 for the next run.
        lua_pushvalue(L, 1);
        // The expected results are all positive, so -1 can't match one and RunPair reports the
        // failure as a wrong result.
        if (lua_pcall(L, 0, 1, 0) != 0) return -1;
        const double r = lua_tonumber(L, -1);
        // Takes the result off again, leaving only the chunk, so the stack does not grow from run
        // to run.
        lua_pop(L, 1);
        return r;
    }
};

// Does the set-up for both sides untimed, then times one call of each per iteration. Any failure
// skips the benchmark with a message and returns before the counters are set.
void RunPair(benchmark::State& state, const char* verseSource, const char* luaSource, double expected) {
    const CompileResult compiled = CompileSource(verseSource, nullptr);
    if (!compiled.Ok()) {
        state.SkipWithError("the verse program does not compile");
        return;
    }
    // The VM is given a pointer to the compiled program, so compiled is declared first and
    // outlives it.
    VM vm(&compiled.program, nullptr, std::numeric_limits<uint64_t>::max());
    // The top level runs once here, outside the timing; the loop then calls Main by name.
    if (!vm.RunMain().ok) {
        state.SkipWithError("the verse top level fails");
        return;
    }
    LuaInterpreter lua;
    if (!lua.Load(luaSource)) {
        state.SkipWithError("the Lua program does not compile");
        return;
    }
    double verseSeconds = 0, luaSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const ExecResult r = vm.Call("Main", {});
        const auto t1 = std::chrono::steady_clock::now();
        const double luaResult = lua.Run();
        const auto t2 = std::chrono::steady_clock::now();
        // Checked after t2, so the comparison costs neither side any time. Both results are
        // compared as doubles, which is exact here because the expected values are whole numbers
        // far below 2^53.
        if (!r.ok || static_cast<double>(r.value.intValue) != expected || luaResult != expected) {
            state.SkipWithError("a program gave the wrong result");
            return;
        }
        verseSeconds += std::chrono::duration<double>(t1 - t0).count();
        luaSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    // Seconds times 1e3 over the iterations gives milliseconds per call. Google Benchmark's own
    // time column covers both programs together, so the split is found only in these counters.
    state.counters["verse_ms"] = verseSeconds * 1e3 / n;
    state.counters["luajit_interp_ms"] = luaSeconds * 1e3 / n;
    state.counters["ratio"] = luaSeconds > 0 ? verseSeconds / luaSeconds : 0;
}

void BM_Verse_Fib27_vs_LuaJITInterpreter(benchmark::State& state) {
    RunPair(state, kVerseFib, kLuaFib, 196418.0);
}
BENCHMARK(BM_Verse_Fib27_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond);

void BM_Verse_ArithmeticLoop10M_vs_LuaJITInterpreter(benchmark::State& state) {
    const double n = static_cast<double>(kLoopCount);
    // The sum of 3i - 1 for i from 0 to n - 1. With n = 3 the terms are -1, 2 and 5, and the
    // formula gives 9 - 3 = 6. For ten million it is 149,999,975,000,000.
    RunPair(state, kVerseLoop, kLuaLoop, 3.0 * n * (n - 1) / 2 - n);
}
BENCHMARK(BM_Verse_ArithmeticLoop10M_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond);

void BM_Verse_MethodsAndLists1M_vs_LuaJITInterpreter(benchmark::State& state) {
    // 1 to 10 add up to 55, and 100,000 rounds of that make 5,500,000.
    RunPair(state, kVerseMethods, kLuaMethods, 5500000.0);
}
BENCHMARK(BM_Verse_MethodsAndLists1M_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond);

}  // namespace
