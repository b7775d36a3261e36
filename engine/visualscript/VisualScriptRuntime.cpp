/*
 * Takes the blueprint instances of a world through one fixed step. Tick matches components to
 * instances and makes the missing ones, then runs their events under a shared work budget,
 * delivers contacts, and lastly retires instances whose component no longer points at them. A
 * component finds its instance by position in m_instances, so retiring empties an instance but
 * keeps its slot. Graphs are immutable and shared through a cache; an instance whose graph pointer
 * differs from the cached one is replaced, which is how a changed document takes effect.
 */
#include "visualscript/VisualScriptRuntime.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

#include "asset/DocumentRead.h"
#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/Time.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using K = VScriptNodeKind;

// Handles above the int32 range read as -1: 2147483647 stays itself, 2147483648 gives -1. The
// result may still lie past the end of m_instances, so callers have to check it.
int32_t InstanceIndexOf(const BlueprintComponent& c) {
    return c.instanceHandle > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
               ? -1
               : static_cast<int32_t>(c.instanceHandle);
}

void SetInstanceIndex(BlueprintComponent& c, int32_t index) {
    c.instanceHandle = index < 0 ? kNoHandle64 : static_cast<uint64_t>(index);
}

}  // namespace

// Both outcomes are remembered. Tick asks again every step for a component whose document did not
// load, and m_failedPaths keeps that from reading the file and logging the warning each time.
std::shared_ptr<const VScriptGraph> VisualScriptRuntime::GetGraph(const std::string& path) {
    if (auto it = m_graphCache.find(path); it != m_graphCache.end()) return it->second;
    if (m_failedPaths.count(path)) return nullptr;
    if (!asset::VirtualFileSystem::Get().AllowsScenePath("blueprint", path)) {
        m_failedPaths[path] = true;
        return nullptr;
    }
    // A graph of some thousand nodes and their links.
    constexpr core::DocumentBounds kBlueprintBounds{.maxBytes = 16u << 20, .maxDepth = 32, .maxValues = 1u << 20};
    std::string reason;
    std::optional<VScriptGraph> graph;
    const std::optional<nlohmann::json> doc = asset::ReadJsonDocument(path, kBlueprintBounds, &reason);
    if (!doc) {
        if (core::IsJsonSyntaxError(reason)) reason = "not a blueprint file";
    } else {
        std::string error;
        if (!doc->is_object()) {
            reason = "not a blueprint file";
        } else if (!(graph = VScriptGraph::FromJson(*doc, &error))) {
            reason = "not a blueprint file (" + error + ")";
        }
    }
    // Reached with no graph in three cases: the document could not be read, its root is not an
    // object, or FromJson refused it. Each left its text in reason.
    if (!graph) {
        core::Log<"Scripting">(core::LogLevel::Warning, "Blueprint {}: {}", core::LoggedName(path), reason);
        m_failedPaths[path] = true;
        return nullptr;
    }
    auto shared = std::make_shared<const VScriptGraph>(std::move(*graph));
    // Validation messages are only warnings; the graph is still cached and run.
    for (const std::string& message : shared->Validate())
        core::Log<"Scripting">(core::LogLevel::Warning, "Blueprint {}: {}", core::LoggedName(path), message);
    m_graphCache[path] = shared;
    return shared;
}

// Instances are not touched here. Once the cache entry is gone their graph pointer no longer
// matches, so the next Tick puts them on its create list and loads the document again.
void VisualScriptRuntime::InvalidateBlueprint(const std::string& path) {
    // A changed document is new content: its bounds start afresh.
    if (path.empty()) {
        m_graphCache.clear();
        m_failedPaths.clear();
        // The ledger under the empty path belongs to graphs built in code, which no document
        // change affects, so it is kept.
        std::erase_if(m_spawnLedgers, [](const auto& entry) { return !entry.first.empty(); });
        return;
    }
    // Erasing only drops the map's share: instances made earlier keep the old ledger through
    // state.spawns, while new ones get a fresh one.
    for (auto it = m_spawnLedgers.begin(); it != m_spawnLedgers.end();)
        it = !it->first.empty() && SamePath(it->first, path) ? m_spawnLedgers.erase(it) : std::next(it);
    // The editor may name the file differently from the components (another
    // relative form, other letter case): every spelling of it is forgotten.
    for (auto it = m_graphCache.begin(); it != m_graphCache.end();)
        it = SamePath(it->first, path) ? m_graphCache.erase(it) : std::next(it);
    for (auto it = m_failedPaths.begin(); it != m_failedPaths.end();)
        it = SamePath(it->first, path) ? m_failedPaths.erase(it) : std::next(it);
}

