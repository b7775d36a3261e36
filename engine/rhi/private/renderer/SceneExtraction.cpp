/*
 * Turns the entity world into the flat lists one frame is drawn from: camera, lights, probes,
 * point clouds and mesh instances, with the sun written into the renderer settings. Placements go
 * through a PoseResolver, which follows parent chains and remembers results for the length of one
 * call. Instances refer to materials and LOD groups by index into lists of the same FrameView, so
 * these lists are emptied and refilled together. Meshes split into sections are expanded last,
 * once their instance already has its material and LOD entries.
 */
#include "rhi/SceneExtraction.h"

#include <algorithm>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "rhi/assets/MeshSections.h"
#include "world/Archetype.h"
#include "world/ComponentTypeId.h"
#include "world/DigitalHumanComponents.h"
#include "world/EachWithoutTransform.h"
#include "world/World.h"

namespace zorv::rhi {

namespace {

// An entity's placement in world space.
struct WorldPose {
    // The rotation is kept beside the matrix so that light directions can be turned by a
    // quaternion alone, without any scale the matrix holds.
    glm::mat4 matrix{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
};

// World poses along the parent chain, each entity worked out once per frame.
class PoseResolver {
public:
    // Make a new resolver for each extraction: cached poses are never refreshed, so one kept
    // across frames would return old placements.
    explicit PoseResolver(core::World& world) : m_world(world) {}

    WorldPose Resolve(EntityID e, const Transform& local) {
        const EntityID parent = m_world.GetParent(e);
        // Entities without a parent skip the cache, because their world pose is just their own
        // transform.
        if (!parent.IsValid()) return Local(local);
        // The key is the entity index without its generation, which is enough while no entity is
        // destroyed and replaced during the resolver's life.
        if (auto it = m_cache.find(e.index); it != m_cache.end()) return it->second;
        WorldPose pose = Local(local);
        // SetParent refuses cycles, so the walk ends; a dead parent ends it as well.
        if (m_world.IsAlive(parent)) {
            // A parent without a Transform counts as an identity step, yet its own parents still
            // apply, so the chain is not cut there.
            const WorldPose above = m_world.HasComponent<Transform>(parent)
                                        ? Resolve(parent, m_world.GetComponent<Transform>(parent))
                                        : Resolve(parent, Transform{});
            // Parent first, then child: with a parent at x = 10 and a child at local x = 1, both
            // unrotated and unscaled, the child ends up at x = 11. The position is then read from
            // the matrix, because a turned parent also swings the child's offset around.
            pose.matrix = above.matrix * pose.matrix;
            pose.rotation = above.rotation * pose.rotation;
            pose.position = glm::vec3(pose.matrix[3]);
        }
        m_cache.emplace(e.index, pose);
        return pose;
    }

private:
    static WorldPose Local(const Transform& t) {
        WorldPose pose;
        pose.matrix = t.ToMatrix();
        pose.rotation = t.rotation;
        pose.position = t.position;
        return pose;
    }

