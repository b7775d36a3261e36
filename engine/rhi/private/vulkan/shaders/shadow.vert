#version 450
// Depth-only caster: the mesh vertex with a light view-projection x model.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec3 inTangent;
layout(location = 4) in uvec4 inBoneIndices;
layout(location = 5) in vec4 inBoneWeights;

layout(push_constant) uniform PushConstants {
    mat4 mvp;
    vec4 _pad;
} pc;

void main() {
    gl_Position = pc.mvp * vec4(inPosition, 1.0);
}
