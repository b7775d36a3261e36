#pragma once
// Runs visual-script graphs on the entities of a world, once per fixed step:
// every entity whose BlueprintComponent names a document gets an instance of
// its own (the shared graph plus private variables and execution stack).
// Events start exec chains; data nodes are evaluated on demand. The instances
// of a step share one bound of work; those past it run next step, in turn,
// and each one's time is charged to the content that made its entity. A
// breakpoint stops the whole runtime until Continue, Step or ClearBreak. Main
// thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "visualscript/VScriptGraph.h"
#include "world/BodyOverlaps.h"
#include "world/ContentSources.h"
#include "world/ContentSpawnLedger.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class VisualScriptRuntime {
public:
    // Most nodes one event's chain executes; a loop iteration whose body runs no node counts as one.
    static constexpr uint32_t kChainNodeBudget = 256;
    // Most node evaluations one executed node's inputs may take, and how deep they nest.
    static constexpr uint32_t kEvaluationBudget = 4096;
    static constexpr uint32_t kEvaluationDepth = 256;
    // Most entities all blueprints together make in one step.
    static constexpr uint32_t kStepEntityBudget = 16384;
    // Most work (nodes executed, evaluations, loop turns) all instances do in
    // one step; the instances past it wait for the next step, in turn.
    static constexpr uint64_t kStepWorkBudget = 262144;

    struct ExecFrame {
        enum Kind : uint8_t { RunEvent = 0, RunNode = 1, FollowOutput = 2, LoopStep = 3, SequenceStep = 4 };
        uint8_t kind = RunNode;
        int32_t nodeId = 0;
        int32_t a = 0;
        int32_t b = 0;
        int32_t c = 0;
    };

    struct InstanceState {
        std::vector<ExecFrame> stack;
        std::function<bool(int32_t nodeId)> breakPredicate;
        bool paused = false;
        bool step = false;
        bool resumeSkip = false;
        int32_t pausedNodeId = 0;
        EntityID chainEntity;
        float chainStep = 0.0f;
        std::unordered_map<std::string, VScriptValue> variables;
        std::unordered_map<uint32_t, EntityID> spawned;
        VisualScriptRuntime* runtime = nullptr;
        std::string document;  // the blueprint, named when a file it asks for is refused
        // What the document's instances made, shared by them all.
        std::shared_ptr<core::ContentSpawnLedger> spawns;
        // The source of content that made the instance's entity, when content
        // did: what it runs is charged there, even once the entity is gone.
        uint32_t maker = core::kNoContentSource;
        // A spawn of its chain waits for the next step's share of the spawns.
        bool waiting = false;
        float eventStep = 0.0f;
        EntityID otherEntity;
        uint32_t executedNodes = 0;
        uint64_t work = 0;  // over the instance's life, in kStepWorkBudget's units
        uint32_t chainSteps = 0;
        uint32_t evaluationsLeft = kEvaluationBudget;
        bool evaluationLimitLogged = false;
        bool chainLimitLogged = false;

        void FireEvent(const VScriptGraph& graph, VScriptNodeKind kind, core::World& world, EntityID entity, float dt,
                       EntityID other);
        // Its document, or the content that made its entity, was stopped: nothing of it runs.
        bool Halted() const;
        // The source charged for what it runs for `entity`, and whether as what that source made.
        uint32_t Charged(const core::World& world, EntityID entity) const;
        bool ChargedAsMade(const core::World& world, EntityID entity) const;
        void FireInputEvents(const VScriptGraph& graph, core::World& world, EntityID entity, float dt,
                             const std::function<bool(const std::string&)>& isActionActive);
        void Run(const VScriptGraph& graph, core::World& world);
        void ExecuteNode(const VScriptGraph& graph, uint32_t nodeId, core::World& world, EntityID entity, float dt);
        VScriptValue EvaluateInput(const VScriptGraph& graph, uint32_t nodeId, size_t input, core::World& world,
                                   EntityID entity, uint32_t depth = 0);
        VScriptValue EvaluateNode(const VScriptGraph& graph, uint32_t nodeId, core::World& world, EntityID entity,
                                  uint32_t depth = 0);
        void SetVariable(const std::string& name, VScriptValue value);
        // Float 0 when absent.
        VScriptValue GetVariable(const std::string& name) const;
        // Empties the stack and clears paused and resume-skip.
        void ClearPause();
        // After a Spawn Entity node: whether its spawn was held back for the
        // next step, in which case the chain stops there to run it again then.
        bool WaitForSpawn(uint32_t nodeId);
        // Warns once per instance that a chain ran out of its node budget.
        void NoteChainLimit(int32_t nodeId);

    private:
        void Push(uint8_t kind, int32_t nodeId, int32_t a = 0, int32_t b = 0, int32_t c = 0);
        void FollowOutput(const NodeGraph::Node& node, size_t output);
        void StartChain(std::vector<uint32_t> eventNodes, EntityID entity, float dt);
    };

    struct Instance {
        std::shared_ptr<const VScriptGraph> graph;  // empty once retired
        InstanceState state;
        EntityID entity;  // null for code-registered and retired instances
        bool created = false;
        std::string path;
    };

    struct Breakpoint {
        std::string path;
        int32_t nodeIndex = 0;
    };

    struct DebugState {
        bool paused = false;
        EntityID entity;
        std::string path;
        int32_t nodeIndex = 0;
        std::string nodeName;
        int32_t instanceIndex = 0;
        std::vector<std::pair<std::string, VScriptValue>> variables;  // sorted by name
    };

    VisualScriptRuntime() = default;
    VisualScriptRuntime(const VisualScriptRuntime&) = delete;
    VisualScriptRuntime& operator=(const VisualScriptRuntime&) = delete;

    // Host services; any may be empty. applyForce returns true when it applied the impulse itself.
    std::function<bool(core::World&, const EntityID&, const glm::vec3&)> applyForce;
    std::function<void(const std::string& sound, const glm::vec3& position)> playSound;
    std::function<bool(const std::string& action)> isActionActive;
    std::function<void(bool paused)> onBreakStateChanged;
    // Each step: the seconds each instance's events took (its collisions'
    // too), charged to the content that made its entity, else to its
    // document; and whether the step's work reached its bound.
    std::function<void(const std::vector<core::ContentCost>& work, bool atBound)> onStepWork;

    // One fixed step for every instance.
    void Tick(core::World& world, float dt);

    // ---- Documents (the graph cache) ----
    // The cached graph of a document, read through the virtual file system on
    // first use; empty (logged once) when it does not load.
    std::shared_ptr<const VScriptGraph> GetGraph(const std::string& path);
    // Forgets a document under any spelling of its path (an empty path: every
    // document); its instances are remade next step.
    void InvalidateBlueprint(const std::string& path);
    // A graph built in code; entities run it through a BlueprintComponent with an empty path and this index.
    uint32_t AddInstance(std::unique_ptr<VScriptGraph> graph);

    // ---- Breakpoints ----
    bool HasBreakpoint(const std::string& path, int nodeIndex) const;
    void ToggleBreakpoint(const std::string& path, int nodeIndex);
    // Empties the list; a script already stopped stays stopped until resumed.
    void ClearBreakpoints();
    const std::vector<Breakpoint>& GetBreakpoints() const { return m_breakpoints; }
    void Resume(core::World& world, bool step);
    void Continue(core::World& world) { Resume(world, false); }
    void Step(core::World& world) { Resume(world, true); }
    // True when that instance is paused; updates the snapshot and tells the host.
    bool RefreshBreakState(int32_t instanceIndex);
    // Abandons every stopped chain.
    void ClearBreak();
    const DebugState& GetDebugState() const { return m_debug; }
    // Stopped in that document (any spelling of its path).
    bool IsPausedIn(const std::string& path) const { return m_debug.paused && SamePath(m_debug.path, path); }

    size_t InstanceCount() const { return m_instances.size(); }
    const Instance* GetInstance(size_t index) const {
        return index < m_instances.size() ? m_instances[index].get() : nullptr;
    }

