#version 460
// The hit shader's shadow ray reached the sun.
#extension GL_EXT_ray_tracing : require
layout(location = 1) rayPayloadInEXT float shadowVis;
void main() { shadowVis = 1.0; }
