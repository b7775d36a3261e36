#version 450
// Water-blue liquid under a fixed key light and a sky fill.

layout(location = 0) in vec3 fragNormal;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

void main() {
    vec3 n = normalize(fragNormal);
    vec3 light = normalize(vec3(0.4, 0.8, -0.45));
    float diffuse = max(dot(n, light), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 base = vec3(0.10, 0.38, 0.72);
    outColor = vec4(base * (0.25 + 0.9 * diffuse) + vec3(0.05, 0.09, 0.14) * sky, 1.0);
    outNormal = vec4(n * 0.5 + 0.5, 0.1);
}
