#version 450
// Scene fragment stage of the bindless pipelines. SCENE_LITE builds the
// reduced variant for low-end devices: a four-tap cascade shadow, no area
// lights, at most four point and two spot lights without shadows, no light
// budget, no screen-space inputs and the sky alone for reflections. MESHLET_RESOLVE
// builds the full-screen shading of the meshlet visibility buffer.
#extension GL_EXT_nonuniform_qualifier : require

#include "scene_common.glsl"
#include "scene_shadows.glsl"
#include "scene_probes.glsl"

layout(set = 0, binding = 0) uniform sampler2D uTextures[];
layout(std430, set = 1, binding = 1) readonly buffer PointLights { PointLightData lights[]; } pointLights;
layout(std430, set = 1, binding = 4) readonly buffer SpotLights { SpotLightData lights[]; } spotLights;
layout(std430, set = 1, binding = 5) readonly buffer AreaLights { AreaLightData lights[]; } areaLights;
layout(std430, set = 1, binding = 6) readonly buffer ClusterRanges { uvec2 entries[]; } clusterRanges;
layout(std430, set = 1, binding = 7) readonly buffer LightIndices { uint entries[]; } lightIndices;
layout(std430, set = 1, binding = 8) readonly buffer ClusterActive { uint entries[]; } clusterActive;
layout(set = 3, binding = 0) uniform sampler2D uSkyViewLUT;
#ifndef SCENE_LITE
layout(set = 3, binding = 3) uniform sampler2D uRadiantIndirect;
layout(set = 3, binding = 4) uniform sampler2D uRTAO;
layout(set = 3, binding = 5) uniform sampler2D uRTReflections;
layout(set = 3, binding = 6) uniform sampler2D uRTShadows;
layout(set = 3, binding = 7) uniform sampler2D uRTGI;
#endif

#ifdef MESHLET_RESOLVE
#include "meshlet_resolve.glsl"
#else
layout(location = 0) in vec3 fragWorldPos;
layout(location = 1) in vec3 fragWorldNormal;
layout(location = 2) in vec2 fragTexCoord;
layout(location = 3) in vec4 fragColor;
layout(location = 4) flat in uint fragTextureSlot;
layout(location = 5) in float fragMetallic;
layout(location = 6) in float fragRoughness;
layout(location = 7) in vec2 fragLightmapUV;
layout(location = 8) flat in uint fragLightmapSlot;
layout(location = 9) in vec4 fragEmissive;
#endif

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

uint VanDerCorput2(uint v) { return bitfieldReverse(v); }

uint StochasticPickLightIndex(uint count, uint slot, uint seed) {
    if (count == 0u) return 0u;
    uint mixed = seed * 2654435761u + slot * 1597334677u;
    float u = float(VanDerCorput2(mixed)) / 4294967296.0;
    return uint(u * float(count)) % count;
}

vec3 PointLightTerm(uint index, vec3 N, vec3 V, vec3 albedo, float metallic, float roughness, vec3 F0) {
    PointLightData light = pointLights.lights[index];
    vec3 toLight = light.positionAndRadius.xyz - fragWorldPos;
    float d = length(toLight);
    if (d < 1e-5) return vec3(0.0);
    float att = LightAttenuation(d, light.positionAndRadius.w);
#ifndef SCENE_LITE
    att *= PointShadow(int(light.shadowParams.x), light.positionAndRadius.xyz, light.positionAndRadius.w, fragWorldPos);
#endif
    return CookTorranceBRDF(N, V, toLight / d, albedo, metallic, roughness, F0) * light.colorAndIntensity.rgb *
           light.colorAndIntensity.w * att;
}

#ifndef SCENE_LITE
vec3 AreaLightPoint(AreaLightData light, out bool skip) {
    skip = false;
    vec3 c = light.positionAndShape.xyz;
    int shape = int(light.positionAndShape.w + 0.5);
    vec3 right = light.rightAndWidth.xyz, up = light.upAndHeight.xyz, fwd = light.forwardAndRadius.xyz;
    vec3 t = fragWorldPos - c;
    bool twoSided = light.rangeFalloffTwoSided.z > 0.5;
    if ((shape == 0 || shape == 1) && !twoSided && dot(t, fwd) < 0.0) skip = true;
    if (shape == 0) {
        float hw = light.rightAndWidth.w * 0.5, hh = light.upAndHeight.w * 0.5;
        return c + right * clamp(dot(t, right), -hw, hw) + up * clamp(dot(t, up), -hh, hh);
    }
    if (shape == 1) {
        vec3 p = t - fwd * dot(t, fwd);
        float r = light.upAndHeight.w;
        float l2 = dot(p, p);
        if (l2 > r * r && l2 > 1e-10) p *= r / sqrt(l2);
        return c + p;
    }
    if (shape == 2) {
        float r = light.forwardAndRadius.w;
        float l2 = dot(t, t);
        return (l2 > r * r && l2 > 1e-10) ? c + t * (r / sqrt(l2)) : fragWorldPos;
    }
    if (shape == 3) {
        float hw = light.rightAndWidth.w * 0.5;
        return c + right * clamp(dot(t, right), -hw, hw);
    }
    return c;
}
#endif

