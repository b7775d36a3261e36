#include "scripting/ScriptEngine.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "asset/ContentDocumentScope.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/ShutdownSignal.h"
#include "platform/Time.h"
#include "scripting/LuaRef.h"
#include "scripting/ScriptContext.h"
#include "scripting/private/LuaApi.h"
#include "scripting/private/LuaSandbox.h"
#include "scripting/private/ScriptCreations.h"
#include "world/ContentSources.h"
#include "world/ContentSpawnLedger.h"
#include "world/World.h"

namespace zorv::scripting {
namespace {

using core::LogLevel;

// Checked against the file's size before a byte is read; compiling a source
// takes several times its size.
std::optional<asset::ByteVector> ReadScriptFile(std::string_view path) {
    std::string refusal;
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, kMaxScriptFileBytes, &refusal);
    if (!refusal.empty()) {
        core::Log<"Scripting">(LogLevel::Error, "Refusing script '{}': {}", core::LoggedName(path), refusal);
    }
    return bytes;
}

std::string_view TextOf(const asset::ByteVector& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A call that asked for this much memory filled the state itself.
constexpr size_t kMemoryBlameBytes = kLuaMemoryLimit / 16;
// An instance whose calls added this much is a holder worth stopping.
constexpr size_t kHolderBytes = kLuaMemoryLimit / 4;

// Runs field `name` (argument 2) of the instance's table (argument 1) with the
// arguments after them. Inside the protected call, so a metamethod of the
// table that raises, loops or allocates is the callback's error.
int CallTableField(lua_State* L) {
    lua_pushvalue(L, 2);
    lua_gettable(L, 1);
    if (!lua_isfunction(L, -1)) return 0;
    lua_replace(L, 2);
    lua_remove(L, 1);
    lua_call(L, lua_gettop(L) - 1, 0);
    return 0;
}

// Replaces each argument with tostring of it, which may run a script's __tostring.
int ToStrings(lua_State* L) {
    const int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, count + 1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        lua_replace(L, i);
    }
    lua_pop(L, 1);
    return count;
}

// Nothing in the host runs Lua unprotected; should it ever, the log says so before the state ends the program.
int Panic(lua_State* L) {
    core::Log<"Scripting">(LogLevel::Error, "Unprotected Lua error, the program ends: {}", sandbox::ErrorText(L));
    return 0;
}

}  // namespace

// What a source of content spent: its scripts themselves, and the entities it made.
struct ScriptEngine::Cost {
    double own = 0.0;
    double made = 0.0;
};

struct ScriptEngine::Impl {
    lua_State* state = nullptr;
    uint32_t nextScriptId = 0;
    std::unordered_map<uint32_t, ScriptInstance> instances;
    std::unordered_map<std::string, int> chunks;
    int consoleEnvRef = LUA_NOREF;
    int callFieldRef = LUA_NOREF;  // CallTableField, made once
    sandbox::Budget budget;
    ScriptCreations creations;
    bool stepSpentReported = false;
    // Fixed steps, and the current run of steps that ended at their bound
    // with the script time each origin spent in it.
    uint64_t steps = 0;
    uint64_t stepsAtBound = 0;
    double stepStarted = 0.0;
    bool stepAtBoundElsewhere = false;
    // By source of content (kNoContentSource: the level's own): what its
    // scripts spent themselves, and what the entities it made spent.
    using Cost = ScriptEngine::Cost;
    using Costs = std::unordered_map<uint32_t, Cost>;
    Costs stepCost;
    Costs runCost;
    // This frame's, whatever its steps ended at; and the run of frames over
    // kSlowFrameSeconds so far: their time, what of their simulation content's
    // calls did not account for, and what each source spent in them.
    Costs frameCost;
    // What content made alive at the last frame's end, since when it has
    // grown without shrinking or a pause, and when it last grew.
    size_t lastLiving = 0;
    double growingSince = 0.0;
    double grewAt = 0.0;
    double livingJudgedAt = -1.0;
    struct SlowFrames {
        double seconds = 0.0;
        double rest = 0.0;
        int frames = 0;
        Costs cost;
    } slow;

    void Charge(uint32_t source, double seconds, bool made) {
        for (Costs* costs : {&stepCost, &frameCost}) {
            Cost& cost = (*costs)[source];
            (made ? cost.made : cost.own) += seconds;
        }
    }
    double runSeconds = 0.0;
    int saturatedRun = 0;
    int contentBoundSteps = 0;  // of the run, held by instructions or agents' visits
    // The instances' sources of content: kept while the engine lives, so what
    // a script made is still its own once its instance is gone.
    std::vector<uint32_t> sources;
};

// Charges the step's time from its making to its end to `source`, while a
// step runs: as what it made spent when `made`, else as its own.
struct ScriptEngine::StepCharge {
    StepCharge(Impl& impl, uint32_t source, bool made)
        : impl(impl), source(source), made(made), started(platform::GetTimeSeconds()) {}
    ~StepCharge() {
        if (impl.budget.stepActive) impl.Charge(source, platform::GetTimeSeconds() - started, made);
    }
    StepCharge(const StepCharge&) = delete;
    StepCharge& operator=(const StepCharge&) = delete;
    Impl& impl;
    uint32_t source;
    bool made;
    double started;
};

