#version 450
// A soft-rimmed round spot, added onto the HDR colour.

layout(location = 0) in vec2 fragTexCoord;
layout(location = 1) in vec4 fragColor;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

void main() {
    vec2 c = 2.0 * fragTexCoord - 1.0;
    float alpha = 1.0 - smoothstep(0.5, 1.0, dot(c, c));
    outColor = vec4(fragColor.rgb, fragColor.a * alpha);
    outNormal = vec4(0.0);
}
