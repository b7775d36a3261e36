// One instance's execution: the frame stack of exec chains, the nodes that
// run along them and the on-demand evaluation of data nodes.

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>

#include "asset/ContentDocumentScope.h"
#include "core/Log.h"
#include "visualscript/VisualScriptRuntime.h"
#include "world/Components.h"
#include "world/ContentSources.h"
#include "world/ContentSpawnLedger.h"
#include "world/Prefab.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using K = VScriptNodeKind;
using Frame = VisualScriptRuntime::ExecFrame;

// Truncates toward zero; NaN gives 0 and the value is clamped first, so no conversion is undefined.
int32_t ToLoopBound(float f) {
    // NaN has to leave first: it compares false with both limits, so std::clamp would pass it on
    // to the cast. 2.9 gives 2, -2.9 gives -2 and 1e10 gives 2147483520.
    if (std::isnan(f)) return 0;
    constexpr float kLow = static_cast<float>(std::numeric_limits<int32_t>::min());
    constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
    return static_cast<int32_t>(std::clamp(f, kLow, kHigh));
}

// Null for a dead entity or one without a Transform, so callers must test the result; IsAlive
// comes before any component access.
Transform* LiveTransform(core::World& world, EntityID e) {
    return world.IsAlive(e) && world.HasComponent<Transform>(e) ? &world.GetComponent<Transform>(e) : nullptr;
}

}  // namespace

void VisualScriptRuntime::InstanceState::Push(uint8_t kind, int32_t nodeId, int32_t a, int32_t b, int32_t c) {
    stack.push_back(Frame{kind, nodeId, a, b, c});
}

// Only queues a frame; the links are looked up when Run pops it. An output the node lacks, or a
// pin id of 0, queues nothing, and control falls to whatever lies below on the stack.
void VisualScriptRuntime::InstanceState::FollowOutput(const NodeGraph::Node& node, size_t output) {
    if (output < node.outputs.size() && node.outputs[output].id != 0)
        Push(Frame::FollowOutput, static_cast<int32_t>(node.id), static_cast<int32_t>(node.outputs[output].id));
}

// Replaces whatever was on the stack. Events are pushed in reverse because frames are popped from
// the end: for nodes 3 and 7, node 3 ends on top, and everything it leads to finishes before 7
// starts.
void VisualScriptRuntime::InstanceState::StartChain(std::vector<uint32_t> eventNodes, EntityID entity, float dt) {
    stack.clear();
    if (spawns) spawns->BeginRun();
    for (auto it = eventNodes.rbegin(); it != eventNodes.rend(); ++it) Push(Frame::RunEvent, static_cast<int32_t>(*it));
    chainEntity = entity;
    chainStep = dt;
}

// Either of two stops is enough, that of spawns or that of the maker; the Fire methods then start
// nothing.
bool VisualScriptRuntime::InstanceState::Halted() const {
    return (spawns && spawns->Stopped()) || (maker != core::kNoContentSource && core::content_sources::Stopped(maker));
}

// A maker that is still known takes the charge. Otherwise ChargedFor decides from the entity,
// given the source of spawns, or kNoContentSource when spawns is null.
uint32_t VisualScriptRuntime::InstanceState::Charged(const core::World& world, EntityID entity) const {
    if (maker != core::kNoContentSource && core::content_sources::Known(maker)) return maker;
    return core::content_sources::ChargedFor(world, entity, spawns ? spawns->Source() : core::kNoContentSource);
}

// True when the charge falls on a source other than the instance's own; having no source counts as
// false.
bool VisualScriptRuntime::InstanceState::ChargedAsMade(const core::World& world, EntityID entity) const {
    const uint32_t source = Charged(world, entity);
    return source != core::kNoContentSource && source != (spawns ? spawns->Source() : core::kNoContentSource);
}

void VisualScriptRuntime::InstanceState::FireEvent(const VScriptGraph& graph, VScriptNodeKind kind, core::World& world,
                                                   EntityID entity, float dt, EntityID other) {
    // StartChain clears the stack, which would lose the frames a paused instance needs for Resume,
    // so events arriving during a pause are dropped.
    if (paused || Halted()) return;
    eventStep = dt;
    otherEntity = other;
    std::vector<uint32_t> found;
    for (const NodeGraph::Node& n : graph.nodes)
        if (graph.GetKind(n.id) == kind) found.push_back(n.id);
    StartChain(std::move(found), entity, dt);
    Run(graph, world);
}

