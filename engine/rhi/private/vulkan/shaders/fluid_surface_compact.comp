#version 450
// Each cell's vertices from its slots to its place in the packed output.

layout(local_size_x = 64) in;

layout(std430, set = 0, binding = 0) readonly buffer Counts { uint vertexCount[]; };
layout(std430, set = 0, binding = 1) readonly buffer Offsets { uint vertexOffset[]; };
layout(std430, set = 0, binding = 2) readonly buffer CellVertices { vec4 cellVertex[]; };
layout(std430, set = 0, binding = 3) writeonly buffer SurfaceVertices { vec4 surfaceVertex[]; };
layout(std140, set = 1, binding = 0) uniform Params { uvec4 p; };  // cell count

void main() {
    uint cell = gl_GlobalInvocationID.x;
    if (cell >= p.x) return;
    uint n = vertexCount[cell];
    uint base = vertexOffset[cell];
    for (uint v = 0u; v < n; ++v) surfaceVertex[base + v] = cellVertex[cell * 15u + v];
}
