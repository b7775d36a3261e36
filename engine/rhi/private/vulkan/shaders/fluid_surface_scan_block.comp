#version 450
// One group per block of 256 cells: each cell's offset within its block and the block's total.

layout(local_size_x = 256) in;

layout(std430, set = 0, binding = 0) readonly buffer Counts { uint vertexCount[]; };
layout(std430, set = 0, binding = 1) writeonly buffer Offsets { uint vertexOffset[]; };
layout(std430, set = 0, binding = 2) writeonly buffer BlockSums { uint blockSum[]; };
layout(std140, set = 1, binding = 0) uniform Params { uvec4 p; };  // cell count

shared uint s[256];

void main() {
    uint t = gl_LocalInvocationID.x;
    uint cell = gl_WorkGroupID.x * 256u + t;
    uint own = cell < p.x ? vertexCount[cell] : 0u;
    s[t] = own;
    barrier();
    // Inclusive Hillis-Steele scan over the block.
    for (uint step = 1u; step < 256u; step <<= 1u) {
        uint add = t >= step ? s[t - step] : 0u;
        barrier();
        s[t] += add;
        barrier();
    }
    if (cell < p.x) vertexOffset[cell] = s[t] - own;
    if (t == 255u) blockSum[gl_WorkGroupID.x] = s[255];
}