// An On Input node takes part only if its stored value is a non-empty string that isActionActive
// accepts; one with no value or another type is passed over.
void VisualScriptRuntime::InstanceState::FireInputEvents(const VScriptGraph& graph, core::World& world, EntityID entity,
                                                         float dt,
                                                         const std::function<bool(const std::string&)>& isActionActive) {
    if (!isActionActive || Halted()) return;
    eventStep = dt;
    otherEntity = EntityID();
    std::vector<uint32_t> found;
    for (const NodeGraph::Node& n : graph.nodes) {
        if (graph.GetKind(n.id) != K::OnInput) continue;
        const VScriptValue* v = graph.FindValue(n.id);
        const std::string* action = v ? std::get_if<std::string>(v) : nullptr;
        if (action && !action->empty() && isActionActive(*action)) found.push_back(n.id);
    }
    if (paused) return;
    StartChain(std::move(found), entity, dt);
    Run(graph, world);
}

// Works the stack until it is empty, a node pauses or a spawn must wait. In the last two cases the
// frames stay and a later Run picks up there, with chainEntity and chainStep as the chain began.
// Successors are pushed on top, so all that follows one output finishes before the frame beneath
// it continues.
void VisualScriptRuntime::InstanceState::Run(const VScriptGraph& graph, core::World& world) {
    const asset::ContentDocumentScope scope(document);
    std::optional<core::ContentSpawnScope> spawning;
    if (spawns) spawning.emplace(world, *spawns);
    // What the chain makes is charged to the content that made its entity, else to the document.
    const core::ContentSourceScope source(world, EntityID{}, Charged(world, chainEntity));
    while (!stack.empty()) {
        // A spawn held back for the next step holds the chain there.
        if (waiting) return;
        // A refused spawn stops the rest of its chain.
        if (spawns && spawns->RunStopped()) {
            // This also drops events still queued below, not only the current chain.
            stack.clear();
            break;
        }
        // Copied, not referenced: the frame is popped next, and the cases push onto the same
        // stack.
        const Frame frame = stack.back();
        stack.pop_back();
        switch (frame.kind) {
            case Frame::RunEvent:
            case Frame::RunNode: {
                // The stop comes before the node runs. Its frame goes back so that Resume starts
                // with this very node, and resumeSkip lets it through once. With step set, the
                // next node or event stops even without a breakpoint, and clearing step limits
                // that to one stop.
                if (breakPredicate && !resumeSkip && (step || breakPredicate(frame.nodeId))) {
                    stack.push_back(frame);
                    paused = true;
                    step = false;
                    pausedNodeId = frame.nodeId;
                    return;
                }
                resumeSkip = false;
                // Each event gets its own node budget, although several events may share one
                // stack.
                if (frame.kind == Frame::RunEvent) chainSteps = 0;
                ExecuteNode(graph, static_cast<uint32_t>(frame.nodeId), world, chainEntity, chainStep);
                break;
            }
            case Frame::FollowOutput: {
                std::vector<uint32_t> targets;
                for (const NodeGraph::Link& l : graph.links)
                    if (l.fromNode == static_cast<uint32_t>(frame.nodeId) && l.fromPin == static_cast<uint32_t>(frame.a))
                        targets.push_back(l.toNode);
                // Pushed in reverse, so that the targets run in the order of the graph's links.
                for (auto it = targets.rbegin(); it != targets.rend(); ++it) Push(Frame::RunNode, static_cast<int32_t>(*it));
                break;
            }
            // Here b is the coming index and c the end, which is excluded: Start 0 and End 3 run
            // the body with 0, 1 and 2, then follow Completed. A Start at or above End goes
            // straight to Completed.
            case Frame::LoopStep: {
                ++work;
                const NodeGraph::Node* node = graph.FindNode(static_cast<uint32_t>(frame.nodeId));
                if (!node) break;
                // `a` holds the chain's count when the previous iteration began: a body
                // that ran no node still costs its iteration, so an empty loop is bounded too.
                if (frame.a >= 0 && static_cast<uint32_t>(frame.a) == chainSteps) ++chainSteps;
                if (frame.b < frame.c && chainSteps < kChainNodeBudget) {
                    variables["Index"] = static_cast<float>(frame.b);
                    // The next step lies under the body, so the body's whole chain ends before it
                    // is popped. b + 1 cannot overflow, since b is below c.
                    Push(Frame::LoopStep, frame.nodeId, static_cast<int32_t>(chainSteps), frame.b + 1, frame.c);
                    FollowOutput(*node, 0);
                } else {
                    // Indices are left over only when the budget is spent. Completed is still
                    // queued, but ExecuteNode refuses it for the same reason.
                    if (frame.b < frame.c) NoteChainLimit(frame.nodeId);
                    FollowOutput(*node, 1);
                }
                break;
            }
            case Frame::SequenceStep: {
                const NodeGraph::Node* node = graph.FindNode(static_cast<uint32_t>(frame.nodeId));
                if (node && frame.b >= 0 && static_cast<size_t>(frame.b) < node->outputs.size()) {
                    // The following step waits beneath this output's chain, so Then 0 finishes
                    // before Then 1. Once b equals the number of outputs, nothing is pushed and
                    // the sequence ends.
                    Push(Frame::SequenceStep, frame.nodeId, 0, frame.b + 1);
                    FollowOutput(*node, static_cast<size_t>(frame.b));
                }
                break;
            }
            default:
                break;
        }
    }
}

