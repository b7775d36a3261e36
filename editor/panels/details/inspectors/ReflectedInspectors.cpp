/*
 * Registers field descriptions for component types and draws their sections from those
 * descriptions instead of hand-written widgets. Registration stores, for each field, its labels,
 * value type, offset and size under the component's type id. Drawing then hands that same id and
 * the component's address to the shared property drawer. The link between the two halves is the
 * registry, so registration has to run before a section can show anything.
 */
#include "editor/panels/details/inspectors/ReflectedInspectors.h"

#include <cstdint>
#include <vector>

#include "editor/panels/details/ReflectedProperties.h"
#include "editor/shell/registry/TypeRegistry.h"
#include "world/ComponentTypeId.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// One property from a member: its offset is measured on a default object.
template <typename T, typename V>
PropertyInfo Field(const char* name, const char* label, V T::*member) {
    // One object per combination of T and V, built on first use and kept, so a component type
    // needs a default constructor. It is only measured, never drawn or edited.
    static const T probe{};
    PropertyInfo p;
    p.name = name;
    p.displayName = label;
    // The id of the member's own type, not of the component: it tells the property drawer what
    // kind of value lies at the offset.
    p.typeId = core::ComponentTypeId<V>();
    // Both addresses are taken as byte pointers so that the difference is in bytes. In a struct of
    // three 4-byte floats, the third gives 8 - 0 = 8, with a size of 4.
    p.offset = static_cast<uint64_t>(reinterpret_cast<const uint8_t*>(&(probe.*member)) -
                                     reinterpret_cast<const uint8_t*>(&probe));
    p.size = sizeof(V);
    return p;
}

// T appears in no parameter, so it must be named at the call. Size and alignment come from the
// compiler and follow changes to the component by themselves, while the property list has to be
// kept up by hand.
template <typename T>
void Describe(const char* name, std::vector<PropertyInfo> properties) {
    TypeInfo type;
    type.name = name;
    // DrawReflected looks the type up by this same id, so the display of a section does not depend
    // on the name text.
    type.typeId = core::ComponentTypeId<T>();
    type.size = sizeof(T);
    type.alignment = alignof(T);
    type.properties = std::move(properties);
    TypeRegistry::Instance().Register(std::move(type));
}

// The component is fetched without a check for its presence, unlike in the sections that use
// InspectedComponent, so the caller must have made sure of it. Its address is passed untyped, and
// the type id must therefore come from the same T, or the offsets would be applied to the wrong
// layout.
template <typename T>
void DrawReflected(core::World& world, EntityID entity, ui::Gui& gui) {
    DrawReflectedProperties(gui, core::ComponentTypeId<T>(), &world.GetComponent<T>(entity));
}

}  // namespace

