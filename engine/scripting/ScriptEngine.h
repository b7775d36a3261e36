#pragma once
// One LuaJIT state and the Lua scripts that run in it: each script instance
// runs in an environment of its own built from an allowlist, sees a read-only
// `zorv`, may load source text only, and runs within bounds (instructions and
// time per call and per fixed step, the state's memory with the entities its
// scripts make, native call depth); an instance that keeps running past them
// is stopped. Every value the engine reads from Lua is read inside a protected
// call. Failures set GetLastError and log one line. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scripting/ScriptContext.h"
#include "scripting/ScriptHostHooks.h"
#include "world/ContentSources.h"
#include "world/EntityID.h"

struct lua_State;

namespace zorv::core {
class World;
}
namespace zorv::physics {
class PhysicsWorld;
}
namespace zorv::audio {
class AudioEngine;
}
namespace zorv::platform {
class Input;
}

namespace zorv::scripting {

inline constexpr uint32_t kInvalidScriptId = 0xFFFFFFFFu;
// VM instructions one call from the engine may run before it is stopped.
inline constexpr uint64_t kInstructionBudget = 50'000'000;
// VM instructions all the calls of one fixed step may run together.
inline constexpr uint64_t kStepInstructionBudget = 100'000'000;
// Wall-clock backstops of one call and of one fixed step, for work that the
// instruction count does not see. A sanitizer build runs scripts several times
// slower; both backstops stretch with it, so the instruction budgets decide the
// same calls and steps.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kCallSeconds = 8.0;
inline constexpr double kStepSeconds = 8.0;
#else
inline constexpr double kCallSeconds = 1.0;
inline constexpr double kStepSeconds = 1.0;
#endif
// What a callback's error costs its step beside its instructions: unwinding,
// its message and its report take what this many instructions do.
inline constexpr uint64_t kErrorInstructions = 10'000;
// The largest Lua source file read.
inline constexpr uint64_t kMaxScriptFileBytes = uint64_t{8} << 20;
// Bytes the Lua state may hold while a script runs.
inline constexpr size_t kLuaMemoryLimit = size_t{256} << 20;
// Calls that run past a bound by their own doing before the instance is
// stopped for good: counted over its whole life, whatever came between them,
// so no pattern of overruns keeps it running.
inline constexpr int kBoundStrikes = 3;
// Fixed steps in a row that end at their bound (the scripts' or their AI's),
// with at least half of their content's time (script calls, AI ticks) spent
// by one script and by what it made, before that script is stopped: a bound
// that only defers work never ends it.
inline constexpr int kSaturatedSteps = 20;
// ... or fewer steps in a row at their bound that together took this much wall
// time: content whose steps each cost the whole bound is judged as soon.
inline constexpr double kSaturatedSeconds = 5.0 * kStepSeconds;
// A frame longer than this is slow; slow frames in a row for this long are judged.
inline constexpr double kSlowFrameSeconds = 0.1;
inline constexpr double kSlowFramesSeconds = 5.0;
// What content made, growing for this long without shrinking or a pause of
// a second, to as many living entities as one source may hold (a
// blueprint's bound), is a leak: those who hold it are stopped. A burst past
// it is the hosts' own bounds' to judge.
inline constexpr double kLeakSeconds = 10.0;

struct ScriptInstance {
    std::string path;
    int tableRef = -2;  // LUA_NOREF: no callbacks
    int envRef = -2;    // the instance's own environment
    std::string lastCallbackError;
    int boundStrikes = 0;
    // What its calls added to the state's memory and entities, net: the best
    // guess at what it holds when the memory limit is reached.
    size_t heldBytes = 0;
    bool stopped = false;  // kept running past its bounds: no more callbacks until reloaded
    // The instance whose content this one is: the script that made its entity
    // (or that script's own origin), else itself. Known from its first callback.
    uint32_t origin = 0xFFFFFFFFu;
    bool originKnown = false;
    // As a source of content (core::content_sources); none until it is charged.
    uint32_t source = 0xFFFFFFFFu;
    // The source of content that made its entity, if content did: its calls
    // are charged there, even once the entity is gone, and none runs once that source is stopped.
    uint32_t maker = 0xFFFFFFFFu;
};

class ScriptEngine {
public:
    ScriptEngine();
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    bool Initialize();
    void Shutdown();
    bool IsInitialized() const { return m_initialized; }
    lua_State* GetState() const;
    std::string_view GetLastError() const { return m_lastError; }

    void SetHostHooks(ScriptHostHooks hooks);
    void SetWorld(core::World* world);
    void SetPhysics(physics::PhysicsWorld* physics);
    void SetAudio(audio::AudioEngine* audio);
    // playSound and playSound3D go through the player when one is set.
    void SetSoundPlayer(ScriptSoundPlayer player);
    void SetInput(platform::Input* input);
    void SetTime(double seconds);

