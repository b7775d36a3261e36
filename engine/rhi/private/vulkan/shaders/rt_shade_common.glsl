// Shared by the reflection and refraction ray-generation shaders, the shared
// closest hit and its miss shaders: set 0, the push block and the sky lookup.
layout(set = 0, binding = 0) uniform accelerationStructureEXT topLevelAS;
layout(set = 0, binding = 1, rgba16f) uniform image2D outputImage;
layout(set = 0, binding = 2) uniform sampler2D sceneDepth;
layout(set = 0, binding = 3) uniform sampler2D sceneNormal;
layout(set = 0, binding = 4) uniform sampler2D skyViewLUT;

layout(push_constant) uniform PushData {
    mat4 invViewProj;
    vec4 cameraPos;  // w: the pass's frame counter
    vec4 params;     // x: ray length, y: temporal blend, z: index of refraction (refraction only)
    vec4 sunDirection;
    vec4 sunColor;   // w: intensity
    vec4 ambientColor;
    vec4 reflectionProbeMode;  // x: probes on, y: last mip, z: probe count
    vec4 reflectionProbePositions[4];
} pc;

const float kPi = 3.14159265359;

vec3 SampleSky(vec3 dir) {
    vec3 d = normalize(dir);
    float lon = atan(d.z, d.x);
    if (lon < 0.0) lon += 2.0 * kPi;
    float lat = asin(clamp(d.y, -1.0, 1.0));
    return textureLod(skyViewLUT, vec2(lon / (2.0 * kPi), (lat + kPi * 0.5) / kPi), 0.0).rgb;
}

vec3 ReconstructWorld(vec2 uv, float depth) {
    vec4 p = pc.invViewProj * vec4(uv * 2.0 - 1.0, depth, 1.0);
    return p.xyz / max(p.w, 1e-6);
}

float Hash11(uint x) {
    x = (x ^ 61u) ^ (x >> 16);
    x *= 9u;
    x ^= x >> 4;
    x *= 668265261u;
    x ^= x >> 15;
    return float(x & 0xFFFFFFu) / 16777216.0;
}

uint PixelSeed(uvec2 pixel, uint frame) { return pixel.x * 1973u + pixel.y * 9277u + frame * 26699u; }

void OrthoBasis(vec3 N, out vec3 T, out vec3 B) {
    float s = N.z >= 0.0 ? 1.0 : -1.0;
    float a = -1.0 / (s + N.z);
    float b = N.x * N.y * a;
    T = vec3(1.0 + s * N.x * N.x * a, s * b, -s * N.x);
    B = vec3(b, s + N.y * N.y * a, -N.y);
}

vec3 SampleGGXHalfVector(float u1, float u2, float roughness) {
    float a = roughness * roughness;
    float a2 = a * a;
    float phi = 2.0 * kPi * u1;
    float c2 = (1.0 - u2) / (1.0 + (a2 - 1.0) * u2);
    float c = sqrt(clamp(c2, 0.0, 1.0));
    float s = sqrt(clamp(1.0 - c2, 0.0, 1.0));
    return vec3(cos(phi) * s, sin(phi) * s, c);
}