int ScriptEngine::PrepareState(lua_State* L) {
    auto* impl = static_cast<Impl*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    sandbox::Prepare(L, &impl->budget);
    impl->creations.Install(L, impl->budget);
    PushZorvApi(L);
    sandbox::SetApiTable(L);
    sandbox::PushNewEnvironment(L);
    impl->consoleEnvRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushcfunction(L, &CallTableField);
    impl->callFieldRef = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

ScriptEngine::ScriptEngine() = default;

ScriptEngine::~ScriptEngine() { Shutdown(); }

bool ScriptEngine::Initialize() {
    if (m_initialized) return true;
    m_impl = std::make_unique<Impl>();
    sandbox::Budget& budget = m_impl->budget;
    budget.callLimit = kInstructionBudget;
    budget.stepLimit = kStepInstructionBudget;
    budget.callSeconds = kCallSeconds;
    budget.stepSeconds = kStepSeconds;
    budget.memoryLimit = kLuaMemoryLimit;
    lua_State* L = lua_newstate(&sandbox::Allocate, &budget);
    if (!L) {
        // LuaJIT builds without 64-bit GC refuse a custom allocator.
        budget.memoryLimit = 0;
        L = luaL_newstate();
        if (L) {
            core::Log<"Scripting">(LogLevel::Warning,
                                   "This LuaJIT build keeps its own allocator: the Lua state's memory is not bounded");
        }
    }
    if (!L) {
        m_lastError = "Failed to create Lua state";
        m_impl.reset();
        return false;
    }
    m_impl->state = L;
    lua_atpanic(L, &Panic);
    lua_state_registry::Add(L);
    lua_pushlightuserdata(L, L);
    lua_setfield(L, LUA_REGISTRYINDEX, "zorv.mainState");

    // Prepared under protection: a Lua error here must not unwind through the engine.
    if (lua_cpcall(L, &PrepareState, m_impl.get()) != 0) {
        m_lastError = std::string("Failed to prepare the Lua state: ") + sandbox::ErrorText(L);
        lua_state_registry::Remove(L);
        lua_close(L);
        m_impl.reset();
        return false;
    }

    ++GetScriptContext().liveEngines;
    m_initialized = true;
    core::Log<"Scripting">(LogLevel::Info, "Lua scripting engine initialized");
    return true;
}

void ScriptEngine::Shutdown() {
    if (!m_initialized) return;
    if (m_impl && m_impl->stepsAtBound > 0) {
        core::Log<"Scripting">(LogLevel::Info, "{} of {} fixed steps ended at a bound of their scripts or AI",
                               m_impl->stepsAtBound, m_impl->steps);
    }
    if (m_impl)
        for (const uint32_t source : m_impl->sources) core::content_sources::Forget(source);
    if (m_impl && m_impl->state) {
        lua_state_registry::Remove(m_impl->state);
        lua_close(m_impl->state);
    }
    m_impl.reset();
    m_initialized = false;
    ScriptContext& context = GetScriptContext();
    if (--context.liveEngines > 0) return;
    context.liveEngines = 0;
    context.world = nullptr;
    context.physics = nullptr;
    context.audio = nullptr;
    context.input = nullptr;
    context.playSound = nullptr;
    context.musicHandle = 0;
    context.musicPath.clear();
    GetScriptHostHooks() = ScriptHostHooks{};
    context.soundCache.clear();
    context.deadEntityReports.clear();
    context.time = 0.0;
}

lua_State* ScriptEngine::GetState() const { return m_initialized && m_impl ? m_impl->state : nullptr; }

void ScriptEngine::SetHostHooks(ScriptHostHooks hooks) { GetScriptHostHooks() = std::move(hooks); }
void ScriptEngine::SetWorld(core::World* world) { GetScriptContext().world = world; }
void ScriptEngine::SetPhysics(physics::PhysicsWorld* physics) { GetScriptContext().physics = physics; }
void ScriptEngine::SetInput(platform::Input* input) { GetScriptContext().input = input; }
void ScriptEngine::SetSoundPlayer(ScriptSoundPlayer player) { GetScriptContext().playSound = std::move(player); }
void ScriptEngine::SetTime(double seconds) { GetScriptContext().time = seconds; }

void ScriptEngine::SetAudio(audio::AudioEngine* audio) {
    ScriptContext& context = GetScriptContext();
    if (context.audio != audio) context.soundCache.clear();
    context.audio = audio;
}

bool ScriptEngine::ProtectedCall(int args, int results, std::string& error) {
    lua_State* L = m_impl->state;
    if (sandbox::Call(L, args, results) == 0) return true;
    error = sandbox::ErrorText(L);
    lua_pop(L, 1);
    return false;
}

void ScriptEngine::BeginStep() {
    if (!m_initialized) return;
    sandbox::BeginStep(m_impl->state);
    m_impl->stepStarted = platform::GetTimeSeconds();
}

void ScriptEngine::ChargeStepWork(const std::vector<std::pair<EntityID, double>>& work, bool atBound) {
    if (!m_initialized) return;
    const core::World* world = GetScriptContext().world;
    std::vector<core::ContentCost> costs;
    costs.reserve(work.size());
    for (const auto& [entity, seconds] : work) {
        const uint32_t maker = world ? core::content_sources::Of(*world, entity) : core::kNoContentSource;
        // What no content made is the level's own: it counts, but there is no one to stop.
        const bool made = maker != core::kNoContentSource && core::content_sources::Known(maker);
        costs.push_back({entity, made ? maker : core::kNoContentSource, seconds, made});
    }
    ChargeStepWork(costs, atBound);
}

void ScriptEngine::ChargeStepWork(const std::vector<core::ContentCost>& work, bool atBound) {
    if (!m_initialized) return;
    for (const core::ContentCost& cost : work) {
        const uint32_t source = core::content_sources::Known(cost.source) ? cost.source : core::kNoContentSource;
        m_impl->Charge(source, cost.seconds, cost.made && source != core::kNoContentSource);
    }
    if (atBound) m_impl->stepAtBoundElsewhere = true;
}

void ScriptEngine::EndStep() {
    if (!m_initialized) return;
    Impl& impl = *m_impl;
    const bool atBound = sandbox::StepSpent(impl.state) || impl.stepAtBoundElsewhere;
    // Instructions and agents' visits are spent by content alone; time by anything in the step.
    const bool byContent = sandbox::StepInstructionsSpent(impl.state) || impl.stepAtBoundElsewhere;
    sandbox::EndStep(impl.state);
    ++impl.steps;
    // Work charged from here to the next EndStep (blueprints run after the scripts) is the next step's.
    impl.stepAtBoundElsewhere = false;
    if (!atBound) {
        impl.saturatedRun = 0;
        impl.contentBoundSteps = 0;
        impl.runSeconds = 0.0;
        impl.runCost.clear();
        impl.stepCost.clear();
        return;
    }
    ++impl.stepsAtBound;
    for (const auto& [source, cost] : impl.stepCost) {
        Impl::Cost& run = impl.runCost[source];
        run.own += cost.own;
        run.made += cost.made;
    }
    impl.stepCost.clear();
    if (byContent) ++impl.contentBoundSteps;
    CountStepAtBound(platform::GetTimeSeconds() - impl.stepStarted);
}

uint64_t ScriptEngine::StepsRun() const { return m_initialized ? m_impl->steps : 0; }

uint64_t ScriptEngine::StepsAtBound() const { return m_initialized ? m_impl->stepsAtBound : 0; }

void ScriptEngine::CountStepAtBound(double seconds) {
    Impl& impl = *m_impl;
    impl.runSeconds += seconds;
    if (++impl.saturatedRun < kSaturatedSteps && impl.runSeconds < kSaturatedSeconds) return;
    const int runSteps = impl.saturatedRun;
    const double run = impl.runSeconds;
    // At scale the world's own walk of what content made outweighs the
    // content's calls: a run held by a bound only content spends is its doing.
    const bool byContent = impl.contentBoundSteps * 2 >= runSteps;
    const Impl::Costs costs = std::move(impl.runCost);
    impl.saturatedRun = 0;
    impl.contentBoundSteps = 0;
    impl.runSeconds = 0.0;
    impl.runCost.clear();
    double content = 0.0;
    for (const auto& [source, cost] : costs) content += cost.own + cost.made;
    // Content (scripts, AI, blueprints) spent the run's time or held it at a
    // bound of its own; else the next run is judged afresh.
    if ((!byContent && content < run * 0.25) || content <= 0.0) return;
    const Judged judged = ChooseSources(costs);
    if (judged.stop.empty()) return;
    StopSources(judged.stop, judged.stop.size() == 1
                                 ? fmt::format("{} steps in a row ended at their bound, {}% of their content's time "
                                               "spent by it and what it made",
                                               runSteps, judged.share)
                                 : fmt::format("{} steps in a row ended at their bound, {}% of their content's time "
                                               "spent by what it and {} other sources made, judged together",
                                               runSteps, judged.share, judged.stop.size() - 1));
}

ScriptEngine::Judged ScriptEngine::ChooseSources(const std::unordered_map<uint32_t, Cost>& costs) const {
    double content = 0.0, made = 0.0;
    for (const auto& [source, cost] : costs) {
        content += cost.own + cost.made;
        made += cost.made;
    }
    Judged judged;
    if (content <= 0.0) return judged;
    std::vector<uint32_t>& stop = judged.stop;
    core::World* world = GetScriptContext().world;
    if (world && made >= content * 0.5) {
        // What content made holds the time: every source of it is judged
        // together, by what its entities spent and by those of them that
        // wait for their turn, so a hundred small spawners go as one large one.
        const std::vector<core::content_sources::Census> census = core::content_sources::TakeCensus(*world);
        size_t behaviours = 0;
        for (const auto& entry : census) behaviours += entry.behaviours;
        // A quarter of an even share of either is a part of the crowd.
        const double even = census.empty() ? 0.0 : 1.0 / (4.0 * static_cast<double>(census.size()));
        for (const auto& [source, waiting] : census) {
            const auto cost = costs.find(source);
            const double spent = cost == costs.end() ? 0.0 : cost->second.made;
            if (spent >= made * even || (behaviours > 0 && static_cast<double>(waiting) >= behaviours * even))
                stop.push_back(source);
        }
    }
    if (stop.empty()) {
        // One source spent most of what content did.
        uint32_t top = core::kNoContentSource;
        double most = 0.0;
        for (const auto& [source, cost] : costs) {
            if (source != core::kNoContentSource && cost.own + cost.made > most) {
                top = source;
                most = cost.own + cost.made;
            }
        }
        if (top == core::kNoContentSource || most < content * 0.5) return judged;
        stop.push_back(top);
    }
    double together = 0.0;
    for (const uint32_t source : stop)
        if (const auto it = costs.find(source); it != costs.end()) together += it->second.own + it->second.made;
    judged.share = static_cast<int>(together / content * 100.0);
    return judged;
}

void ScriptEngine::EndFrame(double busySeconds, double simulatedSeconds) {
    if (!m_initialized) return;
    Impl& impl = *m_impl;
    Impl::Costs frame = std::move(impl.frameCost);
    impl.frameCost.clear();
    core::World* world = GetScriptContext().world;
    if (world) JudgeLiving(*world);
    if (busySeconds <= kSlowFrameSeconds) {
        impl.slow = {};
        return;
    }
    Impl::SlowFrames& slow = impl.slow;
    double content = 0.0;
    for (const auto& [source, cost] : frame) {
        content += cost.own + cost.made;
        Impl::Cost& run = slow.cost[source];
        run.own += cost.own;
        run.made += cost.made;
    }
    slow.seconds += busySeconds;
    slow.rest += std::max(0.0, simulatedSeconds - content);
    ++slow.frames;
    // A run of steps at their bound is the step rule's to judge, which says more.
    if (slow.seconds < kSlowFramesSeconds || impl.saturatedRun > 0) return;
    Impl::SlowFrames run = std::move(impl.slow);
    impl.slow = {};
    // The rest of the simulation walked the world: what content made there is
    // charged that share of it, as what the source made spent.
    if (world && world->GetEntityCount() > 0 && run.rest > 0.0) {
        const double perEntity = run.rest / static_cast<double>(world->GetEntityCount());
        for (const auto& [source, held] : core::content_sources::Holdings(*world))
            run.cost[source].made += perEntity * static_cast<double>(held);
    }
    double spent = 0.0;
    for (const auto& [source, cost] : run.cost) spent += cost.own + cost.made;
    // Most of the frames' time must be content's doing.
    if (spent < run.seconds * 0.5) return;
    const Judged judged = ChooseSources(run.cost);
    if (judged.stop.empty()) return;
    const int ms = static_cast<int>(kSlowFrameSeconds * 1000.0);
    StopSources(judged.stop,
                judged.stop.size() == 1
                    ? fmt::format("{} frames over {} ms in a row took {:.1f} s, {}% of their content's time spent by "
                                  "it and what it made",
                                  run.frames, ms, run.seconds, judged.share)
                    : fmt::format("{} frames over {} ms in a row took {:.1f} s, {}% of their content's time spent by "
                                  "what it and {} other sources made, judged together",
                                  run.frames, ms, run.seconds, judged.share, judged.stop.size() - 1));
}

void ScriptEngine::JudgeLiving(core::World& world) {
    Impl& impl = *m_impl;
    const size_t living = core::content_sources::LivingMade(world);
    const double now = platform::GetTimeSeconds();
    // Growing: never less than at the last frame, and more at least once a second.
    if (living > impl.lastLiving) impl.grewAt = now;
    if (living < impl.lastLiving || impl.lastLiving == 0 || now - impl.grewAt > 1.0) impl.growingSince = now;
    impl.lastLiving = living;
    const size_t leak = core::ContentSpawnBounds{}.living;
    // Judged at most once a second: what no known source holds is no one's to stop.
    if (now - impl.livingJudgedAt < 1.0) return;
    if (living > core::kContentLivingTotal) {
        impl.livingJudgedAt = now;
        JudgeHolders(world, fmt::format("what content made passed the bound of {} living entities for all content "
                                        "together",
                                        core::kContentLivingTotal));
    } else if (living >= leak && now - impl.growingSince >= kLeakSeconds) {
        impl.livingJudgedAt = now;
        JudgeHolders(world, fmt::format("what content made grew for {:.0f} s without a pause to {} living entities",
                                        now - impl.growingSince, living));
    }
}

void ScriptEngine::JudgeHolders(core::World& world, const std::string& cause) {
    // Those who hold a part of it go: a quarter of an even share is a part.
    const std::unordered_map<uint32_t, size_t> holdings = core::content_sources::Holdings(world);
    size_t total = 0;
    for (const auto& [source, held] : holdings) total += held;
    if (total == 0) return;
    const double even = 1.0 / (4.0 * static_cast<double>(holdings.size()));
    std::vector<uint32_t> stop;
    size_t together = 0;
    for (const auto& [source, held] : holdings) {
        if (static_cast<double>(held) < static_cast<double>(total) * even) continue;
        stop.push_back(source);
        together += held;
    }
    const int share = static_cast<int>(static_cast<double>(together) * 100.0 / static_cast<double>(total));
    StopSources(stop, stop.size() == 1 ? fmt::format("{}, {}% of them made by it", cause, share)
                                       : fmt::format("{}, {}% of them made by it and {} other sources, judged together",
                                                     cause, share, stop.size() - 1));
}

void ScriptEngine::StopSources(const std::vector<uint32_t>& stop, const std::string& cause) {
    if (stop.empty()) return;
    Impl& impl = *m_impl;
    // What they spent is settled: neither rule judges it again.
    impl.saturatedRun = 0;
    impl.contentBoundSteps = 0;
    impl.runSeconds = 0.0;
    impl.runCost.clear();
    impl.slow = {};
    core::World* world = GetScriptContext().world;
    std::vector<std::string> names, ends;
    for (const uint32_t source : stop) {
        names.push_back(core::content_sources::NameOf(source));
        ends.push_back(core::content_sources::EndsOf(source));
    }
    std::vector<size_t> removed(stop.size(), 0);
    if (world) {
        removed = core::content_sources::Stop(*world, stop);
    } else {
        // No world: only the scripts' own part of the stop.
        for (size_t i = 0; i < stop.size(); ++i)
            for (auto& [id, instance] : m_impl->instances)
                if (instance.source == stop[i] && !instance.stopped) removed[i] += Halt(id, instance);
    }
    for (size_t i = 0; i < stop.size(); ++i) {
        if (removed[i] > 0) {
            core::Log<"Scripting">(LogLevel::Error, "{} stopped: {}; {}, and the {} entities it made are removed",
                                   names[i], cause, ends[i], removed[i]);
        } else {
            core::Log<"Scripting">(LogLevel::Error, "{} stopped: {}; {}", names[i], cause, ends[i]);
        }
    }
    lua_gc(m_impl->state, LUA_GCCOLLECT, 0);
}

uint32_t ScriptEngine::OwnSource(uint32_t id) {
    auto it = m_impl->instances.find(id);
    if (it == m_impl->instances.end()) return core::kNoContentSource;
    const uint32_t origin = it->second.originKnown ? it->second.origin : id;
    if (origin != id) return OwnSource(origin);
    ScriptInstance& instance = it->second;
    if (instance.source == core::kNoContentSource) {
        instance.source = core::content_sources::Add(
            "Script '" + core::LoggedName(instance.path) + "'", "its callbacks no longer run", [this, id](core::World&) {
                auto found = m_impl->instances.find(id);
                if (found == m_impl->instances.end() || found->second.stopped) return size_t{0};
                return static_cast<size_t>(Halt(id, found->second));
            });
        m_impl->sources.push_back(instance.source);
    }
    return instance.source;
}

uint32_t ScriptEngine::OriginOf(uint32_t id) const {
    auto it = m_impl->instances.find(id);
    return it == m_impl->instances.end() || !it->second.originKnown ? id : it->second.origin;
}

bool ScriptEngine::StepSpent() const {
    if (!m_initialized) return false;
    // Asked to end: the remaining calls of the step are not made.
    if (platform::IsShutdownSignalled()) return true;
    if (!sandbox::StepSpent(m_impl->state)) return false;
    if (!m_impl->stepSpentReported) {
        m_impl->stepSpentReported = true;
        core::Log<"Scripting">(LogLevel::Warning,
                               "The scripts of a step ran past their budget of {} million instructions or {} ms; "
                               "the remaining script calls wait for the next step",
                               kStepInstructionBudget / 1'000'000, static_cast<int>(kStepSeconds * 1000.0));
    }
    return true;
}

void ScriptEngine::Strike(uint32_t id, ScriptInstance& instance) {
    if (instance.stopped) return;
    if (++instance.boundStrikes >= kBoundStrikes) StopInstance(id, instance);
}

void ScriptEngine::StrikeHolder(uint32_t caller) {
    if (sandbox::HeldBytes(m_impl->state) < kLuaMemoryLimit / 4 * 3) return;  // garbage, now collected
    uint32_t holder = kInvalidScriptId;
    size_t most = kHolderBytes - 1;
    for (const auto& [id, instance] : m_impl->instances) {
        if (id != caller && !instance.stopped && instance.heldBytes > most) {
            holder = id;
            most = instance.heldBytes;
        }
    }
    if (holder != kInvalidScriptId) Strike(holder, m_impl->instances.at(holder));
}

void ScriptEngine::StopInstance(uint32_t id, ScriptInstance& instance) {
    // What it made goes too: entities it filled the limit with must not starve the others.
    const uint32_t removed = Halt(id, instance);
    if (removed > 0) {
        core::Log<"Scripting">(LogLevel::Error,
                               "Script '{}' stopped: {} of its calls ran past its bounds; its callbacks no longer run, "
                               "and the {} entities it made are removed",
                               core::LoggedName(instance.path), kBoundStrikes, removed);
    } else {
        core::Log<"Scripting">(LogLevel::Error,
                               "Script '{}' stopped: {} of its calls ran past its bounds; its callbacks no longer run",
                               core::LoggedName(instance.path), kBoundStrikes);
    }
    lua_gc(m_impl->state, LUA_GCCOLLECT, 0);
}

uint32_t ScriptEngine::Halt(uint32_t id, ScriptInstance& instance) {
    // The scripts of what it made are its content too, and so is what they made.
    std::unordered_set<uint32_t> members{id};
    for (const auto& [other, member] : m_impl->instances)
        if (other != id && member.originKnown && member.origin == id) members.insert(other);
    auto memberInstance = [&](uint32_t member) -> ScriptInstance& {
        return member == id ? instance : m_impl->instances.at(member);
    };
    for (const uint32_t member : members) {
        ScriptInstance& halted = memberInstance(member);
        halted.stopped = true;
        if (halted.source != core::kNoContentSource) core::content_sources::MarkStopped(halted.source);
    }
    core::World* world = GetScriptContext().world;
    lua_State* L = m_impl->state;
    const uint32_t removed = world ? m_impl->creations.DestroyOwnedBy(members, *world) : 0;
    std::unordered_set<std::string> paths;
    for (const uint32_t member : members) {
        ScriptInstance& halted = memberInstance(member);
        halted.heldBytes = 0;
        // What it holds goes back to the state: a script that filled memory must not starve the others.
        for (int* ref : {&halted.tableRef, &halted.envRef}) {
            if (*ref != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, *ref);
            *ref = LUA_NOREF;
        }
        // The cached chunk still holds the environment it last ran in; every instance sets its own anyway.
        if (!paths.insert(halted.path).second) continue;
        if (auto chunk = m_impl->chunks.find(halted.path); chunk != m_impl->chunks.end()) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, chunk->second);
            lua_newtable(L);
            lua_setfenv(L, -2);
            lua_pop(L, 1);
        }
    }
    return removed;
}