    uint32_t LoadScript(std::string_view path);
    // The instance of `entity`'s script: the time it takes to make is charged
    // to the script whose call made the entity, if one did.
    uint32_t LoadScript(std::string_view path, EntityID entity);
    void UnloadScript(uint32_t id);
    bool ReloadScript(uint32_t id);
    std::string GetScriptPath(uint32_t id) const;
    // In load order; empty when not initialised.
    std::vector<uint32_t> GetLoadedScriptIds() const;

    void CallOnCreate(uint32_t id, EntityID entity);
    void CallOnUpdate(uint32_t id, EntityID entity, double dt);
    void CallOnDestroy(uint32_t id, EntityID entity);
    void CallOnTrigger(uint32_t id, EntityID self, EntityID other, bool enter);

    // The calls between BeginStep and EndStep share kStepInstructionBudget and
    // kStepSeconds; once spent, the remaining callbacks of the step wait for the next one.
    void BeginStep();
    void EndStep();
    bool StepSpent() const;
    // Work of this step outside the scripts (AI ticks) for each entity, and
    // whether it reached a bound of its own: charged to the script whose
    // content the entity is, so that content is stopped by the same rule.
    void ChargeStepWork(const std::vector<std::pair<EntityID, double>>& work, bool atBound);
    // ... charged to the sources each names (the blueprints' own documents too).
    void ChargeStepWork(const std::vector<core::ContentCost>& work, bool atBound);
    // A frame ended, having taken `busySeconds` of work, `simulatedSeconds` of
    // them in its fixed steps: frames over kSlowFrameSeconds for
    // kSlowFramesSeconds, most of whose time content spent, stop the sources
    // that spent it, whether or not a step reached its bound; what content
    // made alive past core::kContentLivingTotal, or leaking (kLeakSeconds),
    // stops those who hold it.
    void EndFrame(double busySeconds, double simulatedSeconds);
    // Fixed steps so far, and those that ended at their bound.
    uint64_t StepsRun() const;
    uint64_t StepsAtBound() const;

    // The state's global `name` (set by the host after Initialize) is seen by the
    // console and by every script loaded from now on; false when there is none.
    bool ShareGlobal(const char* name);

    // Runs a console line in the console's own environment; `out` gets the results or the error.
    bool EvalConsole(std::string_view code, std::string& out);

private:
    struct Impl;
    struct StepCharge;
    static int PrepareState(lua_State* L);
    // Runs the compiled chunk once; its table, if it returns one, holds the
    // instance's callbacks. kInvalidScriptId with `error` set when it raises.
    uint32_t RunScriptChunk(int chunkRef, const std::string& path, std::string& error);
    bool ProtectedCall(int args, int results, std::string& error);
    void CallCallback(uint32_t id, const char* name, const EntityID* entities, int entityCount, const double* dt);
    // Counts an overrun against the instance; the last one it may have stops it.
    void Strike(uint32_t id, ScriptInstance& instance);
    // A call found the memory limit reached without filling it: the instance
    // that holds the most pays for it, when one holds a share that matters.
    void StrikeHolder(uint32_t caller);
    void StopInstance(uint32_t id, ScriptInstance& instance);
    // Stops the instance and every instance whose origin it is, removing the
    // entities they made; how many went. The caller collects the garbage.
    uint32_t Halt(uint32_t id, ScriptInstance& instance);
    // Removes what the last call (`call`: a callback's name, or "its code")
    // made, after it was stopped, with one line naming the script and the count.
    void RemoveMadeByCall(const std::string& path, std::string_view call);
    uint32_t OriginOf(uint32_t id) const;
    // A step ended at its bound: after kSaturatedSteps in a row, stops the
    // content that spent them: every source of what content made when that
    // held them, else the one source that spent most.
    void CountStepAtBound(double seconds);
    // The sources `costs` holds to blame: those of what content made that
    // spent a part of it, judged together, else the one that spent most of
    // it; with the percentage of content's time they spent together.
    struct Cost;
    struct Judged {
        std::vector<uint32_t> stop;
        int share = 0;
    };
    Judged ChooseSources(const std::unordered_map<uint32_t, Cost>& costs) const;
    // What content made alive is too much (`cause` says how): those who hold a part of it are stopped.
    void JudgeHolders(core::World& world, const std::string& cause);
    void JudgeLiving(core::World& world);
    // Stops the sources of content with what they made, a line for each
    // giving `cause`; neither judge counts what they spent again.
    void StopSources(const std::vector<uint32_t>& sources, const std::string& cause);
    // The source of content the instance's own calls are charged to (its
    // origin's), made when first asked for.
    uint32_t OwnSource(uint32_t id);

    std::unique_ptr<Impl> m_impl;
    std::string m_lastError;
    bool m_initialized = false;
};

// Compiles without running (the content-pack validator); refuses bytecode.
bool CheckLuaSyntax(std::string_view source, const std::string& name, std::string* error);

}  // namespace zorv::scripting
