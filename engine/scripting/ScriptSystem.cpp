/*
 * Drives script components through two world systems that share one process-wide state. ScriptInit
 * opens the engine's step, loads scripts for components not yet started and records them as live
 * or failed; ScriptUpdate ends, reloads and updates the live ones, runs the trigger pass and
 * closes the step. The two must therefore run in that order, once each per fixed step. Script code
 * can change the world in any callback, so entities are gathered into lists first and checked
 * again before use. Register has to come before the systems do anything, and Shutdown detaches the
 * engine, after which both return at once.
 */
#include "scripting/ScriptSystem.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "scripting/ScriptEngine.h"
#include "world/BodyOverlaps.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::scripting::script_system {
namespace {

namespace fs = std::filesystem;

struct LiveScript {
    EntityID entity;
    uint32_t scriptId = kInvalidScriptId;
    std::string path;
    uint64_t lastWriteTime = 0;
};

// Remembers which path failed and the file's write time then, so a broken script is not loaded
// again in every step.
struct FailedScript {
    std::string path;
    uint64_t lastWriteTime = 0;
};

struct ScriptSystemState {
    ScriptEngine* engine = nullptr;
    bool hotReload = true;
    double clock = 0.0;
    double reloadTimer = 0.0;
    std::unordered_map<EntityID, LiveScript> live;
    std::unordered_map<EntityID, FailedScript> failed;
    core::BodyOverlaps overlaps;
    size_t nextUpdate = 0;  // where the next step's OnUpdate calls begin
};

ScriptSystemState& State() {
    static ScriptSystemState state;
    return state;
}

bool EngineReady() {
    const ScriptSystemState& state = State();
    return state.engine && state.engine->IsInitialized();
}

// The length is bounded by the array, so a path that fills it without a terminating zero is not
// read past its end.
std::string PathOf(const ScriptComponent& component) {
    return std::string(component.path, strnlen(component.path, sizeof(component.path)));
}

// The count is only tested for zero and compared for equality, so the clock's epoch and unit do
// not matter.
uint64_t WriteTimeOf(const fs::path& path) {
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec) return 0;
    return static_cast<uint64_t>(time.time_since_epoch().count());
}

// Trigger pairs the broadphase may look at in one step, a few milliseconds at most;
// the triggers past it are refreshed in turn next step.
constexpr uint64_t kTriggerPairBudget = 16384;

void ScriptInit(core::World& world) {
    if (!EngineReady()) return;
    ScriptSystemState& state = State();
    // The first script system of a fixed step: every call until ScriptUpdate ends shares one budget.
    state.engine->BeginStep();
    // Loading and OnCreate run script code, so they wait until the iteration over the components
    // has ended.
    std::vector<EntityID> pending;
    world.Each<ScriptComponent>([&](EntityID e, ScriptComponent& c) {
        if (!c.runtimeFlag && c.enabled && c.path[0] != '\0') pending.push_back(e);
    });
    for (EntityID e : pending) {
        if (state.engine->StepSpent()) break;  // the rest start in a later step
        if (!world.IsAlive(e) || !world.HasComponent<ScriptComponent>(e)) continue;
        const std::string path = PathOf(world.GetComponent<ScriptComponent>(e));
        if (auto failed = state.failed.find(e); failed != state.failed.end()) {
            // Tried again only when the component names another path or the file's time changes. A
            // missing file is recorded with time 0 and skipped while it stays 0; once it appears
            // with a nonzero time, the load is attempted.
            if (failed->second.path == path && failed->second.lastWriteTime == GetLastWriteTime(path)) continue;
            state.failed.erase(failed);
        }
        // With a project open, the path stays inside it (or its pak).
        const bool allowed = asset::VirtualFileSystem::Get().AllowsScenePath("script", path);
        const uint32_t id = allowed ? state.engine->LoadScript(path, e) : kInvalidScriptId;
        if (id == kInvalidScriptId) {
            // A path refused above is recorded like a failed load, so it too waits for a new path
            // or write time.
            state.failed[e] = FailedScript{path, GetLastWriteTime(path)};
            continue;
        }
        // OnCreate of an earlier script may have removed this component meanwhile.
        if (!world.IsAlive(e) || !world.HasComponent<ScriptComponent>(e)) {
            state.engine->UnloadScript(id);
            continue;
        }
        ScriptComponent& component = world.GetComponent<ScriptComponent>(e);
        // The component and the live entry are filled in before OnCreate runs. If OnCreate removes
        // its own entity or component, the next ScriptUpdate still finds the entry and unloads the
        // instance. The component reference is not used after the call.
        component.instanceId = id;
        component.runtimeFlag = true;
        state.live[e] = LiveScript{e, id, path, GetLastWriteTime(path)};
        state.engine->CallOnCreate(id, e);
    }
}