void ScriptEngine::RemoveMadeByCall(const std::string& path, std::string_view call) {
    core::World* world = GetScriptContext().world;
    const uint32_t removed = world ? m_impl->creations.DestroyMadeByCall(*world) : 0;
    if (removed == 0) return;
    core::Log<"Scripting">(LogLevel::Error, "Script '{}': {} was stopped, and the {} entities it made are removed",
                           core::LoggedName(path), call, removed);
}

uint32_t ScriptEngine::LoadScript(std::string_view pathView) {
    if (!m_initialized) return kInvalidScriptId;
    const std::string path(pathView);
    if (auto it = m_impl->chunks.find(path); it != m_impl->chunks.end()) return RunScriptChunk(it->second, path, m_lastError);

    std::optional<asset::ByteVector> source = ReadScriptFile(path);
    if (!source) {
        m_lastError = "Failed to read script: " + core::LoggedName(path);
        core::Log<"Scripting">(LogLevel::Error, "{}", m_lastError);
        return kInvalidScriptId;
    }
    lua_State* L = m_impl->state;
    if (sandbox::LoadText(L, TextOf(*source), path.c_str()) != 0) {
        m_lastError = sandbox::ErrorText(L);
        lua_pop(L, 1);
        core::Log<"Scripting">(LogLevel::Error, "Script error in '{}': {}", core::LoggedName(path), m_lastError);
        return kInvalidScriptId;
    }
    const int chunkRef = luaL_ref(L, LUA_REGISTRYINDEX);
    m_impl->chunks[path] = chunkRef;
    return RunScriptChunk(chunkRef, path, m_lastError);
}

