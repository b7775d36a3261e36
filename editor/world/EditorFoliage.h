#pragma once
// The level's foliage in the editor: the database (saved with the scene's
// side document), the painter's brush, and one locked, transient mesh entity
// per instance so the renderer draws foliage like any other mesh. Entity i
// always mirrors instance i.

#include <cstdint>
#include <vector>

#include "editor/world/FoliageBrush.h"
#include "effects/FoliageDB.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

// More instances than this are kept in the database but not shown (reported once per change of count).
inline constexpr uint32_t kMaxFoliageEntities = 65536;
// The built-in foliage mesh, for types whose mesh path names no mesh.
inline constexpr int kFoliageFallbackMesh = 8;

class EditorFoliage {
public:
    rhi::FoliageDB& Database() { return m_db; }
    const rhi::FoliageDB& Database() const { return m_db; }
    FoliageBrush& Brush() { return m_brush; }

    // Brings the entities in line with the instances: creates the missing ones
    // at the end, destroys the surplus from the end, then rewrites every
    // entity's placement and mesh; the entities created minus those destroyed.
    int32_t SyncInstanceEntities(core::World& world, int fallbackMesh = kFoliageFallbackMesh);
    // A scene opened: the list's entities belonged to the previous world, and
    // stray "foliage:" entities are not this list's.
    void ForgetEntities(core::World& world);
    size_t EntityCount() const { return m_entities.size(); }
    const std::vector<EntityID>& Entities() const { return m_entities; }

private:
    rhi::FoliageDB m_db;
    FoliageBrush m_brush;
    std::vector<EntityID> m_entities;
    size_t m_reportedCount = 0;
};

}  // namespace zorv::editor
