#version 450
// Rebuilds the Radiant global distance volume: per voxel the distance to the
// nearest entity and that entity's index.

#include "radiant_common.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

layout(set = 0, binding = 0, rg16f) uniform writeonly image3D outGlobalSDF;
layout(std430, set = 0, binding = 1) readonly buffer RadiantFrame {
    vec4 rays[8];
    RadiantEntity entities[];
};

layout(push_constant) uniform PushData {
    vec4 volumeOrigin;
    vec4 voxelSize;
    uvec4 counts;  // x: entity count
} pc;

void main() {
    ivec3 v = ivec3(gl_GlobalInvocationID);
    vec3 worldP = pc.volumeOrigin.xyz + (vec3(v) + 0.5) * pc.voxelSize.xyz;
    float minD = 100.0;
    uint winner = 0u;
    for (uint i = 0u; i < pc.counts.x; ++i) {
        float d = RadiantEntitySDF(entities[i], worldP);
        if (d < minD) {
            minD = d;
            winner = i;
        }
    }
    imageStore(outGlobalSDF, v, vec4(minD, float(winner), 0.0, 0.0));
}
