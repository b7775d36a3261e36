#version 460
// A GI ray that leaves the scene brings the sky; distance 0 marks the miss.
#extension GL_EXT_ray_tracing : require
#extension GL_GOOGLE_include_directive : require

#include "rt_shade_common.glsl"

layout(location = 0) rayPayloadInEXT vec4 gi;

void main() { gi = vec4(SampleSky(gl_WorldRayDirectionEXT), 0.0); }