// Runs one exec node and queues what follows it without calling it, so a long chain does not
// deepen the C++ call stack. Input 0 is the exec pin; data inputs start at 1 and are evaluated
// afresh on each run. Past the budget a node is refused before it has any effect.
void VisualScriptRuntime::InstanceState::ExecuteNode(const VScriptGraph& graph, uint32_t nodeId, core::World& world,
                                                     EntityID entity, float dt) {
    ++work;
    if (chainSteps++ >= kChainNodeBudget) {
        NoteChainLimit(static_cast<int32_t>(nodeId));
        return;
    }
    ++executedNodes;
    const NodeGraph::Node* node = graph.FindNode(nodeId);
    if (!node) return;
    // Renewed for each exec node: its inputs share one allowance, and a costly node takes nothing
    // from the next.
    evaluationsLeft = kEvaluationBudget;
    auto input = [&](size_t i) { return EvaluateInput(graph, nodeId, i, world, entity); };
    const K kind = graph.GetKind(nodeId);
    switch (kind) {
        case K::OnUpdate:
        case K::OnCreate:
        case K::OnDestroy:
        case K::OnCollision:
        case K::OnTrigger:
        case K::OnInput:
            FollowOutput(*node, 0);
            break;
        case K::Branch:
            FollowOutput(*node, VScriptValueToBool(input(1)) ? 0 : 1);
            break;
        case K::ForLoop: {
            const int32_t start = ToLoopBound(VScriptValueToFloat(input(1)));
            const int32_t end = ToLoopBound(VScriptValueToFloat(input(2)));
            // The bounds are read once, so the body cannot move them. The -1 marks that no
            // iteration came before, which spares the first step the charge for an empty body.
            Push(Frame::LoopStep, static_cast<int32_t>(nodeId), -1, start, end);
            break;
        }
        case K::Sequence:
            Push(Frame::SequenceStep, static_cast<int32_t>(nodeId), 0, 0);
            break;
        case K::PrintLog: {
            const VScriptValue v = input(1);
            if (const std::string* s = std::get_if<std::string>(&v))
                core::Log<"Scripting">(core::LogLevel::Info, "[VisualScript] {}", *s);
            else
                core::Log<"Scripting">(core::LogLevel::Info, "[VisualScript] PrintLog: {}", VScriptValueToFloat(v));
            FollowOutput(*node, 0);
            break;
        }
        case K::SetPosition: {
            const glm::vec3 p = VScriptValueToVec3(input(1));
            if (Transform* t = LiveTransform(world, entity)) t->position = p;
            FollowOutput(*node, 0);
            break;
        }
        case K::AddForce: {
            const glm::vec3 f = VScriptValueToVec3(input(1));
            // applyForce receives force times step. Without a runtime or callback, or on a false
            // answer, the same product moves the entity directly: force (10, 0, 0) and step 0.5
            // shift it by 5 on x.
            const bool applied = runtime && runtime->applyForce && runtime->applyForce(world, entity, f * dt);
            if (!applied) {
                if (Transform* t = LiveTransform(world, entity)) t->position += f * dt;
            }
            FollowOutput(*node, 0);
            break;
        }
        case K::PlaySound: {
            const VScriptValue v = input(1);
            const std::string* sound = std::get_if<std::string>(&v);
            if (sound && !sound->empty() && runtime && runtime->playSound) {
                const Transform* t = LiveTransform(world, entity);
                runtime->playSound(*sound, t ? t->position : glm::vec3(0.0f));
            }
            FollowOutput(*node, 0);
            break;
        }
        case K::SpawnEntity: {
            const VScriptValue prefab = input(1);
            const glm::vec3 p = VScriptValueToVec3(input(2));
            EntityID e;
            const std::string* path = std::get_if<std::string>(&prefab);
            if (path && !path->empty()) {
                e = core::InstantiatePrefab(world, *path);
                // Must come before e is used: a spawn held back queues this node again, so
                // recording the entity or following the output now would happen twice.
                if (WaitForSpawn(nodeId)) return;
                if (!e.IsValid() && !(spawns && spawns->RunStopped()))
                    core::Log<"Scripting">(core::LogLevel::Warning, "[VisualScript] Spawn Entity: prefab {} did not load",
                                           *path);
            } else {
                e = core::CreateContentEntity(world, "a new entity");
                if (WaitForSpawn(nodeId)) return;
                if (e.IsValid()) world.AddComponent<Transform>(e, Transform{});
            }
            if (Transform* t = LiveTransform(world, e)) t->position = p;
            // EvaluateNode hands this entity to nodes linked to Spawned; running the node again,
            // as in a loop, overwrites it.
            spawned[nodeId] = e;
            FollowOutput(*node, 0);
            break;
        }
        case K::DestroyEntity:
            if (world.IsAlive(entity)) {
                world.DestroyEntity(entity);
                core::Log<"Scripting">(core::LogLevel::Info, "[VisualScript] Destroyed entity");
            }
            // No output is followed, as the catalogue gives this node none. Frames queued below,
            // such as the next output of a Sequence, still run.
            break;
        case K::SetVariable:
            variables[graph.GetVariableName(nodeId)] = input(1);
            FollowOutput(*node, 0);
            break;
        default:
            break;
    }
}

