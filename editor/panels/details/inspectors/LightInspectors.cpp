/*
 * Draws the sections of three light kinds, each as a run of widgets that write directly into the
 * component found for the entity. An entity without that light gets no widgets. Nothing is kept
 * between calls, and no change is reported to the caller.
 */
#include "editor/panels/details/inspectors/LightInspectors.h"

#include "editor/panels/details/inspectors/InspectedComponent.h"
#include "ui/Gui.h"
#include "world/Components.h"

namespace zorv::editor {

// Colour goes to the widget as the address of its first float, so x, y and z must lie next to each
// other, as they do in a glm vector.
void DrawPointLightInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    PointLightComponent* light = InspectedComponent<PointLightComponent>(world, entity);
    if (!light) return;
    (void)gui.ColorEdit3("Color", &light->color.x);
    (void)gui.DragFloat("Intensity", &light->intensity, 0.1f, 0.0f, 100.0f);
    (void)gui.DragFloat("Radius", &light->radius, 0.1f, 0.0f, 1000.0f);
    (void)gui.DragFloat("Constant Att", &light->constantAttenuation, 0.01f, 0.0f, 10.0f);
    (void)gui.DragFloat("Linear Att", &light->linearAttenuation, 0.001f, 0.0f, 1.0f);
    (void)gui.DragFloat("Quadratic Att", &light->quadraticAttenuation, 0.001f, 0.0f, 1.0f);
    (void)gui.Checkbox("Cast Shadows", &light->runtimeFlag);  // the flag the shadow pass reads
}

// The direction drag is given no limits, unlike the intensity, so components may be negative or
// longer than a unit vector.
void DrawDirectionalLightInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    DirectionalLightComponent* light = InspectedComponent<DirectionalLightComponent>(world, entity);
    if (!light) return;
    // Not normalised here: the renderer normalises, and a half-typed vector must not jump.
    (void)gui.DragFloat3("Direction", &light->direction.x, 0.01f);
    (void)gui.ColorEdit3("Color", &light->color.x);
    (void)gui.DragFloat("Intensity", &light->intensity, 0.1f, 0.0f, 100.0f);
    (void)gui.Checkbox("Cast Shadows", &light->castShadows);
}

// The outer cone is drawn after the inner, so its lower limit already holds this frame's inner
// edit. With cones at 20 and 45, the inner slider runs 0 to 45; once the inner is moved to 30, the
// outer runs 30 to 90.
void DrawSpotLightInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    SpotLightComponent* light = InspectedComponent<SpotLightComponent>(world, entity);
    if (!light) return;
    (void)gui.DragFloat3("Direction", &light->direction.x, 0.01f);
    (void)gui.ColorEdit3("Color", &light->color.x);
    (void)gui.DragFloat("Intensity", &light->intensity, 0.1f, 0.0f, 100.0f);
    // Each cone's slider stops at the other, so the inner cone never exceeds the outer.
    (void)gui.SliderFloat("Inner Cone", &light->innerConeAngle, 0.0f, light->outerConeAngle);
    (void)gui.SliderFloat("Outer Cone", &light->outerConeAngle, light->innerConeAngle, 90.0f);
    (void)gui.DragFloat("Range", &light->range, 1.0f, 0.0f, 500.0f);
    (void)gui.Checkbox("Cast Shadows", &light->castShadows);
}

}  // namespace zorv::editor
