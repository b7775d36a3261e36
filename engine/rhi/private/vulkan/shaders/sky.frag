#version 450
// The sky dome: sky-view table radiance, optional clouds, the sun disc and stars.

layout(push_constant) uniform PushConstants {
    mat4 inverseVP;
    vec4 sunDirIntensity;
    vec4 cameraPosAndPad;
} pc;

layout(set = 0, binding = 0) uniform sampler2D uSkyViewLUT;

layout(location = 0) in vec4 fragWorldPosH;
layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

const float PI = 3.14159265359;

float Hash3(vec3 p) {
    vec3 q = fract(p * 0.3183099 + vec3(0.1, 0.2, 0.3));
    q *= 17.0;
    return fract(q.x * q.y * q.z * (q.x + q.y + q.z));
}

vec3 NightStars(vec3 dir) {
    vec3 cell = floor(dir * 512.0);
    if (Hash3(cell) < 0.995) return vec3(0.0);
    float brightness = 0.6 + 0.4 * Hash3(cell + vec3(7.13, 11.07, 13.37));
    float tint = Hash3(cell + vec3(23.0, 29.0, 31.0));
    return mix(vec3(1.0, 0.85, 0.75), vec3(0.85, 0.9, 1.0), tint) * brightness;
}

#include "cloud_noise.glsl"

float EarthShadowAtten(vec3 viewDir, vec3 sunDir) {
    if (sunDir.y >= 0.0) return 1.0;
    if (asin(clamp(viewDir.y, -1.0, 1.0)) < -0.05) return 0.0;
    return clamp(1.0 - clamp(-sunDir.y, 0.0, 1.0) * clamp(-dot(viewDir, sunDir), 0.0, 1.0), 0.0, 1.0);
}

vec3 SkyViewWithClouds(vec3 skyRadiance, float coverage, float earthAtten) {
    return skyRadiance * (1.0 - clamp(coverage, 0.0, 1.0) * 0.95) * clamp(earthAtten, 0.0, 1.0);
}

vec4 RaymarchClouds(vec3 ro, vec3 rd, vec3 sunDir, float coverage, vec3 skyTint, float earthAtten) {
    if (rd.y < 0.03) return vec4(0.0);
    float t0 = (18.0 - ro.y) / rd.y;
    float t1 = (40.0 - ro.y) / rd.y;
    if (t1 <= 0.0) return vec4(0.0);
    t0 = max(t0, 0.0);
    float dt = (t1 - t0) / 24.0;
    float T = 1.0;
    vec3 S = vec3(0.0);
    vec3 ambient = SkyViewWithClouds(skyTint, coverage, earthAtten);
    for (int i = 0; i < 24; ++i) {
        vec3 p = ro + rd * (t0 + (float(i) + 0.5) * dt);
        float dens = CloudDensity(p, coverage);
        if (dens > 0.001) {
            float lightDepth = 0.0;
            for (int j = 1; j <= 4; ++j) lightDepth += CloudDensity(p + sunDir * (float(j) * 2.2), coverage);
            float lightT = exp(-1.5 * lightDepth);
            vec3 lum = vec3(1.0, 0.95, 0.86) * lightT * 1.7 * earthAtten + ambient;
            float stepT = exp(-dens * 1.9 * dt);
            S += lum * T * (1.0 - stepT);
            T *= stepT;
            if (T < 0.02) break;
        }
    }
    return vec4(S, 1.0 - T);
}

void main() {
    vec3 worldPos = fragWorldPosH.xyz / fragWorldPosH.w;
    vec3 dir = normalize(worldPos - pc.cameraPosAndPad.xyz);
    float sunLen = length(pc.sunDirIntensity.xyz);
    vec3 sunDir = sunLen > 0.0001 ? pc.sunDirIntensity.xyz / sunLen : vec3(0.0, 1.0, 0.0);
    float sunStrength = max(pc.sunDirIntensity.w, 0.0);
    if (sunStrength == 0.0) sunStrength = 20.0;

    float lon = atan(dir.z, dir.x);
    if (lon < 0.0) lon += 2.0 * PI;
    float lat = asin(clamp(dir.y, -1.0, 1.0));
    vec3 skyColor = texture(uSkyViewLUT, vec2(lon / (2.0 * PI), (lat + PI * 0.5) / PI)).rgb;

    float coverage = pc.cameraPosAndPad.w;
    float cloudAlpha = 0.0;
    if (coverage > 0.0) {
        float earthAtten = EarthShadowAtten(dir, sunDir);
        vec4 cloud = RaymarchClouds(pc.cameraPosAndPad.xyz, dir, sunDir, coverage, skyColor, earthAtten);
        skyColor = mix(skyColor, cloud.rgb, cloud.a);
        cloudAlpha = cloud.a;
    }

    float angle = acos(clamp(dot(dir, sunDir), -1.0, 1.0));
    if (angle < 0.015) {
        float edge = smoothstep(0.012, 0.015, angle);
        skyColor += vec3(sunStrength * 2.0 * (1.0 - edge) * (1.0 - cloudAlpha));
    }

    float nightAmount = 1.0 - smoothstep(-0.15, 0.1, sunDir.y);
    if (nightAmount > 0.0 && dir.y > 0.0) skyColor += NightStars(dir) * dir.y * nightAmount * 4.0;

    outColor = vec4(skyColor, 1.0);
    outNormal = vec4(0.0);
}