void PollHotReload() {
    ScriptSystemState& state = State();
    std::vector<EntityID> entities;
    for (const auto& [entity, script] : state.live) entities.push_back(entity);
    for (EntityID e : entities) {
        auto it = state.live.find(e);
        if (it == state.live.end()) continue;
        const uint64_t t = GetLastWriteTime(it->second.path);
        // Time 0 means the file cannot be examined, for instance while it is being replaced; the
        // running script is kept.
        if (t == 0 || t == it->second.lastWriteTime) continue;
        // Stored before the reload is tried, so a file that fails to reload is left alone until it
        // changes again.
        it->second.lastWriteTime = t;
        const uint32_t id = it->second.scriptId;
        const std::string path = it->second.path;
        if (!state.engine->ReloadScript(id)) continue;
        core::Log<"Scripting">(core::LogLevel::Info, "Reloaded '{}'", core::LoggedName(path));
        // The instance keeps its id across a reload, and OnCreate runs again for the same entity.
        state.engine->CallOnCreate(id, e);
    }
}

// Sorts bodies into plain ones and triggers with a running, enabled script, then lets the overlap
// tracker call back for the pairs. Triggers never enter the plain list.
void TriggerPass(core::World& world) {
    ScriptSystemState& state = State();
    std::vector<core::BodyBox> bodies, triggers;
    std::unordered_map<EntityID, uint32_t> scriptOf;
    world.Each<RigidBodyComponent, Transform>([&](EntityID e, RigidBodyComponent& body, Transform& t) {
        const core::BodyBox box = core::BoxOfBody(e, body, t);
        if (!body.isTrigger) {
            bodies.push_back(box);
            return;
        }
        if (!world.HasComponent<ScriptComponent>(e)) return;
        const ScriptComponent& script = world.GetComponent<ScriptComponent>(e);
        if (!script.runtimeFlag || !script.enabled) return;
        scriptOf[e] = script.instanceId;
        triggers.push_back(box);
    });
    // A call the step has no budget left for waits, with the rest of the pass.
    const auto fire = [&](const core::BodyBox& trigger, EntityID other, bool enter) -> core::BodyOverlaps::Ran {
        // A trigger whose entity an earlier callback destroyed gives the same answer as a call
        // that ran.
        if (!world.IsAlive(trigger.entity)) return {true, 1, false};
        if (state.engine->StepSpent()) return {false, 0, true};
        state.engine->CallOnTrigger(scriptOf[trigger.entity], trigger.entity, other, enter);
        return {true, 1, false};
    };
    state.overlaps.Step(world, triggers, bodies, kTriggerPairBudget, true, fire);
}

