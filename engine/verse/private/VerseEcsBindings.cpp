/*
 * Lets scripts work on one World by registering lambdas under a name, parameter types and a return
 * type. Each lambda reads its arguments through the ArgAs helpers, acts on the world and wraps the
 * result in a Value. Entities cross the boundary as ints. A dead entity is no error: position
 * reads give 0.0 and writes do nothing.
 */
#include "verse/VerseEcsBindings.h"

#include <cmath>
#include <limits>

#include "world/ContentSpawnLedger.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::verse {

namespace {

using Args = std::vector<Value>;

// A missing argument or one of another kind becomes id value 0, and the callers' IsAlive test then
// decides.
EntityID ArgAsEntity(const Args& args) {
    int64_t raw = 0;
    if (!args.empty() && args[0].kind == ValueKind::Int) raw = args[0].intValue;
    else if (!args.empty() && args[0].kind == ValueKind::Float) raw = SaturatingFloatToInt(args[0].floatValue);
    return EntityID::FromValue(static_cast<uint64_t>(raw));
}

// Narrowed to a 32-bit float; values beyond its range clamp to its largest
// finite value rather than turning into infinities.
float ArgAsFloat(const Args& args, size_t i) {
    if (i >= args.size()) return 0.0f;
    double v = 0.0;
    if (args[i].kind == ValueKind::Int) v = static_cast<double>(args[i].intValue);
    else if (args[i].kind == ValueKind::Float) v = args[i].floatValue;
    else return 0.0f;
    if (std::isnan(v)) return std::numeric_limits<float>::quiet_NaN();
    constexpr double kMax = std::numeric_limits<float>::max();
    // Clamping comes before the cast because converting a double outside float's range is
    // undefined in C++.
    if (v > kMax) return static_cast<float>(kMax);
    if (v < -kMax) return static_cast<float>(-kMax);
    return static_cast<float>(v);
}

// The axis indexes position: 0, 1 and 2 serve the X, Y and Z getters.
Value PositionAxis(core::World& world, const Args& args, int axis) {
    const EntityID e = ArgAsEntity(args);
    if (!world.IsAlive(e) || !world.HasComponent<Transform>(e)) return Value::MakeFloat(0.0);
    return Value::MakeFloat(static_cast<double>(world.GetComponent<Transform>(e).position[axis]));
}

}  // namespace

void RegisterEcsBindings(NativeRegistry& r, core::World& world) {
    // The lambdas keep this raw pointer, so the world must outlive every call made through them.
    core::World* w = &world;
    r.Register("SpawnEntity", {}, "int", [w](const Args&) {
        const EntityID e = core::CreateContentEntity(*w, "a new entity");
        // The refusal is logged; the call fails there.
        if (!e.IsValid()) throw NativeError("SpawnEntity: refused by the entity bound");
        // An id with its top bit set shows as a negative int; ArgAsEntity casts it back to the
        // same 64 bits.
        return Value::MakeInt(static_cast<int64_t>(e.Value()));
    });
    r.Register("DestroyEntity", {"int"}, "void", [w](const Args& a) {
        const EntityID e = ArgAsEntity(a);
        if (w->IsAlive(e)) w->DestroyEntity(e);
        return Value::MakeVoid();
    });
    r.Register("IsAlive", {"int"}, "logic", [w](const Args& a) { return Value::MakeLogic(w->IsAlive(ArgAsEntity(a))); });
    r.Register("EntityCount", {}, "int", [w](const Args&) { return Value::MakeInt(w->GetEntityCount()); });
    r.Register("SetPosition", {"int", "float", "float", "float"}, "void", [w](const Args& a) {
        const EntityID e = ArgAsEntity(a);
        if (!w->IsAlive(e)) return Value::MakeVoid();
        // The component must exist before GetComponent below, so the first SetPosition on an
        // entity adds it.
        if (!w->HasComponent<Transform>(e)) w->AddComponent<Transform>(e, Transform{});
        w->GetComponent<Transform>(e).position = {ArgAsFloat(a, 1), ArgAsFloat(a, 2), ArgAsFloat(a, 3)};
        return Value::MakeVoid();
    });
    r.Register("GetPositionX", {"int"}, "float", [w](const Args& a) { return PositionAxis(*w, a, 0); });
    r.Register("GetPositionY", {"int"}, "float", [w](const Args& a) { return PositionAxis(*w, a, 1); });
    r.Register("GetPositionZ", {"int"}, "float", [w](const Args& a) { return PositionAxis(*w, a, 2); });
}

}  // namespace zorv::verse
