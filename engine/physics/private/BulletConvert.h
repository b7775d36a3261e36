#pragma once
// glm <-> Bullet conversions, and the thread's floating-point mask.

#include <cfenv>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace zorv::physics::detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// A quaternion of length 0 or less (or not a number) becomes the identity.
inline btQuaternion NormalisedOrIdentity(const glm::quat& q) {
    const float len = glm::length(q);
    if (!(len > 0.0f)) return btQuaternion(0, 0, 0, 1);
    return btQuaternion(q.x / len, q.y / len, q.z / len, q.w / len);
}

// Physics work runs with every floating-point exception masked; the setting is left in place.
inline void MaskFloatingPointExceptions() { fedisableexcept(FE_ALL_EXCEPT); }

}  // namespace zorv::physics::detail
