#version 450
// A ribbon trail's strip, added onto the HDR colour: the vertex colour (faded
// with each point's age) softened towards both long edges across the strip.

layout(location = 0) in vec2 fragTexCoord;
layout(location = 1) in vec4 fragColor;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

void main() {
    float across = abs(2.0 * fragTexCoord.y - 1.0);
    float edge = 1.0 - smoothstep(0.6, 1.0, across);
    outColor = vec4(fragColor.rgb, fragColor.a * edge);
    outNormal = vec4(0.0);
}
