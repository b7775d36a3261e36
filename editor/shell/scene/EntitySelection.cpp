#include "editor/shell/scene/EntitySelection.h"

#include <algorithm>

#include "core/Log.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

void EntitySelection::Clear() {
    m_selected.clear();
    m_primary = EntityID{};
    core::Log<"Editor">(LogLevel::Debug, "Selection cleared");
}

void EntitySelection::Select(EntityID entity) {
    m_selected.clear();
    m_primary = EntityID{};
    if (!entity.IsValid()) return;
    m_selected.push_back(entity);
    m_primary = entity;
    core::Log<"Editor">(LogLevel::Debug, "Selected entity (index={}, gen={})", entity.index, entity.generation);
}

void EntitySelection::Toggle(EntityID entity) {
    if (!entity.IsValid()) return;
    const auto it = std::find(m_selected.begin(), m_selected.end(), entity);
    if (it != m_selected.end()) {
        m_selected.erase(it);
        if (m_primary == entity) m_primary = m_selected.empty() ? EntityID{} : m_selected.back();
        return;
    }
    m_selected.push_back(entity);
    m_primary = entity;
}

bool EntitySelection::IsSelected(EntityID entity) const {
    return std::find(m_selected.begin(), m_selected.end(), entity) != m_selected.end();
}

size_t EntitySelection::DropDead(const core::World& world) {
    const size_t dropped = std::erase_if(m_selected, [&](EntityID e) { return !world.IsAlive(e); });
    if (!world.IsAlive(m_primary)) m_primary = m_selected.empty() ? EntityID{} : m_selected.back();
    return dropped;
}

}  // namespace zorv::editor