void main() {
#ifdef MESHLET_RESOLVE
    if (!ResolveVisibility()) discard;
    MeshletMaterial mat = ResolveMaterial();
    vec3 albedo = mat.albedo;
    float alpha = mat.alpha;
    float metallic = mat.metallic;
    float roughness = mat.roughness;
    vec3 N = mat.N;
    vec3 emissive = mat.emissive;
#else
    vec4 texColor = texture(uTextures[nonuniformEXT(fragTextureSlot)], fragTexCoord);
    vec3 albedo = texColor.rgb * fragColor.rgb;
    float alpha = texColor.a * fragColor.a;
    float metallic = clamp(fragMetallic, 0.0, 1.0);
    float roughness = clamp(fragRoughness, 0.04, 1.0);
    vec3 N = normalize(fragWorldNormal);
    vec3 emissive = fragEmissive.rgb;
#endif
    vec3 V = normalize(scene.cameraPos - fragWorldPos);
    vec3 F0 = mix(vec3(0.04), albedo, metallic);

#ifdef SCENE_LITE
    float shadow = ComputeShadowLite(fragWorldPos);
#else
    // The shadow lookup leaves the surface along the triangle's own plane,
    // which is what the shadow map holds: a model's smoothed normals lean
    // across its faces and would carry the lookup over their edges.
#ifdef MESHLET_RESOLVE
    float shadow = ComputeShadow(fragWorldPos, fragFaceNormal);
#else
    float shadow = ComputeShadow(fragWorldPos, FaceNormal(fragWorldPos, V));
#endif
    if (scene.rtShadows.x > 0.5) shadow = texture(uRTShadows, gl_FragCoord.xy / vec2(textureSize(uRTShadows, 0))).r;
#endif
#ifdef MESHLET_RESOLVE
    float cloudShadow = CloudShadow(fragWorldPos, normalize(scene.sunDirection), resolvePush.colorize.z);
    shadow *= mat.selfShadow * cloudShadow;
#endif
    vec3 Lo = CookTorranceBRDF(N, V, normalize(scene.sunDirection), albedo, metallic, roughness, F0) *
              scene.sunColor * scene.sunIntensity * shadow;

    // Point lights: every light, or the cluster's lights, or the budget's picks.
    bool clustered = scene.clusterParams.w > 0.5;
#ifdef SCENE_LITE
    const int kMaxPoint = 4;
#else
    const int kMaxPoint = 64;
#endif
    if (clustered) {
        vec4 clip = scene.viewProjection * vec4(fragWorldPos, 1.0);
        float depth = clip.w;
        vec3 ndc = clip.xyz / clip.w;
        int tilesX = int(scene.clusterParams.x), tilesY = int(scene.clusterParams.y), slices = int(scene.clusterParams.z);
        int tx = clamp(int((ndc.x * 0.5 + 0.5) * float(tilesX)), 0, tilesX - 1);
        int ty = clamp(int((ndc.y * 0.5 + 0.5) * float(tilesY)), 0, tilesY - 1);
        float nearD = scene.clusterDepth.x, farD = scene.clusterDepth.y;
        int slice = depth <= nearD ? 0
                  : depth >= farD ? slices - 1
                  : clamp(int(log(depth / nearD) / log(farD / nearD) * float(slices)), 0, slices - 1);
        uint cluster = uint((slice * tilesY + ty) * tilesX + tx);
        if ((clusterActive.entries[cluster / 32u] & (1u << (cluster % 32u))) != 0u) {
            uvec2 range = clusterRanges.entries[cluster];
            uint budget = uint(scene.clusterStochastic.x);
#ifndef SCENE_LITE
            if (budget > 0u && range.y > budget) {
                uint seed = uint(gl_FragCoord.x) * 1973u + uint(gl_FragCoord.y) * 9277u + uint(scene.clusterStochastic.y);
                float weight = float(range.y) / float(budget);
                for (uint k = 0u; k < budget; ++k) {
                    uint li = lightIndices.entries[range.x + StochasticPickLightIndex(range.y, k, seed)];
                    Lo += PointLightTerm(li, N, V, albedo, metallic, roughness, F0) * weight;
                }
            } else
#endif
            {
                for (uint k = 0u; k < range.y && k < uint(kMaxPoint); ++k) {
                    Lo += PointLightTerm(lightIndices.entries[range.x + k], N, V, albedo, metallic, roughness, F0);
                }
            }
        }
    } else {
        for (int i = 0; i < scene.pointLightCount && i < kMaxPoint; ++i) {
            Lo += PointLightTerm(uint(i), N, V, albedo, metallic, roughness, F0);
        }
    }

#ifdef SCENE_LITE
    const int kMaxSpot = 2;
#else
    const int kMaxSpot = 32;
#endif
    for (int i = 0; i < scene.spotLightCount && i < kMaxSpot; ++i) {
        SpotLightData light = spotLights.lights[i];
        vec3 toLight = light.positionAndRange.xyz - fragWorldPos;
        float d = length(toLight);
        if (d < 1e-5) continue;
        vec3 L = toLight / d;
        float cone = smoothstep(light.outerConeAndPad.x, light.directionAndInnerCone.w,
                                dot(-L, light.directionAndInnerCone.xyz));
        float att = LightAttenuation(d, light.positionAndRange.w) * cone;
#ifndef SCENE_LITE
        att *= SpotShadow(int(light.outerConeAndPad.y), fragWorldPos);
#endif
        Lo += CookTorranceBRDF(N, V, L, albedo, metallic, roughness, F0) * light.colorAndIntensity.rgb *
              light.colorAndIntensity.w * att;
    }

#ifndef SCENE_LITE
    for (int i = 0; i < scene.areaLightCount; ++i) {
        AreaLightData light = areaLights.lights[i];
        bool skip;
        vec3 p = AreaLightPoint(light, skip);
        if (skip) continue;
        vec3 toLight = p - fragWorldPos;
        float d = length(toLight);
        if (d < 0.0001) continue;
        Lo += CookTorranceBRDF(N, V, toLight / d, albedo, metallic, roughness, F0) * light.colorAndIntensity.rgb *
              light.colorAndIntensity.w * LightAttenuation(d, light.rangeFalloffTwoSided.x);
    }
#endif

    float NoV = max(dot(N, V), 0.0);
    vec3 F = FresnelSchlickRoughness(NoV, F0, roughness);
    vec3 kD = (vec3(1.0) - F) * (1.0 - metallic);
    vec3 diffuse;
    if (fragLightmapSlot != 0xFFFFFFFFu) {
        // The atlas has one level: sampled at it, a mesh without lightmap coordinates
        // (a constant 0, 0, no derivatives) reads its texel instead of an undefined lod.
        diffuse = kD * textureLod(uTextures[nonuniformEXT(fragLightmapSlot)], fragLightmapUV, 0.0).rgb * albedo;
    }
#ifndef SCENE_LITE
    else if (scene.rtGI.x > 0.5) {
        diffuse = kD * scene.rtGI.y * texture(uRTGI, gl_FragCoord.xy / vec2(textureSize(uRTGI, 0))).rgb * albedo;
    } else if (scene.radiantIndirect.x > 0.5) {
        // The probes hold the mean incoming radiance, irradiance / pi: times albedo is the diffuse light.
        diffuse = kD * scene.radiantIndirect.y *
                  texture(uRadiantIndirect, gl_FragCoord.xy / vec2(textureSize(uRadiantIndirect, 0))).rgb * albedo;
    }
#endif
    else {
        diffuse = kD * EvaluateSH(N) * albedo;
    }
#ifndef SCENE_LITE
    diffuse *= texture(uRTAO, gl_FragCoord.xy / vec2(textureSize(uRTAO, 0))).r;
#endif
#ifdef MESHLET_RESOLVE
    diffuse *= mat.occlusion * mix(1.0, cloudShadow, 0.55);
#endif

    vec3 R = ReflectionDir(V, N);
    // The probes hold the sky already: the sky tint is added only to the sky-view reflection.
#ifdef SCENE_LITE
    const bool fromProbes = false;
#else
    const bool fromProbes = scene.reflectionProbeMode.x > 0.5;
#endif
    vec3 env = fromProbes ? ProbeRadiance(fragWorldPos, R, roughness)
                          : textureLod(uSkyViewLUT, SkyViewUV(R), 0.0).rgb + scene.iblSpecular.rgb * scene.iblSpecular.w;
    bool splitSum = fromProbes;
#ifndef SCENE_LITE
    if (scene.rtReflections.x > 0.5) {
        env = texture(uRTReflections, gl_FragCoord.xy / vec2(textureSize(uRTReflections, 0))).rgb * scene.rtReflections.y +
              scene.iblSpecular.rgb * scene.iblSpecular.w;
        splitSum = false;
    }
#endif
    // Probe mips are GGX-prefiltered, so they take the table's scale and bias;
    // the sky view and traced reflections keep their own approximation.
    vec3 specular = splitSum ? ProbeSpecular(env, F0, NoV, roughness) : env * F * (1.0 - roughness * roughness);

    vec3 color = diffuse + specular + albedo * scene.meshAmbient.rgb * scene.meshAmbient.w + Lo + emissive;
#ifdef MESHLET_RESOLVE
    if (resolvePush.colorize.x > 0.5) color = MeshletHashColor(resolvedMeshlet);
    // Refractive surfaces take the traced refraction, more of it facing the camera.
    if (scene.rtReflections.z > 0.5 && mat.refractive) {
        vec3 refracted = texture(uRTReflections, gl_FragCoord.xy / vec2(textureSize(uRTReflections, 0))).rgb;
        color = mix(color, refracted, (1.0 - pow(1.0 - clamp(NoV, 0.0, 1.0), 5.0)) * 0.9);
    }
#endif
    float viewMode = scene.clusterDepth.z;
    if (viewMode > 0.5 && viewMode < 1.5) color = albedo + emissive;
    else if (viewMode >= 1.5) color = N * 0.5 + 0.5;

    outColor = vec4(color, alpha);
    outNormal = vec4(N * 0.5 + 0.5, roughness);
}