    core::World& m_world;
    std::unordered_map<uint32_t, WorldPose> m_cache;
};

// One instance per section in place of the merged mesh's: the section's mesh at each
// level of the entity's LOD group, and the entity's material with the section's texture.
void AppendSections(const MeshSections& sections, const FrameInstance& whole, FrameView& out) {
    // Material and LOD group are copied by value before the loop, since the first section
    // overwrites the original entries and later sections append to the same lists. An index
    // outside the list means the entity brought none, and a default material stands in.
    const MaterialParamsComponent material =
        whole.materialIndex < out.materials.size() ? out.materials[whole.materialIndex] : MaterialParamsComponent{};
    const RuntimeLODGroup* group = whole.lodIndex < out.lodGroups.size() ? &out.lodGroups[whole.lodIndex] : nullptr;
    const RuntimeLODGroup levels = group ? *group : RuntimeLODGroup{};
    for (uint32_t k = 0; k < std::min(sections.count, kMaxMeshSections); ++k) {
        const MeshSection& section = sections.sections[k];
        FrameInstance instance = whole;
        instance.meshID = section.meshIDs[0];
        MaterialParamsComponent own = material;
        own.baseColorTexture = section.textureID;
        // The first section reuses the entity's own material entry so that none is left unused.
        // With the material at index 5 of 6 entries, section 0 rewrites entry 5 and sections 1 and
        // 2 get 6 and 7. Without a material, the first section appends one as well.
        if (k == 0 && whole.materialIndex < out.materials.size()) {
            out.materials[whole.materialIndex] = own;
        } else {
            instance.materialIndex = static_cast<uint32_t>(out.materials.size());
            out.materials.push_back(own);
        }
        if (group) {
            RuntimeLODGroup mine = levels;
            // A level for which the section has no mesh keeps the mesh ID of the entity's group.
            // The bound of 4 guards the level arrays against a larger levelCount.
            for (uint32_t level = 0; level < std::min(mine.levelCount, 4u); ++level)
                if (section.meshIDs[level] != kInvalidId) mine.levels[level].meshID = section.meshIDs[level];
            if (k == 0) {
                out.lodGroups[whole.lodIndex] = mine;
            } else {
                instance.lodIndex = static_cast<uint32_t>(out.lodGroups.size());
                out.lodGroups.push_back(mine);
            }
        }
        out.instances.push_back(instance);
    }
}

}  // namespace

void CollectDirectionalLights(core::World& world, RendererSettings& sun) {
    // Set before the pinned check, so a sun placed by hand casts shadows whatever an earlier light
    // entity asked for. Colour, intensity and direction keep their previous values when no light
    // is found.
    sun.sunCastsShadows = true;
    auto take = [&sun](const DirectionalLightComponent& light, const glm::vec3& direction) {
        sun.sunDirection = direction;
        sun.sunColor = light.color;
        sun.sunIntensity = light.intensity;
        sun.sunCastsShadows = light.castShadows;
    };
    // A sun set by hand (r.sun) stays where it was put.
    if (sun.sunPinned) return;
    // Each light overwrites the one before, so the last one visited becomes the sun. Lights with a
    // Transform are visited second and therefore win over those without.
    core::EachWithoutTransform<DirectionalLightComponent>(
        world, [&](const DirectionalLightComponent& light) { take(light, light.direction); });
    PoseResolver poses(world);
    world.Each<Transform, DirectionalLightComponent>([&](EntityID e, Transform& t, DirectionalLightComponent& light) {
        // Here the light's direction is relative to its entity and is turned by the world
        // rotation, parents included. The lights above give theirs in world space already.
        take(light, poses.Resolve(e, t).rotation * light.direction);
    });
}

// The lists are emptied before they are filled, so the caller can pass the same FrameView every
// frame.
void ExtractFrameView(core::World& world, const FreeCamera& freeCamera, float aspect, FrameView& out) {
    out.pointLights.clear();
    out.spotLights.clear();
    out.areaLights.clear();
    out.instances.clear();
    PoseResolver poses(world);

    // Camera: the active camera entity with the lowest index, else the free camera.
    EntityID cameraEntity{};
    world.Each<Transform, CameraComponent>([&](EntityID e, Transform&, CameraComponent& camera) {
        // When the free camera keeps the view, every camera entity is passed over and the free
        // camera is used below.
        if (!camera.active || freeCamera.keepsView) return;
        // Comparing indices makes the choice independent of the visiting order: of active cameras
        // 7 and 3, number 3 is taken whichever comes first.
        if (!cameraEntity.IsValid() || e.index < cameraEntity.index) cameraEntity = e;
    });
    if (cameraEntity.IsValid()) {
        const WorldPose pose = poses.Resolve(cameraEntity, world.GetComponent<Transform>(cameraEntity));
        const CameraComponent& camera = world.GetComponent<CameraComponent>(cameraEntity);
        out.camera = MakeFrameCamera(pose.position, pose.rotation, camera.fov, aspect);
        out.camera.entity = cameraEntity;
    } else {
        out.camera = MakeFreeFrameCamera(freeCamera, aspect);
    }

    world.Each<Transform, PointLightComponent>([&](EntityID e, Transform& t, PointLightComponent& light) {
        PointLightComponent copy = light;
        // The light's own position is added as an offset along the world axes; the entity's
        // rotation does not turn it. Spot lights do the same, but their direction is rotated.
        copy.position = light.position + poses.Resolve(e, t).position;
        out.pointLights.push_back(copy);
    });
    world.Each<Transform, SpotLightComponent>([&](EntityID e, Transform& t, SpotLightComponent& light) {
        const WorldPose pose = poses.Resolve(e, t);
        SpotLightComponent copy = light;
        copy.position = light.position + pose.position;
        copy.direction = pose.rotation * light.direction;
        out.spotLights.push_back(copy);
    });
    world.Each<Transform, AreaLightComponent>([&](EntityID e, Transform& t, AreaLightComponent& light) {
        const WorldPose pose = poses.Resolve(e, t);
        FrameAreaLight area;
        area.light = light;
        area.position = pose.position;
        // The unit axes turned by the world rotation remain perpendicular and of length one, so
        // the light's rectangle gets no scale from its entity.
        area.right = pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        area.up = pose.rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        area.forward = pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        out.areaLights.push_back(area);
    });
    // Lights without a Transform are already in world space (an area light sits at the origin, on the world axes).
    core::EachWithoutTransform<PointLightComponent>(world, [&](const PointLightComponent& light) { out.pointLights.push_back(light); });
    core::EachWithoutTransform<SpotLightComponent>(world, [&](const SpotLightComponent& light) { out.spotLights.push_back(light); });
    core::EachWithoutTransform<AreaLightComponent>(world, [&](const AreaLightComponent& light) {
        FrameAreaLight area;
        area.light = light;
        out.areaLights.push_back(area);
    });

    // The renderer keeps four probes: the first enabled ones.
    out.probes.clear();
    world.Each<Transform, ReflectionProbeComponent>([&](EntityID e, Transform& t, ReflectionProbeComponent& probe) {
        // Disabled probes do not use up one of the four places. Returning only skips this entity,
        // so the visit goes on after the list is full but adds nothing.
        if (!probe.enabled || out.probes.size() >= 4) return;
        out.probes.push_back({poses.Resolve(e, t).position, probe.influenceRadius});
    });

    // Every DigitalHuman with a face cloud; the pass skips clouds it has no buffer for.
    out.pointClouds.clear();
    world.Each<Transform, DigitalHumanComponent, DigitalHumanMeshComponent>(
        [&](EntityID e, Transform& t, DigitalHumanComponent&, DigitalHumanMeshComponent& mesh) {
            out.pointClouds.push_back({e, mesh.meshSlot, mesh.vertexCount, poses.Resolve(e, t).matrix});
        });

    // Archetype by archetype (the order Each gives): the optional components are
    // found once per archetype, and an instance is written in place.
    out.materials.clear();
    out.lodGroups.clear();
    // Component IDs are looked up once, ahead of the loops, and then serve to find the columns of
    // each archetype.
    const uint32_t transformId = core::ComponentTypeId<Transform>();
    const uint32_t meshId = core::ComponentTypeId<MeshComponent>();
    const uint32_t parentId = core::ComponentTypeId<ParentComponent>();
    const uint32_t layerId = core::ComponentTypeId<LayerComponent>();
    const uint32_t materialId = core::ComponentTypeId<MaterialParamsComponent>();
    const uint32_t lodId = core::ComponentTypeId<RuntimeLODGroup>();
    const uint32_t sectionsId = core::ComponentTypeId<MeshSections>();
    const uint32_t materialFileId = core::ComponentTypeId<MaterialComponent>();
    for (const std::unique_ptr<core::Archetype>& archetype : world.GetArchetypes()) {
        core::Archetype& arch = *archetype;
        const int32_t transformColumn = arch.FindColumn(transformId);
        const int32_t meshColumn = arch.FindColumn(meshId);
        const uint32_t rows = arch.GetEntityCount();
        if (transformColumn < 0 || meshColumn < 0 || rows == 0) continue;
        // Whether an entity has a parent is settled for the whole archetype, so rows without
        // ParentComponent build their matrix directly and skip the resolver.
        const bool hasParent = arch.FindColumn(parentId) >= 0;
        const int32_t layerColumn = arch.FindColumn(layerId);
        const int32_t materialColumn = arch.FindColumn(materialId);
        const int32_t lodColumn = arch.FindColumn(lodId);
        // A material file covers the whole model, sections or not.
        const int32_t sectionsColumn = arch.FindColumn(materialFileId) >= 0 ? -1 : arch.FindColumn(sectionsId);
        // Call this only with a column that was found: a missing one is negative, and the cast
        // would turn -1 into 4294967295.
        auto column = [&arch](int32_t c, uint32_t row) { return arch.ComponentPtr(static_cast<uint32_t>(c), row); };
        for (uint32_t row = 0; row < rows; ++row) {
            const MeshComponent& mesh = *static_cast<const MeshComponent*>(column(meshColumn, row));
            // Hidden meshes are skipped before anything is appended, so they leave no unused
            // material or LOD entries behind.
            if (!mesh.visible) continue;
            const EntityID e = arch.Entities()[row];
            const Transform& t = *static_cast<const Transform*>(column(transformColumn, row));
            // Made here and stored whole: built in the vector, its defaults (an identity
            // matrix among them) would be stored there first and then overwritten.
            FrameInstance instance;
            instance.entity = e;
            instance.meshID = mesh.meshID;
            instance.useLightmap = mesh.useLightmap;
            if (layerColumn >= 0) instance.layer = static_cast<const LayerComponent*>(column(layerColumn, row))->layer;
            if (materialColumn >= 0) {
                // The index is taken before the push, so it names the element about to be added:
                // with 4 materials in the list it is 4. The LOD index below works the same way.
                instance.materialIndex = static_cast<uint32_t>(out.materials.size());
                out.materials.push_back(*static_cast<const MaterialParamsComponent*>(column(materialColumn, row)));
            }
            instance.world = hasParent ? poses.Resolve(e, t).matrix : t.ToMatrix();
            if (lodColumn >= 0) {
                instance.lodIndex = static_cast<uint32_t>(out.lodGroups.size());
                out.lodGroups.push_back(*static_cast<const RuntimeLODGroup*>(column(lodColumn, row)));
            }
            const MeshSections* sections =
                sectionsColumn >= 0 ? static_cast<const MeshSections*>(column(sectionsColumn, row)) : nullptr;
            // Sections apply only while the entity still shows the mesh they were split from.
            // After a mesh swap the IDs differ and the entity is drawn as one instance.
            if (sections && sections->count > 0 && sections->wholeMeshID == mesh.meshID) {
                AppendSections(*sections, instance, out);
                // The sections replace the merged mesh, so pushing the instance as well would draw
                // the same surface twice.
                continue;
            }
            out.instances.push_back(instance);
        }
    }
}

}  // namespace zorv::rhi
