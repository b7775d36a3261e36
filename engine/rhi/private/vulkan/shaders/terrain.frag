#version 450
// Landscape fragment stage: four material layers blended by the splat map,
// or height and slope rules where the splat map holds no weight, lit by the
// sun, the ambient term and the frame's point and spot lights.

#include "scene_common.glsl"

layout(push_constant) uniform PushConstants {
    mat4 model;
    vec4 terrainParams;
    uint useRVT;
    uint pageTableDim;
    uint atlasGridDim;
    uint _pad;
} pc;

layout(set = 0, binding = 0) uniform sampler2D splatMap;
layout(std430, set = 1, binding = 1) readonly buffer PointLights { PointLightData lights[]; } pointLights;
layout(std430, set = 1, binding = 4) readonly buffer SpotLights { SpotLightData lights[]; } spotLights;

layout(location = 0) in vec3 fragWorldPos;
layout(location = 1) in vec3 fragWorldNormal;
layout(location = 2) in vec2 fragTexCoord;
layout(location = 3) in vec4 fragTerrainParams;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

const vec3 kGrass = vec3(0.15, 0.35, 0.10);
const vec3 kDirt = vec3(0.40, 0.30, 0.15);
const vec3 kRock = vec3(0.45, 0.42, 0.38);
const vec3 kSnow = vec3(0.90, 0.92, 0.95);

float DistanceAttenuation(float d, float radius) {
    float a = 1.0 / (d * d + 1.0);
    if (radius > 0.0) {
        float f = clamp(1.0 - d / radius, 0.0, 1.0);
        a *= f * f;
    }
    return a;
}

void main() {
    vec3 N = normalize(fragWorldNormal);
    vec3 V = normalize(scene.cameraPos - fragWorldPos);
    vec3 L = normalize(scene.sunDirection);

    vec4 w = texture(splatMap, fragTexCoord);
    float total = w.r + w.g + w.b + w.a;
    vec3 albedo;
    if (total > 0.001) {
        albedo = (w.r * kGrass + w.g * kDirt + w.b * kRock + w.a * kSnow) / total;
    } else {
        float height = fragWorldPos.y;
        float slope = 1.0 - N.y;
        if (slope > 0.6) {
            albedo = kRock;
        } else if (height > 60.0) {
            albedo = kSnow;
        } else if (height > 30.0) {
            albedo = mix(kGrass, kRock, (height - 30.0) / 30.0);
        } else {
            albedo = mix(kDirt, kGrass, clamp(height / 30.0, 0.0, 1.0));
        }
    }

    vec3 color = albedo * scene.sunColor * scene.sunIntensity * max(dot(N, L), 0.0);
    color += albedo * scene.ambientColor.rgb * scene.ambientColor.a;
    color += scene.sunColor * 0.1 * pow(max(dot(N, normalize(L + V)), 0.0), 32.0);

    for (int i = 0; i < scene.pointLightCount; ++i) {
        PointLightData light = pointLights.lights[i];
        vec3 to = light.positionAndRadius.xyz - fragWorldPos;
        float d = length(to);
        float a = DistanceAttenuation(d, light.positionAndRadius.w);
        color += albedo * light.colorAndIntensity.rgb * light.colorAndIntensity.a * a *
                 max(dot(N, to / max(d, 1e-4)), 0.0);
    }
    for (int i = 0; i < scene.spotLightCount; ++i) {
        SpotLightData light = spotLights.lights[i];
        vec3 to = light.positionAndRange.xyz - fragWorldPos;
        float d = length(to);
        vec3 dir = to / max(d, 1e-4);
        float a = DistanceAttenuation(d, light.positionAndRange.w);
        float cone = smoothstep(light.outerConeAndPad.x, light.directionAndInnerCone.w,
                                dot(-dir, light.directionAndInnerCone.xyz));
        color += albedo * light.colorAndIntensity.rgb * light.colorAndIntensity.a * a * cone * max(dot(N, dir), 0.0);
    }

    outColor = vec4(color, 1.0);
    outNormal = vec4(N * 0.5 + 0.5, 0.8);
}
