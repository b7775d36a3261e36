#version 450
// One group per block: adds the block's offset to its cells', giving each cell's first packed vertex.

layout(local_size_x = 256) in;

layout(std430, set = 0, binding = 0) buffer Offsets { uint vertexOffset[]; };
layout(std430, set = 0, binding = 1) readonly buffer BlockOffsets { uint blockOffset[]; };
layout(std140, set = 1, binding = 0) uniform Params { uvec4 p; };  // cell count

void main() {
    uint cell = gl_GlobalInvocationID.x;
    if (cell >= p.x) return;
    vertexOffset[cell] += blockOffset[gl_WorkGroupID.x];
}
