// Verse VM benchmarks: hand-assembled programs against the same programs in
// LuaJIT's interpreter (JIT off), each pair timed in the same run.

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include "verse/VerseChunk.h"
#include "verse/VerseChunkWriter.h"
#include "verse/VerseVM.h"

using namespace zorv::verse;

namespace {

constexpr int64_t kFibArgument = 27;
constexpr int64_t kLoopCount = 10'000'000;

// fib(n) = n < 2 ? n : fib(n - 1) + fib(n - 2); main returns fib(27).
Program MakeFibProgram() {
    Program program;
    Chunk fib;
    fib.name = "fib";
    fib.paramCount = 1;
    fib.localCount = 1;
    program.functions.push_back(fib);
    program.functionIndex["fib"] = 0;
    ChunkWriter w(program.functions[0]);
    w.Emit(OpCode::LoadLocal, 0);
    w.EmitConstant(Value::MakeInt(2));
    w.Emit(OpCode::Lt);
    const size_t recurse = w.EmitJump(OpCode::JumpIfFalse);
    w.Emit(OpCode::LoadLocal, 0);
    w.Emit(OpCode::Return);
    w.PatchJump(recurse);
    w.Emit(OpCode::LoadLocal, 0);
    w.EmitConstant(Value::MakeInt(1));
    w.Emit(OpCode::Sub);
    w.EmitCall(OpCode::Call, 0, 1);
    w.Emit(OpCode::LoadLocal, 0);
    w.EmitConstant(Value::MakeInt(2));
    w.Emit(OpCode::Sub);
    w.EmitCall(OpCode::Call, 0, 1);
    w.Emit(OpCode::Add);
    w.Emit(OpCode::Return);

    ChunkWriter m(program.main);
    m.EmitConstant(Value::MakeInt(kFibArgument));
    m.EmitCall(OpCode::Call, 0, 1);
    m.Emit(OpCode::Return);
    return program;
}

// i = 0; sum = 0; while i < 10000000 { sum = sum + i * 3 - 1; i = i + 1 }; return sum
Program MakeLoopProgram() {
    Program program;
    program.main.localCount = 2;
    ChunkWriter w(program.main);
    w.EmitConstant(Value::MakeInt(0));
    w.Emit(OpCode::StoreLocal, 0);
    w.EmitConstant(Value::MakeInt(0));
    w.Emit(OpCode::StoreLocal, 1);
    const size_t head = w.CodeSize();
    w.Emit(OpCode::LoadLocal, 0);
    w.EmitConstant(Value::MakeInt(kLoopCount));
    w.Emit(OpCode::Lt);
    const size_t exit = w.EmitJump(OpCode::JumpIfFalse);
    w.Emit(OpCode::LoadLocal, 1);
    w.Emit(OpCode::LoadLocal, 0);
    w.EmitConstant(Value::MakeInt(3));
    w.Emit(OpCode::Mul);
    w.Emit(OpCode::Add);
    w.EmitConstant(Value::MakeInt(1));
    w.Emit(OpCode::Sub);
    w.Emit(OpCode::StoreLocal, 1);
    w.Emit(OpCode::LoadLocal, 0);
    w.EmitConstant(Value::MakeInt(1));
    w.Emit(OpCode::Add);
    w.Emit(OpCode::StoreLocal, 0);
    w.EmitJumpTo(OpCode::Jump, head);
    w.PatchJump(exit);
    w.Emit(OpCode::LoadLocal, 1);
    w.Emit(OpCode::Return);
    return program;
}

constexpr const char* kLuaFib =
    "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end\n"
    "return fib(27)\n";
constexpr const char* kLuaLoop =
    "local i = 0 local sum = 0\n"
    "while i < 10000000 do sum = sum + i * 3 - 1 i = i + 1 end\n"
    "return sum\n";

struct LuaInterpreter {
    lua_State* L = luaL_newstate();
    LuaInterpreter() {
        luaL_openlibs(L);
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    }
    ~LuaInterpreter() { lua_close(L); }
    // Compiles once; the chunk stays at stack index 1.
    bool Load(const char* source) { return luaL_loadstring(L, source) == 0; }
    double Run() {
        lua_pushvalue(L, 1);
        if (lua_pcall(L, 0, 1, 0) != 0) return -1;
        const double r = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return r;
    }
};

void RunPair(benchmark::State& state, const Program& program, const char* luaSource, double expected) {
    VM vm(&program, nullptr, std::numeric_limits<uint64_t>::max());
    LuaInterpreter lua;
    if (!lua.Load(luaSource)) {
        state.SkipWithError("the Lua program does not compile");
        return;
    }
    double verseSeconds = 0, luaSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const ExecResult r = vm.RunMain();
        const auto t1 = std::chrono::steady_clock::now();
        const double luaResult = lua.Run();
        const auto t2 = std::chrono::steady_clock::now();
        if (!r.ok || static_cast<double>(r.value.intValue) != expected || luaResult != expected) {
            state.SkipWithError("a program gave the wrong result");
            return;
        }
        verseSeconds += std::chrono::duration<double>(t1 - t0).count();
        luaSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["verse_ms"] = verseSeconds * 1e3 / n;
    state.counters["luajit_interp_ms"] = luaSeconds * 1e3 / n;
    state.counters["ratio"] = luaSeconds > 0 ? verseSeconds / luaSeconds : 0;
}

void BM_Verse_Fib27_vs_LuaJITInterpreter(benchmark::State& state) {
    static const Program program = MakeFibProgram();
    RunPair(state, program, kLuaFib, 196418.0);
}
BENCHMARK(BM_Verse_Fib27_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond);

void BM_Verse_ArithmeticLoop10M_vs_LuaJITInterpreter(benchmark::State& state) {
    static const Program program = MakeLoopProgram();
    const double n = static_cast<double>(kLoopCount);
    RunPair(state, program, kLuaLoop, 3.0 * n * (n - 1) / 2 - n);
}
BENCHMARK(BM_Verse_ArithmeticLoop10M_vs_LuaJITInterpreter)->Unit(benchmark::kMillisecond);

}  // namespace
