/*
 * Rebuilds the foliage entities from scratch: it destroys those found by name prefix, then makes
 * one per instance up to the limit. It keeps no list between calls, so the names it writes are how
 * the next rebuild finds them.
 */
#include "editor/world/FoliageEntities.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/Log.h"
#include "effects/FoliageDB.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

constexpr std::string_view kPrefix = "foliage:";

}  // namespace

uint32_t RebuildFoliageEntities(core::World& world, const rhi::FoliageDB& db) {
    // Collected before destroying, so the walk over the name components is finished when entities
    // start to go.
    std::vector<EntityID> old;
    world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        if (std::string_view(n.name).starts_with(kPrefix)) old.push_back(e);
    });
    for (EntityID e : old) world.DestroyEntity(e);

    const size_t total = db.instances.size();
    // Instances past the limit stay in the database without an entity: 70000 instances give 65536
    // entities and one warning.
    const uint32_t shown = static_cast<uint32_t>(std::min<size_t>(total, kMaxFoliageEntities));
    if (shown < total) {
        core::Log<"Editor">(core::LogLevel::Warning, "Foliage: {} instances, the first {} shown", total, shown);
    }
    for (uint32_t i = 0; i < shown; ++i) {
        const rhi::FoliageInstance& instance = db.instances[i];
        const EntityID e = world.CreateEntity();
        Transform t;
        t.position = instance.position;
        t.rotation = instance.rotation;
        t.scale = instance.scale;
        world.AddComponent(e, t);
        NameComponent name;
        std::snprintf(name.name, sizeof(name.name), "foliage:%u", i);
        world.AddComponent(e, name);
        world.AddComponent(e, MeshComponent{});
        // A type the document does not have, or one without a usable mesh path, shows the built-in cube.
        MeshAssetComponent mesh;
        // The index test comes first, since the later ones read db.types at that index. The path
        // must be shorter than the buffer to fit whole with its terminating zero.
        if (instance.type < db.types.size() && !db.types[instance.type].mesh.empty() &&
            db.types[instance.type].mesh.size() < sizeof(mesh.path)) {
            std::snprintf(mesh.path, sizeof(mesh.path), "%s", db.types[instance.type].mesh.c_str());
            world.AddComponent(e, mesh);
        }
        world.AddComponent(e, TransientComponent{});
    }
    return shown;
}

}  // namespace zorv::editor
