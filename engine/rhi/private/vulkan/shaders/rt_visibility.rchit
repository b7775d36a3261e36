#version 460
// Never runs (the visibility rays skip closest-hit shading); kept so the hit group is complete.
#extension GL_EXT_ray_tracing : require
layout(location = 0) rayPayloadInEXT float vis;
void main() { vis = 0.0; }
