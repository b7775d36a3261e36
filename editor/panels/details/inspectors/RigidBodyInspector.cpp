/*
 * Edits an entity's rigid body and has its physics body rebuilt after an edit. All widgets write
 * into the component and gather their results in one flag. After the last of them, a set flag
 * destroys the existing physics body and tags the entity so that a new one is made from the edited
 * values. The order is essential, since adding the tag can move the component that the widgets
 * were writing to.
 */
#include "editor/panels/details/inspectors/RigidBodyInspector.h"

#include <algorithm>
#include <cmath>

#include "editor/panels/details/inspectors/AssetPathField.h"
#include "physics/PhysicsSystems.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

constexpr ui::Color kWarning{1.0f, 0.6f, 0.4f, 1.0f};
// Size limits shared by the drags and the scale fit; the lower one keeps a collider from shrinking
// to zero thickness.
constexpr float kMinSize = 0.01f, kMaxSize = 1000.0f;

// A byte enumeration through a combo; true when the value changed.
bool ByteCombo(ui::Gui& gui, const char* label, uint8_t& value, const char* const* items, int32_t count) {
    // The combo needs a 32-bit int, so the byte is widened and later narrowed. Picking the entry
    // already chosen counts as no change, which spares the body a needless rebuild.
    int32_t current = value;
    if (!gui.Combo(label, &current, items, count) || current == value) return false;
    value = static_cast<uint8_t>(current);
    return true;
}

void Tooltip(ui::Gui& gui, const char* text) {
    if (gui.IsItemHovered()) gui.SetTooltip(text);
}

}  // namespace

// Fills the sizes of the sphere, box and capsule together, whichever is in use, so a later switch
// between them finds fitting values. Scale (1, 2, 1) gives half extents (0.5, 1, 0.5), sphere
// radius 1, capsule radius 0.5 and half height 0.5.
void FitColliderToScale(RigidBodyComponent& body, const glm::vec3& scale) {
    CollisionShape& s = body.shape;
    // A mirrored axis has a negative scale but still a positive size, hence the absolute value.
    for (int i = 0; i < 3; ++i) s.half[i] = std::max(std::abs(scale[i]) * 0.5f, kMinSize);
    s.radius = std::max({s.half.x, s.half.y, s.half.z});
    s.capsuleRadius = std::max(s.half.x, s.half.z);
    // The half height covers only the straight part, without the round caps. For scale (4, 1, 4)
    // it would be 0.5 - 2 = -1.5, so the minimum of 0.01 is used and the capsule is nearly a
    // sphere.
    s.halfHeight = std::max(s.half.y - s.capsuleRadius, kMinSize);
}

void DrawRigidBodyInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    bool changed = false;
    {
        // Every edit lands before the tags below move the entity to another archetype.
        RigidBodyComponent& body = world.GetComponent<RigidBodyComponent>(entity);
        CollisionShape& shape = body.shape;
        // The |= operator always evaluates its right side, so each widget is drawn even when an
        // earlier one has changed; || would make the later ones vanish for that frame.
        changed |= ByteCombo(gui, "Motion", body.motionType, motion_type::kLabels, 3);
        if (ByteCombo(gui, "Shape", shape.type, shape_type::kLabels, 5)) {
            // Both ids belong to the shape type just left, so they are dropped and the rebuild
            // cannot pick up the old geometry.
            shape.convexShapeId = kNoHandle32;
            shape.exactShapeId = kNoHandle32;
            changed = true;
        }

        const bool fromModel = shape.type == shape_type::ConvexHull || shape.type == shape_type::Exact;
        if (fromModel && !world.HasComponent<MeshAssetComponent>(entity))
            gui.TextColored(kWarning, "Needs a Mesh Asset: the shape is built from the model.");
        // This only warns: the combination stays in the component as chosen.
        if (shape.type == shape_type::Exact && body.motionType == motion_type::Dynamic)
            gui.TextColored(kWarning, "Exact colliders cannot be Dynamic (use a convex hull).");

        switch (shape.type) {
            case shape_type::Sphere: changed |= gui.DragFloat("Radius", &shape.radius, 0.01f, kMinSize, kMaxSize); break;
            case shape_type::Box: changed |= gui.DragFloat3("Half Extents", &shape.half.x, 0.01f, kMinSize, kMaxSize); break;
            case shape_type::Capsule:
                changed |= gui.DragFloat("Radius", &shape.capsuleRadius, 0.01f, kMinSize, kMaxSize);
                changed |= gui.DragFloat("Half Height", &shape.halfHeight, 0.01f, kMinSize, kMaxSize);
                break;
            default: break;
        }
        // Relies on the numbering of the shape types: those up to Capsule take a typed centre,
        // while the model-built ones must be numbered after it.
        if (shape.type <= shape_type::Capsule)
            changed |= gui.DragFloat3("Center", &shape.offset.x, 0.01f, -kMaxSize, kMaxSize);

        if (gui.Button("Fit to Scale")) {
            const glm::vec3 scale =
                world.HasComponent<Transform>(entity) ? world.GetComponent<Transform>(entity).scale : glm::vec3(1.0f);
            FitColliderToScale(body, scale);
            changed = true;
        }
        Tooltip(gui, "Match the collider to the Transform scale");

        if (body.motionType == motion_type::Dynamic) {
            changed |= gui.DragFloat("Mass (kg)", &body.mass, 0.1f, 0.0f, 100000.0f);
            Tooltip(gui, "0 = derive from the collider volume (1000 kg/m^3)");
        }
        changed |= gui.Checkbox("Is Trigger", &body.isTrigger);
        Tooltip(gui, "Overlap-only volume: scripts on it get OnTriggerEnter/OnTriggerExit");

        changed |= EditAssetPath(gui, "Physical Material", "Assets/Physics/ice.zorvphysm", body.physicalMaterial,
                                 sizeof(body.physicalMaterial));

        if (body.physicalMaterial[0] != '\0') {
            gui.TextDisabled("Friction and bounciness come from the material file.");
        } else {
            // One drag stands for both friction values: it shows the second and copies it to the
            // first, so after an edit the two are equal.
            if (gui.DragFloat("Friction", &body.friction[1], 0.01f, 0.0f, 2.0f)) {
                body.friction[0] = body.friction[1];
                changed = true;
            }
            changed |= gui.DragFloat("Bounciness", &body.restitution, 0.01f, 0.0f, 1.0f);
        }
        // Layers past the named eight are kept as they are.
        if (body.layer < 8) changed |= ByteCombo(gui, "Layer", body.layer, physics_layer::kLabels, 8);
    }

    if (changed) {
        // A body that exists goes first; only then is a new one asked for, so none is left behind.
        physics::physics_system::DestroyBody(world, entity);
        // The tag is added only when absent, and body must not be used after this point; its scope
        // has already ended above.
        if (!world.HasComponent<PhysicsBodyTag>(entity)) world.AddComponent(entity, PhysicsBodyTag{});
    }
}

}  // namespace zorv::editor
