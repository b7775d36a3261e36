#version 460
// A ray that leaves the scene sees the sky.
#extension GL_EXT_ray_tracing : require
#extension GL_GOOGLE_include_directive : require

#include "rt_shade_common.glsl"

layout(location = 0) rayPayloadInEXT vec3 radiance;

void main() { radiance = SampleSky(gl_WorldRayDirectionEXT); }
