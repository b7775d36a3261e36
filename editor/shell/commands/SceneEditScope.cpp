/*
 * Turns world edits that have already happened into one undoable command, and replays them. A
 * scope keeps one entry per entity with its state text from before the edit; Commit reads the text
 * after it and hands the differing pairs to the history as a SceneEditCommand. A replay first
 * creates or destroys entities and only then writes texts, because a text can refer to an entity
 * that the same replay has yet to create.
 */
#include "editor/shell/commands/SceneEditScope.h"

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/EntityEditCommand.h"
#include "world/DocumentFiles.h"
#include "world/EntityDocument.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

namespace {
uint64_t Key(EntityID id) { return id.Value(); }
}  // namespace

// Only the live ids follow the remap; m_recorded stays as it was, since the texts still name the
// old ids.
void SceneEditCommand::RemapEntities(const EntityRemap& remap) {
    for (Change& change : m_changes) RemapEntity(remap, change.entity);
}

void SceneEditCommand::Apply(bool redo) {
    // A text names an entity by the id it had when recorded; after an earlier
    // replay that entity lives under the id its change holds now.
    std::map<uint64_t, EntityID> current;
    const auto lookUp = [&](EntityID id) {
        const auto it = current.find(Key(id));
        return it != current.end() ? it->second : id;
    };
    const size_t count = m_changes.size();
    // Undo walks backwards: with three changes it visits 2, 1, 0, so what was recorded last is
    // reverted first.
    const auto at = [&](size_t step) -> Change& { return m_changes[redo ? step : count - 1 - step]; };
    for (size_t step = 0; step < count; ++step) {
        Change& change = at(step);
        const std::string& target = redo ? change.after : change.before;
        if (target.empty()) {
            if (m_world.IsAlive(change.entity)) m_world.DestroyEntity(change.entity);
            continue;
        }
        if (m_world.IsAlive(change.entity)) continue;
        // Later replays find the entity under the id it has now.
        change.entity = m_world.CreateEntity();
    }
    // Built only after the loop above has settled the ids. If A was destroyed and undo made B in
    // its place, a reference to A now resolves to B; an id outside this command passes through
    // lookUp unchanged.
    for (size_t i = 0; i < count; ++i) current[Key(m_recorded[i])] = m_changes[i].entity;
    // Parent references in the texts name recorded ids; they are mapped to the live ones.
    const core::EntityRemapFn remap = [&](EntityID id) { return lookUp(id); };
    for (size_t step = 0; step < count; ++step) {
        const Change& change = at(step);
        const std::string& target = redo ? change.after : change.before;
        if (target.empty()) continue;
        const nlohmann::json object = core::ParseSceneFragment(target);
        if (!core::ApplyEntityJson(m_world, change.entity, object, remap)) {
            core::Log<"Editor">(LogLevel::Warning, "{} {}: entity {} not restored: its recorded state was refused", redo ? "Redo" : "Undo",
                                m_name, change.entity.index);
            continue;
        }
        m_world.MarkTransformDirty(change.entity);
    }
}

SceneEditScope::Entry* SceneEditScope::Find(EntityID entity) {
    for (Entry& entry : m_entries)
        if (entry.entity == entity) return &entry;
    return nullptr;
}

std::vector<EntityID> SceneEditScope::TreeOf(EntityID root) const {
    std::vector<EntityID> list{root};
    // The list grows while it is walked, so parents come before their descendants; an index stays
    // valid when push_back reallocates.
    for (size_t i = 0; i < list.size(); ++i) {
        const std::vector<EntityID> children = m_world.GetChildren(list[i]);
        for (EntityID child : children)
            if (m_world.IsAlive(child)) list.push_back(child);
    }
    return list;
}

void SceneEditScope::RecordBefore(EntityID entity) {
    // The first record wins: a second call would otherwise store a half-edited state as the before
    // text.
    if (!m_world.IsAlive(entity) || Find(entity) != nullptr) return;
    m_entries.push_back({entity, EntityStateText(m_world, entity), false, false});
}

void SceneEditScope::RecordCreated(EntityID entity) {
    const std::vector<EntityID> tree = m_world.IsAlive(entity) ? TreeOf(entity) : std::vector<EntityID>{entity};
    for (EntityID e : tree) {
        if (Entry* entry = Find(e)) {
            entry->created = true;
            entry->before.clear();
        } else {
            m_entries.push_back({e, {}, true, false});
        }
    }
}

void SceneEditScope::RecordDestroyed(EntityID entity) {
    if (!m_world.IsAlive(entity)) return;
    for (EntityID e : TreeOf(entity)) {
        RecordBefore(e);
        if (Entry* entry = Find(e)) entry->destroyed = true;
    }
}

bool SceneEditScope::Commit() {
    if (m_committed) return false;
    // Set first, so the destructor's call does nothing after an explicit Commit.
    m_committed = true;
    std::vector<SceneEditCommand::Change> changes;
    for (const Entry& entry : m_entries) {
        // An entity both created and destroyed inside the scope ends with two empty texts and
        // drops out.
        std::string before = entry.created ? std::string() : entry.before;
        std::string after = entry.destroyed || !m_world.IsAlive(entry.entity) ? std::string() : EntityStateText(m_world, entry.entity);
        if (before != after) changes.push_back({entry.entity, std::move(before), std::move(after)});
    }
    if (changes.empty()) return false;
    m_history.Record(std::make_unique<SceneEditCommand>(m_world, m_name, std::move(changes)));
    return true;
}

}  // namespace zorv::editor
