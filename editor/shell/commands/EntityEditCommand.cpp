/*
 * Captures one entity's components as JSON text and writes such a text back for both undo and
 * redo. A dead entity, an empty state or text that is not a JSON object leaves the world
 * untouched.
 */
#include "editor/shell/commands/EntityEditCommand.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/EntitySnapshot.h"
#include "world/ScenePasses.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

std::string EntityStateText(core::World& world, EntityID entity) {
    const nlohmann::json state = core::SnapshotEntity(world, entity);
    return state.is_null() ? std::string() : core::DumpDocument(state, -1);
}

void EntityEditCommand::Apply(const std::string& state) {
    if (state.empty() || !m_world.IsAlive(m_entity)) return;
    const nlohmann::json object = core::ParseSceneFragment(state);
    if (!object.is_object()) return;
    std::string error;
    if (!core::ComponentsFromJson(m_world, m_entity, object, &error)) {
        core::Log<"Editor">(LogLevel::Warning, "{}: entity {} not restored: {}", m_name, m_entity.index, error);
        return;
    }
    // Writing alone would keep components the edit had added: going from a state with A and B back
    // to one with only A must also remove B. This runs only once the write has succeeded.
    core::RemoveComponentsAbsentFrom(m_world, m_entity, object);
    m_world.MarkTransformDirty(m_entity);
}

}  // namespace zorv::editor
