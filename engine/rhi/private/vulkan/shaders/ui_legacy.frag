#version 450
// UI overlay without bindless textures: the bound set's red channel is the coverage.

#include "ui_common.glsl"

layout(set = 0, binding = 0) uniform sampler2D fontAtlas;

// Same block as the bindless variant: a swap chain that does not encode sRGB
// needs the encoding here too.
layout(push_constant) uniform PushConstants {
    vec2 screenSize;
    uint fontAtlasSlot;
    uint preRotation;
    uint encodeSrgb;
} pc;

layout(location = 0) in vec2 inTexCoord;
layout(location = 1) in vec4 inColor;
layout(location = 2) flat in uint inTextureSlot;

layout(location = 0) out vec4 outColor;

void main() {
    float coverage = texture(fontAtlas, inTexCoord).r;
    vec4 result = vec4(srgbToLinear(inColor.rgb), inColor.a * coverage);
    if (pc.encodeSrgb != 0u) result.rgb = linearToSrgbExact(result.rgb);
    outColor = result;
}
