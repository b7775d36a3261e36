#pragma once
// What other modules ask of the gameplay cameras: whether one of them takes the
// view this frame, and the scripts' own camera. Published by the gameplay module.

#include <glm/vec3.hpp>

namespace zorv::app {

class GameplayCameras {
public:
    virtual ~GameplayCameras() = default;

    // True when the camera manager's active entry takes the view (priority above 0).
    virtual bool OverridesView() const = 0;
    // The scripts' camera ("ScriptCamera", priority 100, below a sequence's cut):
    // made on first use, looking from the position at the target.
    virtual void SetScriptCamera(const glm::vec3& position, const glm::vec3& target, float fovDegrees) = 0;
    // Hands the view back to the next enabled camera; nothing before the first SetScriptCamera.
    virtual void ReleaseScriptCamera() = 0;
};

}  // namespace zorv::app
