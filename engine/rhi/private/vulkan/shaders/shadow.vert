#version 450
// Depth-only caster: the mesh vertex under its instance's model matrix and the
// light view-projection. The instance picks a caster of the view's run, the
// caster its matrix of the frame.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec3 inTangent;
layout(location = 4) in uvec4 inBoneIndices;
layout(location = 5) in vec4 inBoneWeights;

layout(std430, set = 0, binding = 0) readonly buffer CasterWorlds { mat4 worlds[]; } casterWorlds;
layout(std430, set = 0, binding = 1) readonly buffer CasterIndices { uint indices[]; } casterIndices;

layout(push_constant) uniform PushConstants {
    mat4 lightViewProjection;
    vec4 _pad;
} pc;

void main() {
    mat4 world = casterWorlds.worlds[casterIndices.indices[gl_InstanceIndex]];
    gl_Position = pc.lightViewProjection * (world * vec4(inPosition, 1.0));
}