void RegisterReflectedComponentTypes() {
    using PE = ParticleEmitterComponent;
    // Members are given as pointers to members, so renaming or removing one in the component
    // breaks the build here instead of leaving an old offset. A newly added member compiles
    // without an entry, but its field is not shown until one is listed.
    Describe<PE>("ParticleEmitter", {Field("spawnRate", "Spawn Rate", &PE::spawnRate),
                                     Field("lifetime", "Lifetime", &PE::lifetime),
                                     Field("velocityMin", "Velocity Min", &PE::velocityMin),
                                     Field("velocityMax", "Velocity Max", &PE::velocityMax),
                                     Field("sizeStart", "Size Start", &PE::sizeStart),
                                     Field("sizeEnd", "Size End", &PE::sizeEnd),
                                     Field("colorStart", "Color Start", &PE::colorStart),
                                     Field("colorEnd", "Color End", &PE::colorEnd),
                                     Field("gravity", "Gravity", &PE::gravity),
                                     Field("drag", "Drag", &PE::drag),
                                     Field("maxParticles", "Max Particles", &PE::maxParticles),
                                     Field("active", "Active", &PE::active)});
    using AL = AreaLightComponent;
    // The value type of each field is deduced from its member, so one list can mix colours,
    // numbers and switches without naming their types.
    Describe<AL>("AreaLight", {Field("color", "Color", &AL::color),
                               Field("intensity", "Intensity", &AL::intensity),
                               Field("width", "Width", &AL::width),
                               Field("height", "Height", &AL::height),
                               Field("radius", "Radius", &AL::radius),
                               Field("range", "Range", &AL::range),
                               Field("falloffExponent", "Falloff Exponent", &AL::falloffExponent),
                               Field("castShadows", "Cast Shadows", &AL::castShadows),
                               Field("twoSided", "Two Sided", &AL::twoSided)});
    using RP = ReflectionProbeComponent;
    Describe<RP>("ReflectionProbe", {Field("enabled", "Enabled", &RP::enabled),
                                     Field("influenceRadius", "Influence Radius", &RP::influenceRadius)});
    using IC = InteractableComponent;
    // The first text of each entry is the member's own name and the second is the label for
    // people. They can differ, as in "keyItemID" and "Key Item ID", so a label can be reworded
    // without touching the field's name.
    Describe<IC>("Interactable", {Field("radius", "Radius", &IC::radius),
                                  Field("angle", "Angle", &IC::angle),
                                  Field("enabled", "Enabled", &IC::enabled),
                                  Field("requiresKey", "Requires Key", &IC::requiresKey),
                                  Field("keyItemID", "Key Item ID", &IC::keyItemID),
                                  Field("cooldown", "Cooldown", &IC::cooldown),
                                  Field("singleUse", "Single Use", &IC::singleUse)});
    using DC = DoorComponent;
    Describe<DC>("Door", {Field("openAngle", "Open Angle", &DC::openAngle),
                          Field("openSpeed", "Open Speed", &DC::openSpeed),
                          Field("isOpen", "Is Open", &DC::isOpen),
                          Field("isLocked", "Is Locked", &DC::isLocked),
                          Field("hingeAxis", "Hinge Axis", &DC::hingeAxis)});
    using PC = PickupComponent;
    Describe<PC>("Pickup", {Field("itemID", "Item ID", &PC::itemID),
                            Field("quantity", "Quantity", &PC::quantity),
                            Field("bobSpeed", "Bob Speed", &PC::bobSpeed),
                            Field("bobHeight", "Bob Height", &PC::bobHeight),
                            Field("spinSpeed", "Spin Speed", &PC::spinSpeed),
                            Field("respawnTime", "Respawn Time", &PC::respawnTime)});
    using SV = StormVolumeComponent;
    Describe<SV>("StormVolume", {Field("radius", "Radius", &SV::radius),
                                 Field("minRadius", "Min Radius", &SV::minRadius),
                                 Field("shrinkRate", "Shrink Rate", &SV::shrinkRate),
                                 Field("graceTime", "Grace Time", &SV::graceTime),
                                 Field("damagePerSecond", "Damage Per Second", &SV::damagePerSecond)});
}

// This and the functions below differ only in the component type they fix. They give the
// templates, which are private to this translation unit, plain names with one common signature
// that other code can call.
void DrawParticleEmitterInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    DrawReflected<ParticleEmitterComponent>(world, entity, gui);
}
void DrawAreaLightInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    DrawReflected<AreaLightComponent>(world, entity, gui);
}
void DrawReflectionProbeInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    DrawReflected<ReflectionProbeComponent>(world, entity, gui);
}
void DrawInteractableInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    DrawReflected<InteractableComponent>(world, entity, gui);
}
void DrawDoorInspector(core::World& world, EntityID entity, ui::Gui& gui) { DrawReflected<DoorComponent>(world, entity, gui); }
void DrawPickupInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    DrawReflected<PickupComponent>(world, entity, gui);
}
void DrawStormVolumeInspector(core::World& world, EntityID entity, ui::Gui& gui) {
    DrawReflected<StormVolumeComponent>(world, entity, gui);
}

}  // namespace zorv::editor
