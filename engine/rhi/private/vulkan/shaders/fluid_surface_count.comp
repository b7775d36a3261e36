#version 450
// Vertices each cell will emit: the entries of its triangle row before the -1.

layout(local_size_x = 64) in;

layout(std430, set = 0, binding = 0) readonly buffer Cases { uint cellCase[]; };
layout(std430, set = 0, binding = 1) readonly buffer Triangles { int triTable[]; };
layout(std430, set = 0, binding = 2) writeonly buffer Counts { uint vertexCount[]; };
layout(std140, set = 1, binding = 0) uniform Params { uvec4 p; };  // cell count

void main() {
    uint cell = gl_GlobalInvocationID.x;
    if (cell >= p.x) return;
    uint row = cellCase[cell] * 16u;
    uint n = 0u;
    while (n < 15u && triTable[row + n] >= 0) ++n;
    vertexCount[cell] = n;
}
