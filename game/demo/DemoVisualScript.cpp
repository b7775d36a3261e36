// The demo's visual-script entity: a graph built in code that pushes its
// entity along +z every step ("On Update" -> "Add Force" with a Vec3).

#include <cstdio>
#include <memory>

#include "core/Log.h"
#include "visualscript/VScriptGraph.h"
#include "visualscript/VisualScriptRuntime.h"
#include "game/demo/DemoGame.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::game {

using core::Log;
using core::LogLevel;

// Builds the graph first and the entity second, because the entity's BlueprintComponent needs the
// handle that AddInstance returns.
void DemoGame::CreateVisualScriptEntity(core::World& world, editor::VisualScriptRuntime& runtime) {
    using editor::VScriptNodeKind;
    auto graph = std::make_unique<editor::VScriptGraph>();
    const uint32_t onUpdate = graph->AddNode(VScriptNodeKind::OnUpdate, {50.0f, 50.0f});
    const uint32_t addForce = graph->AddNode(VScriptNodeKind::AddForce, {300.0f, 50.0f});
    const uint32_t force = graph->AddNode(VScriptNodeKind::Vec3, {100.0f, 150.0f});
    graph->SetValue(force, glm::vec3(0.0f, 0.0f, 2.0f));
    // The nodes are looked up after the last AddNode, so no later insertion can move them while
    // these pointers are in use.
    const editor::NodeGraph::Node* from = graph->FindNode(onUpdate);
    const editor::NodeGraph::Node* to = graph->FindNode(addForce);
    const editor::NodeGraph::Node* value = graph->FindNode(force);
    // Input 0 of the Add Force node takes the link from On Update and input 1 below takes the
    // vector. Each pin list is checked for size before it is indexed, so a missing pin leaves that
    // link out.
    if (from && to && !from->outputs.empty() && !to->inputs.empty())
        (void)graph->Connect(onUpdate, from->outputs[0].id, addForce, to->inputs[0].id);
    if (value && to && !value->outputs.empty() && to->inputs.size() > 1)
        (void)graph->Connect(force, value->outputs[0].id, addForce, to->inputs[1].id);
    // Ownership of the graph passes to the runtime here; graph is null afterwards, so all editing
    // must come before this line.
    const uint32_t graphId = runtime.AddInstance(std::move(graph));

    const EntityID e = world.CreateEntity();
    Transform t;
    t.position = {-5.0f, 1.0f, 0.0f};
    world.AddComponent(e, t);
    world.AddComponent(e, MeshComponent{});
    MaterialParamsComponent look;
    look.baseColor = {0.2f, 0.9f, 0.4f, 1.0f};
    look.metallic = 0.7f;
    look.roughness = 0.3f;
    world.AddComponent(e, look);
    BlueprintComponent blueprint;
    // This handle is what ties the entity to its graph instance.
    blueprint.instanceHandle = graphId;
    blueprint.enabled = true;
    world.AddComponent(e, blueprint);
    NameComponent n;
    std::snprintf(n.name, sizeof(n.name), "%s", "ScriptedMover");
    world.AddComponent(e, n);
    Log<"App">(LogLevel::Info, "Demo visual script entity created (ScriptedMover, graph={})", graphId);
}

}  // namespace zorv::game