private:
    // On Create (once), On Update and the input events of one instance; true when it stopped at a breakpoint.
    bool RunEvents(Instance& inst, int32_t index, core::World& world, EntityID e, float dt);
    // Collision and trigger events within `budget` of work; returns the work done.
    uint64_t CollisionPass(core::World& world, float dt, uint64_t budget, std::vector<core::ContentCost>& charged,
                           bool& stopped);
    void RetirePass(core::World& world, float dt);
    // The step's work bound, told once.
    void NoteStepWork();
    void ResetDebugState();
    float NextRandomUnit();
    bool SamePath(const std::string& a, const std::string& b) const;
    // One per document (empty: the graphs built in code). A document stopped
    // by its bounds starts afresh once it is changed, or once no instance of it
    // is left in `world` (the level was loaded again).
    std::shared_ptr<core::ContentSpawnLedger> SpawnLedgerOf(const core::World* world, const std::string& path);

    std::vector<Breakpoint> m_breakpoints;
    // Absolute, normalised, lower-case forms: asked for every node run while breakpoints exist.
    mutable std::unordered_map<std::string, std::string> m_comparablePaths;
    DebugState m_debug;
    std::vector<std::unique_ptr<Instance>> m_instances;
    // Looked up by the component's text every step, so without building a string.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<const VScriptGraph>, PathHash, std::equal_to<>> m_graphCache;
    std::unordered_map<std::string, bool> m_failedPaths;
    core::BodyOverlaps m_contacts;
    std::minstd_rand m_random{0x5eed};
    std::unordered_map<std::string, std::shared_ptr<core::ContentSpawnLedger>> m_spawnLedgers;
    core::ContentSpawnStep m_spawnStep{kStepEntityBudget, "all blueprints", true};
    size_t m_nextRun = 0;  // where the next step's run list begins
    bool m_stepWorkReported = false;
};

}  // namespace zorv::editor
