#version 450
// Aerial-perspective volume: in-scattered light and transmittance along the
// camera's view rays, in 32 quadratically spaced depth slices.
#include "atmosphere_common.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 0, rgba16f) uniform writeonly image3D outLUT;
layout(set = 0, binding = 1) uniform sampler2D uTransmittanceLUT;

layout(push_constant) uniform PushData {
    mat4 invViewProj;
    vec4 cameraWorldPos;
    vec4 sunDirIntensity;
    vec4 params;
} pc;

void main() {
    ivec3 size = imageSize(outLUT);
    ivec3 p = ivec3(gl_GlobalInvocationID.xyz);
    if (p.x >= size.x || p.y >= size.y || p.z >= size.z) return;
    vec2 uv = (vec2(p.xy) + 0.5) / vec2(size.xy);
    vec4 farH = pc.invViewProj * vec4(uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 farPoint = farH.xyz / farH.w;
    vec3 rayOrigin = pc.cameraWorldPos.xyz;
    vec3 rayDir = normalize(farPoint - rayOrigin);
    float w = (float(p.z) + 0.5) / float(size.z);
    float distance = w * w * max(pc.params.x, 1.0);
    if (rayDir.y < -1e-4 && rayOrigin.y > 0.0) distance = min(distance, rayOrigin.y / -rayDir.y);
    vec3 origin = rayOrigin + vec3(0.0, kPlanetRadius, 0.0);
    float len = length(pc.sunDirIntensity.xyz);
    vec3 sunDir = len > 0.0 ? pc.sunDirIntensity.xyz / len : vec3(0.0, 1.0, 0.0);
    float sunStrength = max(pc.sunDirIntensity.w, 0.001);
    float c = dot(rayDir, sunDir);
    float pR = RayleighPhase(c);
    float pM = MiePhase(c, kMieG);
    float density = max(pc.params.y, 1e-4);
    float stepLen = distance / 16.0;
    vec3 S = vec3(0.0);
    vec3 T = vec3(1.0);
    for (int i = 0; i < 16; ++i) {
        vec3 s = origin + rayDir * ((float(i) + 0.5) * stepLen);
        float height = clamp(length(s) - kPlanetRadius, 0.0, 100000.0);
        float dR = exp(-height / kRayleighHeight) * stepLen * density;
        float dM = exp(-height / kMieHeight) * stepLen * density;
        vec2 tuv = vec2(clamp(dot(s / max(length(s), 0.001), sunDir) * 0.5 + 0.5, 0.0, 1.0),
                        clamp(height / 100000.0, 0.0, 1.0));
        vec3 Ts = textureLod(uTransmittanceLUT, tuv, 0.0).rgb;
        S += (kBetaR * dR * pR + kBetaM * dM * pM) * sunStrength * Ts * T;
        T *= exp(-(kBetaR * dR + kBetaM * dM));
    }
    imageStore(outLUT, p, vec4(S, dot(T, vec3(0.299, 0.587, 0.114))));
}