void ScriptUpdate(core::World& world, double dt) {
    if (!EngineReady()) return;
    ScriptSystemState& state = State();
    state.clock += dt;
    state.engine->SetTime(state.clock);

    // Entries are copied out because OnDestroy runs script code and the map entry is erased before
    // it. Comparing ids also catches a component that was removed and added again on the same
    // entity. A disabled component does not end its script; it only misses OnUpdate and trigger
    // calls.
    std::vector<LiveScript> ended;
    for (const auto& [entity, script] : state.live) {
        bool stays = world.IsAlive(entity) && world.HasComponent<ScriptComponent>(entity);
        if (stays) {
            const ScriptComponent& component = world.GetComponent<ScriptComponent>(entity);
            stays = component.runtimeFlag && component.instanceId == script.scriptId;
        }
        if (!stays) ended.push_back(script);
    }
    for (const LiveScript& script : ended) {
        state.live.erase(script.entity);
        state.engine->CallOnDestroy(script.scriptId, script.entity);
        state.engine->UnloadScript(script.scriptId);
    }
    for (auto it = state.failed.begin(); it != state.failed.end();) {
        it = world.IsAlive(it->first) ? std::next(it) : state.failed.erase(it);
    }

    if (state.hotReload) {
        // With a dt of 1/60 the files are polled about every 30 steps.
        state.reloadTimer += dt;
        if (state.reloadTimer >= 0.5) {
            state.reloadTimer = 0.0;
            PollHotReload();
        }
    }

    std::vector<std::pair<EntityID, uint32_t>> running;
    world.Each<ScriptComponent>([&](EntityID e, ScriptComponent& c) {
        if (c.runtimeFlag && c.enabled && c.instanceId != kNoHandle32) running.emplace_back(e, c.instanceId);
    });
    // A step whose budget ran out goes on next time where it stopped, so the
    // scripts at the front cannot starve the rest for good.
    const size_t count = running.size();
    const size_t start = count > 0 ? state.nextUpdate % count : 0;
    // Stays 0 when the whole list gets its turn. With 5 scripts and a start of 3, a budget spent
    // after three calls has run 3, 4 and 0, and stores (3 + 3) % 5 = 1 for the next step. The
    // modulo on reading keeps the start in range if the list has shrunk. A script that was passed
    // over gets only the next step's dt, not the sum.
    state.nextUpdate = 0;
    for (size_t k = 0; k < count; ++k) {
        const auto& [entity, id] = running[(start + k) % count];
        if (state.engine->StepSpent()) {
            state.nextUpdate = (start + k) % count;
            break;
        }
        if (world.IsAlive(entity)) state.engine->CallOnUpdate(id, entity, dt);
    }
    TriggerPass(world);
    // Closes the step that ScriptInit opened, so nothing above may return early once the engine is
    // ready.
    state.engine->EndStep();
}

}  // namespace

uint64_t GetLastWriteTime(const std::string& path) {
    if (path.empty()) return 0;
    // The path as given wins over the same path under the project folder; a time of 0 falls
    // through to the second lookup.
    if (const uint64_t t = WriteTimeOf(fs::path(path))) return t;
    const fs::path given(path);
    const std::string& root = asset::VirtualFileSystem::Get().GetLooseRoot();
    if (given.is_absolute() || root.empty()) return 0;
    return WriteTimeOf(fs::path(root) / given);
}

// Keeps a plain pointer to the engine, which must outlive its use here until Shutdown. Old live
// entries are dropped without OnDestroy or unloading, so an earlier registration has to be ended
// with Shutdown first.
void Register(core::World& world, ScriptEngine& engine, bool hotReload) {
    ScriptSystemState& state = State();
    state.engine = &engine;
    state.hotReload = hotReload;
    state.clock = 0.0;
    state.reloadTimer = 0.0;
    state.nextUpdate = 0;
    state.live.clear();
    state.failed.clear();
    state.overlaps.Clear();
    world.AddSystem(core::SystemDescriptor{"ScriptInit", 0, -20, [](core::World& w, double) { ScriptInit(w); }});
    world.AddSystem(core::SystemDescriptor{"ScriptUpdate", 1, 50, [](core::World& w, double dt) { ScriptUpdate(w, dt); }});
    core::Log<"Scripting">(core::LogLevel::Info, "Script system registered with ECS world");
}

void Shutdown() {
    ScriptSystemState& state = State();
    if (EngineReady()) {
        // The last calls share one step's budget too, so no number of scripts holds up the shutdown.
        state.engine->BeginStep();
        for (const auto& [entity, script] : state.live) {
            state.engine->CallOnDestroy(script.scriptId, script.entity);
            state.engine->UnloadScript(script.scriptId);
        }
        state.engine->EndStep();
    }
    state.live.clear();
    state.failed.clear();
    state.overlaps.Clear();
    // The systems stay in the world but find no engine and do nothing from here on.
    state.engine = nullptr;
}

}  // namespace zorv::scripting::script_system
