#version 460
// The GI hit: the shared surface's shadowed sun and specular environment light,
// and in place of ambient light one diffuse bounce shaded by the shared hit
// (hit group 1, sky miss 2). Alpha carries the hit distance, negative on a back face.
#extension GL_EXT_ray_tracing : require
#extension GL_GOOGLE_include_directive : require

#include "rt_shade_common.glsl"

layout(location = 0) rayPayloadInEXT vec4 gi;
layout(location = 1) rayPayloadEXT float shadowVis;
layout(location = 2) rayPayloadEXT vec3 bounce;
hitAttributeEXT vec2 bary;

#include "rt_hit_surface.glsl"

void main() {
    HitSurface s = ReadHitSurface(bary);
    vec3 direct = DirectSun(s);
    vec3 specular = EnvironmentSpecular(s);
    uint frame = uint(pc.cameraPos.w);
    uint seed = gl_LaunchIDEXT.x * 1973u + gl_LaunchIDEXT.y * 9277u + frame * 26699u + 0x9e3779b9u;
    float r1 = Hash11(seed);
    float r2 = Hash11(seed + 1u);
    vec3 T, B;
    OrthoBasis(s.N, T, B);
    float phi = 2.0 * kPi * r1;
    float st = sqrt(max(1.0 - r2, 0.0));
    vec3 dir = normalize(T * (cos(phi) * st) + B * (sin(phi) * st) + s.N * sqrt(r2));
    bounce = vec3(0.0);
    traceRayEXT(topLevelAS, 0x01u, 0xFF, 1, 0, 2, s.P + 0.005 * s.N, 0.0, dir, max(pc.params.x, 1.0), 2);
    vec3 kD = (1.0 - EnvironmentFresnel(s)) * (1.0 - s.metallic);
    vec3 indirect = kD * s.albedo * bounce;
    // The engine's meshes wind counter-clockwise seen from outside, which ray tracing reports as
    // its back face: the outside of a surface is the back-facing hit kind here.
    float distance = gl_HitKindEXT == gl_HitKindBackFacingTriangleEXT ? gl_HitTEXT : -gl_HitTEXT;
    gi = vec4(direct + specular + indirect, distance);
}
