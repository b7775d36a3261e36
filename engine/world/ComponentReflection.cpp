/*
 * Builds a fixed table of editable component types, each pairing field descriptions with a typed
 * accessor hidden behind a std::function. A caller finds a type by name, then a field in it, and
 * adds the field's offset to the pointer from storage to reach the value. The table is built on
 * the first lookup and shared by all later ones.
 */
#include "world/ComponentReflection.h"

#include <cstddef>

#include "world/Components.h"
#include "world/World.h"

namespace zorv::core {

namespace {

template <typename T>
ReflectedType Reflect(const char* name, std::vector<ReflectedField> fields) {
    ReflectedType type;
    type.name = name;
    type.fields = std::move(fields);
    // T lives on only inside this lambda, so callers can reach the bytes without naming the
    // component type. The alive test comes first, so a dead entity yields null before any
    // component lookup.
    type.storage = [](World& world, EntityID e) -> std::byte* {
        if (!world.IsAlive(e) || !world.HasComponent<T>(e)) return nullptr;
        return reinterpret_cast<std::byte*>(&world.GetComponent<T>(e));
    };
    return type;
}

// Name, offset and size follow the member, but kind is given by hand and must be changed along
// with the member's type.
#define ZORV_FIELD(Type, member, kind) \
    ReflectedField { #member, offsetof(Type, member), sizeof(Type::member), ReflectedFieldKind::kind }

std::vector<ReflectedType> MakeTypes() {
    std::vector<ReflectedType> types;
    types.push_back(Reflect<MeshComponent>("MeshComponent", {ZORV_FIELD(MeshComponent, meshID, UInt32),
                                                             ZORV_FIELD(MeshComponent, materialID, UInt32),
                                                             ZORV_FIELD(MeshComponent, visible, Bool),
                                                             ZORV_FIELD(MeshComponent, useLightmap, Bool)}));
    types.push_back(Reflect<PointLightComponent>(
        "PointLightComponent",
        {ZORV_FIELD(PointLightComponent, position, Vec3), ZORV_FIELD(PointLightComponent, color, Vec3),
         ZORV_FIELD(PointLightComponent, intensity, Float), ZORV_FIELD(PointLightComponent, radius, Float),
         ZORV_FIELD(PointLightComponent, constantAttenuation, Float),
         ZORV_FIELD(PointLightComponent, linearAttenuation, Float),
         ZORV_FIELD(PointLightComponent, quadraticAttenuation, Float)}));
    types.push_back(Reflect<CameraComponent>(
        "CameraComponent", {ZORV_FIELD(CameraComponent, fov, Float), ZORV_FIELD(CameraComponent, near, Float),
                            ZORV_FIELD(CameraComponent, far, Float), ZORV_FIELD(CameraComponent, orthographic, Bool),
                            ZORV_FIELD(CameraComponent, orthoSize, Float), ZORV_FIELD(CameraComponent, active, Bool)}));
    return types;
}

#undef ZORV_FIELD

}  // namespace

const ReflectedField* ReflectedType::FindField(std::string_view fieldName) const {
    for (const ReflectedField& field : fields)
        if (field.name == fieldName) return &field;
    return nullptr;
}

const std::vector<ReflectedType>& ReflectedComponentTypes() {
    // Built once, on the first call, and const afterwards, so pointers that the lookups return
    // into it stay valid until static destruction.
    static const std::vector<ReflectedType> types = MakeTypes();
    return types;
}

const ReflectedType* FindReflectedComponentType(std::string_view name) {
    for (const ReflectedType& type : ReflectedComponentTypes())
        if (type.name == name) return &type;
    return nullptr;
}

}  // namespace zorv::core
