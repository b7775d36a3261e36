#version 450
// Camera-motion vectors from depth: where this pixel's surface was on screen
// in the previous frame. The sky (depth 1) does not move.

layout(location = 0) in vec2 fragUV;
layout(location = 0) out vec2 outMotion;

layout(set = 0, binding = 0) uniform sampler2D depthBuffer;

layout(push_constant) uniform PushData {
    mat4 inverseCurrVP;
    mat4 prevVP;
} pc;

void main() {
    float d = textureLod(depthBuffer, fragUV, 0.0).r;
    if (d >= 1.0) {
        outMotion = vec2(0.0);
        return;
    }
    vec4 world = pc.inverseCurrVP * vec4(fragUV * 2.0 - 1.0, d, 1.0);
    world /= world.w;
    vec4 clip = pc.prevVP * vec4(world.xyz, 1.0);
    vec2 previousUV = clip.xy / clip.w * 0.5 + 0.5;
    outMotion = fragUV - previousUV;
}
