#version 450
// Nudges each probe out of geometry: mostly back-face hits mean the probe sits
// inside a solid, so it steps along the averaged escape direction; a front face
// closer than the wall margin pushes it away. Half a step per frame, bounded.
#extension GL_GOOGLE_include_directive : require
#include "ddgi_common.glsl"

layout(local_size_x = 64) in;

layout(set = 0, binding = 0, rgba16f) uniform readonly image2D rayData;
layout(set = 0, binding = 1, rgba16f) uniform image2D offsetImage;

layout(push_constant) uniform PushData {
    mat4 rayRotation;
    vec4 gridSpacing;
} pc;

void main() {
    uint probe = gl_GlobalInvocationID.x;
    if (probe >= kDDGIProbes) return;
    float minSpacing = min(pc.gridSpacing.x, min(pc.gridSpacing.y, pc.gridSpacing.z));
    float maxOffset = 0.45 * minSpacing;
    float wallMargin = 0.3 * minSpacing;
    mat3 rot = mat3(pc.rayRotation);
    uint backCount = 0u;
    vec3 backSum = vec3(0.0);
    float closest = 1e9;
    vec3 closestDir = vec3(0.0);
    for (uint r = 0u; r < kDDGIRays; ++r) {
        float d = imageLoad(rayData, ivec2(int(r), int(probe))).a;
        if (d == 0.0) continue;
        vec3 dir = rot * SphericalFibonacci(r, kDDGIRays);
        if (d < 0.0) {
            ++backCount;
            backSum += dir;
        } else if (d < closest) {
            closest = d;
            closestDir = dir;
        }
    }
    vec3 delta = vec3(0.0);
    if (float(backCount) / float(kDDGIRays) > 0.3) {
        vec3 away = length(backSum) > 1e-4 ? -normalize(backSum) : vec3(0.0, 1.0, 0.0);
        delta = away * maxOffset;
    } else if (closest < wallMargin) {
        delta = -closestDir * (wallMargin - closest);
    }
    vec3 offset = imageLoad(offsetImage, ivec2(int(probe), 0)).xyz + 0.5 * delta;
    float len = length(offset);
    if (len > maxOffset) offset *= maxOffset / len;
    imageStore(offsetImage, ivec2(int(probe), 0), vec4(offset, 0.0));
}
