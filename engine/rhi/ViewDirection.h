#pragma once
// The one rule that turns a camera's yaw and pitch into the direction it
// looks along: the free camera, the editor's viewport camera and its view
// presets all use it, so a view handed between them points the same way.

#include <cmath>

#include <glm/vec3.hpp>

namespace zorv::rhi {

// Radians; yaw 0 and pitch 0 look along +z, a positive pitch looks down.
inline glm::vec3 ForwardFromYawPitch(float yaw, float pitch) {
    return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

}  // namespace zorv::rhi