uint32_t ScriptEngine::LoadScript(std::string_view path, EntityID entity) {
    if (!m_initialized) return kInvalidScriptId;
    core::World* world = GetScriptContext().world;
    uint32_t maker = world ? core::content_sources::Of(*world, entity) : core::kNoContentSource;
    if (!core::content_sources::Known(maker)) maker = core::kNoContentSource;
    uint32_t id = kInvalidScriptId;
    if (maker == core::kNoContentSource) {
        id = LoadScript(path);
    } else {
        // What its top-level code makes is that content's too.
        const StepCharge charge(*m_impl, maker, true);
        const core::ContentSourceScope source(*world, entity, maker);
        id = LoadScript(path);
    }
    // Whose content it is, known now: a call it never gets to make (its
    // entity removed first) is still charged there, and stopped with it.
    if (auto it = m_impl->instances.find(id); it != m_impl->instances.end()) {
        const uint32_t owner = m_impl->creations.OwnerOf(entity);
        it->second.maker = maker;
        it->second.origin = owner != kInvalidScriptId && owner != id ? OriginOf(owner) : id;
        it->second.originKnown = true;
    }
    return id;
}

uint32_t ScriptEngine::RunScriptChunk(int chunkRef, const std::string& path, std::string& error) {
    // Ids are never reused, and the last one is the failure value.
    if (m_impl->nextScriptId == kInvalidScriptId) {
        error = "no script instance ids left";
        core::Log<"Scripting">(LogLevel::Error, "Script error in '{}': {}", core::LoggedName(path), error);
        return kInvalidScriptId;
    }
    lua_State* L = m_impl->state;
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunkRef);
    sandbox::PushNewEnvironment(L);
    lua_pushvalue(L, -1);
    const int envRef = luaL_ref(L, LUA_REGISTRYINDEX);
    // Functions the chunk defines while it runs keep this environment.
    lua_setfenv(L, -2);
    const uint32_t id = m_impl->nextScriptId;
    const size_t heldBefore = sandbox::HeldBytes(L);
    const asset::ContentDocumentScope document(path);
    m_impl->creations.SetOwner(id);
    const bool ran = ProtectedCall(0, 1, error);
    m_impl->creations.SetOwner(kInvalidScriptId);
    if (!ran) {
        luaL_unref(L, LUA_REGISTRYINDEX, envRef);
        // A chunk whose top-level code failed is compiled again once its file changes.
        luaL_unref(L, LUA_REGISTRYINDEX, chunkRef);
        m_impl->chunks.erase(path);
        core::Log<"Scripting">(LogLevel::Error, "Script error in '{}': {}", core::LoggedName(path), error);
        // The script never starts: what its code made before it stopped goes with it.
        RemoveMadeByCall(path, "its code");
        return kInvalidScriptId;
    }
    int tableRef = LUA_NOREF;
    if (lua_istable(L, -1)) {
        tableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        lua_pop(L, 1);
    }
    ++m_impl->nextScriptId;
    ScriptInstance& instance = m_impl->instances[id] = ScriptInstance{path, tableRef, envRef, {}};
    const size_t heldAfter = sandbox::HeldBytes(L);
    instance.heldBytes = heldAfter > heldBefore ? heldAfter - heldBefore : 0;
    return id;
}