// The instance has no entity of its own. RunEvents therefore skips On Create for it, and
// RetirePass passes it over. The returned index is what a component with an empty path must hold
// to run it.
uint32_t VisualScriptRuntime::AddInstance(std::unique_ptr<VScriptGraph> graph) {
    auto instance = std::make_unique<Instance>();
    instance->graph = std::shared_ptr<const VScriptGraph>(std::move(graph));
    instance->state.runtime = this;
    instance->state.spawns = SpawnLedgerOf(nullptr, std::string());
    m_instances.push_back(std::move(instance));
    return static_cast<uint32_t>(m_instances.size() - 1);
}

// Finds or makes the ledger of a path. Tick calls this after emptying the entity's old instance
// and before adding the new one, so neither counts as live when a stopped ledger is considered for
// renewal.
std::shared_ptr<core::ContentSpawnLedger> VisualScriptRuntime::SpawnLedgerOf(const core::World* world,
                                                                            const std::string& path) {
    std::shared_ptr<core::ContentSpawnLedger>& ledger = m_spawnLedgers[path];
    // Dereferences world, which AddInstance passes as null; the test of world below has to come
    // before this is used.
    const auto live = [&](const std::unique_ptr<Instance>& inst) {
        return inst->graph && inst->path == path && world->IsAlive(inst->entity);
    };
    // A stop removed all it made: with none of its instances left, nothing of the stopped run remains.
    if (world && ledger && ledger->Stopped() && std::none_of(m_instances.begin(), m_instances.end(), live))
        ledger.reset();
    if (!ledger) {
        ledger = std::make_shared<core::ContentSpawnLedger>();
        ledger->content = path.empty() ? std::string("A visual script built in code")
                                       : "Blueprint '" + core::LoggedName(path) + "'";
        // A raw pointer into this runtime, shared by all ledgers so that they draw on one entity
        // budget per step; a ledger must not be used after the runtime is gone.
        ledger->step = &m_spawnStep;
        ledger->JoinSources();
    }
    return ledger;
}

