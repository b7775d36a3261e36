#version 450
// Sky-view table: latitude-longitude image of the sky radiance seen from
// 100 m above the ground for the pushed sun.
#include "atmosphere_common.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 0, rgba16f) uniform writeonly image2D outLUT;
layout(set = 0, binding = 1) uniform sampler2D uTransmittanceLUT;
layout(set = 0, binding = 2) uniform sampler2D uMultiscatterLUT;

layout(push_constant) uniform PushData {
    vec4 sunDirIntensity;
} pc;

vec3 IntegrateSky(vec3 viewDir, vec3 sunDir, float sunStrength) {
    vec3 origin = vec3(0.0, 6371100.0, 0.0);
    float tMax = RaySphereExit(origin, viewDir, kAtmosphereRadius);
    if (tMax < 0.0) return vec3(0.0);
    float tEarth = RaySphereEnter(origin, viewDir, kPlanetRadius);
    if (tEarth > 0.0 && tEarth < tMax) tMax = tEarth;
    float seg = tMax / 16.0;
    float ODR = 0.0, ODM = 0.0;
    vec3 sumR = vec3(0.0), sumM = vec3(0.0);
    for (int i = 0; i < 16; ++i) {
        vec3 s = origin + viewDir * ((float(i) + 0.5) * seg);
        float height = length(s) - kPlanetRadius;
        float dR = exp(-height / kRayleighHeight) * seg;
        float dM = exp(-height / kMieHeight) * seg;
        ODR += dR;
        ODM += dM;
        vec3 tau = kBetaR * ODR + kBetaM * ODM;
        vec2 uv = vec2(clamp(dot(s / length(s), sunDir) * 0.5 + 0.5, 0.0, 1.0), clamp(height / 100000.0, 0.0, 1.0));
        vec3 Ts = textureLod(uTransmittanceLUT, uv, 0.0).rgb;
        vec3 att = Ts * exp(-tau);
        sumR += att * dR;
        sumM += att * dM;
        vec3 Lms = textureLod(uMultiscatterLUT, uv, 0.0).rgb;
        sumR += Lms * dR * kIsotropicPhase * exp(-tau);
        sumM += Lms * dM * kIsotropicPhase * exp(-tau);
    }
    float c = dot(viewDir, sunDir);
    return sunStrength * (sumR * kBetaR * RayleighPhase(c) + sumM * kBetaM * MiePhase(c, kMieG));
}

void main() {
    ivec2 size = imageSize(outLUT);
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= size.x || p.y >= size.y) return;
    float lon = (float(p.x) + 0.5) / float(size.x) * 2.0 * PI;
    float lat = (float(p.y) + 0.5) / float(size.y) * PI - PI * 0.5;
    vec3 viewDir = vec3(cos(lat) * cos(lon), sin(lat), cos(lat) * sin(lon));
    float len = length(pc.sunDirIntensity.xyz);
    vec3 sunDir = len > 0.0 ? pc.sunDirIntensity.xyz / len : vec3(0.0, 1.0, 0.0);
    float sunStrength = max(pc.sunDirIntensity.w, 0.001);
    imageStore(outLUT, p, vec4(IntegrateSky(viewDir, sunDir, sunStrength), 1.0));
}