void ScriptEngine::UnloadScript(uint32_t id) {
    if (!m_initialized) return;
    auto it = m_impl->instances.find(id);
    if (it == m_impl->instances.end()) return;
    if (it->second.tableRef != LUA_NOREF) luaL_unref(m_impl->state, LUA_REGISTRYINDEX, it->second.tableRef);
    if (it->second.envRef != LUA_NOREF) luaL_unref(m_impl->state, LUA_REGISTRYINDEX, it->second.envRef);
    m_impl->instances.erase(it);
}

bool ScriptEngine::ReloadScript(uint32_t id) {
    if (!m_initialized) return false;
    auto it = m_impl->instances.find(id);
    if (it == m_impl->instances.end()) return false;
    ScriptInstance& instance = it->second;
    std::optional<asset::ByteVector> source = ReadScriptFile(instance.path);
    if (!source) {
        m_lastError = "Failed to read script: " + core::LoggedName(instance.path);
        return false;
    }
    lua_State* L = m_impl->state;
    if (instance.tableRef != LUA_NOREF) {
        luaL_unref(L, LUA_REGISTRYINDEX, instance.tableRef);
        instance.tableRef = LUA_NOREF;
    }
    if (sandbox::LoadText(L, TextOf(*source), instance.path.c_str()) != 0) {
        m_lastError = sandbox::ErrorText(L);
        lua_pop(L, 1);
        core::Log<"Scripting">(LogLevel::Error, "Reload of '{}' failed: {}", core::LoggedName(instance.path), m_lastError);
        return false;
    }
    lua_pushvalue(L, -1);
    const int chunkRef = luaL_ref(L, LUA_REGISTRYINDEX);
    if (auto cached = m_impl->chunks.find(instance.path); cached != m_impl->chunks.end()) {
        luaL_unref(L, LUA_REGISTRYINDEX, cached->second);
    }
    m_impl->chunks[instance.path] = chunkRef;

    // The instance keeps its environment, so its globals survive the reload.
    if (instance.envRef == LUA_NOREF) {
        sandbox::PushNewEnvironment(L);
        lua_pushvalue(L, -1);
        instance.envRef = luaL_ref(L, LUA_REGISTRYINDEX);
    } else {
        lua_rawgeti(L, LUA_REGISTRYINDEX, instance.envRef);
    }
    lua_setfenv(L, -2);
    const int base = lua_gettop(L) - 1;
    std::string error;
    const asset::ContentDocumentScope document(instance.path);
    m_impl->creations.SetOwner(id);
    const bool ran = ProtectedCall(0, LUA_MULTRET, error);
    m_impl->creations.SetOwner(kInvalidScriptId);
    if (!ran) {
        m_lastError = error;
        core::Log<"Scripting">(LogLevel::Error, "Reload of '{}' failed: {}", core::LoggedName(instance.path), error);
        return false;
    }
    if (lua_gettop(L) > base && lua_istable(L, -1)) {
        instance.tableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_settop(L, base);
    instance.lastCallbackError.clear();
    instance.boundStrikes = 0;
    instance.stopped = false;
    // Changed, it is new content: charged afresh, not to the source that was stopped.
    if (core::content_sources::Stopped(instance.source)) instance.source = core::kNoContentSource;
    return true;
}

std::string ScriptEngine::GetScriptPath(uint32_t id) const {
    if (!m_initialized) return {};
    auto it = m_impl->instances.find(id);
    return it == m_impl->instances.end() ? std::string() : it->second.path;
}

std::vector<uint32_t> ScriptEngine::GetLoadedScriptIds() const {
    std::vector<uint32_t> ids;
    if (!m_initialized) return ids;
    for (const auto& [id, instance] : m_impl->instances) ids.push_back(id);
    // The map has no order of its own; ids grow with each load.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void ScriptEngine::CallCallback(uint32_t id, const char* name, const EntityID* entities, int entityCount,
                                const double* dt) {
    if (!m_initialized) return;
    auto it = m_impl->instances.find(id);
    if (it == m_impl->instances.end() || it->second.tableRef == LUA_NOREF || it->second.stopped) return;
    ScriptInstance& self = it->second;
    if (!self.originKnown && entityCount > 0) {
        const uint32_t maker = m_impl->creations.OwnerOf(entities[0]);
        self.origin = maker != kInvalidScriptId && maker != id ? OriginOf(maker) : id;
        self.originKnown = true;
    }
    // Stopping a source runs none of its content: not even the end of what it made.
    if (self.maker != core::kNoContentSource && core::content_sources::Stopped(self.maker)) return;
    if (StepSpent()) return;
    // Charged to the content that made its entity, else to its own origin;
    // what the call makes carries the same source.
    core::World* world = GetScriptContext().world;
    uint32_t maker = self.maker;
    if (maker == core::kNoContentSource && world && entityCount > 0) maker = core::content_sources::Of(*world, entities[0]);
    const bool made = maker != core::kNoContentSource && core::content_sources::Known(maker);
    const uint32_t source = made ? maker : OwnSource(id);
    if (core::content_sources::Stopped(source)) return;
    std::optional<core::ContentSourceScope> marking;
    if (world) marking.emplace(*world, EntityID{}, source);
    lua_State* L = m_impl->state;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_impl->callFieldRef);
    lua_rawgeti(L, LUA_REGISTRYINDEX, it->second.tableRef);
    lua_pushstring(L, name);
    for (int i = 0; i < entityCount; ++i) lua_pushnumber(L, static_cast<double>(entities[i].Value()));
    int args = 2 + entityCount;
    if (dt) {
        lua_pushnumber(L, *dt);
        ++args;
    }
    std::string error;
    const size_t heldBefore = sandbox::HeldBytes(L);
    const asset::ContentDocumentScope document(it->second.path);
    // The whole call is its content's cost: the error's report, and what stopping it removes, too.
    const StepCharge charge(*m_impl, source, made);
    m_impl->creations.SetOwner(id);
    const bool ok = ProtectedCall(args, 0, error);
    m_impl->creations.SetOwner(kInvalidScriptId);
    const sandbox::CallOutcome outcome = ok ? sandbox::CallOutcome{} : sandbox::LastCall(L);
    if (outcome.ending) return;  // stopped by the end of the program, not by its own doing
    // An error's unwinding and report cost far more than its instructions show.
    if (!ok) sandbox::ChargeStep(L, kErrorInstructions);
    const size_t heldAfter = sandbox::HeldBytes(L);
    // The callback may have unloaded its own instance.
    auto again = m_impl->instances.find(id);
    if (again == m_impl->instances.end()) {
        if (!ok) m_lastError = error;
        return;
    }
    ScriptInstance& instance = again->second;
    instance.heldBytes = heldAfter > heldBefore ? instance.heldBytes + (heldAfter - heldBefore)
                                                : instance.heldBytes - std::min(instance.heldBytes, heldBefore - heldAfter);
    if (ok) return;
    m_lastError = error;
    if (instance.lastCallbackError != error) {
        instance.lastCallbackError = error;
        core::Log<"Scripting">(LogLevel::Error, "{} error in '{}': {}", name, core::LoggedName(instance.path), error);
    }
    if (!outcome.hitBound) return;
    // Stopped where the step was all but spent before it began, or where
    // others had filled the memory, the call did not overrun by itself.
    const bool own = outcome.memory ? outcome.requested >= kMemoryBlameBytes || instance.heldBytes >= kHolderBytes
                                    : !outcome.starved;
    if (own) {
        // A call stopped half way by its own doing leaves nothing of what it made.
        RemoveMadeByCall(instance.path, name);
        Strike(id, instance);
    } else if (outcome.memory) {
        StrikeHolder(id);
    }
}

