#version 450
// The mesh-shader cube's shading: a fixed light, the colour and the normal G-buffer.

layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec4 vColor;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

void main() {
    vec3 N = normalize(vNormal);
    const vec3 L = vec3(0.3980148732662201, 0.696526050567627, 0.597022294998169);
    float ndotl = max(dot(N, L), 0.0);
    outColor = vec4(vColor.rgb * (0.25 + 0.75 * ndotl), vColor.a);
    outNormal = vec4(N * 0.5 + 0.5, 0.5);
}
