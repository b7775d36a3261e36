#version 450
// Scene vertex stage of the bindless pipelines (full and lite): per-object
// values and material from the push block or the frame's instance records.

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
layout(std430, set = 1, binding = 3) readonly buffer Instances { InstanceData instances[]; } instanceBuf;

layout(location = 0) out vec3 fragWorldPos;
layout(location = 1) out vec3 fragWorldNormal;
layout(location = 2) out vec2 fragTexCoord;
layout(location = 3) out vec4 fragColor;
layout(location = 4) flat out uint fragTextureSlot;
layout(location = 5) out float fragMetallic;
layout(location = 6) out float fragRoughness;
layout(location = 7) out vec2 fragLightmapUV;
layout(location = 8) flat out uint fragLightmapSlot;
layout(location = 9) out vec4 fragEmissive;

void main() {
    mat4 model = pc.model;
    vec4 color = pc.objectColor;
    uint textureSlot = pc.textureSlot;
    float metallic = pc.metallic;
    float roughness = pc.roughness;
    uint lightmapSlot = pc.lightmapSlot;
    vec4 emissive = pc.emissive;
    vec4 uvTransform = pc.uvTransform;
    if (gl_InstanceIndex > 0 || pc.objectColor.w < -0.5) {
        InstanceData inst = instanceBuf.instances[gl_InstanceIndex];
        model = inst.model;
        color = inst.color;
        textureSlot = inst.textureSlot;
        metallic = inst.metallic;
        roughness = inst.roughness;
        lightmapSlot = inst.lightmapSlot;
        emissive = inst.emissive;
        uvTransform = inst.uvTransform;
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
    fragTexCoord = MaterialUV(inTexCoord, uvTransform, emissive.w);
    fragColor = color * inColor;
    fragTextureSlot = textureSlot;
    fragMetallic = metallic;
    fragRoughness = roughness;
    fragLightmapUV = inLightmapUV;
    fragLightmapSlot = lightmapSlot;
    fragEmissive = vec4(emissive.rgb, 0.0);
}