void ScriptEngine::CallOnCreate(uint32_t id, EntityID entity) { CallCallback(id, "OnCreate", &entity, 1, nullptr); }

void ScriptEngine::CallOnUpdate(uint32_t id, EntityID entity, double dt) {
    CallCallback(id, "OnUpdate", &entity, 1, &dt);
}

void ScriptEngine::CallOnDestroy(uint32_t id, EntityID entity) { CallCallback(id, "OnDestroy", &entity, 1, nullptr); }

void ScriptEngine::CallOnTrigger(uint32_t id, EntityID self, EntityID other, bool enter) {
    const EntityID pair[2] = {self, other};
    CallCallback(id, enter ? "OnTriggerEnter" : "OnTriggerExit", pair, 2, nullptr);
}

bool ScriptEngine::ShareGlobal(const char* name) {
    if (!m_initialized || !name) return false;
    lua_State* L = m_impl->state;
    lua_getglobal(L, name);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, -1);
    sandbox::ShareWithEnvironments(L, name);
    // The console's environment was made at start-up.
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_impl->consoleEnvRef);
    lua_insert(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
    return true;
}

bool ScriptEngine::EvalConsole(std::string_view code, std::string& out) {
    out.clear();
    if (!m_initialized) {
        out = "scripting is not initialized";
        return false;
    }
    lua_State* L = m_impl->state;
    const int top = lua_gettop(L);
    const std::string expression = "return " + std::string(code);
    if (sandbox::LoadText(L, expression, "=console") != 0) {
        lua_settop(L, top);
        if (sandbox::LoadText(L, code, "=console") != 0) {
            out = sandbox::ErrorText(L);
            lua_settop(L, top);
            return false;
        }
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_impl->consoleEnvRef);
    lua_setfenv(L, -2);
    std::string error;
    if (!ProtectedCall(0, LUA_MULTRET, error)) {
        out = error;
        lua_settop(L, top);
        return false;
    }
    const int count = lua_gettop(L) - top;
    if (!lua_checkstack(L, 1)) {
        out = "too many results";
        lua_settop(L, top);
        return false;
    }
    // A result's __tostring is script code: it runs within the same bounds.
    lua_pushcfunction(L, &ToStrings);
    lua_insert(L, top + 1);
    if (!ProtectedCall(count, count, error)) {
        out = error;
        lua_settop(L, top);
        return false;
    }
    for (int i = 1; i <= count; ++i) {
        if (!out.empty()) out += '\t';
        const char* text = lua_type(L, top + i) == LUA_TSTRING ? lua_tostring(L, top + i) : nullptr;
        out += text ? text : "?";
    }
    lua_settop(L, top);
    return true;
}

bool CheckLuaSyntax(std::string_view source, const std::string& name, std::string* error) {
    // Compiling is bounded in memory like running: the checker's state refuses past the same limit.
    sandbox::Budget budget;
    budget.memoryLimit = kLuaMemoryLimit;
    budget.calls = 1;
    lua_State* L = lua_newstate(&sandbox::Allocate, &budget);
    if (!L) L = luaL_newstate();
    if (!L) {
        if (error) *error = "could not create a Lua state";
        return false;
    }
    const std::string chunkName = "@" + name;
    const bool ok = sandbox::LoadText(L, source, chunkName.c_str()) == 0;
    if (!ok && error) {
        const char* text = lua_tostring(L, -1);
        *error = text ? text : "syntax error";
    }
    lua_close(L);
    return ok;
}

}  // namespace zorv::scripting
