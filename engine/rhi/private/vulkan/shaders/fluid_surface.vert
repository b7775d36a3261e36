#version 450
// The packed surface vertices straight from the extraction's storage buffer. The draw covers
// every cell's worst case; vertices past the surface's total collapse outside the view.

layout(std430, set = 0, binding = 0) readonly buffer SurfaceVertices { vec4 surfaceVertex[]; };
layout(std430, set = 0, binding = 1) readonly buffer Counts { uint vertexCount[]; };
layout(std430, set = 0, binding = 2) readonly buffer Offsets { uint vertexOffset[]; };

layout(push_constant) uniform Push {
    mat4 viewProjection;
    vec4 origin;  // xyz: world position of grid point (0,0,0)
    uint cellCount;
} pc;

layout(location = 0) out vec3 fragNormal;

void main() {
    uint last = pc.cellCount - 1u;
    uint total = vertexOffset[last] + vertexCount[last];
    uint i = uint(gl_VertexIndex);
    if (i >= total) {
        gl_Position = vec4(2.0, 2.0, 0.5, 1.0);
        fragNormal = vec3(0.0, 1.0, 0.0);
        return;
    }
    vec4 v = surfaceVertex[i];
    fragNormal = unpackSnorm4x8(floatBitsToUint(v.w)).xyz;
    gl_Position = pc.viewProjection * vec4(v.xyz + pc.origin.xyz, 1.0);
}
