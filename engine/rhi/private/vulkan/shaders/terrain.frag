#version 450
// Landscape fragment stage: four material layers blended by the splat map,
// or height and slope rules where the splat map holds no weight, lit by the
// sun, the ambient term and the frame's point and spot lights. Built with
// TERRAIN_RVT the albedo comes from the runtime virtual texture where its
// page is resident, and every pixel over a missing page writes a request.

#include "scene_common.glsl"
#include "terrain_layers.glsl"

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
#ifdef TERRAIN_RVT
layout(set = 2, binding = 0) uniform sampler2D rvtAtlas;
layout(set = 2, binding = 1) uniform sampler2D rvtPageTable;
#endif

layout(location = 0) in vec3 fragWorldPos;
layout(location = 1) in vec3 fragWorldNormal;
layout(location = 2) in vec2 fragTexCoord;
layout(location = 3) in vec4 fragTerrainParams;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;
#ifdef TERRAIN_RVT
layout(location = 2) out vec4 outFeedback;

ivec2 RVT_Page(vec2 virtualUV) {
    return clamp(ivec2(virtualUV * float(pc.pageTableDim)), ivec2(0), ivec2(int(pc.pageTableDim) - 1));
}

vec4 RVT_Sample(vec2 virtualUV) {
    vec4 entry = texelFetch(rvtPageTable, RVT_Page(virtualUV), 0);
    if (entry.a < 0.5) return vec4(0.0);
    vec2 physSlot = floor(entry.rg * 255.0 + 0.5);
    // Kept half a texel inside the slot: linear filtering never reaches a neighbouring page.
    float halfTexel = 0.5 * float(pc.atlasGridDim) / float(textureSize(rvtAtlas, 0).x);
    vec2 within = clamp(fract(virtualUV * float(pc.pageTableDim)), vec2(halfTexel), vec2(1.0 - halfTexel));
    return textureLod(rvtAtlas, (physSlot + within) / float(pc.atlasGridDim), 0.0);
}
#endif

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

    // Sampled in uniform control flow: the derivatives stay defined.
    vec4 w = texture(splatMap, fragTexCoord);
    vec3 albedo;
    bool haveAlbedo = false;
#ifdef TERRAIN_RVT
    outFeedback = vec4(0.0);
    if (pc.useRVT != 0u) {
        vec4 cached = RVT_Sample(fragTexCoord);
        if (cached.a >= 0.5) {
            albedo = cached.rgb;
            haveAlbedo = true;
        } else if (texelFetch(rvtPageTable, RVT_Page(fragTexCoord), 0).a < 0.5) {
            ivec2 fbIdx = RVT_Page(fragTexCoord);
            outFeedback = vec4(float(fbIdx.x & 255) / 255.0, float(fbIdx.y & 255) / 255.0, 0.0, 1.0);
        }
    }
#endif
    if (!haveAlbedo) haveAlbedo = SplatAlbedo(w, albedo);
    if (!haveAlbedo) {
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
