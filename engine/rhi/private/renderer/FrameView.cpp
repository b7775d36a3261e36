/*
 * Builds the view, projection and combined matrices of one frame, from a yaw and pitch camera or
 * from a position and quaternion, both sharing one left-handed projection with depth from 0 to 1.
 */
#include "rhi/FrameView.h"
#include "rhi/ViewDirection.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zorv::rhi {

glm::mat4 FrameProjection(float fovDegrees, float aspect) {
    glm::mat4 projection = glm::perspectiveLH_ZO(glm::radians(fovDegrees), aspect, kCameraNear, kCameraFar);
    // Vulkan's clip space has Y pointing down, so the Y scale is negated to keep the picture
    // upright.
    projection[1][1] = -projection[1][1];
    return projection;
}

FrameCamera MakeFreeFrameCamera(const FreeCamera& camera, float aspect) {
    const glm::vec3 dir = ForwardFromYawPitch(camera.yaw, camera.pitch);
    FrameCamera out;
    out.view = glm::lookAtLH(camera.position, camera.position + dir, glm::vec3(0.0f, 1.0f, 0.0f));
    out.projection = FrameProjection(camera.fovDegrees, aspect);
    out.viewProjection = out.projection * out.view;
    out.position = camera.position;
    out.fovDegrees = camera.fovDegrees;
    return out;
}

FrameCamera MakeFrameCamera(const glm::vec3& position, const glm::quat& rotation, float fovDegrees, float aspect) {
    FrameCamera out;
    // Normalizing keeps a non-unit quaternion from putting scale into the matrix inverted below.
    const glm::mat4 eye = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    out.view = glm::inverse(eye);
    out.projection = FrameProjection(fovDegrees, aspect);
    out.viewProjection = out.projection * out.view;
    out.position = position;
    out.fovDegrees = fovDegrees;
    return out;
}

}  // namespace zorv::rhi