// Evaluates the node at the far end of the link into this pin; the first match in graph order
// wins. A missing node, pin or link gives float 0, which reads as false, 0 or the zero vector.
VScriptValue VisualScriptRuntime::InstanceState::EvaluateInput(const VScriptGraph& graph, uint32_t nodeId, size_t input,
                                                               core::World& world, EntityID entity, uint32_t depth) {
    const NodeGraph::Node* node = graph.FindNode(nodeId);
    if (!node || input >= node->inputs.size()) return 0.0f;
    const uint32_t pin = node->inputs[input].id;
    for (const NodeGraph::Link& l : graph.links)
        if (l.toNode == nodeId && l.toPin == pin) return EvaluateNode(graph, l.fromNode, world, entity, depth + 1);
    return 0.0f;
}

// Computes a data node by recursing through its inputs. It is not told which output pin was
// linked, so a kind yields one value whatever the pin. Event and spawn nodes answer from state
// saved earlier.
VScriptValue VisualScriptRuntime::InstanceState::EvaluateNode(const VScriptGraph& graph, uint32_t nodeId,
                                                              core::World& world, EntityID entity, uint32_t depth) {
    // Evaluation is never cached, so shared upstream nodes multiply the work; both bounds keep a
    // hostile graph from hanging or overflowing the stack.
    if (evaluationsLeft == 0 || depth > kEvaluationDepth) {
        if (!evaluationLimitLogged) {
            evaluationLimitLogged = true;
            core::Log<"Scripting">(core::LogLevel::Warning,
                                   "[VisualScript] node {} needs more than {} evaluations or {} levels; the rest read as 0",
                                   nodeId, kEvaluationBudget, kEvaluationDepth);
        }
        return 0.0f;
    }
    --evaluationsLeft;
    ++work;
    auto in = [&](size_t i) { return EvaluateInput(graph, nodeId, i, world, entity, depth); };
    auto f = [&](size_t i) { return VScriptValueToFloat(in(i)); };
    auto v = [&](size_t i) { return VScriptValueToVec3(in(i)); };
    auto b = [&](size_t i) { return VScriptValueToBool(in(i)); };
    const K kind = graph.GetKind(nodeId);
    switch (kind) {
        case K::OnUpdate:
            return eventStep;
        case K::OnCollision:
        case K::OnTrigger:
            return otherEntity;
        case K::GetPosition: {
            const Transform* t = LiveTransform(world, entity);
            return t ? t->position : glm::vec3(0.0f);
        }
        case K::SpawnEntity: {
            auto it = spawned.find(nodeId);
            return it == spawned.end() ? EntityID() : it->second;
        }
        case K::GetVariable:
            return GetVariable(graph.GetVariableName(nodeId));
        case K::Add:
            return f(0) + f(1);
        case K::Subtract:
            return f(0) - f(1);
        case K::Multiply:
            return f(0) * f(1);
        case K::Divide: {
            const float a = f(0), d = f(1);
            // NaN differs from 0 and needs its own test; 6 / 0 and 6 / NaN both give 0.
            return d != 0.0f && !std::isnan(d) ? a / d : 0.0f;
        }
        case K::Lerp: {
            const float a = f(0), e = f(1), alpha = f(2);
            return a + (e - a) * alpha;
        }
        case K::Distance:
            return glm::distance(v(0), v(1));
        case K::Normalize: {
            const glm::vec3 x = v(0);
            const float len = glm::length(x);
            // A NaN length fails this test too, so such a vector also gives zero.
            return len > 1e-6f ? x / len : glm::vec3(0.0f);
        }
        case K::RandomFloat: {
            const float lo = f(0), hi = f(1);
            const double unit = runtime ? runtime->NextRandomUnit() : 0.0;
            // In double: hi - lo of bounds near the float range overflows a float.
            const double value = static_cast<double>(lo) + unit * (static_cast<double>(hi) - static_cast<double>(lo));
            // The bounds are sorted because std::clamp needs the lower one first: Min 5, Max 1 and
            // unit 0.25 give 4.
            return static_cast<float>(std::clamp(value, static_cast<double>(std::min(lo, hi)),
                                                 static_cast<double>(std::max(lo, hi))));
        }
        case K::GreaterThan:
            return f(0) > f(1);
        case K::LessThan:
            return f(0) < f(1);
        case K::Equals:
            return std::fabs(f(0) - f(1)) < 1e-4f;
        case K::And: {
            // Both inputs are evaluated before they are combined, so a false A does not spare the
            // evaluations of B.
            const bool x = b(0), y = b(1);
            return x && y;
        }
        case K::Or: {
            const bool x = b(0), y = b(1);
            return x || y;
        }
        case K::Not:
            return !b(0);
        case K::Float:
        case K::Bool:
        case K::Vec3:
        case K::String: {
            if (const VScriptValue* stored = graph.FindValue(nodeId)) return *stored;
            if (kind == K::Bool) return false;
            if (kind == K::Vec3) return glm::vec3(0.0f);
            if (kind == K::String) return std::string();
            return 0.0f;
        }
        default:
            return 0.0f;
    }
}

