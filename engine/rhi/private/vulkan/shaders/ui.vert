#version 450
// UI overlay: layer units to clip space, turned with a pre-rotated swap chain.

layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;
layout(location = 3) in uint inTextureSlot;

layout(push_constant) uniform PushConstants {
    vec2 screenSize;
    uint fontAtlasSlot;
    uint preRotation;
    uint encodeSrgb;
} pc;

layout(location = 0) out vec2 outTexCoord;
layout(location = 1) out vec4 outColor;
layout(location = 2) flat out uint outTextureSlot;

void main() {
    vec2 ndc = inPosition / pc.screenSize * 2.0 - 1.0;
    if (pc.preRotation == 1u) {
        ndc = vec2(-ndc.y, ndc.x);
    } else if (pc.preRotation == 2u) {
        ndc = vec2(-ndc.x, -ndc.y);
    } else if (pc.preRotation == 3u) {
        ndc = vec2(ndc.y, -ndc.x);
    }
    gl_Position = vec4(ndc, 0.0, 1.0);
    outTexCoord = inTexCoord;
    outColor = inColor;
    outTextureSlot = inTextureSlot;
}