void VisualScriptRuntime::Tick(core::World& world, float dt) {
    if (m_debug.paused) return;
    m_spawnStep.Begin();

    // Binding: which instances are current, and which entities need one made.
    std::vector<std::pair<EntityID, int32_t>> runList;
    // Creation waits until Each has finished, so the binding pass only reads components and
    // instances.
    std::vector<std::pair<EntityID, std::string>> createList;
    world.Each<BlueprintComponent>([&](EntityID e, BlueprintComponent& c) {
        const int32_t index = InstanceIndexOf(c);
        const std::string_view path = core::TextOf(c.path);
        if (path.empty()) {
            if (index != -1) runList.emplace_back(e, index);
            return;
        }
        const Instance* inst = index >= 0 && static_cast<size_t>(index) < m_instances.size()
                                   ? m_instances[static_cast<size_t>(index)].get()
                                   : nullptr;
        // The entity test catches a component copied from another entity: it carries the same
        // handle, and without the test both would share one set of variables. The cache test below
        // catches a changed path or an invalidated document.
        if (inst && inst->graph && inst->entity == e) {
            auto cached = m_graphCache.find(path);
            if (cached != m_graphCache.end() && cached->second == inst->graph) {
                runList.emplace_back(e, index);
                return;
            }
        }
        createList.emplace_back(e, std::string(path));
    });

    for (const auto& [e, path] : createList) {
        std::shared_ptr<const VScriptGraph> graph = GetGraph(path);
        BlueprintComponent& c = world.GetComponent<BlueprintComponent>(e);
        const int32_t old = InstanceIndexOf(c);
        // Only an instance that belongs to e is emptied, since a copied handle may point at
        // another entity's running one. RetirePass skips emptied instances, so a replaced one gets
        // no On Destroy; its successor starts with fresh variables and fires On Create again.
        if (old >= 0 && static_cast<size_t>(old) < m_instances.size() && m_instances[static_cast<size_t>(old)]->entity == e) {
            Instance& retired = *m_instances[static_cast<size_t>(old)];
            retired.graph.reset();
            retired.entity = EntityID();
        }
        if (!graph) {
            // With the handle cleared, the component returns to the create list each step, so it
            // starts by itself once the document loads after an invalidation.
            SetInstanceIndex(c, -1);
            continue;
        }
        // Must be the slot that push_back fills below, as both the component and breakPredicate
        // keep this number.
        const int32_t index = static_cast<int32_t>(m_instances.size());
        auto instance = std::make_unique<Instance>();
        instance->graph = graph;
        instance->entity = e;
        instance->path = path;
        instance->state.runtime = this;
        instance->state.document = path;
        instance->state.spawns = SpawnLedgerOf(&world, path);
        if (const uint32_t maker = core::content_sources::Of(world, e); core::content_sources::Known(maker))
            instance->state.maker = maker;
        // Breakpoints are stored by a node's position in the graph, while chains carry node ids,
        // so the id is translated first: with ids 7, 3, 9, node 9 is index 2. The instance is
        // looked up by index on each call, and an empty breakpoint list skips the search.
        instance->state.breakPredicate = [this, index](int32_t nodeId) {
            if (m_breakpoints.empty()) return false;
            const Instance& self = *m_instances[static_cast<size_t>(index)];
            if (!self.graph || self.graph->nodes.empty()) return false;
            const std::vector<NodeGraph::Node>& nodes = self.graph->nodes;
            for (size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i].id == static_cast<uint32_t>(nodeId)) return HasBreakpoint(self.path, static_cast<int>(i));
            return false;
        };
        m_instances.push_back(std::move(instance));
        SetInstanceIndex(c, index);
        runList.emplace_back(e, index);
    }

    // The step's work is shared: it starts where the last one ran out, so no
    // instance waits behind the same others every step.
    const size_t count = runList.size();
    // With five entries and a start of 3 the order is 3, 4, 0, 1, 2. If the budget runs out at k =
    // 2, the next step starts at (3 + 2) % 5 = 0. A start past the end of a shorter list falls
    // back to 0.
    const size_t start = m_nextRun < count ? m_nextRun : 0;
    m_nextRun = 0;
    uint64_t stepWork = 0;
    bool atBound = false;
    std::vector<core::ContentCost> charged;
    for (size_t k = 0; k < count; ++k) {
        const auto& [e, index] = runList[(start + k) % count];
        if (index < 0 || static_cast<size_t>(index) >= m_instances.size()) continue;
        Instance& inst = *m_instances[static_cast<size_t>(index)];
        // Checked again here because events of instances earlier in the list may have destroyed
        // this entity or removed its component.
        if (!inst.graph || !world.IsAlive(e) || !world.HasComponent<BlueprintComponent>(e)) continue;
        if (!world.GetComponent<BlueprintComponent>(e).enabled || inst.state.Halted()) continue;
        // Tested before a turn, not during it, so the last instance may overshoot: at 262143 one
        // more still runs in full.
        if (stepWork >= kStepWorkBudget) {
            m_nextRun = (start + k) % count;
            atBound = true;
            NoteStepWork();
            break;
        }
        const uint64_t workBefore = inst.state.work;
        const double started = platform::GetTimeSeconds();
        const bool paused = RunEvents(inst, index, world, e, dt);
        // An instance that does nothing still cost its turn.
        stepWork += std::max<uint64_t>(1, inst.state.work - workBefore);
        charged.push_back({e, inst.state.Charged(world, e), platform::GetTimeSeconds() - started,
                           inst.state.ChargedAsMade(world, e)});
        // A breakpoint ends the step at once: later instances, contacts, the onStepWork report and
        // retirement are all skipped.
        if (paused) return;
    }

    // Contacts get what the instances left, and never less than a share of their own.
    const uint64_t left = stepWork < kStepWorkBudget ? kStepWorkBudget - stepWork : 0;
    bool stopped = false;
    // If the instances used 250000 of 262144, 12144 are left, but contacts still get 262144 / 8 =
    // 32768. A step can thus exceed kStepWorkBudget.
    CollisionPass(world, dt, std::max(left, kStepWorkBudget / 8), charged, stopped);
    if (m_contacts.Behind()) {
        atBound = true;
        NoteStepWork();
    }
    if (onStepWork) onStepWork(charged, atBound);
    // A stop inside a contact still reports its costs above, but puts off retirement. Nothing is
    // lost, as RetirePass scans every instance whenever it runs.
    if (stopped) return;
    RetirePass(world, dt);
}

void VisualScriptRuntime::NoteStepWork() {
    if (m_stepWorkReported) return;
    m_stepWorkReported = true;
    core::Log<"Scripting">(core::LogLevel::Warning,
                           "The blueprints of a step ran past their budget of {} node runs; the remaining "
                           "instances and contacts wait for the next step",
                           kStepWorkBudget);
}

// After each event, a breakpoint returns true and ends the whole step, while a chain waiting for
// its spawn returns false and ends only this instance's turn.
bool VisualScriptRuntime::RunEvents(Instance& inst, int32_t index, core::World& world, EntityID e, float dt) {
    const std::shared_ptr<const VScriptGraph> graph = inst.graph;  // kept alive through the chain
    if (inst.state.waiting) {
        // The chain held back at its spawn goes on first; while it still waits, no new event starts.
        inst.state.waiting = false;
        inst.state.Run(*graph, world);
        if (RefreshBreakState(index)) return true;
        if (inst.state.waiting) return false;
    }
    if (!inst.created && inst.entity.IsValid()) {
        // Set before firing, so an On Create chain that pauses or waits is continued later rather
        // than started a second time. RetirePass also relies on it to fire On Destroy only after
        // On Create.
        inst.created = true;
        inst.state.FireEvent(*graph, K::OnCreate, world, e, dt, EntityID());
        if (RefreshBreakState(index)) return true;
        if (inst.state.waiting) return false;
    }
    // On Create, or the chain resumed above, may have destroyed the entity.
    if (world.IsAlive(e)) {
        inst.state.FireEvent(*graph, K::OnUpdate, world, e, dt, EntityID());
        if (RefreshBreakState(index)) return true;
        if (inst.state.waiting) return false;
    }
    if (world.IsAlive(e)) {
        inst.state.FireInputEvents(*graph, world, e, dt, isActionActive);
        if (RefreshBreakState(index)) return true;
    }
    return false;
}

