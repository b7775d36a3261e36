// Visual-script documents (.zorvbp): a document loads or is refused with a
// reason; a loaded graph writes back to a document that loads the same, and
// runs a few steps on an entity of a world within the runtime's budgets.
#include <nlohmann/json.hpp>

#include "visualscript/VScriptGraph.h"
#include "visualscript/VisualScriptRuntime.h"
#include "tests/fuzz/FuzzSupport.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (!document.is_object()) return 0;
    std::string error;
    std::optional<editor::VScriptGraph> graph = editor::VScriptGraph::FromJson(document, &error);
    if (!graph) {
        if (error.empty()) fuzz::Broken("a refused document gave no reason");
        return 0;
    }
    (void)graph->Validate();
    const std::optional<editor::VScriptGraph> again = editor::VScriptGraph::FromJson(graph->ToJson(), &error);
    if (!again) fuzz::Broken("a graph that loaded does not load back after writing");
    if (again->nodes.size() != graph->nodes.size() || again->links.size() != graph->links.size())
        fuzz::Broken("a graph changed on the way through its document");

    core::World world;
    editor::VisualScriptRuntime runtime;
    const uint32_t index = runtime.AddInstance(std::make_unique<editor::VScriptGraph>(std::move(*graph)));
    const EntityID e = world.CreateEntity();
    world.AddComponent<Transform>(e, Transform{});
    BlueprintComponent component;
    component.instanceHandle = index;
    world.AddComponent<BlueprintComponent>(e, component);
    for (int step = 0; step < 3; ++step) runtime.Tick(world, 1.0f / 60.0f);
    return 0;
}