// Called right after a spawn attempt. True means the node has been queued again and the caller
// must return at once. resumeSkip keeps a breakpoint on the node from stopping it a second time.
bool VisualScriptRuntime::InstanceState::WaitForSpawn(uint32_t nodeId) {
    if (!spawns || !spawns->Waiting()) return false;
    // The node runs again next step, as if for the first time.
    --chainSteps;
    --executedNodes;
    Push(Frame::RunNode, static_cast<int32_t>(nodeId));
    resumeSkip = true;
    waiting = true;
    return true;
}

// The flag belongs to the instance, so a chain that hits the limit again stays silent while it is
// set.
void VisualScriptRuntime::InstanceState::NoteChainLimit(int32_t nodeId) {
    if (chainLimitLogged) return;
    chainLimitLogged = true;
    core::Log<"Scripting">(core::LogLevel::Warning,
                           "[VisualScript] a chain needs more than {} node runs (at node {}); the rest of it is "
                           "skipped",
                           kChainNodeBudget, nodeId);
}

void VisualScriptRuntime::InstanceState::SetVariable(const std::string& name, VScriptValue value) {
    variables[name] = std::move(value);
}

VScriptValue VisualScriptRuntime::InstanceState::GetVariable(const std::string& name) const {
    // find leaves the map unchanged, so reading an unknown name creates no variable.
    auto it = variables.find(name);
    return it == variables.end() ? VScriptValue(0.0f) : it->second;
}

// Abandons the chain. resumeSkip is cleared as well, or the next chain would run past a breakpoint
// on its first node.
void VisualScriptRuntime::InstanceState::ClearPause() {
    stack.clear();
    paused = false;
    resumeSkip = false;
}

float VisualScriptRuntime::NextRandomUnit() {
    // Divided by the generator's real range, so the result stays within [0, 1].
    const double span = static_cast<double>(m_random.max() - m_random.min());
    return static_cast<float>(static_cast<double>(m_random() - m_random.min()) / span);
}

}  // namespace zorv::editor
