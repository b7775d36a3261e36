#pragma once
// What a script may touch: the allowlisted libraries of the main state, one
// fresh environment per script (its own copies of the libraries and its own
// read-only view of `zorv`), source-text-only loading, and the bounds every
// call from the engine runs under: instructions per call and per fixed step,
// the state's memory, native call depth and pattern-matching work.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct lua_State;

namespace zorv::scripting::sandbox {

// Nested calls through library functions that re-enter Lua from C (pcall,
// gsub with a function, sort, resume...): each one holds native stack.
inline constexpr int kMaxNativeDepth = 100;
// Bytes a call may allocate for the price of one instruction: building large
// strings and tables costs time that no instruction count shows.
inline constexpr size_t kBytesPerInstruction = 4;

struct Budget {
    uint64_t used = 0;
    uint64_t limit = 0;  // of the running call from the engine
    uint64_t callLimit = 0;
    bool exhausted = false;
    // Wall-clock backstop for work that instructions do not measure (a compare
    // of two huge strings is one instruction); 0 means none.
    double callSeconds = 0.0;
    double deadline = 0.0;
    bool timedOut = false;
    // The program was asked to end (a signal): the running call stops at once.
    bool ending = false;
    // A fixed step shares one budget among all its calls.
    bool stepActive = false;
    bool stepCapped = false;      // the running call got the instructions the step had left
    bool stepTimeCapped = false;  // ... or the time
    uint64_t stepLimit = 0;
    uint64_t stepLeft = 0;
    double stepSeconds = 0.0;
    double stepDeadline = 0.0;
    // Bytes the state holds; refused past the limit while a call runs.
    size_t memory = 0;
    size_t memoryLimit = 0;
    bool memoryExceeded = false;
    // What the state's scripts made outside Lua (world entities) and still
    // hold, in bytes: counted against memoryLimit with the state's own.
    size_t nativeBytes = 0;
    // Asked to give back native bytes (forget dead entities) before memory is refused.
    void (*reclaim)(void* context) = nullptr;
    void* reclaimContext = nullptr;
    // Bytes the running call asked for, granted or refused.
    size_t requested = 0;
    // The running call started with less than half a call's instructions or
    // time left in its step: stopped there, it did not overrun by itself.
    bool starved = false;
    int calls = 0;
    int nativeDepth = 0;
};

// How the last outermost call ended.
struct CallOutcome {
    bool hitBound = false;  // stopped by its instructions, time or memory
    bool memory = false;    // ... by the memory limit
    bool starved = false;
    size_t requested = 0;
    bool ending = false;  // ... because the program is ending
};

// Lua's allocator over a Budget (`ud`).
void* Allocate(void* ud, void* block, size_t oldSize, size_t newSize);

// Opens the allowlisted libraries, purges the rest, turns the JIT off and
// installs the count hook. `budget` must outlive the state.
void Prepare(lua_State* L, Budget* budget);
// Stores the table on top of the stack (popped) as the API every environment sees.
void SetApiTable(lua_State* L);
// Pushes a new script environment.
void PushNewEnvironment(lua_State* L);
// Every environment made from now on also holds the value on top of the stack
// (popped) under `name`; the host's own tables (the editor's "geometry").
void ShareWithEnvironments(lua_State* L, const char* name);
// Starts and ends the fixed step whose calls share stepLimit and stepSeconds.
void BeginStep(lua_State* L);
void EndStep(lua_State* L);
bool StepSpent(lua_State* L);
// ... by its instructions (not its time), which only scripts spend.
bool StepInstructionsSpent(lua_State* L);
// Charges work done for a call outside it (its error's report) to the step.
void ChargeStep(lua_State* L, uint64_t instructions);
// Replaces the function on top of the stack with one that counts against the native depth.
void GuardNativeDepth(lua_State* L, const char* name);
// lua_pcall under the budget: the outermost call starts a fresh call budget,
// takes no more than the step has left, and turns a refused allocation into
// the memory limit's message. Lua's status code.
int Call(lua_State* L, int args, int results);
CallOutcome LastCall(lua_State* L);
// Bytes the state holds: its own and what its scripts made outside Lua.
size_t HeldBytes(lua_State* L);
// Charges pattern or library work to the running call; raises once the budget is spent.
void Charge(lua_State* L, uint64_t instructions);
// Charges `bytes` of native work that stays (entities) to the running call:
// their instructions now, their bytes against the memory limit until their
// owner takes them off nativeBytes. Raises the memory limit's stop, charging
// nothing, when they do not fit.
void ReserveNative(lua_State* L, size_t bytes);
// Likewise, for what exists already: charged even past the limit.
void ChargeNative(lua_State* L, size_t bytes);
bool NativeFits(lua_State* L, size_t bytes);
// Whether the running call may still spend `instructions` (always outside a call).
bool InstructionsFit(lua_State* L, uint64_t instructions);
// Compiles source text under the chunk name; bytecode is refused. Lua's status code.
int LoadText(lua_State* L, std::string_view source, const char* chunkName);
// The text of the error value on top of the stack, cut to kMaxErrorTextBytes
// (a value that is no string or number is named by its type).
std::string ErrorText(lua_State* L);
inline constexpr size_t kMaxErrorTextBytes = 1024;

}  // namespace zorv::scripting::sandbox
