#version 450
// Landscape vertex stage: the terrain mesh at its model matrix.

#include "scene_common.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec3 inTangent;
layout(location = 4) in uvec4 inBoneIndices;
layout(location = 5) in vec4 inBoneWeights;

layout(push_constant) uniform PushConstants {
    mat4 model;
    vec4 terrainParams;
    uint useRVT;
    uint pageTableDim;
    uint atlasGridDim;
    uint _pad;
} pc;

layout(location = 0) out vec3 fragWorldPos;
layout(location = 1) out vec3 fragWorldNormal;
layout(location = 2) out vec2 fragTexCoord;
layout(location = 3) out vec4 fragTerrainParams;

void main() {
    vec4 worldPos = pc.model * vec4(inPosition, 1.0);
    gl_Position = scene.viewProjection * worldPos;
    fragWorldPos = worldPos.xyz;
    fragWorldNormal = mat3(pc.model) * inNormal;
    fragTexCoord = inTexCoord;
    fragTerrainParams = pc.terrainParams;
}
