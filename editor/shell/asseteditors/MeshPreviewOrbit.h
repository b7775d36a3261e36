#pragma once
// The orbit camera of the asset editors' model previews: yaw and pitch in
// degrees and a zoom factor that the pointer drives, and the view and
// projection they give around the framed model, as the preview request takes them.

#include <glm/glm.hpp>

#include "rhi/MeshPreviewRequest.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

struct MeshPreviewOrbit {
    float yaw = 30.0f;    // degrees
    float pitch = 20.0f;  // degrees, within -85..85
    float zoom = 1.0f;    // 0.2..8, scales the framing distance

    // Clamped as the pointer would be; a wheel under a thousandth of a step does nothing.
    void Orbit(float yawDelta, float pitchDelta, float wheel);
    // One frame of the pointer over the preview while no widget holds it: the
    // left button drags the orbit, the wheel zooms.
    void FollowPointer(const ui::Gui& gui, bool overPreview);
    // The request's rectangle (x, y, w, h) and camera: looking at `centre` from
    // `distance` away, near and far planes keeping a model of `radius` in view.
    void PlaceCamera(rhi::MeshPreviewRequest& request, const glm::vec3& centre, float radius, float distance, float x, float y,
                     float w, float h) const;
};

// The tangent of half the previews' vertical field of view.
float MeshPreviewHalfFovTangent();
// w / h; 1 for an empty rectangle.
float MeshPreviewAspect(float w, float h);

}  // namespace zorv::editor
