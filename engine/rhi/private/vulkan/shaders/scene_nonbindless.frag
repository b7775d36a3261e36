#version 450
// Scene fragment stage of the non-bindless pipeline: one base-colour texture,
// sun, every point and spot light, harmonics (or Radiant) ambient and sky-view or probe specular.

// The paths the pipeline keeps, a bit each as the renderer numbers them: one
// the frame's constants turn off is left out, so a driver that runs both sides
// of a branch does not take it.
layout(constant_id = 0) const uint kScenePaths = 31u;
#define SCENE_VIRTUAL_SHADOW_PATH ((kScenePaths & 1u) != 0u)
#define SCENE_SHADOW_MAP_LOOPS true

#include "scene_common.glsl"
#include "scene_shadows.glsl"
#include "scene_probes.glsl"

layout(set = 0, binding = 0) uniform sampler2D baseColorTex;
layout(std430, set = 1, binding = 1) readonly buffer PointLights { PointLightData lights[]; } pointLights;
layout(std430, set = 1, binding = 4) readonly buffer SpotLights { SpotLightData lights[]; } spotLights;
layout(set = 3, binding = 0) uniform sampler2D uSkyViewLUT;
layout(set = 3, binding = 3) uniform sampler2D uRadiantIndirect;

#ifdef DEBUG_LINE_RESOLVE
// The debug lines' second pass: one full-screen draw that lights, at each pixel
// a line covers, what the first pass kept of the last line fragment there.
layout(set = 4, binding = 0) uniform sampler2D uLinePosition;
layout(set = 4, binding = 1) uniform sampler2D uLineNormal;
layout(set = 4, binding = 2) uniform sampler2D uLineFaceNormal;
layout(set = 4, binding = 3) uniform sampler2D uLineColor;
vec3 fragWorldPos;
vec3 fragWorldNormal;
// The lines sample the 1 x 1 white texture: any coordinate reads its texel.
const vec2 fragTexCoord = vec2(0.5);
vec4 fragColor;
#else
layout(location = 0) in vec3 fragWorldPos;
layout(location = 1) in vec3 fragWorldNormal;
layout(location = 2) in vec2 fragTexCoord;
layout(location = 3) in vec4 fragColor;
#endif

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outNormal;

void main() {
#ifdef DEBUG_LINE_RESOLVE
    const ivec2 texel = ivec2(gl_FragCoord.xy);
    // Only pixels a line covers pass the depth test (debug_line_mask.frag).
    const vec4 position = texelFetch(uLinePosition, texel, 0);
    fragWorldPos = position.xyz;
    fragWorldNormal = texelFetch(uLineNormal, texel, 0).xyz;
    fragColor = texelFetch(uLineColor, texel, 0);
#endif
    gBranchOpaque = int(gl_FragCoord.z > 2.0);
    vec4 texColor = texture(baseColorTex, fragTexCoord);
    vec3 albedo = texColor.rgb * fragColor.rgb;
    const float metallic = 0.0;
    const float roughness = 0.5;
    vec3 N = normalize(fragWorldNormal);
    vec3 V = normalize(scene.cameraPos - fragWorldPos);
    vec3 F0 = mix(vec3(0.04), albedo, metallic);

#ifdef DEBUG_LINE_RESOLVE
    float shadow = ComputeShadow(fragWorldPos, texelFetch(uLineFaceNormal, texel, 0).xyz);
#else
    float shadow = ComputeShadow(fragWorldPos, FaceNormal(fragWorldPos, V));
#endif
    vec3 Lo = CookTorranceBRDF(N, V, normalize(scene.sunDirection), albedo, metallic, roughness, F0) *
              scene.sunColor * scene.sunIntensity * shadow;

    for (int i = 0; (kScenePaths & 8u) != 0u && i < scene.pointLightCount + gBranchOpaque; ++i) {
        PointLightData light = pointLights.lights[i];
        vec3 toLight = light.positionAndRadius.xyz - fragWorldPos;
        float d = length(toLight);
        if (d < 1e-5) continue;
        vec3 L = toLight / d;
        float att = LightAttenuation(d, light.positionAndRadius.w) *
                    PointShadow(int(light.shadowParams.x), light.positionAndRadius.xyz, light.positionAndRadius.w, fragWorldPos);
        Lo += CookTorranceBRDF(N, V, L, albedo, metallic, roughness, F0) * light.colorAndIntensity.rgb *
              light.colorAndIntensity.w * att;
    }

    for (int i = 0; (kScenePaths & 16u) != 0u && i < scene.spotLightCount + gBranchOpaque; ++i) {
        SpotLightData light = spotLights.lights[i];
        vec3 toLight = light.positionAndRange.xyz - fragWorldPos;
        float d = length(toLight);
        if (d < 1e-5) continue;
        vec3 L = toLight / d;
        float cone = smoothstep(light.outerConeAndPad.x, light.directionAndInnerCone.w,
                                dot(-L, light.directionAndInnerCone.xyz));
        float att = LightAttenuation(d, light.positionAndRange.w) * cone *
                    SpotShadow(int(light.outerConeAndPad.y), fragWorldPos);
        Lo += CookTorranceBRDF(N, V, L, albedo, metallic, roughness, F0) * light.colorAndIntensity.rgb *
              light.colorAndIntensity.w * att;
    }

    float NoV = max(dot(N, V), 0.0);
    vec3 F = FresnelSchlickRoughness(NoV, F0, roughness);
    vec3 kD = (vec3(1.0) - F) * (1.0 - metallic);
    // Radiant's probes (compute only, so also on this pipeline's devices) or the harmonics.
    vec3 diffuse = (kScenePaths & 4u) != 0u && scene.radiantIndirect.x + float(gBranchOpaque) > 0.5
                       ? kD * scene.radiantIndirect.y *
                             texture(uRadiantIndirect, gl_FragCoord.xy / vec2(textureSize(uRadiantIndirect, 0))).rgb * albedo
                       : kD * EvaluateSH(N) * albedo;

    vec3 R = ReflectionDir(V, N);
    vec3 specular = (kScenePaths & 2u) != 0u && scene.reflectionProbeMode.x + float(gBranchOpaque) > 0.5
                        ? ProbeSpecular(ProbeRadiance(fragWorldPos, R, roughness), F0, NoV, roughness)
                        : (textureLod(uSkyViewLUT, SkyViewUV(R), 0.0).rgb + scene.iblSpecular.rgb * scene.iblSpecular.w) *
                              F * (1.0 - roughness * roughness);

    outColor = vec4(diffuse + specular + Lo, texColor.a * fragColor.a);
    // The normal G-buffer gets a defined texel as well, so later passes never read garbage.
    outNormal = vec4(N * 0.5 + 0.5, roughness);
}
