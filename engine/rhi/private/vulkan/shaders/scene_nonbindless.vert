#version 450
// Scene vertex stage of the non-bindless pipeline: one texture per draw, the
// per-object values from the push block or, for instanced draws, from the
// frame's instance records.

#include "scene_common.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec3 inTangent;
layout(location = 4) in uvec4 inBoneIndices;
layout(location = 5) in vec4 inBoneWeights;
layout(location = 6) in vec2 inLightmapUV;
layout(location = 7) in vec4 inColor;

layout(push_constant) uniform PushConstants {
    mat4 model;
    vec4 objectColor;
    uint textureSlot;
    float metallic;
    float roughness;
    uint lightmapSlot;
    vec4 emissive;
    vec4 uvTransform;
} pc;

layout(std430, set = 1, binding = 2) readonly buffer BoneMatrices { mat4 bones[]; } skinning;
// The full 128-byte record: reading it at a shorter stride would take the
// wrong entries for every instance after the first.
layout(std430, set = 1, binding = 3) readonly buffer Instances { InstanceData instances[]; } instanceBuf;

layout(location = 0) out vec3 fragWorldPos;
layout(location = 1) out vec3 fragWorldNormal;
layout(location = 2) out vec2 fragTexCoord;
layout(location = 3) out vec4 fragColor;

void main() {
    mat4 model = pc.model;
    vec4 color = pc.objectColor;
    vec4 uvTransform = pc.uvTransform;
    float uvRotation = pc.emissive.w;
    if (gl_InstanceIndex > 0 || pc.objectColor.w < -0.5) {
        model = instanceBuf.instances[gl_InstanceIndex].model;
        color = instanceBuf.instances[gl_InstanceIndex].color;
        uvTransform = instanceBuf.instances[gl_InstanceIndex].uvTransform;
        uvRotation = instanceBuf.instances[gl_InstanceIndex].emissive.w;
    }
    vec4 position = vec4(inPosition, 1.0);
    vec3 normal = inNormal;
    float w = inBoneWeights.x + inBoneWeights.y + inBoneWeights.z + inBoneWeights.w;
    if (w > 0.0) {
        mat4 skin = skinning.bones[inBoneIndices.x] * inBoneWeights.x + skinning.bones[inBoneIndices.y] * inBoneWeights.y +
                    skinning.bones[inBoneIndices.z] * inBoneWeights.z + skinning.bones[inBoneIndices.w] * inBoneWeights.w;
        position = skin * position;
        normal = mat3(skin) * normal;
    }
    vec4 world = model * position;
    gl_Position = scene.viewProjection * world;
    fragWorldPos = world.xyz;
    fragWorldNormal = mat3(model) * normal;
    fragTexCoord = MaterialUV(inTexCoord, uvTransform, uvRotation);
    fragColor = color * inColor;
}
