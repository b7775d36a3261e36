#version 450
// Blends up to four bone matrices per vertex: reads the bind-pose vertex as raw
// words (run-time stride and offsets, so one pipeline serves any layout) and
// writes only position and normal into the merged vertex buffer.

layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

layout(std430, set = 0, binding = 0) readonly buffer SourceVertices { uint srcData[]; };
layout(std430, set = 0, binding = 1) readonly buffer BoneMatrices { mat4 bones[]; };
layout(std430, set = 0, binding = 2) buffer DestVertices { uint dstData[]; };

layout(std140, set = 1, binding = 0) uniform Layout {
    uint vertexCount;
    uint bonesPerVertex;
    uint vertexStrideBytes;
    uint positionOffsetBytes;
    uint normalOffsetBytes;
    uint boneIndexOffsetBytes;
    uint boneWeightOffsetBytes;
    uint boneCount;
    uint destBaseDwords;
} lay;

vec3 ReadVec3(uint word) {
    return vec3(uintBitsToFloat(srcData[word]), uintBitsToFloat(srcData[word + 1]), uintBitsToFloat(srcData[word + 2]));
}

void main() {
    uint vi = gl_GlobalInvocationID.x;
    if (vi >= lay.vertexCount) return;
    uint base = vi * lay.vertexStrideBytes / 4;
    uint posWord = base + lay.positionOffsetBytes / 4;
    uint nrmWord = base + lay.normalOffsetBytes / 4;
    uint idxWord = base + lay.boneIndexOffsetBytes / 4;
    uint wgtWord = base + lay.boneWeightOffsetBytes / 4;

    vec3 position = ReadVec3(posWord);
    vec3 normal = ReadVec3(nrmWord);
    vec3 outPosition = vec3(0.0);
    vec3 outNormal = vec3(0.0);
    for (uint i = 0; i < 4; ++i) {
        uint index = srcData[idxWord + i];
        float weight = uintBitsToFloat(srcData[wgtWord + i]);
        if (index >= lay.boneCount || weight == 0.0) continue;
        mat4 bone = bones[index];
        outPosition += (bone * vec4(position, 1.0)).xyz * weight;
        outNormal += (mat3(bone) * normal) * weight;
    }

    uint dPos = lay.destBaseDwords + posWord;
    uint dNrm = lay.destBaseDwords + nrmWord;
    dstData[dPos] = floatBitsToUint(outPosition.x);
    dstData[dPos + 1] = floatBitsToUint(outPosition.y);
    dstData[dPos + 2] = floatBitsToUint(outPosition.z);
    dstData[dNrm] = floatBitsToUint(outNormal.x);
    dstData[dNrm + 1] = floatBitsToUint(outNormal.y);
    dstData[dNrm + 2] = floatBitsToUint(outNormal.z);
}
