/*
 * Keeps a list of ids and one primary among them; the primary is null exactly when the list is
 * empty, and each change has to keep that so. Ids are stored without asking the world whether they
 * are alive. DropDead is the one place that checks, so a caller may meet dead ids until it has
 * run.
 */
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

// A null id leaves the selection empty, whereas Toggle ignores one.
void EntitySelection::Select(EntityID entity) {
    m_selected.clear();
    m_primary = EntityID{};
    if (entity.IsValid()) {
        m_selected.push_back(entity);
        m_primary = entity;
    }
    core::Log<"Editor">(LogLevel::Debug, "Selected entity (index={}, gen={})", entity.index, entity.generation);
}

void EntitySelection::Toggle(EntityID entity) {
    if (!entity.IsValid()) return;
    const auto it = std::find(m_selected.begin(), m_selected.end(), entity);
    if (it != m_selected.end()) {
        m_selected.erase(it);
        // The last one left takes over even when the removed entity was not the primary.
        m_primary = m_selected.empty() ? EntityID{} : m_selected.back();
        return;
    }
    m_selected.push_back(entity);
    m_primary = entity;
}

void EntitySelection::SelectRange(EntityID clicked, const std::vector<EntityID>& ordered) {
    int32_t anchor = -1;
    int32_t target = -1;
    if (m_primary.IsValid()) {
        // The last of a repeated handle counts.
        for (size_t i = 0; i < ordered.size(); ++i) {
            if (ordered[i] == m_primary) anchor = static_cast<int32_t>(i);
            if (ordered[i] == clicked) target = static_cast<int32_t>(i);
        }
    }
    if (anchor < 0 || target < 0) {
        Select(clicked);
        return;
    }
    // An upward range keeps list order: in A B C D with D primary and B clicked, the result is B C
    // D with B primary, though D is last.
    m_selected.assign(ordered.begin() + std::min(anchor, target), ordered.begin() + std::max(anchor, target) + 1);
    m_primary = clicked;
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
