#version 450
// The GPU particles' round spot, added onto the HDR colour; with a soft range
// it fades out where it comes close to the scene behind it.

layout(location = 0) in vec2 fragTexCoord;
layout(location = 1) in vec4 fragColor;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

// A copy of the scene depth taken just before the particles draw.
layout(set = 0, binding = 1) uniform sampler2D sceneDepth;

layout(push_constant) uniform PushConstants {
    layout(offset = 100) float softRange;
} pc;

// View distance of a 0..1 depth under the camera's near 0.1 / far 500 projection.
float LinearDepth(float z) { return 50.0 / (500.0 - 499.9 * z); }

void main() {
    vec2 c = 2.0 * fragTexCoord - 1.0;
    float alpha = 1.0 - smoothstep(0.5, 1.0, dot(c, c));
    if (pc.softRange > 0.0) {
        float scene = LinearDepth(texelFetch(sceneDepth, ivec2(gl_FragCoord.xy), 0).r);
        alpha *= clamp((scene - LinearDepth(gl_FragCoord.z)) / pc.softRange, 0.0, 1.0);
    }
    outColor = vec4(fragColor.rgb, fragColor.a * alpha);
    outNormal = vec4(0.0);
}
