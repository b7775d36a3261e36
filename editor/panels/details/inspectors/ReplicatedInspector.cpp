#include "editor/panels/details/inspectors/ReplicatedInspector.h"

#include <string>

#include "ui/Gui.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

void DrawReplicatedInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    const uint32_t id = world.GetComponent<ReplicatedComponent>(entity).networkId;
    // Ids from the scene base up were handed out to placed entities: shown by their place.
    gui.Text(id < kSceneNetworkIdBase ? "Network ID: " + std::to_string(id)
                                      : "Network ID: scene #" + std::to_string(id - kSceneNetworkIdBase));
    gui.TextDisabled("The server sends this entity's replicated components (Transform, plus");
    gui.TextDisabled("types the game registers) to clients, which update their copy.");
}

}  // namespace zorv::editor