// Solid holds every body that is not a trigger, scripted or not; scripted holds the bodies,
// triggers included, whose instance can run. A scripted solid body is therefore in both lists.
uint64_t VisualScriptRuntime::CollisionPass(core::World& world, float dt, uint64_t budget,
                                            std::vector<core::ContentCost>& charged, bool& stopped) {
    std::vector<core::BodyBox> scripted, solid;
    world.Each<RigidBodyComponent, Transform>([&](EntityID e, RigidBodyComponent& body, Transform& t) {
        const core::BodyBox box = core::BoxOfBody(e, body, t);
        if (!box.trigger) solid.push_back(box);
        if (!world.HasComponent<BlueprintComponent>(e)) return;
        // Only instances that can hear of a contact watch for one.
        const int32_t index = InstanceIndexOf(world.GetComponent<BlueprintComponent>(e));
        if (index < 0 || static_cast<size_t>(index) >= m_instances.size()) return;
        const Instance& inst = *m_instances[static_cast<size_t>(index)];
        if (inst.graph && !inst.state.Halted()) scripted.push_back(box);
    });
    // Returns whether the contact is dealt with, the work it cost and whether a breakpoint stopped
    // it. A missing entity, component or instance counts as dealt with at cost 1; a waiting chain
    // gives false, which keeps the contact for later. The lookups are repeated because an earlier
    // contact's event may have changed the world.
    const auto fire = [&](const core::BodyBox& self, EntityID other, bool) -> core::BodyOverlaps::Ran {
        if (!world.IsAlive(self.entity) || !world.HasComponent<BlueprintComponent>(self.entity)) return {true, 1, false};
        const int32_t index = InstanceIndexOf(world.GetComponent<BlueprintComponent>(self.entity));
        if (index < 0 || static_cast<size_t>(index) >= m_instances.size()) return {true, 1, false};
        Instance& inst = *m_instances[static_cast<size_t>(index)];
        // A chain that waits for its spawn is not cut short by a contact: the contact waits too.
        if (!inst.graph || inst.state.waiting) return {!inst.graph, 1, false};
        const std::shared_ptr<const VScriptGraph> graph = inst.graph;
        const uint64_t workBefore = inst.state.work;
        const double started = platform::GetTimeSeconds();
        // The listener's own trigger flag picks the event, whatever the other body is.
        inst.state.FireEvent(*graph, self.trigger ? K::OnTrigger : K::OnCollision, world, self.entity, dt, other);
        charged.push_back({self.entity, inst.state.Charged(world, self.entity), platform::GetTimeSeconds() - started,
                           inst.state.ChargedAsMade(world, self.entity)});
        return {true, std::max<uint64_t>(1, inst.state.work - workBefore), RefreshBreakState(index)};
    };
    return m_contacts.Step(world, scripted, solid, budget, false, fire, &stopped);
}

// Retires an instance when its entity is dead, has lost its component, or has a component that
// holds another index. On Destroy runs after the fact, so its entity may already be gone.
void VisualScriptRuntime::RetirePass(core::World& world, float dt) {
    for (size_t i = 0; i < m_instances.size(); ++i) {
        Instance& inst = *m_instances[i];
        if (!inst.graph || !inst.entity.IsValid()) continue;
        const EntityID e = inst.entity;
        if (world.IsAlive(e) && world.HasComponent<BlueprintComponent>(e) &&
            InstanceIndexOf(world.GetComponent<BlueprintComponent>(e)) == static_cast<int32_t>(i))
            continue;
        const std::shared_ptr<const VScriptGraph> graph = inst.graph;
        // A stopped maker's removal runs none of its content (FireEvent checks).
        if (inst.created) inst.state.FireEvent(*graph, K::OnDestroy, world, e, dt, EntityID());
        // RefreshBreakState is not called in this pass, so a breakpoint hit in On Destroy does not
        // stop the runtime; the rest of that chain is dropped.
        if (inst.state.paused) inst.state.ClearPause();
        // An empty graph and a null entity mark the slot as retired. It is not erased, since that
        // would shift the indices held by other components.
        inst.graph.reset();
        inst.entity = EntityID();
    }
}

}  // namespace zorv::editor
