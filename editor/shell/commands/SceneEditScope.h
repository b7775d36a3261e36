#pragma once
// An undoable world change taken by snapshot: a tool opens a scope, names the
// entities it is about to change, create or destroy, and the scope pushes one
// command holding only the entities whose state really changed.

#include <map>
#include <string>
#include <vector>

#include "editor/shell/commands/EditorCommand.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class CommandHistory;

// Replays recorded entity texts; an empty text means the entity does not exist in that state.
class SceneEditCommand final : public EditorCommand {
public:
    struct Change {
        EntityID entity;
        std::string before;
        std::string after;
    };

    SceneEditCommand(core::World& world, std::string name, std::vector<Change> changes)
        : m_world(world), m_name(std::move(name)), m_changes(std::move(changes)) {
        for (const Change& change : m_changes) m_recorded.push_back(change.entity);
    }

    void Execute() override { Apply(true); }
    void Undo() override { Apply(false); }
    std::string GetName() const override { return m_name; }
    void RemapEntities(const EntityRemap& remap) override;
    const std::vector<Change>& Changes() const { return m_changes; }

    // Writes the after texts (redo) or the before texts (undo) onto the world.
    void Apply(bool redo);

private:
    core::World& m_world;
    std::string m_name;
    std::vector<Change> m_changes;
    // The ids the texts name, one per change: every replay maps them to the live ones.
    std::vector<EntityID> m_recorded;
};

class SceneEditScope {
public:
    SceneEditScope(core::World& world, CommandHistory& history, std::string name)
        : m_world(world), m_history(history), m_name(std::move(name)) {}
    SceneEditScope(const SceneEditScope&) = delete;
    SceneEditScope& operator=(const SceneEditScope&) = delete;
    ~SceneEditScope() { (void)Commit(); }

    void RecordBefore(EntityID entity);
    // The entity and every live descendant; call after creating them.
    void RecordCreated(EntityID entity);
    // The entity and every live descendant; call before destroying them.
    void RecordDestroyed(EntityID entity);
    // Runs once; true when a command was recorded in the history.
    bool Commit();

private:
    struct Entry {
        EntityID entity;
        std::string before;
        bool created = false;
        bool destroyed = false;
    };
    Entry* Find(EntityID entity);
    std::vector<EntityID> TreeOf(EntityID root) const;

    core::World& m_world;
    CommandHistory& m_history;
    std::string m_name;
    std::vector<Entry> m_entries;
    bool m_committed = false;
};

}  // namespace zorv::editor
