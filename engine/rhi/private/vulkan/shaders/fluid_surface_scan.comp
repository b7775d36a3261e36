#version 450
// A single group: each block's offset, the sum of the totals of the blocks before it.
// Each invocation sums a run of consecutive blocks; the runs' sums are scanned in shared memory.

layout(local_size_x = 256) in;

layout(std430, set = 0, binding = 0) readonly buffer BlockSums { uint blockSum[]; };
layout(std430, set = 0, binding = 1) writeonly buffer BlockOffsets { uint blockOffset[]; };
layout(std140, set = 1, binding = 0) uniform Params { uvec4 p; };  // block count

shared uint s[256];

void main() {
    uint t = gl_LocalInvocationID.x;
    uint blocks = p.x;
    uint run = (blocks + 255u) / 256u;
    uint first = t * run;
    uint last = min(first + run, blocks);
    uint own = 0u;
    for (uint b = first; b < last; ++b) own += blockSum[b];
    s[t] = own;
    barrier();
    for (uint step = 1u; step < 256u; step <<= 1u) {
        uint add = t >= step ? s[t - step] : 0u;
        barrier();
        s[t] += add;
        barrier();
    }
    uint running = s[t] - own;
    for (uint b = first; b < last; ++b) {
        blockOffset[b] = running;
        running += blockSum[b];
    }
}
