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

struct FailedScript {
    std::string path;
    uint64_t lastWriteTime = 0;
};

struct TriggerEvent {
    EntityID trigger;
    EntityID other;
    uint32_t scriptId = kInvalidScriptId;
    bool enter = false;
};

struct ScriptSystemState {
    ScriptEngine* engine = nullptr;
    bool hotReload = true;
    double clock = 0.0;
    double reloadTimer = 0.0;
    std::unordered_map<EntityID, LiveScript> live;
    std::unordered_map<EntityID, FailedScript> failed;
    std::unordered_map<EntityID, std::vector<EntityID>> overlaps;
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

std::string PathOf(const ScriptComponent& component) {
    return std::string(component.path, strnlen(component.path, sizeof(component.path)));
}

uint64_t WriteTimeOf(const fs::path& path) {
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec) return 0;
    return static_cast<uint64_t>(time.time_since_epoch().count());
}

glm::vec3 GetShapeHalfExtents(const CollisionShape& shape) {
    switch (shape.type) {
        case shape_type::Sphere:
            return glm::vec3(shape.radius);
        case shape_type::Box:
            return shape.half;
        case shape_type::Capsule:
            return {shape.capsuleRadius, shape.capsuleRadius + shape.halfHeight, shape.capsuleRadius};
        default:
            return glm::vec3(0.5f);
    }
}

void ScriptInit(core::World& world) {
    if (!EngineReady()) return;
    ScriptSystemState& state = State();
    // The first script system of a fixed step: every call until ScriptUpdate ends shares one budget.
    state.engine->BeginStep();
    std::vector<EntityID> pending;
    world.Each<ScriptComponent>([&](EntityID e, ScriptComponent& c) {
        if (!c.runtimeFlag && c.enabled && c.path[0] != '\0') pending.push_back(e);
    });
    for (EntityID e : pending) {
        if (state.engine->StepSpent()) break;  // the rest start in a later step
        if (!world.IsAlive(e) || !world.HasComponent<ScriptComponent>(e)) continue;
        const std::string path = PathOf(world.GetComponent<ScriptComponent>(e));
        if (auto failed = state.failed.find(e); failed != state.failed.end()) {
            if (failed->second.path == path && failed->second.lastWriteTime == GetLastWriteTime(path)) continue;
            state.failed.erase(failed);
        }
        // With a project open, the path stays inside it (or its pak).
        const bool allowed = asset::VirtualFileSystem::Get().AllowsScenePath("script", path);
        const uint32_t id = allowed ? state.engine->LoadScript(path, e) : kInvalidScriptId;
        if (id == kInvalidScriptId) {
            state.failed[e] = FailedScript{path, GetLastWriteTime(path)};
            continue;
        }
        // OnCreate of an earlier script may have removed this component meanwhile.
        if (!world.IsAlive(e) || !world.HasComponent<ScriptComponent>(e)) {
            state.engine->UnloadScript(id);
            continue;
        }
        ScriptComponent& component = world.GetComponent<ScriptComponent>(e);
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
        if (t == 0 || t == it->second.lastWriteTime) continue;
        it->second.lastWriteTime = t;
        const uint32_t id = it->second.scriptId;
        const std::string path = it->second.path;
        if (!state.engine->ReloadScript(id)) continue;
        core::Log<"Scripting">(core::LogLevel::Info, "Reloaded '{}'", core::LoggedName(path));
        state.engine->CallOnCreate(id, e);
    }
}

void TriggerPass(core::World& world) {
    ScriptSystemState& state = State();
    struct Box {
        EntityID entity;
        glm::vec3 min;
        glm::vec3 max;
        uint32_t scriptId;
    };
    std::vector<Box> bodies;
    std::vector<Box> triggers;
    world.Each<RigidBodyComponent, Transform>([&](EntityID e, RigidBodyComponent& body, Transform& t) {
        const glm::vec3 half = GetShapeHalfExtents(body.shape);
        Box box{e, t.position - half, t.position + half, kInvalidScriptId};
        if (!body.isTrigger) {
            bodies.push_back(box);
            return;
        }
        if (!world.HasComponent<ScriptComponent>(e)) return;
        const ScriptComponent& script = world.GetComponent<ScriptComponent>(e);
        if (!script.runtimeFlag || !script.enabled) return;
        box.scriptId = script.instanceId;
        triggers.push_back(box);
    });

    std::unordered_map<EntityID, std::vector<EntityID>> next;
    std::vector<TriggerEvent> events;
    for (const Box& trigger : triggers) {
        std::vector<EntityID>& inside = next[trigger.entity];
        for (const Box& body : bodies) {
            if (body.entity == trigger.entity) continue;
            const bool separated = body.min.x > trigger.max.x || trigger.min.x > body.max.x ||
                                   body.min.y > trigger.max.y || trigger.min.y > body.max.y ||
                                   body.min.z > trigger.max.z || trigger.min.z > body.max.z;
            if (!separated) inside.push_back(body.entity);
        }
        const std::vector<EntityID>* before = nullptr;
        if (auto old = state.overlaps.find(trigger.entity); old != state.overlaps.end()) before = &old->second;
        for (EntityID other : inside) {
            if (!before || std::find(before->begin(), before->end(), other) == before->end())
                events.push_back({trigger.entity, other, trigger.scriptId, true});
        }
        if (before) {
            for (EntityID other : *before) {
                if (std::find(inside.begin(), inside.end(), other) == inside.end() && world.IsAlive(other))
                    events.push_back({trigger.entity, other, trigger.scriptId, false});
            }
        }
    }
    state.overlaps = std::move(next);
    for (const TriggerEvent& event : events) {
        if (world.IsAlive(event.trigger)) state.engine->CallOnTrigger(event.scriptId, event.trigger, event.other, event.enter);
    }
}

void ScriptUpdate(core::World& world, double dt) {
    if (!EngineReady()) return;
    ScriptSystemState& state = State();
    state.clock += dt;
    state.engine->SetTime(state.clock);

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
    state.engine->EndStep();
}

}  // namespace

uint64_t GetLastWriteTime(const std::string& path) {
    if (path.empty()) return 0;
    if (const uint64_t t = WriteTimeOf(fs::path(path))) return t;
    const fs::path given(path);
    const std::string& root = asset::VirtualFileSystem::Get().GetLooseRoot();
    if (given.is_absolute() || root.empty()) return 0;
    return WriteTimeOf(fs::path(root) / given);
}

void Register(core::World& world, ScriptEngine& engine, bool hotReload) {
    ScriptSystemState& state = State();
    state.engine = &engine;
    state.hotReload = hotReload;
    state.clock = 0.0;
    state.reloadTimer = 0.0;
    state.nextUpdate = 0;
    state.live.clear();
    state.failed.clear();
    state.overlaps.clear();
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
    state.overlaps.clear();
    state.engine = nullptr;
}

}  // namespace zorv::scripting::script_system
