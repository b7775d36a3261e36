#version 460
// Surface rays that leave the scene: the generation stage looks up the sky.
#extension GL_EXT_ray_tracing : require
#extension GL_GOOGLE_include_directive : require
#include "pt_surface.glsl"
layout(location = 0) rayPayloadInEXT Surface hit;
void main() { hit.hitT = -1.0; }
