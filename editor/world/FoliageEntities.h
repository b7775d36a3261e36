#pragma once
// The foliage database as ordinary entities: one per instance, named
// "foliage:" and its index, with the instance's transform and its type's mesh,
// so the renderer draws painted foliage like any other mesh. The entities are
// transient: the database, saved with the scene's side document, is the record.

#include <cstdint>

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class FoliageDB;
}

namespace zorv::editor {

// More instances than this are kept in the database but not shown (reported once per rebuild).
inline constexpr uint32_t kMaxFoliageEntities = 65536;

// Replaces every "foliage:" entity of the world by one per instance of the
// database; returns how many it made.
uint32_t RebuildFoliageEntities(core::World& world, const rhi::FoliageDB& db);

}  // namespace zorv::editor
