/*
 * Mirrors the foliage database into world entities, matched by position: m_entities[i] shows
 * instance i. SyncInstanceEntities fits the list's length to the instance count, then rewrites
 * placement and mesh on the live entities, so it has to run after a database change for that
 * change to show. ForgetEntities drops the list when the world changes and must come before the
 * next sync, which would otherwise keep the old handles.
 */
#include "editor/world/EditorFoliage.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/Log.h"
#include "editor/world/BuiltinMeshName.h"
#include "editor/shell/viewport/ActorPlacement.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

// Has to match the start of the name SyncInstanceEntities writes, since ForgetEntities recognises
// foliage entities by nothing else.
constexpr std::string_view kPrefix = "foliage:";

// A type's mesh: a built-in one its path names, else the model at the path
// (imported like any mesh asset), else the fallback.
struct TypeMesh {
    uint32_t meshID = 0;
    const std::string* model = nullptr;
};

// Each failed test falls through to the fallback mesh, so a type index past the end of the list
// still gives something to draw. `model` points into db.types, so the result is good only until
// the types change; the sync uses it straight away.
TypeMesh MeshOf(const rhi::FoliageDB& db, uint32_t type, int fallback) {
    TypeMesh mesh{static_cast<uint32_t>(fallback), nullptr};
    if (type >= db.types.size()) return mesh;
    const std::string& path = db.types[type].mesh;
    if (path.empty()) return mesh;
    const int builtin = BuiltinMeshForName(path, -1);
    if (builtin >= 0) mesh.meshID = static_cast<uint32_t>(builtin);
    else if (path.size() < sizeof(MeshAssetComponent{}.path)) mesh.model = &path;
    return mesh;
}

// Makes the entity match `mesh` from whatever it showed before: a model path gets a
// MeshAssetComponent, and a type without one has any earlier such component removed.
void ApplyMesh(core::World& world, EntityID e, const TypeMesh& mesh) {
    if (world.HasComponent<MeshComponent>(e)) world.GetComponent<MeshComponent>(e).meshID = mesh.meshID;
    const bool hasModel = world.HasComponent<MeshAssetComponent>(e);
    if (mesh.model) {
        MeshAssetComponent asset;
        std::snprintf(asset.path, sizeof(asset.path), "%s", mesh.model->c_str());
        // A component that already holds this path is left alone, so repeated syncs don't remove
        // and add it again for each instance.
        if (!hasModel || std::string_view(world.GetComponent<MeshAssetComponent>(e).path) != asset.path) {
            if (hasModel) world.RemoveComponent<MeshAssetComponent>(e);
            world.AddComponent(e, asset);
        }
    } else if (hasModel) {
        world.RemoveComponent<MeshAssetComponent>(e);
    }
}

}  // namespace

int32_t EditorFoliage::SyncInstanceEntities(core::World& world, int fallbackMesh) {
    const size_t total = m_db.instances.size();
    const size_t n = std::min<size_t>(total, kMaxFoliageEntities);
    // Warns only when the count differs from the last sync. With 70000 instances the first sync
    // logs and later ones stay silent until the count becomes, say, 70001.
    if (n < total && total != m_reportedCount) {
        core::Log<"Editor">(core::LogLevel::Warning, "Foliage: {} instances, the first {} shown", total, n);
    }
    m_reportedCount = total;
    int32_t created = 0, destroyed = 0;
    while (m_entities.size() < n) {
        // The size before the push is the new entity's index, so the number in its name equals its
        // place in the list and its instance's index.
        const uint32_t k = static_cast<uint32_t>(m_entities.size());
        const EntityID e = world.CreateEntity();
        world.AddComponent(e, Transform{});
        MeshComponent mesh;
        mesh.materialID = 1;
        mesh.visible = true;
        mesh.useLightmap = true;
        world.AddComponent(e, mesh);
        world.AddComponent(e, PlainMaterial());
        world.AddComponent(e, LockedComponent{1});
        NameComponent name;
        std::snprintf(name.name, sizeof(name.name), "foliage:%u", k);
        world.AddComponent(e, name);
        // The database is the record: the scene file does not hold these.
        world.AddComponent(e, TransientComponent{});
        m_entities.push_back(e);
        ++created;
    }
    while (m_entities.size() > n) {
        const EntityID e = m_entities.back();
        m_entities.pop_back();
        // The entity may already have been destroyed elsewhere. Its slot is dropped either way,
        // but only a real destruction counts towards the result.
        if (e.IsValid() && world.IsAlive(e)) {
            world.DestroyEntity(e);
            ++destroyed;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const EntityID e = m_entities[i];
        // A dead entity is skipped but keeps its slot, so the entities after it still line up with
        // their instances.
        if (!world.IsAlive(e) || !world.HasComponent<Transform>(e)) continue;
        const rhi::FoliageInstance& instance = m_db.instances[i];
        Transform& t = world.GetComponent<Transform>(e);
        t.position = instance.position;
        t.rotation = instance.rotation;
        t.scale = instance.scale;
        ApplyMesh(world, e, MeshOf(m_db, instance.type, fallbackMesh));
    }
    return created - destroyed;
}

void EditorFoliage::ForgetEntities(core::World& world) {
    // The handles are dropped without destroying anything, because they belong to another world
    // and could match unrelated entities in this one.
    m_entities.clear();
    // Matches are gathered first and destroyed afterwards, so the world's component storage does
    // not change while Each is walking it.
    std::vector<EntityID> stray;
    world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        if (std::string_view(n.name).starts_with(kPrefix)) stray.push_back(e);
    });
    for (EntityID e : stray) world.DestroyEntity(e);
}

}  // namespace zorv::editor
