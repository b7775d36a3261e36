/*
 * Draws the sections of the components that decide how an entity looks, plus the camera. Most
 * widgets write straight into the component. Where a field names a file, a changed path also
 * clears the state that ties the component to the old file, so that the system owning it picks up
 * the new one. The model section goes further and offers the model's clips, which can add a
 * component to the entity.
 */
#include "editor/panels/details/inspectors/ModelClipBlueprint.h"
#include "editor/panels/details/inspectors/RenderInspectors.h"

#include <iterator>
#include <string>

#include "editor/panels/details/inspectors/AssetPathField.h"
#include "editor/panels/details/inspectors/InspectedComponent.h"
#include "rhi/assets/RenderIds.h"
#include "ui/Gui.h"
#include "world/Components.h"

namespace zorv::editor {

namespace {

// A name's position is the mesh id it stands for, so the order matters: id 2 shows "Sphere". The
// assertion below catches a wrong number of names, but not two that are swapped.
constexpr const char* kBuiltinMeshNames[] = {"Cube",  "Plane", "Sphere", "Cylinder",    "Hair Tuft",
                                             "Grass", "Rock",  "Tree",   "Tree Foliage"};
static_assert(std::size(kBuiltinMeshNames) == rhi::kBuiltinMeshCount);

}  // namespace

void DrawMeshInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    MeshComponent* mesh = InspectedComponent<MeshComponent>(world, entity);
    if (!mesh) return;
    // Only ids the name table covers go to the combo. With nine built-in meshes, id 8 shows "Tree
    // Foliage", while id 9 is printed as "Mesh: runtime #9" and cannot be changed here.
    if (mesh->meshID < rhi::kBuiltinMeshCount) {
        // The combo edits a signed int, so it works on a copy that is written back only after a
        // pick.
        int32_t current = static_cast<int32_t>(mesh->meshID);
        if (gui.Combo("Mesh", &current, kBuiltinMeshNames, static_cast<int32_t>(rhi::kBuiltinMeshCount)))
            mesh->meshID = static_cast<uint32_t>(current);
    } else {
        // A model's runtime slot has no name to pick from.
        gui.Text("Mesh: runtime #" + std::to_string(mesh->meshID));
    }
    (void)gui.Checkbox("Visible", &mesh->visible);
}

// These values are plain numbers with no flag to clear, so edits need no follow-up here. The
// colours are passed by their first float: four in a row for the base colour, three for the
// emissive.
void DrawMaterialParamsInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    MaterialParamsComponent* m = InspectedComponent<MaterialParamsComponent>(world, entity);
    if (!m) return;
    (void)gui.ColorEdit4("Base Color", &m->baseColor.x);
    (void)gui.SliderFloat("Metallic", &m->metallic, 0.0f, 1.0f);
    (void)gui.SliderFloat("Roughness", &m->roughness, 0.0f, 1.0f);
    (void)gui.SliderFloat("AO", &m->ao, 0.0f, 1.0f);
    (void)gui.ColorEdit3("Emissive", &m->emissive.x);
    (void)gui.SliderFloat("Transmission", &m->transmission, 0.0f, 1.0f);
    (void)gui.SliderFloat("IOR", &m->ior, 1.0f, 3.0f);
    (void)gui.SliderFloat("Clearcoat", &m->clearcoat, 0.0f, 1.0f);
    (void)gui.SliderFloat("Thin-Film nm", &m->thinFilmThickness, 0.0f, 1000.0f);
    (void)gui.SliderFloat("Anisotropy", &m->anisotropy, 0.0f, 1.0f);
    (void)gui.SliderFloat("Subsurface", &m->subsurface, 0.0f, 2.0f);
    (void)gui.SliderFloat("Hair", &m->hair, 0.0f, 100.0f);
    (void)gui.SliderFloat("Cloth", &m->cloth, 0.0f, 1.0f);
    (void)gui.SliderFloat("Eye", &m->eye, 0.0f, 1.0f);
    (void)gui.SliderFloat("Dispersion", &m->dispersion, 0.0f, 0.2f);
}

// The clip choices come last for a reason: picking one adds a component, which can move this
// entity's components and leave the asset pointer stale. Anything that uses the pointer has to be
// drawn before them.
void DrawMeshAssetInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    MeshAssetComponent* asset = InspectedComponent<MeshAssetComponent>(world, entity);
    if (!asset) return;
    // A cleared flag makes the render assets import the new model on their next update.
    if (EditAssetPath(gui, "Model", "Assets/Meshes/prop.glb", asset->path, sizeof(asset->path)))
        asset->resolved = false;
    // The hover test asks about the item drawn last, so it has to follow the path field directly.
    if (gui.IsItemHovered()) gui.SetTooltip("Model file; imported once and shared by every entity using it");
    // A rigged model stands in its bind pose until something plays its clips.
    if (!world.HasComponent<AnimBlueprintComponent>(entity)) DrawModelClipChoices(world, entity, gui);
}

void DrawMaterialInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    MaterialComponent* material = InspectedComponent<MaterialComponent>(world, entity);
    if (!material) return;
    // The flag is cleared only on a frame where the path changed; clearing it on each draw would
    // ask for the material to be applied again and again.
    if (EditAssetPath(gui, "Material", "Assets/Materials/stone.zorvmat", material->path, sizeof(material->path)))
        material->applied = false;
    if (gui.IsItemHovered())
        gui.SetTooltip("A .zorvmat material or .matinst instance; replaces this entity's material values");
}

void DrawVFXInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    VFXComponent* vfx = InspectedComponent<VFXComponent>(world, entity);
    if (!vfx) return;
    // Without an instance the effect system spawns one of the new system and drops the old.
    if (EditAssetPath(gui, "Particle System", "Assets/VFX/fire.zorvvfx", vfx->path, sizeof(vfx->path)))
        vfx->instance = kNoHandle32;
    // The drag works on a local vector, and the component is written only when the drag reports an
    // edit.
    glm::vec3 offset = vfx->offset;
    if (gui.DragFloat3("Offset", &offset.x, 0.05f)) vfx->offset = offset;
    (void)gui.Checkbox("Active##vfx", &vfx->active);
}

// The orthographic checkbox is drawn before the size that depends on it, so the size field appears
// or vanishes in the same frame as the click.
void DrawCameraInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    CameraComponent* camera = InspectedComponent<CameraComponent>(world, entity);
    if (!camera) return;
    (void)gui.SliderFloat("FOV", &camera->fov, 10.0f, 170.0f);
    (void)gui.DragFloat("Near Plane", &camera->near, 0.01f, 0.001f, 100.0f);
    (void)gui.DragFloat("Far Plane", &camera->far, 10.0f, 1.0f, 100000.0f);
    (void)gui.Checkbox("Orthographic", &camera->orthographic);
    // Hidden, not reset: turning orthographic back on finds the old size.
    if (camera->orthographic) (void)gui.DragFloat("Ortho Size", &camera->orthoSize, 0.1f, 0.1f, 1000.0f);
    (void)gui.Checkbox("Active", &camera->active);
}

}  // namespace zorv::editor
