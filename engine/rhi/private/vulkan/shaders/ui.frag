#version 450
// UI overlay, bindless: the font atlas gives coverage, any other slot a tinted texture.
#extension GL_EXT_nonuniform_qualifier : require

#include "ui_common.glsl"

layout(set = 0, binding = 0) uniform sampler2D uTextures[];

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
    vec4 result;
    if (inTextureSlot == pc.fontAtlasSlot) {
        float coverage = texture(uTextures[nonuniformEXT(inTextureSlot)], inTexCoord).r;
        result = vec4(srgbToLinear(inColor.rgb), inColor.a * coverage);
    } else {
        vec4 s = texture(uTextures[nonuniformEXT(inTextureSlot)], inTexCoord);
        result = vec4(srgbToLinear(s.rgb * inColor.rgb), s.a * inColor.a);
    }
    if (pc.encodeSrgb != 0u) result.rgb = linearToSrgbExact(result.rgb);
    outColor = result;
}
